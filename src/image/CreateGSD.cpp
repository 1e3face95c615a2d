/*
 * Connects the GSD step to the user: two callbacks pass its request for a file name and its
 * replace question to prompts. A report appears only when a file was written; failures go back to
 * the caller.
 */
#include "image/CreateGSD.h"

#include "app/Workspace.h"
#include "common/Prompts.h"
#include "image/GsdStep.h"
#include "lang/TextIndex.h"

Result<void> Create_GSD(const Workspace& ws, Prompts& prompts, QWidget* parent) {
    const Result<GsdStepOutcome> outcome = Run_GSD_Step(
        ws,
        [&] {
            return prompts.saveFileName(parent, ws.Project_Dir,
                                        ws.text(TextIndex::GsdFileFilter) + QStringLiteral(" (*.gsd)"));
        },
        [&](const QString& question) { return prompts.question(parent, question); });
    if (!outcome)
        return outcome.failure();
    if (outcome->ended == GsdStepOutcome::Ended::Written)
        prompts.information(parent, outcome->report);
    return succeeded();
}
