// The yardstick of the configurator's start-up: a bare Qt program that shows as much text as the
// configurator does. A main window with 40 text controls is shown and seven dialogs with 15 text
// controls each are created hidden below it (labels sized to their text, buttons, check boxes and
// edit boxes holding text, in the default font); the program ends after the first turn of the event
// loop.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

void addTextControls(QWidget* window, int count) {
    for (int i = 0; i < count; ++i) {
        const int left = 16 + 220 * (i / 12);
        const int top = 16 + 30 * (i % 12);
        const QString text = QStringLiteral("Text control number %1").arg(i + 1);
        switch (i % 4) {
        case 0: {
            auto* label = new QLabel(text, window);
            label->move(left, top);
            label->adjustSize();
            break;
        }
        case 1:
            (new QPushButton(text, window))->setGeometry(left, top, 200, 28);
            break;
        case 2:
            (new QCheckBox(text, window))->setGeometry(left, top, 200, 20);
            break;
        default:
            (new QLineEdit(text, window))->setGeometry(left, top, 200, 21);
            break;
        }
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget mainWindow;
    mainWindow.setFixedSize(694, 396);
    addTextControls(&mainWindow, 40);
    for (int i = 0; i < 7; ++i) {
        auto* dialog = new QDialog(&mainWindow);
        dialog->setFixedSize(350, 400);
        addTextControls(dialog, 15);
    }
    mainWindow.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
