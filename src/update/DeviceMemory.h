#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

struct Workspace;

// The way to the device that a configuration was last updated through, kept in the configuration's
// own folder beside ParGen.xml: each configuration stands for one device, so its address or port is
// offered again the next time it is updated. An empty value: nothing remembered.
struct DeviceMemory {
    QString ipAddress;  // the Ethernet update's address, four decimal octets
    QString serialPort; // the serial update's port, as the port list shows it

    bool operator==(const DeviceMemory&) const = default;
};

namespace DeviceMemoryFile {

// The file in a configuration's folder.
QString path(const QString& projectDir);

// The file's contents: an element per remembered value, none for an empty one.
QByteArray document(const DeviceMemory& memory);

// What the configuration in projectDir remembers, read beneath the handle of ws's PROJECTS. A missing
// file remembers nothing; a file that cannot be read or is not such a document is a failure; a value
// that is not an address or a port name is left out.
Result<DeviceMemory> read(const Workspace& ws, const QString& projectDir);

// What the configuration remembers, a damaged file counting as none: it only saves typing.
DeviceMemory remembered(const Workspace& ws, const QString& projectDir);

// Remembers one value in the open configuration, keeping the other one: the file is written whole or
// not at all, as the workspace's writer (WorkspaceLock) and beneath the handle of its PROJECTS.
Result<void> rememberIpAddress(const Workspace& ws, const QString& address);
Result<void> rememberSerialPort(const Workspace& ws, const QString& port);

} // namespace DeviceMemoryFile
