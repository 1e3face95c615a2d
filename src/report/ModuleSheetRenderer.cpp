/*
 * Lays the sheet out through a function looked up at run time in the PDF module, and reports a
 * failed lookup or a failed layout as an I/O failure.
 */
#include "report/ModuleSheetRenderer.h"

#include "base/Modules.h"
#include "report/SheetPdfModule.h"

Result<QByteArray> ModuleSheetRenderer::render(const CommissioningSheet& sheet) {
    QStringList failures;
    // The cast holds only while the exported function has exactly this signature.
    const auto render = reinterpret_cast<SheetPdfModule::Render>(
        Modules::resolve(SheetPdfModule::FileBaseName, SheetPdfModule::RenderEntryPoint, &failures));
    if (!render) {
        return ioFailure(QStringLiteral("The commissioning sheet cannot be laid out: the PDF module could not be "
                                        "loaded (%1).")
                             .arg(failures.join(QStringLiteral("; "))));
    }
    QByteArray pdf;
    QString error;
    if (!render(&sheet, &pdf, &error))
        return ioFailure(error);
    return pdf;
}
