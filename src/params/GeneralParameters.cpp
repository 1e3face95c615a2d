/*
 * Converts the general parameters between General_Parameters, pairs of element name and text, and
 * the stored XML document. The table TextFields ties each plain text element to its member, while
 * the other elements are handled by cases of their own. A save goes through writtenValue,
 * parGenElements and parGenDocument to the save function; a load goes through StoredParGen to
 * fromStoredParGen.
 */
#include "params/GeneralParameters.h"
#include "base/ShownValue.h"

#include "base/IntText.h"
#include "base/Product.h"
#include "base/SaveFile.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"

namespace {

constexpr int ChoiceCount = 2; // entries of both drop-downs

using E = ParGenElement;

// The text fields, each with its element.
struct TextField {
    ParGenElement element;
    QString General_Parameters::*field;
};

// An entry here is enough for a text element to be written, set and loaded. The order matters too,
// because parGenTextField hands out the members by position.
const TextField TextFields[] = {
    {E::Eth_IP1, &General_Parameters::Eth_IP1},         {E::Eth_IP2, &General_Parameters::Eth_IP2},
    {E::Eth_IP3, &General_Parameters::Eth_IP3},         {E::Eth_IP4, &General_Parameters::Eth_IP4},
    {E::Eth_SM1, &General_Parameters::Eth_SM1},         {E::Eth_SM2, &General_Parameters::Eth_SM2},
    {E::Eth_SM3, &General_Parameters::Eth_SM3},         {E::Eth_SM4, &General_Parameters::Eth_SM4},
    {E::Eth_GAT1, &General_Parameters::Eth_GAT1},       {E::Eth_GAT2, &General_Parameters::Eth_GAT2},
    {E::Eth_GAT3, &General_Parameters::Eth_GAT3},       {E::Eth_GAT4, &General_Parameters::Eth_GAT4},
    {E::Eth_PORT, &General_Parameters::Eth_PORT},       {E::Profi_ID, &General_Parameters::Profi_ID},
    {E::Profi_NB_IN, &General_Parameters::Profi_NB_IN}, {E::Profi_NB_OUT, &General_Parameters::Profi_NB_OUT},
};

// Null for an element that is not in the table. writtenValue and setParGenElement use the result
// unchecked from their default branches, so an element needs either an entry in the table or a
// case in both switches.
const TextField* findTextField(ParGenElement element) {
    for (const TextField& field : TextFields) {
        if (field.element == element)
            return &field;
    }
    return nullptr;
}

QString flagText(bool flag) {
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

// The element's written form.
QString writtenValue(const General_Parameters& p, ParGenElement element) {
    switch (element) {
    case E::Device_Type:
        return QString::number(p.Device_Type);
    case E::Eth_En_Gateway:
        return flagText(p.Eth_En_Gateway);
    case E::Eth_PROTO:
        return QString::number(p.Eth_PROTO);
    case E::Profi_Baud:
        // Not taken from the parameters: this is the one value that setParGenElement accepts for
        // the element.
        return ProfiBaudAuto;
    default:
        return p.*findTextField(element)->field;
    }
}

} // namespace

// The index must be from 0 to ParGenTextFieldCount - 1; it is not checked here. 0 gives Eth_IP1
// and 12 gives Eth_PORT.
QString General_Parameters::*parGenTextField(int index) {
    // Breaks the build when the table grows or shrinks without the declared count.
    static_assert(std::size(TextFields) == ParGenTextFieldCount);
    return TextFields[index].field;
}

// The elements follow the numeric order of ParGenElement, which therefore also sets their order in
// the saved document.
QList<QPair<QString, QString>> parGenElements(const General_Parameters& p) {
    QList<QPair<QString, QString>> elements;
    for (int i = 0; i < ParGenElementCount; ++i)
        elements.append({parGenElementName(ParGenElement(i)), writtenValue(p, ParGenElement(i))});
    return elements;
}

// An empty result means that the value was accepted. Otherwise the result says what was wrong, and
// p is unchanged.
QString setParGenElement(General_Parameters& p, const QString& name, const QString& value) {
    const std::optional<ParGenElement> element = parGenElementNamed(name);
    if (!element)
        return QStringLiteral("unknown element %1").arg(shownValue(name));
    switch (*element) {
    case E::Device_Type:
    case E::Eth_PROTO:
        // The comparison is exact, so "01" and " 1" are turned down, and toInt() below only ever
        // meets 0 or 1.
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            return QStringLiteral("%1 takes the index of an entry: 0 or 1").arg(name);
        (*element == E::Device_Type ? p.Device_Type : p.Eth_PROTO) = value.toInt();
        return {};
    case E::Eth_En_Gateway:
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            return QStringLiteral("Eth_En_Gateway takes 1 or 0");
        p.Eth_En_Gateway = value == QLatin1String("1");
        return {};
    case E::Profi_Baud:
        if (value != ProfiBaudAuto)
            return QStringLiteral("Profi_Baud is always %1 (automatic detection)").arg(ProfiBaudAuto);
        // There is nothing to store, but accepting the fixed value lets the pair that
        // parGenElements gives for this element be set back without an error.
        return {};
    default:
        // Taken as it comes, with no check of digits or range: "999" is stored for an octet, and
        // it is configuredGateway that refuses it later.
        p.*findTextField(*element)->field = value;
        return {};
    }
}

namespace {

// A value as the text of an element, escaped as a DOM document saves it: "<" and "&" always, ">"
// after "]]", a carriage return as a character reference, and nothing else.
QString elementText(const QString& value) {
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        switch (value.at(i).unicode()) {
        case u'<':
            text += u"&lt;";
            break;
        case u'&':
            text += u"&amp;";
            break;
        // An XML reader turns a bare carriage return into a line feed; the reference keeps it
        // through a save and a load.
        case u'\r':
            text += u"&#xd;";
            break;
        case u'>':
            // XML does not allow "]]>" in text, so "a]]>b" becomes "a]]&gt;b" while "a>b" stays.
            // The look back is at the value, not at the escaped output, and i >= 2 keeps it inside
            // the string.
            text +=
                i >= 2 && value.at(i - 1) == u']' && value.at(i - 2) == u']' ? QStringView(u"&gt;") : QStringView(u">");
            break;
        default:
            text += value.at(i);
        }
    }
    return text;
}

} // namespace

QByteArray parGenDocument(const General_Parameters& parameters) {
    // The document a DOM writer saves with its default output (and an earlier version of this one
    // did): the root element, then the comment and a line end; no declaration, no indentation; UTF-8.
    // Written directly, so that the programs need no XML library to save it.
    QString document = QStringLiteral("<GeneralParameter>");
    for (const auto& [name, value] : parGenElements(parameters)) {
        // Only the value is escaped; the name goes into the tags as parGenElementName gives it.
        document += u'<' + name + u'>' + elementText(value);
        document += QStringLiteral("</") + name + u'>';
    }
    document += QStringLiteral("</GeneralParameter><!--SW_VERSION = %1-->\n").arg(Product::Version);
    return document.toUtf8();
}

Result<void> Write_ParGen_File(const QString& path, const General_Parameters& parameters) {
    return saveFileWhole(path, parGenDocument(parameters));
}

Result<void> Write_ParGen_File(const Workspace& ws, const General_Parameters& parameters) {
    return saveWorkspaceFile(ws, ws.File_ParGen, parGenDocument(parameters));
}

// Only the reading itself can fail. Once the document is read, odd or missing element texts are
// settled by fromStoredParGen without an error.
Result<General_Parameters> Read_ParGen_File(const QString& path) {
    const Result<StoredParGen> stored = StoredParGen::read(path);
    if (!stored)
        return stored.failure();
    return fromStoredParGen(*stored);
}

Result<General_Parameters> Read_ParGen_File(const Workspace& ws, const QString& path) {
    const Result<StoredParGen> stored = StoredParGen::read(ws, path);
    if (!stored)
        return stored.failure();
    return fromStoredParGen(*stored);
}

// Profi_Baud is not looked at, since writtenValue supplies its fixed value anyway. An index out of
// range, such as 7, is kept as it is, and so would be written again by a save.
General_Parameters fromStoredParGen(const StoredParGen& stored) {
    General_Parameters p;
    // A missing element keeps the default, a text that is not a number gives 0.
    if (stored.text(E::Device_Type))
        p.Device_Type = intTextOr(*stored.text(E::Device_Type), 0);
    for (const TextField& field : TextFields) {
        if (const auto& text = stored.text(field.element))
            p.*field.field = *text;
    }
    if (const auto& text = stored.text(E::Eth_En_Gateway))
        p.Eth_En_Gateway = *text == QLatin1String("1");
    if (const auto& text = stored.text(E::Eth_PROTO))
        p.Eth_PROTO = intTextOr(*text, 0);
    return p;
}

// Takes its texts from writtenValue, so they are the ones a save would write, before escaping.
StoredParGen asStoredParGen(const General_Parameters& parameters) {
    std::array<QString, ParGenElementCount> texts;
    for (int i = 0; i < ParGenElementCount; ++i)
        texts[std::size_t(i)] = writtenValue(parameters, ParGenElement(i));
    return StoredParGen::holding(texts);
}

// Works on its own copy, so the caller's parameters keep the stored index. With two entries, 0 and
// 1 stay, while 2 or -5 becomes -1, the index of no entry.
General_Parameters asShownByDialog(General_Parameters parameters) {
    if (parameters.Device_Type < 0 || parameters.Device_Type >= ChoiceCount)
        parameters.Device_Type = -1;
    if (parameters.Eth_PROTO < 0 || parameters.Eth_PROTO >= ChoiceCount)
        parameters.Eth_PROTO = -1;
    return parameters;
}
