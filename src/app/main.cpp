#include "base/Product.h"
#include "lang/TextIndex.h"
#include "seams/RealServices.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLocation.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    // Asked for its version, the configurator says it before any application exists, so that it needs
    // no display and opens no window.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", Product::Version.toUtf8().constData());
            return 0;
        }
    }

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
