/*
 * Keeps the address and the port of a configuration's device in a small XML file in its folder.
 * document writes the elements that read looks up by the same names. Each remember function loads
 * the current values, replaces one and saves both again.
 */
#include "update/DeviceMemory.h"

#include "base/BoundedRead.h"
#include "base/IpAddress.h"
#include "base/SaveFile.h"
#include "base/XmlReading.h"
#include "update/UpdateCommand.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {

const QString RootName = QStringLiteral("device");
const QString IpAddressName = QStringLiteral("ipaddress");
const QString SerialPortName = QStringLiteral("serialport");

Result<void> save(const QString& projectDir, const DeviceMemory& memory) {
    // With an empty directory the path would be "/Device.xml", in the root of the file system.
    if (projectDir.isEmpty())
        return refusal(QStringLiteral("no configuration is open to remember the device in"));
    return saveFileWhole(DeviceMemoryFile::path(projectDir), DeviceMemoryFile::document(memory));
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

Result<DeviceMemory> read(const QString& projectDir) {
    const QString file = path(projectDir);
    // The empty directory is ruled out first, for the same reason as in save.
    if (projectDir.isEmpty() || !QFileInfo::exists(file))
        return DeviceMemory();
    const Result<XmlReading> xml = XmlReading::loadFile(file, ReadLimit::XmlFile);
    if (!xml)
        return xml.failure();
    if (xml->root().isNull())
        return ioFailure(QStringLiteral("%1 does not hold the device of a configuration").arg(file));

    // Each value is checked by itself: a malformed address is dropped while a good port beside it
    // is kept.
    DeviceMemory memory;
    const QString address = xml->text({IpAddressName}).value_or(QString());
    if (parseIPv4(address))
        memory.ipAddress = address;
    const QString port = xml->text({SerialPortName}).value_or(QString());
    if (isSerialPortName(port))
        memory.serialPort = port;
    return memory;
}

DeviceMemory remembered(const QString& projectDir) {
    Result<DeviceMemory> memory = read(projectDir);
    return memory ? *memory : DeviceMemory();
}

// An empty address forgets the old one, since document then writes no element for it. The value is
// not checked here but when it is read back. A file that cannot be read counts as empty and is
// replaced, so its port is not carried over.
Result<void> rememberIpAddress(const QString& projectDir, const QString& address) {
    DeviceMemory memory = remembered(projectDir);
    memory.ipAddress = address;
    return save(projectDir, memory);
}

Result<void> rememberSerialPort(const QString& projectDir, const QString& port) {
    DeviceMemory memory = remembered(projectDir);
    memory.serialPort = port;
    return save(projectDir, memory);
}

} // namespace DeviceMemoryFile
