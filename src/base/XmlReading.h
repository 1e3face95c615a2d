#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include "base/Result.h"

#include <initializer_list>
#include <optional>

// Every XML file of the system is read the same way: the document's first top-level node is taken
// as the root, whatever its kind or name (an XML declaration or a comment in front of the root element
// therefore hides every value), and each value is looked up by element name on its own.
//
// The document is read in one pass, without recursion, into a compact tree of its elements; an
// element's text is the text of everything inside it, as a DOM gives it. Nesting deeper than the
// files of the system ever use is refused, and so is an element with more attributes than they ever
// have, so that a hostile file costs time and memory in proportion to its size only.
class XmlReading {
public:
    static constexpr int MaxDepth = 32;
    // No file of the system has elements with more attributes than this; a document that has one is
    // refused before it is parsed, since the parser's time grows with the square of their number.
    static constexpr int MaxAttributes = 256;

    // An element of the document, or null.
    class Node {
    public:
        Node() = default;
        bool isNull() const { return m_reading == nullptr; }

    private:
        friend class XmlReading;
        Node(const XmlReading* reading, int index)
            : m_reading(reading)
            , m_index(index) {}
        const XmlReading* m_reading = nullptr;
        int m_index = -1;
    };

    // Reads the file, which must be a regular file of at most limit bytes, and parses it. A failure
    // names the file and says why.
    static Result<XmlReading> loadFile(const QString& path, qint64 limit);
    // Parses the bytes; a failure says why and where.
    static Result<XmlReading> fromBytes(const QByteArray& bytes);
    // Parses the bytes read from the file path; a failure names the file, as loadFile's does.
    static Result<XmlReading> fromFileBytes(const QByteArray& bytes, const QString& path);

    // The first top-level node of the document when it is an element; null when that node is of
    // another kind (a declaration, a comment, a processing instruction) or the document is empty.
    Node root() const { return m_rootIsElement ? Node(this, 0) : Node(); }

    // The first child element of parent with that name; null when there is none.
    static Node childElement(const Node& parent, const QString& name);
    // Whether the element has that name.
    static bool hasName(const Node& node, const QString& name);
    // How many child elements of parent have that name.
    static int childCount(const Node& parent, const QString& name);
    // The text of the first child element of parent with that name, or nothing when it is missing.
    static std::optional<QString> childText(const Node& parent, const QString& name);
    // All the text inside the element, in document order.
    static QString text(const Node& node);

    // Whether the bytes start with an XML declaration (after a UTF-8 byte-order mark): such a file reads
    // as one whose root is not an element, since the declaration is its first node.
    static bool startsWithDeclaration(const QByteArray& bytes);

    // Follows names from the root down: text({"lastproj", "projectname"}).
    std::optional<QString> text(std::initializer_list<QString> path) const;

private:
    struct Element {
        int name = 0; // the value of its name in m_nameIds
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
        qsizetype textBegin = 0; // the element's text is m_text[textBegin, textEnd)
        qsizetype textEnd = 0;
    };

    bool parse(const QByteArray& bytes, QString& error);
    int nameIndex(QStringView name);

    QList<Element> m_elements;
    QHash<QString, int> m_nameIds;
    QString m_text;
    bool m_rootIsElement = false;
};
