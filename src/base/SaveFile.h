#pragma once

#include <QByteArray>
#include <QString>

#include "base/Result.h"

// What a save does when its destination is a symbolic link.
enum class AtLink {
    Refuse,        // the files of a workspace: never written through a link that someone else put there
    ReplaceTarget, // a file the user chose in a file dialog: the link's target is replaced
};

// Writes the file whole or not at all: the bytes go to a temporary file beside the target, which
// replaces the target only when everything was written. An earlier file stays intact on failure.
// A failure names the file and the reason.
Result<void> saveFileWhole(const QString& path, const QByteArray& contents, AtLink atLink = AtLink::Refuse);
