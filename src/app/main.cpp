#include "app/FabricatorApplication.h"
#include "app/TFVedivuvadazFirmWare.h"
#include "app/Workspace.h"
#include "app/WorkspaceLocation.h"
#include "common/DesktopUrlOpener.h"
#include "common/NetworkHttpGet.h"
#include "common/Prompts.h"

#include <QDir>

int main(int argc, char* argv[]) {
    FabricatorApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fabricator"));
    QApplication::setApplicationDisplayName(QStringLiteral("Fabricator"));

    MessageBoxPrompts prompts;
    DesktopUrlOpener urlOpener;
    NetworkHttpGet httpGet;
    app.setErrorPrompts(&prompts);

    const WorkspaceLocation location = locateWorkspace(QCoreApplication::applicationDirPath());
    prepareWorkspace(location);

    Workspace workspace;
    TFVedivuvadazFirmWare mainWindow(workspace, Services{&prompts, &urlOpener, &httpGet}, location.dir);
    mainWindow.createDialogs();
    mainWindow.show();
    if (location.perUser && location.firstUse) {
        prompts.information(&mainWindow,
                            QStringLiteral("The configurator's own directory cannot hold your configurations, "
                                           "so they are kept in\n%1")
                                .arg(QDir::toNativeSeparators(location.dir)));
    }
    return QApplication::exec();
}
