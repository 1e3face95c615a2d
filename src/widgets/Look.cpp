#include "widgets/Look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QtMath>

#include <algorithm>

namespace Look {

namespace {

QFont windowFont() {
    // The first of the families that is installed, found once: a family that is missing is looked
    // for again with every size and weight the windows use, and the look-up is costly. The installed
    // families are listed once; QFontDatabase::hasFamily would ask the font configuration for each
    // name's substitutes too, which costs a fiftieth of the whole start-up.
    static const QString family = [] {
        const QStringList candidates = {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"),
                                        QStringLiteral("Liberation Sans")};
        const QStringList installed = QFontDatabase::families();
        for (const QString& candidate : candidates) {
            if (installed.contains(candidate, Qt::CaseInsensitive))
                return candidate;
        }
        return candidates.first();
    }();
    QFont font(family);
    font.setPixelSize(11);
    return font;
}

} // namespace

void applyWindowLook(QWidget* window) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Background);
    window->setPalette(palette);
    window->setAutoFillBackground(true);

    window->setFont(windowFont());
}

QLabel* label(QWidget* parent, const char* name, int left, int top, bool bold, const QColor& color) {
    auto* result = named<QLabel>(parent, name);
    result->move(left, top);
    // A label in the colour it inherits keeps the inherited palette instead of a copy of its own.
    if (result->palette().color(QPalette::WindowText) != color) {
        QPalette palette = result->palette();
        palette.setColor(QPalette::WindowText, color);
        result->setPalette(palette);
    }
    if (bold) {
        QFont font = result->font();
        font.setBold(true);
        result->setFont(font);
    }
    return result;
}

void setCaption(QLabel* label, const QString& text) {
    label->setText(text);
    // One line of plain text is measured directly: the label's own size hint lays the text out as a
    // paragraph, which costs several times as much, for the same size. That is most of the labels,
    // and most of what a start-up spends on them.
    const bool controlCharacters = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20; });
    const bool oneLine = !text.isEmpty() && !controlCharacters && !label->wordWrap() && label->frameWidth() == 0 &&
                         label->textFormat() != Qt::RichText &&
                         (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(text)) && !label->buddy();
    if (!oneLine) {
        label->adjustSize();
        return;
    }
    const QFontMetricsF metrics(label->font(), label);
    const QMargins margins = label->contentsMargins();
    const int margin = 2 * label->margin();
    // A last letter that reaches past its advance (a negative right bearing) widens the line, as the
    // layout has it.
    const qreal width = metrics.horizontalAdvance(text) + qMax(0.0, -metrics.rightBearing(text.back()));
    label->resize(qCeil(width) + margins.left() + margins.right() + margin,
                  qCeil(metrics.height()) + margins.top() + margins.bottom() + margin);
}

void setElidedCaption(QLabel* label, const QString& text, int maxWidth) {
    // A pixel of room for the last letter's overhang, which setCaption counts and elidedText does not.
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideMiddle, maxWidth - 1);
    setCaption(label, shown);
    label->setToolTip(shown == text ? QString() : text);
}

QLabel* titleLabel(QWidget* parent) {
    auto* result = label(parent, "L_SW_Code", 16, 8);
    QFont font = result->font();
    font.setPixelSize(32);
    result->setFont(font);
    return result;
}

QLabel* subtitleLabel(QWidget* parent) {
    return label(parent, "L_SW_Desc", 16, 42, true);
}

void setLinkLook(QLabel* label, bool link) {
    // A palette and a font rather than a style sheet: one style sheet anywhere brings the whole
    // style sheet machinery into the program.
    if (link) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(palette);
    } else {
        label->setPalette(QPalette());
    }
    QFont font = label->font();
    font.setUnderline(link);
    label->setFont(font);
}

} // namespace Look
