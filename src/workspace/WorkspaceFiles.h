#pragma once

#include <QList>
#include <QString>

// The files a workspace holds, by name. The updaters and their firmware files are not part of the
// configurator: the gateway's maker supplies them, and the programs look for them in the workspace.
namespace UpdaterFiles {
inline const QString SerialUpdater = QStringLiteral("Ser_41830_Update");
inline const QString EthernetUpdater = QStringLiteral("TCP_41830_Update");
inline const QString SerialFirmware = QStringLiteral("sim41830.sim");
inline const QString EthernetFirmware = QStringLiteral("sim41830K.sim");
} // namespace UpdaterFiles

// What a workspace holds and where it is, in the words of the programs' help and manual pages (the
// README's table "Where files go" says the same).
namespace WorkspaceFiles {

// A program's file name on this platform: "TCP_41830_Update.exe" on Windows.
QString programFileName(const QString& baseName);

struct Entry {
    QString paths;   // below the workspace, "/" apart; several are apart by ", "
    QString meaning; // one or two sentences
};

// Everything a workspace holds, in the order the help lists it.
QList<Entry> entries();

// Where each kind of installation keeps its workspace, in one paragraph.
QString whereTheWorkspaceIs();

// The per-user workspace of a program installed on Linux, where the manual pages are, as its user
// writes it.
inline const QString PerUserWorkspace = QStringLiteral("~/.local/share/Fabricator");

// Where the Debian package keeps the shipped languages, copied into a new per-user workspace.
inline const QString PackagedLanguages = QStringLiteral("/usr/share/fabricator/LANGUAGE");

} // namespace WorkspaceFiles
