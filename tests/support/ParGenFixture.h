#pragma once

#include "workspace/Workspace.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

// A configuration directory in a temporary workspace and the parameters files written into it.
// Elements are given as "Name=value" texts; the document is laid out as the configurator writes it.
namespace ParGenFixture {

inline QByteArray document(const QStringList& elements) {
    QByteArray xml = "<GeneralParameter>";
    for (const QString& element : elements) {
        const qsizetype equals = element.indexOf(QLatin1Char('='));
        const QByteArray name = element.left(equals).toUtf8();
        const QByteArray value = element.mid(equals + 1).toUtf8();
        xml += value.isEmpty() ? "<" + name + "/>" : "<" + name + ">" + value + "</" + name + ">";
    }
    xml += "</GeneralParameter>\n<!--SW_VERSION = 2.002-->";
    return xml;
}

// The elements of a saved configuration of the given Device_Type (none for a null text):
// 192.168.0.5/255.255.255.0, gateway 192.168.0.1 disabled, port 502, station 1, 244 bytes each way.
inline QStringList savedValues(const QString& deviceType) {
    QStringList values;
    if (!deviceType.isNull())
        values << QStringLiteral("Device_Type=") + deviceType;
    values << QStringLiteral("Eth_IP1=192") << QStringLiteral("Eth_IP2=168") << QStringLiteral("Eth_IP3=0")
           << QStringLiteral("Eth_IP4=5") << QStringLiteral("Eth_SM1=255") << QStringLiteral("Eth_SM2=255")
           << QStringLiteral("Eth_SM3=255") << QStringLiteral("Eth_SM4=0") << QStringLiteral("Eth_GAT1=192")
           << QStringLiteral("Eth_GAT2=168") << QStringLiteral("Eth_GAT3=0") << QStringLiteral("Eth_GAT4=1")
           << QStringLiteral("Eth_En_Gateway=0") << QStringLiteral("Eth_PORT=502") << QStringLiteral("Eth_PROTO=0")
           << QStringLiteral("Profi_ID=1") << QStringLiteral("Profi_Baud=10") << QStringLiteral("Profi_NB_IN=244")
           << QStringLiteral("Profi_NB_OUT=244");
    return values;
}

inline QStringList savedValues(const char* deviceType) {
    return savedValues(QString::fromLatin1(deviceType));
}

// The elements without the named ones.
inline QStringList without(QStringList elements, const QStringList& names) {
    elements.removeIf([&](const QString& element) { return names.contains(element.section(QLatin1Char('='), 0, 0)); });
    return elements;
}

// The elements with one value replaced (or added).
inline QStringList with(const QStringList& elements, const QString& assignment) {
    QStringList result = without(elements, {assignment.section(QLatin1Char('='), 0, 0)});
    result.append(assignment);
    return result;
}

// A workspace whose open configuration is "Cfg", with its bin directory.
inline void openConfiguration(Workspace& ws, const QTemporaryDir& dir) {
    ws.setAppDir(dir.path());
    ws.Project_Name = QStringLiteral("Cfg");
    ws.Project_Dir = ws.projectPath(ws.Project_Name);
    QDir().mkpath(ws.Project_Dir + QStringLiteral("/bin"));
    ws.Set_Files();
}

} // namespace ParGenFixture
