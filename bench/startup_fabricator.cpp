// The configurator's real start-up in the workspace given as the argument: settings read, texts
// loaded, every window created with its texts and the main window shown; it ends after the first
// turn of the event loop.
#include "seams/RealServices.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    RealServices realServices;
    const Services services = realServices.services();

    Workspace workspace;
    TFVedivuvadazFirmWare mainWindow(workspace, services, QString::fromLocal8Bit(argv[1]));
    mainWindow.createDialogs();
    mainWindow.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int status = QApplication::exec();
    // The texts must really have been loaded from the language file.
    return status == 0 && workspace.Language_Name == QLatin1String("Deutsch") ? 0 : 3;
}
