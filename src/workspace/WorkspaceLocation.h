#pragma once

#include <QString>

// Where the configurator keeps MASTER, PROJECTS, LANGUAGE and Fabricator.xml.
struct WorkspaceLocation {
    QString dir;              // the directory that takes the place of App_Dir
    bool perUser = false;     // true when the executable's own directory cannot be used
    bool firstUse = false;    // the per-user directory did not exist before this start
    QString shippedLanguages; // language files and flags shipped with the program, if any
};

// A portable installation keeps its workspace beside the executable. An installed one (the
// executable in a bin directory beside share/fabricator, or in a folder with the Windows installer's
// uninstaller, writable or not) or one whose directory is not writable uses the per-user application
// data directory, into which the shipped languages (share/fabricator/LANGUAGE, or LANGUAGE beside the
// executable) are copied on first use.
WorkspaceLocation locateWorkspace(const QString& executableDir);
// The same, told whether the executable's directory can be written.
WorkspaceLocation locateWorkspace(const QString& executableDir, bool executableDirWritable);

// Creates the per-user workspace on first use and copies the shipped language files and flags into
// its LANGUAGE directory; a portable workspace is left as it is.
void prepareWorkspace(const WorkspaceLocation& location);

// Where the programs keep the languages they ship with: share/fabricator/LANGUAGE of an installation,
// else LANGUAGE beside the executable; empty when there is neither.
QString shippedLanguagesDir(const QString& executableDir);

// Copies the shipped language files and flags into languageDir, which is made when missing; each
// bounded as every file read, each written whole. Files there already are replaced.
void copyShippedLanguages(const QString& shippedDir, const QString& languageDir);
