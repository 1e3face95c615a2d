#include "update/DeviceMemory.h"

#include "base/BoundedRead.h"
#include "base/IpAddress.h"
#include "base/XmlReading.h"
#include "update/UpdateCommand.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {

const QString RootName = QStringLiteral("device");
const QString IpAddressName = QStringLiteral("ipaddress");
const QString SerialPortName = QStringLiteral("serialport");

Result<void> save(const Workspace& ws, const DeviceMemory& memory) {
    if (ws.Project_Dir.isEmpty())
        return refusal(QStringLiteral("no configuration is open to remember the device in"));
    const WorkspaceLock writer(ws);
    if (!writer.taken())
        return writer.taken();
    return saveWorkspaceFile(ws, DeviceMemoryFile::path(ws.Project_Dir), DeviceMemoryFile::document(memory));
}

} // namespace

namespace DeviceMemoryFile {

QString path(const QString& projectDir) {
    return projectDir + QStringLiteral("/Device.xml");
}

QByteArray document(const DeviceMemory& memory) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartElement(RootName);
    if (!memory.ipAddress.isEmpty())
        xml.writeTextElement(IpAddressName, memory.ipAddress);
    if (!memory.serialPort.isEmpty())
        xml.writeTextElement(SerialPortName, memory.serialPort);
    xml.writeEndElement();
    return bytes;
}

Result<DeviceMemory> read(const Workspace& ws, const QString& projectDir) {
    if (projectDir.isEmpty())
        return DeviceMemory();
    const QString file = path(projectDir);
    const Result<std::optional<QByteArray>> bytes = readWorkspaceFile(ws, file, ReadLimit::XmlFile);
    if (!bytes)
        return bytes.failure();
    if (!*bytes)
        return DeviceMemory();
    const Result<XmlReading> xml = XmlReading::fromFileBytes(**bytes, file);
    if (!xml)
        return xml.failure();
    if (xml->root().isNull())
        return ioFailure(QStringLiteral("%1 does not hold the device of a configuration").arg(file));

    DeviceMemory memory;
    const QString address = xml->text({IpAddressName}).value_or(QString());
    if (parseIPv4(address))
        memory.ipAddress = address;
    const QString port = xml->text({SerialPortName}).value_or(QString());
    if (isSerialPortName(port))
        memory.serialPort = port;
    return memory;
}

DeviceMemory remembered(const Workspace& ws, const QString& projectDir) {
    Result<DeviceMemory> memory = read(ws, projectDir);
    return memory ? *memory : DeviceMemory();
}

Result<void> rememberIpAddress(const Workspace& ws, const QString& address) {
    DeviceMemory memory = remembered(ws, ws.Project_Dir);
    memory.ipAddress = address;
    return save(ws, memory);
}

Result<void> rememberSerialPort(const Workspace& ws, const QString& port) {
    DeviceMemory memory = remembered(ws, ws.Project_Dir);
    memory.serialPort = port;
    return save(ws, memory);
}

} // namespace DeviceMemoryFile
