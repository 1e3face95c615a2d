#include "base/FileNames.h"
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

#include <QDir>

namespace {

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
    // changes nothing.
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

    // As Update Device: the image written, then the updater that fits the hardware generation.
    if (const Result<void> written = Write_Bank_File(ws, prepared->image); !written)
        return context.fail(written.failure());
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
    const Result<DeviceMemory> earlier = DeviceMemoryFile::read(ws.Project_Dir);
    const Result<void> remembered =
        ethernet ? DeviceMemoryFile::rememberIpAddress(ws, address) : DeviceMemoryFile::rememberSerialPort(ws, port);
    if (!remembered)
        context.err << shownName(context.configuration) << QStringLiteral(": ") << remembered.error() << Qt::endl;
    else if (!earlier)
        context.warn(ws.text(TextIndex::DeviceFileReplaced).arg(earlier.error()));

    UpdateRun run(ws, context.seams.launcher, context.seams.clock);
    const Result<UpdateOutcome> outcome = run.runAndWait(command);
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
    context.out << context.ws.text(pingOutcomeText(outcome)) << Qt::endl;
    return outcome == PingOutcome::Found ? Exit::Done : Exit::Refused;
}
