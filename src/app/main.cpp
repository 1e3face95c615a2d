#include "app/RealServices.h"
#include "app/TFVedivuvadazFirmWare.h"
#include "app/Workspace.h"
#include "app/WorkspaceLocation.h"
#include "lang/TextIndex.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The name captions message boxes. No display name: the window system would append it to every
    // window's caption.
    QApplication::setApplicationName(QStringLiteral("Fabricator"));

    RealServices realServices;
    const Services services = realServices.services();

    const WorkspaceLocation location = locateWorkspace(QCoreApplication::applicationDirPath());
    prepareWorkspace(location);

    Workspace workspace;
    TFVedivuvadazFirmWare mainWindow(workspace, services, location.dir);
    mainWindow.createDialogs();
    mainWindow.show();
    if (location.perUser && location.firstUse) {
        services.prompts->information(&mainWindow, workspace.text(TextIndex::PerUserWorkspaceNote) + QLatin1Char('\n') +
                                                       QDir::toNativeSeparators(location.dir));
    }
    return QApplication::exec();
}
