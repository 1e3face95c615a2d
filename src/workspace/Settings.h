#pragma once

#include <QByteArray>
#include <QString>

#include "base/Result.h"

struct Workspace;

// The settings file Fabricator.xml beside the executable.

// Sets Project_Name, Last_IP_Address, Language_Name and the four flags from the file; each value
// that is missing or unreadable takes its default. A file that cannot be read or parsed gives every
// default; the failure says why, for whoever wants to tell (a missing file is no failure).
Result<void> Load_Setting(Workspace& ws);

// The whole settings document for the current values: no declaration, no indentation.
QByteArray settingsDocument(const Workspace& ws);

// Writes the settings file whole or not at all.
Result<void> Save_Setting(const Workspace& ws);
