#include "base/IntText.h"
#include "base/IpAddress.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "lang/TextIndex.h"
#include "modbus/GatewayTest.h"
#include "modbus/ModbusRanges.h"
#include "modbus/ModbusTexts.h"
#include "modbus/RegisterMonitor.h"
#include "seams/Clock.h"
#include "workspace/Workspace.h"

#include <QEventLoop>

#include <optional>

namespace {

// The request's target: the configuration's gateway, or the address and port the options give, with
// the unit and time-out. An empty problem when they are usable; a usage problem otherwise.
struct TargetReading {
    // Not to be used until problem has been found empty, and its host and port may still await
    // completeTarget.
    ModbusTarget target;
    QString problem;
};

// A number option within [min, max] by the integer-text rule, or fallback when it is not given.
std::optional<int> numberOption(const CliArguments& arguments, const char* name, int min, int max, int fallback,
                                QString& problem) {
    // The fallback is not checked against the range, which lets a caller pass a value outside it,
    // such as 0 for a port, to mean "not given".
    if (!arguments.has(name))
        return fallback;
    const std::optional<int> number = ModbusRanges::numberIn(arguments.value(name), min, max);
    // Only the first problem is kept, so several calls can share one string and the user sees the
    // earliest mistake.
    if (!number && problem.isEmpty())
        problem = QStringLiteral("%1 takes a number from %2 to %3").arg(QLatin1String(name)).arg(min).arg(max);
    return number;
}

TargetReading readTarget(const CliArguments& arguments) {
    TargetReading reading;
    QString& problem = reading.problem;
    // Port 0 is a placeholder: completeTarget replaces it with the configured port when --port is
    // absent.
    const std::optional<int> port = numberOption(arguments, "--port", 1, 65535, 0, problem);
    const std::optional<int> unit =
        numberOption(arguments, "--unit", 0, ModbusRanges::MaxUnit, ModbusTarget::DefaultUnit, problem);
    const std::optional<int> timeout =
        numberOption(arguments, "--timeout", ModbusRanges::MinTimeoutMs, ModbusRanges::MaxTimeoutMs,
                     ModbusTarget::DefaultTimeoutMs, problem);
    // An option that could not be read always leaves a problem behind, so past this return the
    // three optionals hold values and may be dereferenced.
    if (!problem.isEmpty())
        return reading;
    reading.target.host = arguments.value("--ip");
    reading.target.port = quint16(*port);
    reading.target.unit = quint8(*unit);
    reading.target.timeoutMs = *timeout;
    return reading;
}

// Opens the configuration and completes the target from its gateway where the options left it open;
// an exit status when that fails.
std::optional<int> completeTarget(CliContext& context, const CliArguments& arguments, ModbusTarget& target) {
    // The configuration is opened even when the options give the whole address, so NAME must be
    // usable in that case too.
    if (!context.openConfiguration(arguments.value("NAME")))
        return context.refuseConfiguration();
    // Only an address of four decimal octets is ever connected to.
    if (arguments.has("--ip") && !parseIPv4(target.host))
        return context.refuse(TextIndex::CheckIpAddress);
    // The configured gateway is read only if something is missing; with both --ip and --port
    // given, a failure to read it cannot stop the command. The two parts are filled in separately,
    // so --ip alone is combined with the configured port. Unit and time-out do not come from the
    // configuration.
    if (!arguments.has("--ip") || !arguments.has("--port")) {
        const Result<ModbusTarget> configured = configuredGateway(context.ws);
        if (!configured)
            return context.fail(configured.failure());
        if (!arguments.has("--ip"))
            target.host = configured->host;
        if (!arguments.has("--port"))
            target.port = configured->port;
    }
    return std::nullopt;
}

ModbusTable tableNamed(const QString& name) {
    if (name == QLatin1String("coils") || name == QLatin1String("coil"))
        return ModbusTable::Coils;
    if (name == QLatin1String("discrete"))
        return ModbusTable::DiscreteInputs;
    if (name == QLatin1String("input"))
        return ModbusTable::InputRegisters;
    // Any word not matched above means holding registers, so a new table keyword needs its own
    // test before this line.
    return ModbusTable::HoldingRegisters;
}

// An outcome other than the one wanted: its line on standard error, after the configuration's name.
int failedOutcome(CliContext& context, const ModbusOutcome& outcome, const ModbusTarget& target) {
    return context.fail(refusal(modbusOutcomeLine(context.ws, outcome, target.timeoutMs)));
}

// The values of a read, "address value" a line.
void printValues(CliContext& context, int start, const QList<quint16>& values) {
    // With start 100 and the values 7 and 9, the lines are "100 7" and "101 9".
    for (qsizetype i = 0; i < values.size(); ++i)
        context.out << (start + i) << ' ' << values.at(i) << '\n';
    context.out.flush();
}

// Polls every intervalMs, times polls or until interrupted, as the monitor window does; a block of
// lines per answered poll, blocks apart by an empty line, and the line of each other outcome on
// standard error.
int watch(CliContext& context, const ModbusTarget& target, const RegisterMonitor::Block& block, int intervalMs,
          std::optional<int> times) {
    // The polls keep the system's time, also where the other seams are doubles.
    SystemClock realTime;
    RegisterMonitor monitor(context.seams.modbus, realTime);
    monitor.setTarget(target);
    QEventLoop loop;
    int polls = 0;
    int blocks = 0;
    bool allAnswered = true;
    bool outputGone = false;
    QObject::connect(&monitor, &RegisterMonitor::polled, &loop, [&] {
        ++polls;
        const ModbusOutcome& outcome = monitor.lastOutcome();
        if (outcome.kind == ModbusOutcome::Kind::Answered) {
            if (blocks++ > 0)
                context.out << '\n';
            printValues(context, block.start, outcome.values);
        } else {
            allAnswered = false;
            failedOutcome(context, outcome, target);
        }
        // Nobody reads any more (the pipe's reader has ended): polling ends with it.
        outputGone = context.standardOutputGone();
        if (outputGone || (times && polls >= *times)) {
            monitor.stop();
            loop.quit();
        }
    });
    monitor.start(block, intervalMs);
    loop.exec();
    if (outputGone)
        return Exit::OutputGone;
    return allAnswered ? Exit::Done : Exit::Refused;
}

} // namespace

int runModbusTest(CliContext& context, const CliArguments& arguments) {
    TargetReading reading = readTarget(arguments);
    if (!reading.problem.isEmpty())
        return context.usageError(reading.problem);
    if (const std::optional<int> status = completeTarget(context, arguments, reading.target))
        return *status;
    const ModbusTarget& target = reading.target;
    const ModbusOutcome outcome = sendAndWait(context.seams.modbus, target, GatewayTest::request());
    // An exception proves the Modbus service as well as data does.
    if (!outcome.serviceAnswered())
        return failedOutcome(context, outcome, target);
    context.out << modbusOutcomeLine(context.ws, outcome, target.timeoutMs) << Qt::endl;
    return Exit::Done;
}

int runModbusRead(CliContext& context, const CliArguments& arguments) {
    TargetReading reading = readTarget(arguments);
    if (!reading.problem.isEmpty())
        return context.usageError(reading.problem);
    const ModbusTable table = tableNamed(arguments.value("TABLE"));
    const std::optional<int> start = ModbusRanges::numberIn(arguments.value("START"), 0, ModbusRanges::MaxAddress);
    if (!start)
        return context.usageError(QStringLiteral("START must be from 0 to %1").arg(ModbusRanges::MaxAddress));
    const std::optional<int> count = parseIntText(arguments.value("COUNT"));
    // The limit on COUNT depends on the table and on START: at the highest address only a COUNT of
    // 1 fits. This check also has to come before the narrowing to quint16 below.
    if (!count || !ModbusRanges::readFits(table, *start, *count))
        return context.usageError(QStringLiteral("COUNT must be from 1 to %1, and the last address %2 at most")
                                      .arg(ModbusRanges::maxCount(table))
                                      .arg(ModbusRanges::MaxAddress));
    QString problem;
    // The fallback 0 is never used as an interval, because watching starts only when --watch was
    // given.
    const std::optional<int> intervalMs =
        numberOption(arguments, "--watch", ModbusRanges::MinPollMs, ModbusRanges::MaxPollMs, 0, problem);
    const std::optional<int> times = numberOption(arguments, "--times", 1, 1000000, 0, problem);
    if (!problem.isEmpty())
        return context.usageError(problem);
    if (arguments.has("--times") && !arguments.has("--watch"))
        return context.usageError(QStringLiteral("--times goes with --watch"));
    if (const std::optional<int> status = completeTarget(context, arguments, reading.target))
        return *status;
    const ModbusTarget& target = reading.target;
    const RegisterMonitor::Block block{table, quint16(*start), quint16(*count)};
    // An absent --times has to become nullopt here. Its fallback 0 would satisfy "polls >= times"
    // at once and end the watch after the first poll.
    if (arguments.has("--watch"))
        return watch(context, target, block, *intervalMs, arguments.has("--times") ? times : std::nullopt);
    const ModbusOutcome outcome =
        sendAndWait(context.seams.modbus, target, ModbusRequest::read(block.table, block.start, block.count));
    if (outcome.kind != ModbusOutcome::Kind::Answered)
        return failedOutcome(context, outcome, target);
    printValues(context, block.start, outcome.values);
    return Exit::Done;
}

int runModbusWrite(CliContext& context, const CliArguments& arguments) {
    TargetReading reading = readTarget(arguments);
    if (!reading.problem.isEmpty())
        return context.usageError(reading.problem);
    const ModbusTable table = tableNamed(arguments.value("TABLE"));
    const std::optional<int> address = ModbusRanges::numberIn(arguments.value("ADDRESS"), 0, ModbusRanges::MaxAddress);
    if (!address)
        return context.usageError(QStringLiteral("ADDRESS must be from 0 to %1").arg(ModbusRanges::MaxAddress));
    // The table decides which values are accepted, so it has to be known first; the result is
    // already the 16-bit word to send.
    const std::optional<quint16> value = ModbusRanges::writeValue(table, arguments.value("VALUE"));
    if (!value)
        return context.usageError(table == ModbusTable::Coils
                                      ? QStringLiteral("a coil takes 0 or 1")
                                      : QStringLiteral("a holding register takes 0 to 65535, or -32768 to -1"));
    if (const std::optional<int> status = completeTarget(context, arguments, reading.target))
        return *status;
    const ModbusTarget& target = reading.target;
    const ModbusOutcome outcome =
        sendAndWait(context.seams.modbus, target, ModbusRequest::write(table, quint16(*address), *value));
    // An exception from the device counts as a failed write. A successful one prints nothing and
    // shows only in the exit status.
    if (outcome.kind != ModbusOutcome::Kind::Answered)
        return failedOutcome(context, outcome, target);
    return Exit::Done;
}
