/*
 * Leads from the stored parameters to a command ready for UpdateRun. The device type picks the
 * serial or the Ethernet path, the bank image is built from the same parameters and written to the
 * workspace, and one function per path composes the updater's program, arguments and required
 * files. prepareUpdate has to succeed before the updater starts, because the updater reads the
 * image from disk.
 */
#include "update/UpdateWorkflow.h"

#include "params/StoredParGen.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

// Where the parameters give no number for the type the result is 0, which pathOfType takes as
// serial.
int Select_Type_832(const StoredParGen& stored) {
    return stored.intOr(ParGenElement::Device_Type, 0);
}

Result<int> Select_Type_832(const Workspace& ws) {
    const Result<StoredParGen> stored = StoredParGen::read(ws, ws.File_ParGen);
    if (!stored)
        return stored.failure();
    return Select_Type_832(*stored);
}

namespace {

// Only type 1 means Ethernet; 0, 2 or a negative number all lead to the serial updater.
UpdatePath pathOfType(int deviceType) {
    return deviceType == 1 ? UpdatePath::Ethernet : UpdatePath::Serial;
}

} // namespace

Result<UpdatePath> updatePathOf(const Workspace& ws) {
    const Result<int> type = Select_Type_832(ws);
    if (!type)
        return type.failure();
    return pathOfType(*type);
}

// Path and image come from a single read of the parameters, so they cannot belong to different
// versions of the file. Nothing is written here; prepareUpdate does that under the writer's lock.
Result<PreparedUpdate> buildUpdateImage(const Workspace& ws) {
    const Result<StoredParGen> stored = StoredParGen::read(ws, ws.File_ParGen);
    if (!stored)
        return stored.failure();
    Result<BankImage> image = Build_Bank_Image(*stored, ws.File_ParGen);
    if (!image)
        return image.failure();
    return PreparedUpdate{pathOfType(Select_Type_832(*stored)), std::move(image).value()};
}

Result<PreparedUpdate> prepareUpdate(const Workspace& ws) {
    // Read, built and written by one writer, so that the image is that of the parameters that stay.
    const WorkspaceLock writer(ws);
    // Without the lock nothing is read or built, and the image on disk stays as it was.
    if (!writer.taken())
        return writer.taken().failure();
    Result<PreparedUpdate> prepared = buildUpdateImage(ws);
    if (!prepared)
        return prepared;
    // Going on after a failed write would hand the updater an earlier image, maybe of another
    // configuration.
    if (const Result<void> written = Write_Bank_File(ws, prepared->image); !written)
        return written.failure();
    return prepared;
}

// The port name goes into the arguments in the form serialPortArgument gives it, while target
// keeps it as it was passed, for display. The firmware must stay first in files, since
// updateSummary shows the first entry as the firmware.
UpdaterCommand serialUpdaterCommand(const Workspace& ws, const QString& portName, const UpdateOptions& options) {
    UpdaterCommand command;
    command.program = updaterProgramPath(ws.App_Dir, UpdaterFiles::SerialUpdater);
    command.parameter = serialUpdaterLine(serialPortArgument(portName), options, ws.Master_Dir, ws.Project_Dir);
    command.target = portName;
    command.options = options;
    // The line names the directory of bank.bin; the updater reads the image there.
    command.files = {ws.Master_Dir + QLatin1Char('/') + UpdaterFiles::SerialFirmware, ws.bankFile()};
    return command;
}

// The address becomes the target unchanged, and addressToCheck compares it with the one in the
// image. The order of files is the same as for the serial updater, for the same reason.
UpdaterCommand ethernetUpdaterCommand(const Workspace& ws, const QString& address, const UpdateOptions& options) {
    UpdaterCommand command;
    command.program = updaterProgramPath(ws.App_Dir, UpdaterFiles::EthernetUpdater);
    command.parameter = ethernetUpdaterLine(address, options, ws.Master_Dir, ws.Project_Dir);
    command.target = address;
    command.options = options;
    command.files = {ws.Master_Dir + QLatin1Char('/') + UpdaterFiles::EthernetFirmware, ws.bankFile()};
    return command;
}
