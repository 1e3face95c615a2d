#pragma once

// Checks the XML reader against Qt's DOM, which the configurator's reading convention was first
// written with: for the same bytes both must accept or refuse the document, agree on whether its
// first node is an element, and give every value the same text, down to a few levels.
#include "base/XmlReading.h"

#include <QDomDocument>

namespace DomAgreement {

inline bool sameValues(const QDomNode& dom, const XmlReading::Node& node, int levels, QString* difference) {
    if (levels == 0)
        return true;
    for (QDomElement child = dom.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        if (dom.firstChildElement(name) != child)
            continue; // only the first of a name is ever looked up
        const std::optional<QString> text = XmlReading::childText(node, name);
        if (!text || *text != child.text()) {
            if (difference)
                *difference = QStringLiteral("element %1: DOM \"%2\", reader \"%3\"")
                                  .arg(name, child.text(), text.value_or(QStringLiteral("(missing)")));
            return false;
        }
        if (!sameValues(child, XmlReading::childElement(node, name), levels - 1, difference))
            return false;
    }
    return true;
}

// True when the reader and the DOM agree on the bytes. A document the reader refuses for its depth
// is not given to the DOM at all (that is what the limit is for) and counts as agreeing.
inline bool agrees(const QByteArray& bytes, QString* difference = nullptr) {
    const Result<XmlReading> reading = XmlReading::fromBytes(bytes);
    const QString readerError = reading ? QString() : reading.error();
    if (!reading && readerError.startsWith(QLatin1String("elements nested deeper")))
        return true;
    QDomDocument document;
    const bool domAccepts = bool(document.setContent(bytes));
    if (domAccepts != reading.ok()) {
        if (difference)
            *difference = QStringLiteral("DOM %1, reader %2")
                              .arg(domAccepts ? QStringLiteral("accepts") : QStringLiteral("refuses"),
                                   reading ? QStringLiteral("accepts") : readerError);
        return false;
    }
    if (!reading)
        return true;
    const QDomNode domRoot = XmlReading::startsWithDeclaration(bytes) ? QDomNode() : document.firstChild();
    if (domRoot.isElement() == reading->root().isNull()) {
        if (difference)
            *difference = QStringLiteral("the first node is an element for only one of them");
        return false;
    }
    return domRoot.isElement() ? sameValues(domRoot, reading->root(), 4, difference) : true;
}

} // namespace DomAgreement
