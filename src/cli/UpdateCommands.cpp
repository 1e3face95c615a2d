#include "app/Workspace.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "common/AppError.h"
#include "image/USaveBincc.h"
#include "update/IpAddress.h"
#include "update/PingCheck.h"
#include "update/UpdateCommand.h"
#include "update/UpdateWorkflow.h"
#include "update/UpdaterLaunch.h"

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

constexpr int ProjectNotValidText = 18;
constexpr int DeviceNotInNetworkText = 72;
constexpr int SelectComPortText = 89;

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
            const QString value = arguments.at(++i);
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
        return context.refuse(ProjectNotValidText);

    // The generation decides which updater and which option apply. Both are checked before the
    // image is written, so that a refused call changes nothing.
    int deviceType = 0;
    try {
        deviceType = Select_Type_832(ws);
    } catch (const AppError& error) {
        return context.fail(Exit::IoError, error.text());
    }
    if (deviceType == 1) {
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
            return context.refuse(SelectComPortText);
    }

    // As Update Device: the image first, then the updater that fits the hardware generation.
    if (const auto error = Build_Bank_Image(ws)) {
        const int status = error->kind == Bank_Build_Error::Kind::BadValue ? Exit::Refused : Exit::IoError;
        return context.fail(status, error->text);
    }
    if (const QString error = Write_Bank_File(ws); !error.isEmpty())
        return context.fail(Exit::IoError, error);

    const UpdaterCommand command =
        deviceType == 1
            ? UpdaterCommand{updaterProgramPath(ws.App_Dir, UpdaterFiles::EthernetUpdater),
                             ethernetUpdaterLine(*request.address, request.options, ws.Master_Dir, ws.Project_Dir)}
            : UpdaterCommand{updaterProgramPath(ws.App_Dir, UpdaterFiles::SerialUpdater),
                             serialUpdaterLine(serialPortArgument(*request.port), request.options, ws.Master_Dir,
                                               ws.Project_Dir)};

    if (request.print) {
        context.out << QDir::toNativeSeparators(command.program) << Qt::endl << command.parameter.text << Qt::endl;
        return Exit::Done;
    }

    if (deviceType == 1) {
        const PingOutcome outcome = pingDevice(context, *request.address);
        if (outcome == PingOutcome::Error)
            context.err << ws.text(pingOutcomeText(outcome)) << Qt::endl;
        if (outcome != PingOutcome::Found)
            return context.refuse(DeviceNotInNetworkText);
    }

    const LaunchResult result =
        context.seams.launcher.Start_Program(command.program, command.parameter, 0, ws.updateLogFile());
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
