#include "params/GeneralParameters.h"

#include "common/AppError.h"
#include "common/IntText.h"
#include "common/Product.h"
#include "common/SaveFile.h"
#include "common/XmlReading.h"

#include <QDomDocument>
#include <QFileInfo>

namespace {

constexpr int ChoiceCount = 2; // entries of both drop-downs

// The text fields in file order, between the choice and flag fields.
struct TextField {
    const char* name;
    QString General_Parameters::*field;
};

const TextField EthernetAddressFields[] = {
    {"Eth_IP1", &General_Parameters::Eth_IP1},   {"Eth_IP2", &General_Parameters::Eth_IP2},
    {"Eth_IP3", &General_Parameters::Eth_IP3},   {"Eth_IP4", &General_Parameters::Eth_IP4},
    {"Eth_SM1", &General_Parameters::Eth_SM1},   {"Eth_SM2", &General_Parameters::Eth_SM2},
    {"Eth_SM3", &General_Parameters::Eth_SM3},   {"Eth_SM4", &General_Parameters::Eth_SM4},
    {"Eth_GAT1", &General_Parameters::Eth_GAT1}, {"Eth_GAT2", &General_Parameters::Eth_GAT2},
    {"Eth_GAT3", &General_Parameters::Eth_GAT3}, {"Eth_GAT4", &General_Parameters::Eth_GAT4},
};

const TextField OtherTextFields[] = {
    {"Eth_PORT", &General_Parameters::Eth_PORT},
    {"Profi_ID", &General_Parameters::Profi_ID},
    {"Profi_NB_IN", &General_Parameters::Profi_NB_IN},
    {"Profi_NB_OUT", &General_Parameters::Profi_NB_OUT},
};

const TextField* findTextField(const QString& name) {
    for (const TextField& field : EthernetAddressFields) {
        if (name == QLatin1String(field.name))
            return &field;
    }
    for (const TextField& field : OtherTextFields) {
        if (name == QLatin1String(field.name))
            return &field;
    }
    return nullptr;
}

QString flagText(bool flag) {
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QList<QPair<QString, QString>> parGenElements(const General_Parameters& p) {
    QList<QPair<QString, QString>> elements;
    elements.append({QStringLiteral("Device_Type"), QString::number(p.Device_Type)});
    for (const TextField& field : EthernetAddressFields)
        elements.append({QLatin1String(field.name), p.*field.field});
    elements.append({QStringLiteral("Eth_En_Gateway"), flagText(p.Eth_En_Gateway)});
    elements.append({QStringLiteral("Eth_PORT"), p.Eth_PORT});
    elements.append({QStringLiteral("Eth_PROTO"), QString::number(p.Eth_PROTO)});
    elements.append({QStringLiteral("Profi_ID"), p.Profi_ID});
    elements.append({QStringLiteral("Profi_Baud"), ProfiBaudAuto});
    elements.append({QStringLiteral("Profi_NB_IN"), p.Profi_NB_IN});
    elements.append({QStringLiteral("Profi_NB_OUT"), p.Profi_NB_OUT});
    return elements;
}

QString setParGenElement(General_Parameters& p, const QString& name, const QString& value) {
    if (const TextField* field = findTextField(name)) {
        p.*field->field = value;
        return {};
    }
    if (name == QLatin1String("Device_Type") || name == QLatin1String("Eth_PROTO")) {
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            return QStringLiteral("%1 takes the index of an entry: 0 or 1").arg(name);
        (name == QLatin1String("Device_Type") ? p.Device_Type : p.Eth_PROTO) = value.toInt();
        return {};
    }
    if (name == QLatin1String("Eth_En_Gateway")) {
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            return QStringLiteral("Eth_En_Gateway takes 1 or 0");
        p.Eth_En_Gateway = value == QLatin1String("1");
        return {};
    }
    if (name == QLatin1String("Profi_Baud")) {
        if (value != ProfiBaudAuto)
            return QStringLiteral("Profi_Baud is always %1 (automatic detection)").arg(ProfiBaudAuto);
        return {};
    }
    return QStringLiteral("unknown element %1").arg(name);
}

QByteArray parGenDocument(const General_Parameters& parameters) {
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("GeneralParameter"));
    document.appendChild(root);
    document.appendChild(document.createComment(QStringLiteral("SW_VERSION = %1").arg(Product::Version)));
    for (const auto& [name, value] : parGenElements(parameters)) {
        QDomElement element = document.createElement(name);
        element.appendChild(document.createTextNode(value));
        root.appendChild(element);
    }
    return document.toByteArray(-1);
}

void Write_ParGen_File(const QString& path, const General_Parameters& parameters) {
    const QString error = saveFileWhole(path, parGenDocument(parameters));
    if (!error.isEmpty())
        throw AppError(error);
}

General_Parameters Read_ParGen_File(const QString& path) {
    General_Parameters p;
    if (!QFileInfo::exists(path))
        return p;
    QString error;
    const std::optional<XmlReading> xml = XmlReading::loadFile(path, &error);
    if (!xml)
        throw AppError(error);

    const QDomNode root = xml->root();
    auto value = [&root](const char* name) {
        return XmlReading::childText(root, QLatin1String(name));
    };

    if (const auto text = value("Device_Type"))
        p.Device_Type = intTextOr(*text, 0);
    for (const TextField& field : EthernetAddressFields) {
        if (const auto text = value(field.name))
            p.*field.field = *text;
    }
    if (const auto text = value("Eth_En_Gateway"))
        p.Eth_En_Gateway = *text == QLatin1String("1");
    if (const auto text = value("Eth_PROTO"))
        p.Eth_PROTO = intTextOr(*text, 0);
    for (const TextField& field : OtherTextFields) {
        if (const auto text = value(field.name))
            p.*field.field = *text;
    }
    return p;
}

General_Parameters asShownByDialog(General_Parameters parameters) {
    if (parameters.Device_Type < 0 || parameters.Device_Type >= ChoiceCount)
        parameters.Device_Type = -1;
    if (parameters.Eth_PROTO < 0 || parameters.Eth_PROTO >= ChoiceCount)
        parameters.Eth_PROTO = -1;
    return parameters;
}
