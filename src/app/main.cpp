#include "app/FabricatorApplication.h"
#include "app/TFVedivuvadazFirmWare.h"
#include "app/Workspace.h"
#include "common/DesktopUrlOpener.h"
#include "common/Prompts.h"

int main(int argc, char* argv[]) {
    FabricatorApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fabricator"));
    QApplication::setApplicationDisplayName(QStringLiteral("Fabricator"));

    MessageBoxPrompts prompts;
    DesktopUrlOpener urlOpener;
    app.setErrorPrompts(&prompts);

    Workspace workspace;
    TFVedivuvadazFirmWare mainWindow(workspace, Services{&prompts, &urlOpener}, QCoreApplication::applicationDirPath());
    mainWindow.createDialogs();
    mainWindow.show();
    return QApplication::exec();
}
