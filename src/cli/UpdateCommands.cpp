#include "base/FileNames.h"
#include "base/IntText.h"
#include "base/IpAddress.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "image/USaveBincc.h"
#include "lang/TextIndex.h"
#include "modbus/GatewayCheck.h"
#include "update/DeviceMemory.h"
#include "update/PingCheck.h"
#include "update/UpdateCommand.h"
#include "update/UpdatePreflight.h"
#include "update/UpdateRun.h"
#include "update/UpdateWorkflow.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

#include <QDir>

#include <memory>

namespace {

// The longest --limit: a day.
constexpr int MaxLimitSeconds = 86400;

// The ping check of the Ethernet update dialog.
PingOutcome pingDevice(CliContext& context, const QString& address) {
    int ping_ = 0;
    return runPingCheck(address, context.seams.echoClient, context.seams.clock, ping_,
                        [&ping_](const EchoReplyStatus& status) { ping_ = pingValueOf(status); });
}

// The address the configuration gives the gateway must not be taken already, unless the user says so.
int checkConfiguredAddress(CliContext& context, const BankImage& image, const UpdaterCommand& command,
                           bool allowAddressInUse) {
    const std::optional<QString> address = addressToCheck(bankAddressOf(image.Bank_Image), command);
    if (!address)
        return Exit::Done;
    const AddressCheck check = checkAddressFree(*address, context.seams.echoClient, context.seams.clock);
    if (check == AddressCheck::Free)
        return Exit::Done;
    const int text = check == AddressCheck::InUse ? TextIndex::AddressInUse : TextIndex::AddressNotChecked;
    if (allowAddressInUse) {
        context.err << QStringLiteral("warning: ") << context.ws.text(text).arg(*address) << Qt::endl;
        return Exit::Done;
    }
    return context.fail(refusal(context.ws.text(text).arg(*address)));
}

} // namespace

int runUpdate(CliContext& context, const CliArguments& arguments) {
    const std::optional<UpdateOptions> options =
        arguments.has("--options") ? parseUpdateOptions(arguments.value("--options")) : UpdateOptions();
    if (!options)
        return context.usageError(QStringLiteral("--options takes a comma-separated subset of FW,FR,PW,PR"));
    UpdateRun::Wait wait{context.seams.launcher.waitLimitMs(), arguments.has("--stop-at-limit")};
    if (arguments.has("--limit")) {
        const std::optional<int> seconds = parseIntText(arguments.value("--limit"));
        if (!seconds || *seconds < 1 || *seconds > MaxLimitSeconds)
            return context.usageError(QStringLiteral("--limit takes whole seconds from 1 to %1").arg(MaxLimitSeconds));
        wait.limitMs = *seconds * 1000;
    }
    // A port may be given as its device file too.
    QString port = arguments.value("--port");
    if (port.startsWith(QLatin1String("/dev/")))
        port = port.mid(5);
    const QString address = arguments.value("--ip");
    const QString name = arguments.value("NAME");
    Workspace& ws = context.ws;
    if (!context.openConfiguration(name))
        return context.refuseConfiguration();

    // The generation decides which updater and which option apply; ParGen.xml is read once, for the
    // image and the updater. Both are checked before the image is written, so that a refused call
    // changes nothing. Read, built and written by one writer: the image is that of the parameters as
    // another program may just have changed them, never of those before.
    auto writer = std::make_unique<WorkspaceLock>(ws);
    if (!writer->taken())
        return context.fail(writer->taken().failure());
    const Result<PreparedUpdate> prepared = buildUpdateImage(ws);
    if (!prepared)
        return context.fail(prepared.failure());
    const bool ethernet = prepared->path == UpdatePath::Ethernet;
    if (ethernet) {
        if (!arguments.has("--ip"))
            return context.usageError(QStringLiteral("configuration %1 is updated over Ethernet: give --ip").arg(name));
        // Only an address of four decimal octets reaches the updater's arguments.
        if (!parseIPv4(address))
            return context.refuse(pingOutcomeText(PingOutcome::Error));
    } else {
        if (!arguments.has("--port"))
            return context.usageError(
                QStringLiteral("configuration %1 is updated over a serial port: give --port").arg(name));
        if (!isSerialPortName(port))
            return context.refuse(TextIndex::SelectComPort);
    }

    // No second updater in the workspace, from this program or another; and no image written beneath one
    // that runs: refused before anything is written or checked.
    UpdateRun run(ws, context.seams.launcher, context.seams.clock);
    if (Result<void> reserved = run.reserve(); !reserved)
        return context.fail(reserved.failure());

    // As Update Device: the image written, then the updater that fits the hardware generation.
    if (const Result<void> written = Write_Bank_File(ws, prepared->image); !written)
        return context.fail(written.failure());
    writer.reset();
    const UpdaterCommand command =
        ethernet ? ethernetUpdaterCommand(ws, address, *options) : serialUpdaterCommand(ws, port, *options);

    if (arguments.has("--print")) {
        context.out << QDir::toNativeSeparators(command.program) << Qt::endl << command.parameter.text << Qt::endl;
        return Exit::Done;
    }

    // What will be written to which device, before anything is started.
    for (const SummaryLine& line : updateSummary(ws, prepared->path, command))
        context.out << line.caption << QStringLiteral(": ") << line.value << Qt::endl;
    if (const std::optional<QString> missing = missingUpdaterFile(command))
        return context.fail(missingFileRefusal(ws, *missing));

    if (ethernet) {
        const PingOutcome outcome = pingDevice(context, address);
        if (outcome == PingOutcome::Error)
            context.err << ws.text(pingOutcomeText(outcome)) << Qt::endl;
        if (outcome != PingOutcome::Found)
            return context.refuse(TextIndex::DeviceNotInNetwork);
    }
    if (const int status =
            checkConfiguredAddress(context, prepared->image, command, arguments.has("--allow-address-in-use"));
        status != Exit::Done)
        return status;

    // The device this configuration was updated through is offered again next time. Only a convenience:
    // a failure to keep it is told, and the update goes on; a damaged file is replaced, and that is told.
    const Result<DeviceMemory> earlier = DeviceMemoryFile::read(ws, ws.Project_Dir);
    const Result<void> remembered =
        ethernet ? DeviceMemoryFile::rememberIpAddress(ws, address) : DeviceMemoryFile::rememberSerialPort(ws, port);
    if (!remembered)
        context.err << shownName(context.configuration) << QStringLiteral(": ") << remembered.error() << Qt::endl;
    else if (!earlier)
        context.warn(ws.text(TextIndex::DeviceFileReplaced).arg(earlier.error()));

    // Past each wait limit: the updater still runs, and the wait goes on until --limit.
    QObject::connect(&run, &UpdateRun::limitPassed, &run, [&context](int seconds, qint64 processId) {
        context.out << context.ws.text(TextIndex::UpdaterStillRunningAfter).arg(seconds).arg(processId) << Qt::endl;
    });
    const Result<UpdateOutcome> outcome = run.runAndWait(command, wait);
    if (!outcome)
        return context.fail(outcome.failure());
    if (outcome->launch.outcome == LaunchResult::Outcome::NotStarted)
        return context.fail(ioFailure(outcome->line));
    context.out << outcome->line << Qt::endl;
    if (outcome->kind != UpdateOutcome::Kind::Succeeded)
        return Exit::Refused;

    // Whether the gateway answers at the address the image gave it: one line, which never changes
    // the status.
    if (const std::optional<BankAddress> gateway = bankAddressOf(prepared->image.Bank_Image);
        gateway && !arguments.has("--no-verify")) {
        ModbusTarget target;
        target.host = gateway->ipAddress;
        target.port = gateway->port;
        GatewayCheck check(ws, context.seams.echoClient, context.seams.modbus, context.seams.clock);
        check.setLimitMs(context.gatewayCheckLimitMs);
        context.out << check.runAndWait(target) << Qt::endl;
    }
    return Exit::Done;
}

int runPing(CliContext& context, const CliArguments& arguments) {
    const PingOutcome outcome = pingDevice(context, arguments.value("ADDRESS"));
    // A result on standard output; a device not found, or an address that cannot be pinged, on standard
    // error as every other failure.
    if (outcome != PingOutcome::Found)
        return context.refuse(pingOutcomeText(outcome));
    context.out << context.ws.text(pingOutcomeText(outcome)) << Qt::endl;
    return Exit::Done;
}
