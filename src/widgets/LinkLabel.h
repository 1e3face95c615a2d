#pragma once

#include "widgets/ClickableLabel.h"

#include <QUrl>

// A label that shows either a link (underlined, with its target) or plain text (no target).
class LinkLabel : public ClickableLabel {
    Q_OBJECT
public:
    using ClickableLabel::ClickableLabel;

    void setLink(const QString& text, const QUrl& target);
    void setPlainText(const QString& text);
    // The address the shown link leads to; empty while plain text is shown.
    QUrl target() const { return m_target; }

private:
    QUrl m_target;
};
