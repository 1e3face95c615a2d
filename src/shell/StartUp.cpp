#include "shell/StartUp.h"

#include "base/Product.h"
#include "lang/ULanguage.h"
#include "workspace/Configurations.h"
#include "workspace/Journal.h"
#include "workspace/Settings.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

#include <QDir>

void createWorkingDirectories(const Workspace& ws) {
    for (const QString& dir : {ws.Master_Dir, ws.Projects_Dir, ws.Language_Dir}) {
        if (!QFileInfo::exists(dir))
            QDir().mkdir(dir);
    }
    // The writers' lock file belongs to PROJECTS from the start, so that the first writer does not
    // change what PROJECTS holds.
    const QString lockFile = ws.Projects_Dir + QLatin1Char('/') + WorkspaceLock::FileName;
    if (!QFileInfo(ws.Projects_Dir).isSymLink() && !QFileInfo(lockFile).isSymLink() && !QFileInfo::exists(lockFile))
        (void)QFile(lockFile).open(QIODevice::WriteOnly);
}

Result<void> startWorkspace(Workspace& ws, const QString& appDir) {
    ws.Lang_Texts.clear();
    ws.setAppDir(appDir);
    createWorkingDirectories(ws);
    // What a killed run was changing is completed or rolled back, and what it was building or deleting
    // goes, before anything is listed. Only when no other program is writing: a start never waits.
    {
        Workspace noWait = ws;
        noWait.writerWaitMs = 0;
        const WorkspaceLock writer(noWait);
        if (writer.taken()) {
            Journal::completeLeftovers(ws.Projects_Dir);
            Configurations::removeLeftovers(ws.Projects_Dir);
        }
    }
    ws.Project_Name.clear();
    Result<void> settings = Load_Setting(ws);

    ws.Main_Caption = Product::MainCaption;
    ws.SW_Code = Product::SoftwareCode;
    ws.SW_Desc = Product::Description;

    Init_Language(ws);

    // A remembered configuration is reopened only when it is still a configuration (its name passes
    // the name rule, its directory exists and leads nowhere else); otherwise its name is kept so that
    // the next save writes it back unchanged.
    if (Configurations::isConfiguration(ws.Projects_Dir, ws.Project_Name))
        ws.Project_Dir = ws.projectPath(ws.Project_Name);
    else
        ws.Project_Dir.clear();

    ws.Set_Files();
    return settings;
}
