#include "seams/TitleBar.h"

#include <QApplication>
#include <QFontMetrics>

namespace {

// The icon at the left, the close button at the right (on some desktops minimise and maximise beside
// it), and the margins the window manager keeps around the title.
constexpr int IconAndButtons = 80;

} // namespace

int titleBarWidth(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + IconAndButtons;
}
