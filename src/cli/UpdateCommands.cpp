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

const QString UpdateUsage = QStringLiteral(
    "usage: fabricator-cli update NAME (--port PORT | --ip ADDRESS) [--options LIST] [--print]\n"
    "                             [--allow-address-in-use] [--no-verify]\n"
    "  PORT     a serial port as the port list shows it (COM3, ttyUSB0), or its device file (/dev/ttyUSB0)\n"
    "  ADDRESS  the device's address, four decimal octets (192.168.0.5)\n"
    "  LIST     a comma-separated subset of FW,FR,PW,PR; default all four, empty for none\n"
    "  --print  print the updater and its parameter string and start nothing\n"
    "  --allow-address-in-use  update even when the address the configuration gives the gateway answers\n"
    "  --no-verify             no check of the gateway after the update\n"
    "The updater's output goes to bin/update.log of the configuration.\n"
    "Exit status 1 also when the updater ends with another code than 0 or is still running after 150 s.");
const QString PingUsage = QStringLiteral("usage: fabricator-cli ping ADDRESS");

struct UpdateRequest {
    QString name;
    std::optional<QString> port;
    std::optional<QString> address;
    UpdateOptions options;
    bool print = false;
    bool allowAddressInUse = false;
    bool noVerify = false;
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
        if (argument == QLatin1String("--allow-address-in-use")) {
            request.allowAddressInUse = true;
            continue;
        }
        if (argument == QLatin1String("--no-verify")) {
            request.noVerify = true;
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

// The address the configuration gives the gateway must not be taken already, unless the user says so.
int checkConfiguredAddress(CliContext& context, const UpdaterCommand& command, bool allowAddressInUse) {
    const std::optional<QString> address = addressToCheck(context.ws, command);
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
    return context.fail(Exit::Refused, context.ws.text(text).arg(*address));
}

} // namespace

int runUpdate(CliContext& context, const QStringList& arguments) {
    UpdateRequest request;
    if (const QString problem = parseUpdateArguments(arguments, request); !problem.isEmpty())
        return context.usageError(problem, UpdateUsage);
    Workspace& ws = context.ws;
    if (!context.openConfiguration(request.name))
        return context.refuse(TextIndex::ProjectNotValid);

    // The generation decides which updater and which option apply; ParGen.xml is read once, for the
    // image and the updater. Both are checked before the image is written, so that a refused call
    // changes nothing.
    const Result<UpdatePath> path = buildUpdateImage(ws);
    if (!path)
        return context.fail(path.failure());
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

    // As Update Device: the image written, then the updater that fits the hardware generation.
    if (const Result<void> written = Write_Bank_File(ws); !written)
        return context.fail(written.failure());
    const UpdaterCommand command = ethernet ? ethernetUpdaterCommand(ws, *request.address, request.options)
                                            : serialUpdaterCommand(ws, *request.port, request.options);

    if (request.print) {
        context.out << QDir::toNativeSeparators(command.program) << Qt::endl << command.parameter.text << Qt::endl;
        return Exit::Done;
    }

    // What will be written to which device, before anything is started.
    for (const SummaryLine& line : updateSummary(ws, *path, command))
        context.out << line.caption << QStringLiteral(": ") << line.value << Qt::endl;
    if (const std::optional<QString> missing = missingUpdaterFile(command))
        return context.fail(missingFileRefusal(ws, *missing));

    if (ethernet) {
        const PingOutcome outcome = pingDevice(context, *request.address);
        if (outcome == PingOutcome::Error)
            context.err << ws.text(pingOutcomeText(outcome)) << Qt::endl;
        if (outcome != PingOutcome::Found)
            return context.refuse(TextIndex::DeviceNotInNetwork);
    }
    if (const int status = checkConfiguredAddress(context, command, request.allowAddressInUse); status != Exit::Done)
        return status;

    // The device this configuration was updated through is offered again next time. Only a convenience:
    // a failure to keep it is told, and the update goes on.
    const Result<void> remembered = ethernet ? DeviceMemoryFile::rememberIpAddress(ws.Project_Dir, *request.address)
                                             : DeviceMemoryFile::rememberSerialPort(ws.Project_Dir, *request.port);
    if (!remembered)
        context.err << context.configuration << QStringLiteral(": ") << remembered.error() << Qt::endl;

    UpdateRun run(ws, context.seams.launcher, context.seams.clock);
    const Result<UpdateOutcome> outcome = run.runAndWait(command);
    if (!outcome)
        return context.fail(outcome.failure());
    if (outcome->launch.outcome == LaunchResult::Outcome::NotStarted)
        return context.fail(Exit::IoError, outcome->line);
    context.out << outcome->line << Qt::endl;
    if (outcome->kind != UpdateOutcome::Kind::Succeeded)
        return Exit::Refused;

    // Whether the gateway answers at the address the image gave it: one line, which never changes
    // the status.
    if (const std::optional<BankAddress> gateway = imageGateway(ws); gateway && !request.noVerify) {
        ModbusTarget target;
        target.host = gateway->ipAddress;
        target.port = gateway->port;
        GatewayCheck check(ws, context.seams.echoClient, context.seams.modbus, context.seams.clock);
        check.setLimitMs(context.gatewayCheckLimitMs);
        context.out << check.runAndWait(target) << Qt::endl;
    }
    return Exit::Done;
}

int runPing(CliContext& context, const QStringList& arguments) {
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--")))
        return context.usageError(QStringLiteral("ping takes one address"), PingUsage);
    const PingOutcome outcome = pingDevice(context, arguments.first());
    context.out << context.ws.text(pingOutcomeText(outcome)) << Qt::endl;
    return outcome == PingOutcome::Found ? Exit::Done : Exit::Refused;
}
