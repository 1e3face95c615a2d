/*
 * Gives windows and labels their shared background, font and colours. The title and subtitle go
 * through label, which creates a named label at a fixed position, and then differ only in size or
 * weight.
 */
#include "common/Look.h"

#include <QApplication>

namespace Look {

void applyWindowLook(QWidget* window) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Background);
    window->setPalette(palette);
    window->setAutoFillBackground(true);

    QFont font(QStringLiteral("Verdana"));
    // Qt tries the families in this order, so a system without Verdana uses the next one
    // installed.
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(11);
    window->setFont(font);
}

QLabel* label(QWidget* parent, const char* name, int left, int top, bool bold, const QColor& color) {
    auto* result = named<QLabel>(parent, name);
    result->move(left, top);
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, color);
    result->setPalette(palette);
    if (bold) {
        QFont font = result->font();
        font.setBold(true);
        result->setFont(font);
    }
    return result;
}

void setCaption(QLabel* label, const QString& text) {
    label->setText(text);
    // Labels are placed by move(), so the size is fitted here; otherwise a longer text would be
    // cut off.
    label->adjustSize();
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
        // An empty palette drops the label's own colours, including one given by label(), so that
        // it follows its parent again.
        label->setPalette(QPalette());
    }
    QFont font = label->font();
    font.setUnderline(link);
    label->setFont(font);
}

} // namespace Look
