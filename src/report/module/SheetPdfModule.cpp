// The PDF module: the command line's GUI application and the sheet's layout, the only parts of it
// that need Qt Gui.

#include "report/SheetPdfModule.h"
#include "report/SheetPdf.h"

#include <QGuiApplication>

namespace {

QtMessageHandler qtHandler = nullptr;

// A GUI application without a session says so on standard error; the command line has no use for a
// session, so that note would only disturb the output a script checks.
void withoutSessionNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtHandler(type, context, message);
}

} // namespace

extern "C" Q_DECL_EXPORT QCoreApplication* fabricator_sheetpdf_application(int* argc, char** argv) {
    static_assert(std::is_same_v<decltype(&fabricator_sheetpdf_application), SheetPdfModule::Application>);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(withoutSessionNotes);
    return new QGuiApplication(*argc, argv);
}

extern "C" Q_DECL_EXPORT bool fabricator_sheetpdf_render(const CommissioningSheet* sheet, QByteArray* pdf,
                                                         QString* error) {
    static_assert(std::is_same_v<decltype(&fabricator_sheetpdf_render), SheetPdfModule::Render>);
    const Result<QByteArray> laidOut = commissioningSheetPdf(*sheet);
    if (!laidOut) {
        *error = laidOut.error();
        return false;
    }
    *pdf = *laidOut;
    return true;
}
