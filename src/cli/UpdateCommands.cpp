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

const QString UpdateUsage = QStringLiteral(
    "usage: fabricator-cli update NAME (--port PORT | --ip ADDRESS) [--options LIST] [--print]\n"
    "  PORT     a serial port as the port list shows it (COM3, ttyUSB0), or its device file (/dev/ttyUSB0)\n"
    "  ADDRESS  the device's address, four decimal octets (192.168.0.5)\n"
    "  LIST     a comma-separated subset of FW,FR,PW,PR; default all four, empty for none\n"
    "  --print  print the updater and its parameter string and start nothing\n"
    "The updater's output goes to bin/update.log of the configuration.\n"
    "Exit status 1 also when the updater ends with another code than 0 or is still running after 150 s.");
const QString PingUsage = QStringLiteral("usage: fabricator-cli ping ADDRESS");

struct UpdateRequest {
    QString name;
    std::optional<QString> port;
    std::optional<QString> address;
    UpdateOptions options;
    bool print = false;
};

// Reads the arguments; an empty text when they are usable, otherwise the problem.
QString parseUpdateArguments(const QStringList& arguments, UpdateRequest& request) {
    QStringList names;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--print")) {
            request.print = true;
            continue;
        }
        if (argument == QLatin1String("--port") || argument == QLatin1String("--ip") ||
            argument == QLatin1String("--options")) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(QLatin1String("--")))
                return QStringLiteral("%1 needs a value").arg(argument);
            const QString& value = arguments.at(++i);
            if (argument == QLatin1String("--port")) {
                // A port may be given as its device file too.
                request.port = value.startsWith(QLatin1String("/dev/")) ? value.mid(5) : value;
            } else if (argument == QLatin1String("--ip")) {
                request.address = value;
            } else {
                const std::optional<UpdateOptions> options = parseUpdateOptions(value);
                if (!options)
                    return QStringLiteral("--options takes a comma-separated subset of FW,FR,PW,PR");
                request.options = *options;
            }
            continue;
        }
        if (argument.startsWith(QLatin1String("--")))
            return QStringLiteral("unknown option %1").arg(argument);
        names.append(argument);
    }
    if (names.size() != 1)
        return QStringLiteral("update needs the name of one configuration");
    request.name = names.first();
    if (request.port && request.address)
        return QStringLiteral("give either --port or --ip, not both");
    if (!request.port && !request.address)
        return QStringLiteral("give --port for a serial update or --ip for an Ethernet update");
    return QString();
}

// The ping check of the Ethernet update dialog.
PingOutcome pingDevice(CliContext& context, const QString& address) {
    int ping_ = 0;
    return runPingCheck(address, context.seams.echoClient, context.seams.clock, ping_,
                        [&ping_](const EchoReplyStatus& status) { ping_ = pingValueOf(status); });
}

} // namespace

int runUpdate(CliContext& context, const QStringList& arguments) {
    UpdateRequest request;
    if (const QString problem = parseUpdateArguments(arguments, request); !problem.isEmpty())
        return context.usageError(problem, UpdateUsage);
    Workspace& ws = context.ws;
    if (!context.openConfiguration(request.name))
        return context.refuse(TextIndex::ProjectNotValid);

    // The generation decides which updater and which option apply. Both are checked before the
    // image is written, so that a refused call changes nothing.
    const Result<UpdatePath> path = updatePathOf(ws);
    if (!path)
        return context.fail(Exit::IoError, path.error());
    const bool ethernet = *path == UpdatePath::Ethernet;
    if (ethernet) {
        if (!request.address)
            return context.usageError(
                QStringLiteral("configuration %1 is updated over Ethernet: give --ip").arg(request.name), UpdateUsage);
        // Only an address of four decimal octets reaches the updater's arguments.
        if (!parseIPv4(*request.address))
            return context.refuse(pingOutcomeText(PingOutcome::Error));
    } else {
        if (!request.port)
            return context.usageError(
                QStringLiteral("configuration %1 is updated over a serial port: give --port").arg(request.name),
                UpdateUsage);
        if (!isSerialPortName(*request.port))
            return context.refuse(TextIndex::SelectComPort);
    }

    // As Update Device: the image, then the updater that fits the hardware generation.
    if (const Result<UpdatePath> prepared = prepareUpdate(ws); !prepared)
        return context.fail(prepared.failure());
    const UpdaterCommand command = ethernet ? ethernetUpdaterCommand(ws, *request.address, request.options)
                                            : serialUpdaterCommand(ws, *request.port, request.options);

    if (request.print) {
        context.out << QDir::toNativeSeparators(command.program) << Qt::endl << command.parameter.text << Qt::endl;
        return Exit::Done;
    }

    if (ethernet) {
        const PingOutcome outcome = pingDevice(context, *request.address);
        if (outcome == PingOutcome::Error)
            context.err << ws.text(pingOutcomeText(outcome)) << Qt::endl;
        if (outcome != PingOutcome::Found)
            return context.refuse(TextIndex::DeviceNotInNetwork);
    }

    // The device this configuration was updated through is offered again next time. Only a convenience:
    // a failure to keep it is told, and the update goes on.
    const Result<void> remembered = ethernet ? DeviceMemoryFile::rememberIpAddress(ws.Project_Dir, *request.address)
                                             : DeviceMemoryFile::rememberSerialPort(ws.Project_Dir, *request.port);
    if (!remembered)
        context.err << context.configuration << QStringLiteral(": ") << remembered.error() << Qt::endl;

    const LaunchResult result = startUpdater(context.seams.launcher, ws, command);
    if (result.outcome == LaunchResult::Outcome::NotStarted)
        return context.fail(Exit::IoError, launchFailureText(command.program, result));
    context.out << launchResultLine(result) << Qt::endl;
    const bool done = result.outcome == LaunchResult::Outcome::Finished && !result.crashed && result.exitCode == 0;
    return done ? Exit::Done : Exit::Refused;
}

int runPing(CliContext& context, const QStringList& arguments) {
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--")))
        return context.usageError(QStringLiteral("ping takes one address"), PingUsage);
    const PingOutcome outcome = pingDevice(context, arguments.first());
    context.out << context.ws.text(pingOutcomeText(outcome)) << Qt::endl;
    return outcome == PingOutcome::Found ? Exit::Done : Exit::Refused;
}
