#include "windows/CreateGSD.h"

#include "image/GsdStep.h"
#include "lang/TextIndex.h"
#include "seams/Prompts.h"
#include "workspace/Workspace.h"

Result<void> Create_GSD(const Workspace& ws, Prompts& prompts, QWidget* parent) {
    // The user chose the file in the dialog: a link there has its target replaced.
    const Result<GsdStepOutcome> outcome = runGsdStep(
        ws, AtLink::ReplaceTarget,
        [&] {
            return prompts.saveFileName(parent, ws.Project_Dir,
                                        ws.text(TextIndex::GsdFileFilter) + QStringLiteral(" (*.gsd)"));
        },
        [&](const QString& question) { return prompts.question(parent, question, Prompts::Default::No); },
        [&](const QString& reason) {
            return prompts.question(parent, reason + QLatin1Char(' ') + ws.text(TextIndex::GsdWriteAnyway),
                                    Prompts::Default::No);
        });
    if (!outcome)
        return outcome.failure();
    if (outcome->ended == GsdStepOutcome::Ended::Written)
        prompts.information(parent, outcome->report);
    return succeeded();
}
