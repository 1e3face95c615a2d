#pragma once

#include <QByteArray>
#include <QString>

// Writes the file whole or not at all: the bytes go to a temporary file beside the target, which
// replaces the target only when everything was written. An earlier file stays intact on failure.
// Returns an empty text on success, otherwise a text that names the file and the reason.
QString saveFileWhole(const QString& path, const QByteArray& contents);
