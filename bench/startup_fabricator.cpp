// The configurator's real start-up in the workspace given as the argument: settings read, texts
// loaded, every window created with its texts and the main window shown; it ends after the first
// turn of the event loop.
#include "app/FabricatorApplication.h"
#include "app/TFVedivuvadazFirmWare.h"
#include "app/Workspace.h"
#include "common/DesktopUrlOpener.h"
#include "common/NetworkHttpGet.h"
#include "common/Prompts.h"

#include <QTimer>

int main(int argc, char* argv[]) {
    FabricatorApplication app(argc, argv);
    if (argc != 2)
        return 2;
    MessageBoxPrompts prompts;
    DesktopUrlOpener urlOpener;
    NetworkHttpGet httpGet;
    app.setErrorPrompts(&prompts);

    Workspace workspace;
    TFVedivuvadazFirmWare mainWindow(workspace, Services{&prompts, &urlOpener, &httpGet},
                                     QString::fromLocal8Bit(argv[1]));
    mainWindow.createDialogs();
    mainWindow.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int status = QApplication::exec();
    // The texts must really have been loaded from the language file.
    return status == 0 && workspace.Language_Name == QLatin1String("Deutsch") ? 0 : 3;
}
