#include "windows/CreateReport.h"

#include "lang/TextIndex.h"
#include "report/CommissioningSheet.h"
#include "report/SheetPdf.h"
#include "seams/Clock.h"
#include "seams/Prompts.h"
#include "workspace/Workspace.h"

#include <QFileInfo>

Result<QString> createReport(const Workspace& ws, Prompts& prompts, Clock& clock, QWidget* parent) {
    // Assembled first, so that a configuration without parameters is refused before any dialog.
    const Result<CommissioningSheet> sheet = commissioningSheet(ws, clock.currentDateTime());
    if (!sheet)
        return sheet.failure();
    const QString chosen =
        prompts.saveFileName(parent, ws.Project_Dir, ws.text(TextIndex::PdfFileFilter) + QStringLiteral(" (*.pdf)"));
    if (chosen.isEmpty())
        return QString();
    if (QFileInfo::exists(pdfFileName(chosen)) &&
        !prompts.question(parent, ws.text(TextIndex::FileExists), Prompts::Default::No))
        return QString();
    // The user chose this file, so a link there is followed as any program would.
    PdfSheetRenderer renderer;
    return saveCommissioningSheet(*sheet, chosen, AtLink::ReplaceTarget, renderer);
}
