#pragma once

#include <QString>

#include "base/Result.h"

struct Workspace;

// The start-up steps that need no window, in their order: the working directories below appDir,
// the settings, the product constants, the texts of the chosen language, the reopen rule and the
// configuration's file paths. The GUI and the command line both start with it.
// Fails, saying why, when the settings file exists but could not be read or parsed (every setting
// then has its default); the workspace is started all the same.
Result<void> startWorkspace(Workspace& ws, const QString& appDir);

// Creates MASTER, PROJECTS and LANGUAGE when missing (one level each, failures are silent).
void createWorkingDirectories(const Workspace& ws);
