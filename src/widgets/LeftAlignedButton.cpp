/*
 * Paints the button in layers: the style's bevel, then picture and caption from the left edge,
 * then the focus frame. Only the bevel is taken from the style as a whole, because its complete
 * button would place the contents itself.
 */
#include "widgets/LeftAlignedButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void LeftAlignedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    contents.setLeft(rect().left() + LeftPadding);
    if (!option.icon.isNull()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QPixmap picture = option.icon.pixmap(option.iconSize, devicePixelRatioF(), mode);
        // Centres the picture on the contents' height: with the centre at y 12 and a 16-pixel
        // icon, its top is at 4.
        const QPoint topLeft(contents.left(), contents.center().y() - option.iconSize.height() / 2);
        painter.drawPixmap(QRect(topLeft, option.iconSize), picture);
        // With a 16-pixel icon the caption starts at 7 + 16 + 4 = 27; without an icon it starts at
        // 7.
        contents.setLeft(topLeft.x() + option.iconSize.width() + PictureSpacing);
    }
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    // Some styles hide the underline of the shortcut letter; the ampersand is still removed from
    // the caption then.
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        flags |= Qt::TextHideMnemonic;
    painter.drawItemText(contents, flags, option.palette, isEnabled(), option.text, QPalette::ButtonText);

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
