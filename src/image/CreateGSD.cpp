#include "image/CreateGSD.h"

#include "app/Workspace.h"
#include "common/AppError.h"
#include "common/Prompts.h"
#include "image/UProfibus_GSD.h"

#include <QFileInfo>

namespace {

constexpr int FileExistsText = 154;
constexpr int NoParametersText = 155;

} // namespace

void Create_GSD(const Workspace& ws, Prompts& prompts, QWidget* parent) {
    if (!QFileInfo::exists(ws.File_ParGen)) {
        prompts.error(parent, ws.text(NoParametersText));
        return;
    }
    if (const QString error = Read_GSD_Byte_Counts(ws.File_ParGen); !error.isEmpty())
        throw AppError(error);

    const QString chosen = prompts.saveFileName(parent, ws.Project_Dir, ws.text(1005) + QStringLiteral(" (*.gsd)"));
    if (chosen.isEmpty())
        return;
    const QString path = gsdFileName(chosen);
    if (gsdNeedsOverwriteQuestion(path) && !prompts.question(parent, ws.text(FileExistsText)))
        return;

    if (const QString error = Write_GSD_File(path); !error.isEmpty())
        throw AppError(error);
}
