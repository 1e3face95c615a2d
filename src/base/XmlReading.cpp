#include "base/XmlReading.h"

#include "base/BoundedRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

bool XmlReading::startsWithDeclaration(const QByteArray& bytes) {
    QByteArray head = bytes.left(64);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    return head.startsWith("<?xml ") || head.startsWith("<?xml\t") || head.startsWith("<?xml\r") ||
           head.startsWith("<?xml\n");
}

Result<XmlReading> XmlReading::fromBytes(const QByteArray& bytes) {
    XmlReading reading;
    QString message;
    if (!reading.parse(bytes, message))
        return ioFailure(message);
    if (startsWithDeclaration(bytes))
        reading.m_rootIsElement = false;
    return reading;
}

Result<XmlReading> XmlReading::loadFile(const QString& path, qint64 limit) {
    Result<QByteArray> bytes = readBoundedFile(path, limit);
    if (!bytes)
        return bytes.failure();
    Result<XmlReading> reading = fromBytes(*bytes);
    if (!reading)
        return ioFailure(QCoreApplication::translate("XmlReading", "\"%1\" is not a valid XML file: %2")
                             .arg(QDir::toNativeSeparators(path), reading.error()));
    return reading;
}

int XmlReading::nameIndex(QStringView name) {
    // Names repeat (a list of equal elements), so each is kept once.
    const QString key = name.toString();
    const auto found = m_nameIds.constFind(key);
    if (found != m_nameIds.constEnd())
        return found.value();
    const int index = int(m_nameIds.size());
    m_nameIds.insert(key, index);
    return index;
}

bool XmlReading::parse(const QByteArray& bytes, QString& error) {
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    QList<int> open; // the elements from the root down to the current one
    bool topLevelSeen = false;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (open.size() >= MaxDepth) {
                error = QStringLiteral("elements nested deeper than %1 levels (line %2, column %3)")
                            .arg(MaxDepth)
                            .arg(reader.lineNumber())
                            .arg(reader.columnNumber());
                return false;
            }
            Element element;
            element.name = nameIndex(reader.qualifiedName());
            element.textBegin = element.textEnd = m_text.size();
            const int index = int(m_elements.size());
            if (open.isEmpty()) {
                if (!topLevelSeen)
                    m_rootIsElement = index == 0;
            } else {
                Element& parent = m_elements[open.last()];
                if (parent.lastChild < 0)
                    parent.firstChild = index;
                else
                    m_elements[parent.lastChild].nextSibling = index;
                parent.lastChild = index;
            }
            topLevelSeen = true;
            m_elements.append(element);
            open.append(index);
            break;
        }
        case QXmlStreamReader::EndElement:
            m_elements[open.takeLast()].textEnd = m_text.size();
            break;
        case QXmlStreamReader::Characters:
            // Text made only of blanks between elements is not kept, as the DOM drops it.
            if (!open.isEmpty() && !reader.isWhitespace())
                m_text += reader.text();
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (open.isEmpty())
                topLevelSeen = true;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        error = QStringLiteral("%1 (line %2, column %3)")
                    .arg(reader.errorString())
                    .arg(reader.lineNumber())
                    .arg(reader.columnNumber());
        m_elements.clear();
        return false;
    }
    return true;
}

XmlReading::Node XmlReading::childElement(const Node& parent, const QString& name) {
    if (parent.isNull())
        return {};
    const XmlReading& reading = *parent.m_reading;
    const int wanted = reading.m_nameIds.value(name, -1);
    if (wanted < 0)
        return {};
    for (int child = reading.m_elements.at(parent.m_index).firstChild; child >= 0;
         child = reading.m_elements.at(child).nextSibling) {
        if (reading.m_elements.at(child).name == wanted)
            return Node(&reading, child);
    }
    return {};
}

bool XmlReading::hasName(const Node& node, const QString& name) {
    if (node.isNull())
        return false;
    const int wanted = node.m_reading->m_nameIds.value(name, -1);
    return wanted >= 0 && node.m_reading->m_elements.at(node.m_index).name == wanted;
}

int XmlReading::childCount(const Node& parent, const QString& name) {
    if (parent.isNull())
        return 0;
    const XmlReading& reading = *parent.m_reading;
    const int wanted = reading.m_nameIds.value(name, -1);
    int count = 0;
    for (int child = reading.m_elements.at(parent.m_index).firstChild; child >= 0 && wanted >= 0;
         child = reading.m_elements.at(child).nextSibling) {
        if (reading.m_elements.at(child).name == wanted)
            ++count;
    }
    return count;
}

QString XmlReading::text(const Node& node) {
    if (node.isNull())
        return {};
    const Element& element = node.m_reading->m_elements.at(node.m_index);
    return node.m_reading->m_text.mid(element.textBegin, element.textEnd - element.textBegin);
}

std::optional<QString> XmlReading::childText(const Node& parent, const QString& name) {
    const Node element = childElement(parent, name);
    if (element.isNull())
        return std::nullopt;
    return text(element);
}

std::optional<QString> XmlReading::text(std::initializer_list<QString> path) const {
    Node node = root();
    for (const QString& name : path) {
        node = childElement(node, name);
        if (node.isNull())
            return std::nullopt;
    }
    return node.isNull() ? std::nullopt : std::optional<QString>(text(node));
}
