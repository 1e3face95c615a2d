/*
 * Derives the workspace's directory and file paths by joining strings.
 */
#include "workspace/Workspace.h"

void Workspace::setAppDir(const QString& appDir) {
    App_Dir = appDir;
    // Avoids doubled separators below: "/opt/fab//" becomes "/opt/fab", while a lone "/" stays.
    while (App_Dir.size() > 1 && App_Dir.endsWith(QLatin1Char('/')))
        App_Dir.chop(1);
    Master_Dir = App_Dir + QStringLiteral("/MASTER");
    Projects_Dir = App_Dir + QStringLiteral("/PROJECTS");
    Language_Dir = App_Dir + QStringLiteral("/LANGUAGE");
}

void Workspace::Set_Files() {
    File_ParGen = Project_Dir + QStringLiteral("/ParGen.xml");
}
