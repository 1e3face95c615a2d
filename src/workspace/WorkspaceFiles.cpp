/*
 * Supplies the texts that describe the workspace to a user: what each file or directory in it is
 * for, and where the workspace lies. Nothing here looks at the disk, so the texts are the same
 * whether or not a file exists. The names of the firmware, the updaters and the lock come from
 * shared declarations, while the other paths are written out here and have to follow a change made
 * elsewhere, such as in Workspace::settingsFile or bankFile.
 */
#include "workspace/WorkspaceFiles.h"

#include "workspace/WorkspaceLock.h"

namespace WorkspaceFiles {

// The suffix is chosen when the program is built, not when it runs: "Tool" gives "Tool.exe" in a
// Windows build and stays "Tool" in others. A name that already ends in ".exe" would get a second
// one.
QString programFileName(const QString& baseName) {
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".exe");
#else
    return baseName;
#endif
}

// Builds a new list at each call, pairing a path relative to the workspace with its description.
// NAME stands for any language or configuration.
QList<Entry> entries() {
    using namespace UpdaterFiles;
    return {
        {QStringLiteral("MASTER/%1, MASTER/%2").arg(SerialFirmware, EthernetFirmware),
         QStringLiteral("the firmware files that the serial and the Ethernet updater write to the device. They come "
                        "with the updaters from the gateway's maker; an update that would write a missing one is "
                        "refused.")},
        {QStringLiteral("%1, %2").arg(programFileName(SerialUpdater), programFileName(EthernetUpdater)),
         QStringLiteral("the maker's updaters, which Update Device and fabricator-cli update start. They are not "
                        "part of the configurator: the gateway's maker supplies them, and they are put here by hand.")},
        {QStringLiteral("LANGUAGE/"),
         QStringLiteral("the languages: NAME.lng with its flag NAME.bmp each, and DefaultFlag.bmp. An installed "
                        "program copies the shipped ones here when it makes the workspace.")},
        {QStringLiteral("PROJECTS/NAME/"),
         QStringLiteral("a configuration: ParGen.xml (its parameters), Device.xml (the port or address it was last "
                        "updated through), bin/bank.bin (its image) and bin/update.log (what the updaters said).")},
        {QStringLiteral("PROJECTS/") + QString(WorkspaceLock::FileName),
         QStringLiteral("the writers' lock: while one program writes the workspace, another waits for it or "
                        "refuses.")},
        {QStringLiteral("Fabricator.xml"),
         QStringLiteral("the configurator's settings: the last configuration, the last device address, the language "
                        "and the options. The command line reads it but never writes it.")},
    };
}

// One fixed text for every platform and kind of installation; it does not work out which case
// applies to the running program.
QString whereTheWorkspaceIs() {
    return QStringLiteral(
        "An installed program (in a bin directory beside share/fabricator, as the Debian package and an "
        "installation below any prefix have it, or in the folder that the Windows installer filled) keeps its "
        "workspace per user: ~/.local/share/Fabricator "
        "($XDG_DATA_HOME/Fabricator when that is set; %APPDATA%\\Fabricator on Windows), made at its first start "
        "with the shipped languages of share/fabricator/LANGUAGE copied into it. A portable one, in a directory "
        "that may be written (the build directory, a folder on a USB stick, the folder of the Windows ZIP), keeps "
        "the workspace beside the programs.");
}

} // namespace WorkspaceFiles
