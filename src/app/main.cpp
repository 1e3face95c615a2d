#include "base/Console.h"
#include "lang/TextIndex.h"
#include "seams/RealServices.h"
#include "shell/ConfiguratorCommandLine.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLocation.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[]) {
    // Asked for its version, its help or its manual page, the configurator answers before any
    // application exists, so that it needs no display and opens no window.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<QString> answer = configuratorAnswer(arguments)) {
        attachToParentConsole();
        const Utf8Console console;
        std::fputs(answer->toUtf8().constData(), stdout);
        return 0;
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
    workspace.Shipped_Language_Dir = shippedLanguagesDir(QCoreApplication::applicationDirPath());
    TFVedivuvadazFirmWare mainWindow(workspace, services, location.dir);
    mainWindow.createDialogs();
    mainWindow.show();
    const bool quitsAfterStart = configuratorQuitsAfterStart(arguments);
    if (quitsAfterStart)
        QTimer::singleShot(0, &mainWindow, &QWidget::close);
    // The note on a new per-user workspace waits for the user: a check of the installation made the
    // workspace and ends without it.
    if (location.perUser && location.firstUse && !quitsAfterStart) {
        services.prompts->information(&mainWindow, workspace.text(TextIndex::PerUserWorkspaceNote) + QLatin1Char('\n') +
                                                       QDir::toNativeSeparators(location.dir));
    }
    return QApplication::exec();
}
