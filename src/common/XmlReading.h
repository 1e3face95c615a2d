#pragma once

#include <QDomDocument>
#include <QString>
#include <optional>

// Every XML file of the system is read the same way: the document's first top-level node is taken
// as the root, whatever its kind or name (an XML declaration or a comment in front of the root element
// therefore hides every value), and each value is looked up by element name on its own.
class XmlReading {
public:
    // Parses the file. On failure returns nothing and, when error is given, sets it to a text that
    // names the file and says why.
    static std::optional<XmlReading> loadFile(const QString& path, QString* error = nullptr);
    static std::optional<XmlReading> fromBytes(const QByteArray& bytes, QString* error = nullptr);

    // The first top-level node of the document (null for an empty document).
    QDomNode root() const { return m_root; }

    // The first child element of parent with that name; null when there is none.
    static QDomElement childElement(const QDomNode& parent, const QString& name);
    // The text of the first child element of parent with that name, or nothing when it is missing.
    static std::optional<QString> childText(const QDomNode& parent, const QString& name);

    // Follows names from the root down: rootText({"lastproj", "projectname"}).
    std::optional<QString> text(std::initializer_list<QString> path) const;

private:
    QDomDocument m_document;
    QDomNode m_root;
};
