#include "base/IpAddress.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "image/USaveBincc.h"
#include "lang/TextIndex.h"
#include "seams/ProgramLauncher.h"
#include "update/DeviceMemory.h"
#include "update/PingCheck.h"
#include "update/UpdateCommand.h"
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
        return context.refuse(TextIndex::ProjectNotValid);

    // The generation decides which updater and which option apply. Both are checked before the
    // image is written, so that a refused call changes nothing.
    const Result<UpdatePath> path = updatePathOf(ws);
    if (!path)
        return context.fail(path.failure());
    const bool ethernet = *path == UpdatePath::Ethernet;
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

    // As Update Device: the image, then the updater that fits the hardware generation.
    if (const Result<UpdatePath> prepared = prepareUpdate(ws); !prepared)
        return context.fail(prepared.failure());
    const UpdaterCommand command =
        ethernet ? ethernetUpdaterCommand(ws, address, *options) : serialUpdaterCommand(ws, port, *options);

    if (arguments.has("--print")) {
        context.out << QDir::toNativeSeparators(command.program) << Qt::endl << command.parameter.text << Qt::endl;
        return Exit::Done;
    }

    if (ethernet) {
        const PingOutcome outcome = pingDevice(context, address);
        if (outcome == PingOutcome::Error)
            context.err << ws.text(pingOutcomeText(outcome)) << Qt::endl;
        if (outcome != PingOutcome::Found)
            return context.refuse(TextIndex::DeviceNotInNetwork);
    }

    // The device this configuration was updated through is offered again next time. Only a convenience:
    // a failure to keep it is told, and the update goes on.
    const Result<void> remembered = ethernet ? DeviceMemoryFile::rememberIpAddress(ws.Project_Dir, address)
                                             : DeviceMemoryFile::rememberSerialPort(ws.Project_Dir, port);
    if (!remembered)
        context.err << context.configuration << QStringLiteral(": ") << remembered.error() << Qt::endl;

    const LaunchResult result = startUpdater(context.seams.launcher, ws, command);
    if (result.outcome == LaunchResult::Outcome::NotStarted)
        return context.fail(ioFailure(launchFailureText(command.program, result)));
    context.out << launchResultLine(result) << Qt::endl;
    const bool done = result.outcome == LaunchResult::Outcome::Finished && !result.crashed && result.exitCode == 0;
    return done ? Exit::Done : Exit::Refused;
}

int runPing(CliContext& context, const CliArguments& arguments) {
    const PingOutcome outcome = pingDevice(context, arguments.value("ADDRESS"));
    context.out << context.ws.text(pingOutcomeText(outcome)) << Qt::endl;
    return outcome == PingOutcome::Found ? Exit::Done : Exit::Refused;
}
