/*
 * Turns XML bytes into a flat list of elements linked by index and answers lookups by name on it.
 * loadFile passes what it read to fromFileBytes, which goes through fromBytes to parse. There
 * attributeProblem checks the raw bytes first; then each start tag appends an Element, while names
 * are numbered in m_nameIds and kept text gathers in m_text. Lookups begin at root(), follow
 * firstChild and nextSibling, and change nothing. A Node holds a bare pointer to its XmlReading,
 * so it is usable only while that object lives and is not moved from.
 */
#include "base/XmlReading.h"

#include "base/BoundedRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <optional>

namespace {

char16_t codeUnit(QChar c) {
    return c.unicode();
}

// The cast keeps bytes from 0x80 up from being sign-extended where char is signed: 0xC3 gives
// 0x00C3, not 0xFFC3.
char16_t codeUnit(char c) {
    return static_cast<unsigned char>(c);
}

// Where the first start tag with more than MaxAttributes attributes begins, if there is one: found in
// one pass over the code units, before the parser sees the tag (it compares every attribute with every
// other one). Markup is told from text as XML tells it: a "<" in text always starts markup, and an
// "=" outside quoted values in a start tag only ever follows an attribute's name.
template <class Units>
std::optional<qsizetype> crowdedTag(const Units& units, int maxAttributes) {
    const qsizetype size = units.size();
    const auto at = [&units](qsizetype i) { return codeUnit(units[i]); };
    const auto startsAt = [&](qsizetype i, const char* text) {
        for (qsizetype k = 0; text[k] != 0; ++k) {
            if (i + k >= size || at(i + k) != char16_t(text[k]))
                return false;
        }
        return true;
    };
    // Returns where the end mark begins, or size when it is missing. The caller's loop then steps
    // over the mark itself, which is harmless as no end mark holds a "<".
    const auto skipPast = [&](qsizetype i, const char* end) {
        while (i < size && !startsAt(i, end))
            ++i;
        return i;
    };
    for (qsizetype i = 0; i < size; ++i) {
        if (at(i) != u'<')
            continue;
        const qsizetype tag = i;
        if (startsAt(i, "<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (startsAt(i, "<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (startsAt(i, "<?")) {
            i = skipPast(i + 2, "?>");
        } else {
            // A start or end tag, or a declaration (whose brackets may nest); quoted values may hold any
            // character but their quote.
            const bool declaration = startsAt(i, "<!");
            // The scan starts on the tag's own "<", so depth becomes 1 at once and a plain tag
            // ends at its first unquoted ">". In a declaration such as "<!DOCTYPE a [<!ELEMENT a
            // ANY>]>" depth reaches 2, and only the last ">" brings it back to 0.
            int depth = 0;
            int equals = 0;
            char16_t quote = 0;
            for (; i < size; ++i) {
                const char16_t c = at(i);
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'<') {
                    ++depth;
                } else if (c == u'>' && --depth == 0) {
                    // Leaves i on the ">", from which the outer loop goes on.
                    break;
                } else if (c == u'=' && !declaration && ++equals > maxAttributes) {
                    return tag;
                }
            }
        }
    }
    return std::nullopt;
}

// The same for bytes in any encoding the parser reads: UTF-16 is looked at as text, anything else
// byte by byte (the characters that count are ASCII, and no byte of a longer UTF-8 sequence is).
std::optional<QString> attributeProblem(const QByteArray& bytes, int maxAttributes) {
    std::optional<qsizetype> found;
    QString text;
    // Without a byte-order mark, a zero among the first two bytes tells UTF-16, since an ASCII "<"
    // is then stored as 3C 00 or 00 3C.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
                       (bytes.size() >= 2 && (bytes.at(0) == 0 || bytes.at(1) == 0));
    if (utf16) {
        QStringDecoder decoder(QStringDecoder::encodingForData(bytes).value_or(QStringConverter::Utf16));
        text = decoder.decode(bytes);
        found = crowdedTag(QStringView(text), maxAttributes);
    } else {
        found = crowdedTag(QByteArrayView(bytes), maxAttributes);
    }
    if (!found)
        return std::nullopt;
    const qsizetype line =
        1 + (utf16 ? QStringView(text).first(*found).count(u'\n') : QByteArrayView(bytes).first(*found).count('\n'));
    return QStringLiteral("an element with more than %1 attributes (line %2)").arg(maxAttributes).arg(line);
}

} // namespace

bool XmlReading::startsWithDeclaration(const QByteArray& bytes) {
    QByteArray head = bytes.left(64);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    // The blank after "<?xml" is required, so that an instruction such as "<?xml-stylesheet" does
    // not count as a declaration.
    return head.startsWith("<?xml ") || head.startsWith("<?xml\t") || head.startsWith("<?xml\r") ||
           head.startsWith("<?xml\n");
}

Result<XmlReading> XmlReading::fromBytes(const QByteArray& bytes) {
    XmlReading reading;
    QString message;
    if (!reading.parse(bytes, message))
        return ioFailure(message);
    // parse cannot see this case: the stream reader reports a declaration as the start of the
    // document, a token that parse ignores, and so the root element would pass for the first node.
    if (startsWithDeclaration(bytes))
        reading.m_rootIsElement = false;
    return reading;
}

Result<XmlReading> XmlReading::loadFile(const QString& path, qint64 limit) {
    Result<QByteArray> bytes = readBoundedFile(path, limit);
    if (!bytes)
        return bytes.failure();
    return fromFileBytes(*bytes, path);
}

Result<XmlReading> XmlReading::fromFileBytes(const QByteArray& bytes, const QString& path) {
    Result<XmlReading> reading = fromBytes(bytes);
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
    // Names are never removed, so the current size is the next free number.
    const int index = int(m_nameIds.size());
    m_nameIds.insert(key, index);
    return index;
}

bool XmlReading::parse(const QByteArray& bytes, QString& error) {
    if (const std::optional<QString> crowded = attributeProblem(bytes, MaxAttributes)) {
        error = *crowded;
        return false;
    }
    QXmlStreamReader reader(bytes);
    // Prefixes stay part of the name, so "a:b" is found only as "a:b", and a prefix that was never
    // declared is no error.
    reader.setNamespaceProcessing(false);
    QList<int> open; // the elements from the root down to the current one
    bool topLevelSeen = false;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // open holds the ancestors of the new element, so 32 levels are accepted and the 33rd
            // is refused.
            if (open.size() >= MaxDepth) {
                error = QStringLiteral("elements nested deeper than %1 levels (line %2, column %3)")
                            .arg(MaxDepth)
                            .arg(reader.lineNumber())
                            .arg(reader.columnNumber());
                return false;
            }
            Element element;
            element.name = nameIndex(reader.qualifiedName());
            // Text is appended in document order, so an element's text is one unbroken range that
            // includes its descendants'. For <a>x<b>yz</b></a>, m_text is "xyz", a has [0, 3) and
            // b has [1, 3).
            element.textBegin = element.textEnd = m_text.size();
            const int index = int(m_elements.size());
            if (open.isEmpty()) {
                if (!topLevelSeen)
                    m_rootIsElement = index == 0;
            } else {
                // This reference is good only until the append below, which may move the list's
                // storage; the links are therefore written first, with the index the new element
                // is about to get.
                Element& parent = m_elements[open.last()];
                if (parent.lastChild < 0)
                    parent.firstChild = index;
                else
                    m_elements[parent.lastChild].nextSibling = index;
                // Keeping the last child lets a sibling be linked without walking the list,
                // however many children there are.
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
            // A comment or instruction ahead of the root element takes the first place, so
            // m_rootIsElement stays false. One inside an element or after the root changes
            // nothing.
            if (open.isEmpty())
                topLevelSeen = true;
            break;
        default:
            break;
        }
    }
    // An error also ends the loop above, as atEnd() is then true, so malformed and cut-off
    // documents are both caught here.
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
    // A name that occurs nowhere in the document has no number, which settles the search without
    // visiting a child.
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

// A null node gives an empty string, the same as an element without text; childText keeps the two
// apart.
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

// The root's own name is not part of the path, and an empty path gives the root's whole text. Only
// the first child of each name is followed, without going back: in <r><a/><a><b>5</b></a></r> the
// path a, b finds nothing.
std::optional<QString> XmlReading::text(std::initializer_list<QString> path) const {
    Node node = root();
    for (const QString& name : path) {
        node = childElement(node, name);
        if (node.isNull())
            return std::nullopt;
    }
    return node.isNull() ? std::nullopt : std::optional<QString>(text(node));
}
