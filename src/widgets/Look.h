#pragma once

#include "widgets/Pictures.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>

// The one look that every window of the configurator shares.
namespace Look {

inline const QColor Background(248, 247, 237);
inline const QColor Gray(128, 128, 128);
inline const QColor Silver(192, 192, 192);

// Background colour and the window font (Verdana 11 pixels, or the closest font present).
void applyWindowLook(QWidget* window);

// Creates a child control and gives it its name, which is also how tests find it.
template <class T>
T* named(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A label whose size fits its text; the text is set with setCaption.
QLabel* label(QWidget* parent, const char* name, int left, int top, bool bold = false, const QColor& color = Gray);
// Sets a label's text and fits the label to it, to the size its own size hint gives.
void setCaption(QLabel* label, const QString& text);

// Sets a label's text, shortened in the middle with "…" to at most maxWidth pixels, and fits the label
// to it; a shortened text has the whole one in its tooltip.
void setElidedCaption(QLabel* label, const QString& text, int maxWidth);

// The large gray software code at (16, 8) and the bold gray subtitle at (16, 42).
QLabel* titleLabel(QWidget* parent);
QLabel* subtitleLabel(QWidget* parent);

// A button with a picture and a caption; the picture is drawn at the button's icon size (its own
// when none is given).
template <class Button = QPushButton>
Button* pictureButton(QWidget* parent, const char* name, Pictures::Kind picture, const QRect& geometry,
                      const QSize& iconSize = QSize()) {
    auto* button = named<Button>(parent, name);
    button->setGeometry(geometry);
    if (iconSize.isValid())
        button->setIconSize(iconSize);
    button->setIcon(Pictures::picture(picture));
    return button;
}

// Blue underlined text, as a link is shown; or, with false, the text colour and font the label inherits.
void setLinkLook(QLabel* label, bool link);

} // namespace Look
