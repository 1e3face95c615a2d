// The least a Qt program with eight windows does at start: a main window shown and seven dialogs
// created hidden below it, then one turn of the event loop. The configurator's start-up is
// measured against it.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget mainWindow;
    mainWindow.setFixedSize(620, 440);
    for (int i = 0; i < 7; ++i)
        new QDialog(&mainWindow);
    mainWindow.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
