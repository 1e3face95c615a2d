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
        [&](const QString&) { return prompts.question(parent, ws.text(TextIndex::GsdFileExists)); });
    if (!outcome)
        return outcome.failure();
    return succeeded();
}
