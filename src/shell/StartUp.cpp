#include "shell/StartUp.h"

#include "base/Product.h"
#include "lang/ULanguage.h"
#include "workspace/Configurations.h"
#include "workspace/DirHandle.h"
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
    // change what PROJECTS holds. Made new beneath its handle: whatever is there already stays.
    if (const Result<DirHandle> projects = DirHandle::openProjects(ws);
        projects && projects->kind(WorkspaceLock::FileName) == DirHandle::Kind::Missing)
        (void)projects->openFile(WorkspaceLock::FileName, DirHandle::Access::WriteNew);
}

Result<void> startWorkspace(Workspace& ws, const QString& appDir) {
    ws.Lang_Texts.clear();
    ws.setAppDir(appDir);
    // What killed runs left is put in order by the next writer, as it takes the workspace's lock
    // (WorkspaceLock): a start reads, and changes nothing.
    createWorkingDirectories(ws);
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
