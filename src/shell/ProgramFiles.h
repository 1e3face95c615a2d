#pragma once

#include <QString>

// The files of the programs, as their help and manual pages list them (what each is comes from
// workspace/WorkspaceFiles.h): the help names the workspace the program uses on the machine it runs
// on, the manual page where each kind of installation keeps it.

// The help's list: the workspace (its directory as this program uses it, and what note adds), then
// what it holds.
QString filesHelp(const QString& workspaceDir, const QString& note = {});

// The manual page's section FILES, in roff; note is added to what it says of the workspace.
QString filesManualSection(const QString& note = {});
