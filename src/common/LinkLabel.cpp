/*
 * Switches a label between the look of a link with a target and plain text, where setPlainText
 * also clears the target.
 */
#include "common/LinkLabel.h"

void LinkLabel::setLink(const QString& text, const QUrl& target) {
    m_target = target;
    setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    setText(text);
}

void LinkLabel::setPlainText(const QString& text) {
    m_target.clear();
    setStyleSheet(QString());
    unsetCursor();
    setTextFormat(Qt::PlainText);
    setText(text);
}
