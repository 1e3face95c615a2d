#include "windows/CreateReport.h"

#include "lang/TextIndex.h"
#include "report/CommissioningSheet.h"
#include "report/SheetPdf.h"
#include "seams/Clock.h"
#include "seams/Prompts.h"
#include "workspace/Workspace.h"

Result<void> createReport(const Workspace& ws, Prompts& prompts, Clock& clock, QWidget* parent) {
    // Assembled first, so that a configuration without parameters is refused before any dialog.
    const Result<CommissioningSheet> sheet = commissioningSheet(ws, clock.currentDateTime());
    if (!sheet)
        return sheet.failure();
    const QString chosen =
        prompts.saveFileName(parent, ws.Project_Dir, ws.text(TextIndex::PdfFileFilter) + QStringLiteral(" (*.pdf)"));
    if (chosen.isEmpty())
        return succeeded();
    // The user chose this file, so a link there is followed as any program would.
    PdfSheetRenderer renderer;
    const Result<QString> saved = saveCommissioningSheet(*sheet, chosen, AtLink::ReplaceTarget, renderer);
    if (!saved)
        return saved.failure();
    return succeeded();
}
