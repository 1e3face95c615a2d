#pragma once

#include "seams/ProgramLauncher.h"
#include "workspace/WorkspaceFiles.h"

#include <QChar>
#include <QDir>
#include <QString>
#include <QStringList>
#include <optional>

// What the user chose to update; each option is independent of the others.
struct UpdateOptions {
    bool firmware = true;     // FW: write the firmware
    bool readFirmware = true; // FR: read the firmware back after writing it
    bool conf = true;         // PW: write the configuration
    bool readConf = true;     // PR: read the configuration back after writing it
};

// A program to start and what to give it.
struct UpdaterCommand {
    QString program;
    ParameterLine parameter;
    QString target;        // the serial port as the port list shows it, or the device's address
    UpdateOptions options; // as the line gives them
    // The files the updater reads, which must exist when it starts: the firmware, then bank.bin.
    QStringList files;
};

// The updaters' and firmware files' names are the workspace's (workspace/WorkspaceFiles.h).
namespace UpdaterFiles {
// The UDP port the Ethernet updater talks to.
inline const QString EthernetUpdatePort = QStringLiteral("2007");
} // namespace UpdaterFiles

// The paths on the updaters' command lines use this separator; tests pass another to build the
// lines of the other platform.
inline QChar nativeSeparator() {
    return QDir::separator();
}

// The path of an updater program in appDir (with ".exe" on Windows).
QString updaterProgramPath(const QString& appDir, const QString& baseName, QChar separator = nativeSeparator());

// The first token of the serial updater's line for a port as the port list shows it: "\\.\COM3" on
// Windows, the device path (/dev/ttyUSB0) elsewhere.
QString serialPortArgument(const QString& portName);

// True for a port name as the port list shows it: "COM" and a number on Windows; elsewhere a device
// name of letters, digits, "_", "-" and "." that does not start with ".".
bool isSerialPortName(const QString& portName);

// The serial updater's line: the port token, the four options, the firmware file and the directory
// that holds bank.bin (with its trailing separator), each path between double quotes.
ParameterLine serialUpdaterLine(const QString& portArgument, const UpdateOptions& options, const QString& masterDir,
                                const QString& projectDir, QChar separator = nativeSeparator());

// The Ethernet updater's line: the address, the port 2007, the four options, the firmware file and
// bank.bin, each path between double quotes. address must be an address that parseIPv4 accepts.
ParameterLine ethernetUpdaterLine(const QString& address, const UpdateOptions& options, const QString& masterDir,
                                  const QString& projectDir, QChar separator = nativeSeparator());

// The options' words in their fixed order: FW, FR, PW, PR.
QStringList updateOptionNames();

// Reads a comma-separated subset of FW,FR,PW,PR (an empty text selects none); nothing for another word.
std::optional<UpdateOptions> parseUpdateOptions(const QString& list);
