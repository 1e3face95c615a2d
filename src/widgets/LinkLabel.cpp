/*
 * Switches a label between link and plain text; both setters replace target, look, cursor and
 * text, so either may follow the other.
 */
#include "widgets/LinkLabel.h"

#include "widgets/Look.h"

void LinkLabel::setLink(const QString& text, const QUrl& target) {
    m_target = target;
    Look::setLinkLook(this, true);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    setText(text);
}

void LinkLabel::setPlainText(const QString& text) {
    m_target.clear();
    Look::setLinkLook(this, false);
    unsetCursor();
    setTextFormat(Qt::PlainText);
    setText(text);
}
