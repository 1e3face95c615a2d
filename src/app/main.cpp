#include "app/FabricatorApplication.h"
#include "app/TFVedivuvadazFirmWare.h"
#include "app/Workspace.h"
#include "app/WorkspaceLocation.h"
#include "common/DesktopUrlOpener.h"
#include "common/NetworkHttpGet.h"
#include "common/Prompts.h"
#include "update/Clock.h"
#include "update/EchoClient.h"
#include "update/QtSerialPortLister.h"
#include "update/UpdaterLaunch.h"

#include <QDir>

int main(int argc, char* argv[]) {
    FabricatorApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fabricator"));
    QApplication::setApplicationDisplayName(QStringLiteral("Fabricator"));

    MessageBoxPrompts prompts;
    DesktopUrlOpener urlOpener;
    NetworkHttpGet httpGet;
    QProcessLauncher launcher;
    IcmpEchoClient echoClient;
    SystemClock clock;
    QtSerialPortLister serialPorts;
    app.setErrorPrompts(&prompts);

    const WorkspaceLocation location = locateWorkspace(QCoreApplication::applicationDirPath());
    prepareWorkspace(location);

    Workspace workspace;
    Services services;
    services.prompts = &prompts;
    services.urlOpener = &urlOpener;
    services.httpGet = &httpGet;
    services.launcher = &launcher;
    services.echoClient = &echoClient;
    services.clock = &clock;
    services.serialPorts = &serialPorts;
    TFVedivuvadazFirmWare mainWindow(workspace, services, location.dir);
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
