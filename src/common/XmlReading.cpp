/*
 * Parses XML from bytes or a file and reads the texts of elements by name. loadFile passes its
 * bytes to fromBytes, which picks the root that text() later starts from. Failures return nothing
 * and fill the error text if the caller gave one.
 */
#include "common/XmlReading.h"

#include <QFile>

namespace {

// QDomDocument drops the XML declaration; keep it as the first node so that a file that starts with
// one reads as a file whose root is not an element.
bool startsWithDeclaration(const QByteArray& bytes) {
    QByteArray head = bytes.left(64);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    // The blank after the name keeps out other instructions such as <?xml-stylesheet.
    return head.startsWith("<?xml ") || head.startsWith("<?xml\t") || head.startsWith("<?xml\r") ||
           head.startsWith("<?xml\n");
}

} // namespace

std::optional<XmlReading> XmlReading::fromBytes(const QByteArray& bytes, QString* error) {
    XmlReading reading;
    QString message;
    int line = 0;
    int column = 0;
    if (!reading.m_document.setContent(bytes, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        return std::nullopt;
    }
    // The instruction made here has no children, so in a file with a declaration text() finds no
    // element below the root.
    if (startsWithDeclaration(bytes))
        reading.m_root = reading.m_document.createProcessingInstruction(QStringLiteral("xml"), QString());
    else
        reading.m_root = reading.m_document.firstChild();
    return reading;
}

std::optional<XmlReading> XmlReading::loadFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QString parseError;
    auto reading = fromBytes(file.readAll(), &parseError);
    // fromBytes knows only the line and column, so the path is added here.
    if (!reading && error)
        *error = QStringLiteral("\"%1\" is not a valid XML file: %2").arg(path, parseError);
    return reading;
}

QDomElement XmlReading::childElement(const QDomNode& parent, const QString& name) {
    return parent.isNull() ? QDomElement() : parent.firstChildElement(name);
}

// An element that is present but empty gives an empty text, while an absent one gives nothing.
std::optional<QString> XmlReading::childText(const QDomNode& parent, const QString& name) {
    const QDomElement element = childElement(parent, name);
    if (element.isNull())
        return std::nullopt;
    return element.text();
}

std::optional<QString> XmlReading::text(std::initializer_list<QString> path) const {
    QDomNode node = m_root;
    // The root's own name is not part of the path: {A, B} gives the text of the first B in the
    // root's first A. A second A is not searched when the first has no B.
    for (const QString& name : path) {
        node = childElement(node, name);
        if (node.isNull())
            return std::nullopt;
    }
    return node.toElement().text();
}
