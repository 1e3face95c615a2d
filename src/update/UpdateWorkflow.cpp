#include "update/UpdateWorkflow.h"

#include "image/USaveBincc.h"
#include "params/StoredParGen.h"
#include "seams/ProgramLauncher.h"
#include "workspace/Workspace.h"

Result<int> Select_Type_832(const Workspace& ws) {
    const Result<StoredParGen> stored = StoredParGen::read(ws.File_ParGen);
    if (!stored)
        return stored.failure();
    return stored->intOr(ParGenElement::Device_Type, 0);
}

Result<UpdatePath> updatePathOf(const Workspace& ws) {
    const Result<int> type = Select_Type_832(ws);
    if (!type)
        return type.failure();
    return *type == 1 ? UpdatePath::Ethernet : UpdatePath::Serial;
}

Result<UpdatePath> prepareUpdate(const Workspace& ws) {
    if (const Result<void> built = Build_Bank_Image(ws); !built)
        return built.failure();
    // Going on after a failed write would hand the updater an earlier image, maybe of another
    // configuration.
    if (const Result<void> written = Write_Bank_File(ws); !written)
        return written.failure();
    return updatePathOf(ws);
}

UpdaterCommand serialUpdaterCommand(const Workspace& ws, const QString& portName, const UpdateOptions& options) {
    return {updaterProgramPath(ws.App_Dir, UpdaterFiles::SerialUpdater),
            serialUpdaterLine(serialPortArgument(portName), options, ws.Master_Dir, ws.Project_Dir)};
}

UpdaterCommand ethernetUpdaterCommand(const Workspace& ws, const QString& address, const UpdateOptions& options) {
    return {updaterProgramPath(ws.App_Dir, UpdaterFiles::EthernetUpdater),
            ethernetUpdaterLine(address, options, ws.Master_Dir, ws.Project_Dir)};
}

LaunchResult startUpdater(ProgramLauncher& launcher, const Workspace& ws, const UpdaterCommand& command) {
    return launcher.Start_Program(command.program, command.parameter, 0, ws.updateLogFile());
}
