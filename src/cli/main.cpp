#include "base/Console.h"
#include "base/Modules.h"
#include "cli/CliContext.h"
#include "cli/RunCli.h"
#include "report/ModuleSheetRenderer.h"
#include "report/SheetPdfModule.h"
#include "seams/RealCoreServices.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

// The commands that lay out documents need a GUI application for the fonts. It comes from the PDF
// module, so that the other commands start without Qt Gui. The module is found from a plain
// application, which then makes way for the GUI one; without the module the command runs on the
// plain one and reports why it cannot lay the document out.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    if (!commandNeedsGui(arguments))
        return app;
    QStringList failures;
    const auto guiApplication = reinterpret_cast<SheetPdfModule::Application>(
        Modules::resolve(SheetPdfModule::FileBaseName, SheetPdfModule::ApplicationEntryPoint, &failures));
    if (!guiApplication)
        return app;
    app.reset();
    return std::unique_ptr<QCoreApplication>(guiApplication(&argc, argv));
}

} // namespace

int main(int argc, char* argv[]) {
    const Utf8Console console;
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Fabricator"));

    QFile standardOutput;
    QFile standardError;
    (void)standardOutput.open(stdout, QIODevice::WriteOnly);
    (void)standardError.open(stderr, QIODevice::WriteOnly);
    RealCoreServices real;
    ModuleSheetRenderer sheetRenderer;
    CliContext context(&standardOutput, &standardError,
                       CliSeams{real.launcher, real.echoClient, real.clock, real.httpGet, sheetRenderer, real.modbus,
                                real.serialPorts},
                       QCoreApplication::applicationDirPath());
    const int status = runCli(context, QCoreApplication::arguments().mid(1));
    // Quietly, as a program in a pipe ends when its reader has gone.
    if (status == Exit::OutputGone)
        endAsBrokenPipe();
    return status;
}
