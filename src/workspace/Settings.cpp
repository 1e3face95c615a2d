/*
 * Loads and saves the settings XML of a workspace. Loading first puts the defaults into the
 * Workspace and then replaces them with what the file holds, so an early return still leaves
 * usable values. Saving builds the whole document in memory and then hands it to the file writer.
 * The element names are spelled out separately on both sides and have to stay the same, or a saved
 * value comes back as its default.
 */
#include "workspace/Settings.h"

#include "base/BoundedRead.h"
#include "base/SaveFile.h"
#include "base/XmlReading.h"
#include "workspace/Workspace.h"

#include <QFile>
#include <QXmlStreamWriter>

namespace {

const QString DefaultIpAddress = QStringLiteral("192.168.2.205");
const QString DefaultLanguage = QStringLiteral("English");

QString flagText(bool flag) {
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

void writeValue(QXmlStreamWriter& xml, const QString& name, const QString& text) {
    // An empty text is written as one self-closing element, not as a start and end tag pair; tests
    // compare the saved file byte for byte.
    if (text.isEmpty())
        xml.writeEmptyElement(name);
    else
        xml.writeTextElement(name, text);
}

} // namespace

Result<void> Load_Setting(Workspace& ws) {
    ws.Project_Name.clear();
    // Stays empty here: loading recalls a name at most, and a configuration counts as open only
    // once Project_Dir is set elsewhere.
    ws.Project_Dir.clear();
    ws.Last_IP_Address = DefaultIpAddress;
    ws.Language_Name = DefaultLanguage;
    ws.Enable_Internet = ws.Enable_Update = ws.Enable_Jump_Field_Tables = ws.Double_Click_Auto_Size = false;

    if (!QFile::exists(ws.settingsFile()))
        return succeeded();
    // A settings file that cannot be read or parsed gives the defaults.
    const Result<XmlReading> xml = XmlReading::loadFile(ws.settingsFile(), ReadLimit::XmlFile);
    if (!xml)
        return xml.failure();

    // A flag is on for the exact text "1" alone; a missing element or a text such as "true" reads
    // as off.
    const auto flag = [&](const QString& name) {
        return xml->text({QStringLiteral("lastinternet"), name}) == QStringLiteral("1");
    };
    ws.Project_Name = xml->text({QStringLiteral("lastproj"), QStringLiteral("projectname")}).value_or(QString());
    ws.Last_IP_Address =
        xml->text({QStringLiteral("lastipadd"), QStringLiteral("ipaddress")}).value_or(DefaultIpAddress);
    ws.Language_Name = xml->text({QStringLiteral("lastlang"), QStringLiteral("language")}).value_or(DefaultLanguage);
    ws.Enable_Internet = flag(QStringLiteral("enable_internet"));
    ws.Enable_Update = flag(QStringLiteral("enable_update"));
    ws.Enable_Jump_Field_Tables = flag(QStringLiteral("enable_jump_field_tables"));
    ws.Double_Click_Auto_Size = flag(QStringLiteral("Double_Click_Auto_Size"));
    return succeeded();
}

QByteArray settingsDocument(const Workspace& ws) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartElement(QStringLiteral("Conf_Settings"));

    xml.writeStartElement(QStringLiteral("lastproj"));
    writeValue(xml, QStringLiteral("projectname"), ws.Project_Name);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("lastipadd"));
    writeValue(xml, QStringLiteral("ipaddress"), ws.Last_IP_Address);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("lastlang"));
    writeValue(xml, QStringLiteral("language"), ws.Language_Name);
    xml.writeEndElement();

    // All four flags live under lastinternet, even those that have nothing to do with the network,
    // because Load_Setting looks for them there.
    xml.writeStartElement(QStringLiteral("lastinternet"));
    xml.writeTextElement(QStringLiteral("enable_internet"), flagText(ws.Enable_Internet));
    xml.writeTextElement(QStringLiteral("enable_update"), flagText(ws.Enable_Update));
    xml.writeTextElement(QStringLiteral("enable_jump_field_tables"), flagText(ws.Enable_Jump_Field_Tables));
    xml.writeTextElement(QStringLiteral("Double_Click_Auto_Size"), flagText(ws.Double_Click_Auto_Size));
    xml.writeEndElement();

    xml.writeEndElement();
    return bytes;
}

Result<void> Save_Setting(const Workspace& ws) {
    return saveFileWhole(ws.settingsFile(), settingsDocument(ws));
}
