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
#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace {

// The request's target: the configuration's gateway, or the address and port the options give, with
// the unit and time-out. An empty problem when they are usable; a usage problem otherwise.
struct TargetReading {
    ModbusTarget target;
    CliProblem problem;
};

// A number of the command line outside its range: the name, the range and what was given.
CliProblem outOfRange(const QString& name, int min, int max, const QString& given) {
    return CliProblem{TextIndex::NumberRange, {{name}, {QString::number(min)}, {QString::number(max)}, {given}}};
}

// A number option within [min, max] by the integer-text rule, or fallback when it is not given.
std::optional<int> numberOption(const CliArguments& arguments, const char* name, int min, int max, int fallback,
                                CliProblem& problem) {
    if (!arguments.has(name))
        return fallback;
    const std::optional<int> number = ModbusRanges::numberIn(arguments.value(name), min, max);
    if (!number && problem.isEmpty())
        problem = outOfRange(QLatin1String(name), min, max, arguments.value(name));
    return number;
}

TargetReading readTarget(const CliArguments& arguments) {
    TargetReading reading;
    CliProblem& problem = reading.problem;
    const std::optional<int> port = numberOption(arguments, "--port", 1, 65535, 0, problem);
    const std::optional<int> unit =
        numberOption(arguments, "--unit", 0, ModbusRanges::MaxUnit, ModbusTarget::DefaultUnit, problem);
    const std::optional<int> timeout =
        numberOption(arguments, "--timeout", ModbusRanges::MinTimeoutMs, ModbusRanges::MaxTimeoutMs,
                     ModbusTarget::DefaultTimeoutMs, problem);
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
    if (!context.openConfiguration(arguments.value("NAME")))
        return context.refuseConfiguration();
    // Only an address of four decimal octets is ever connected to.
    if (arguments.has("--ip") && !parseIPv4(target.host))
        return context.refuse(TextIndex::CheckIpAddress);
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
    return ModbusTable::HoldingRegisters;
}

// An outcome other than the one wanted: its line on standard error, after the configuration's name.
int failedOutcome(CliContext& context, const ModbusOutcome& outcome, const ModbusTarget& target) {
    return context.fail(refusal(modbusOutcomeLine(context.ws, outcome, target.timeoutMs)));
}

// The values of a read, "address value" a line, or one JSON document.
void printValues(CliContext& context, const CliArguments& arguments, int start, const QList<quint16>& values) {
    if (arguments.has("--json")) {
        QJsonArray items;
        for (qsizetype i = 0; i < values.size(); ++i)
            items.append(
                QJsonObject{{QStringLiteral("address"), int(start + i)}, {QStringLiteral("value"), values.at(i)}});
        context.printJson({{QStringLiteral("configuration"), context.configuration},
                           {QStringLiteral("table"), arguments.value("TABLE")},
                           {QStringLiteral("values"), items}});
        return;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        context.out << (start + i) << ' ' << values.at(i) << '\n';
    context.out.flush();
}

// Polls every intervalMs, times polls or until interrupted, as the monitor window does; a block of
// lines per answered poll, blocks apart by an empty line, and the line of each other outcome on
// standard error.
int watch(CliContext& context, const CliArguments& arguments, const ModbusTarget& target,
          const RegisterMonitor::Block& block, int intervalMs, std::optional<int> times) {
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
            // Text blocks apart by an empty line; JSON documents a line each.
            if (blocks++ > 0 && !arguments.has("--json"))
                context.out << '\n';
            printValues(context, arguments, block.start, outcome.values);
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
    const QString line = modbusOutcomeLine(context.ws, outcome, target.timeoutMs);
    if (arguments.has("--json")) {
        const bool exception = outcome.kind == ModbusOutcome::Kind::Exception;
        context.printJson(
            {{QStringLiteral("configuration"), context.configuration},
             {QStringLiteral("address"), target.host},
             {QStringLiteral("port"), target.port},
             {QStringLiteral("unit"), target.unit},
             {QStringLiteral("outcome"), exception ? QStringLiteral("exception") : QStringLiteral("answered")},
             {QStringLiteral("exception"), exception ? QJsonValue(outcome.exceptionCode) : QJsonValue()},
             {QStringLiteral("roundTripMs"), outcome.roundTripMs},
             {QStringLiteral("text"), line}});
    } else {
        context.out << line << Qt::endl;
    }
    return Exit::Done;
}

int runModbusRead(CliContext& context, const CliArguments& arguments) {
    TargetReading reading = readTarget(arguments);
    if (!reading.problem.isEmpty())
        return context.usageError(reading.problem);
    const ModbusTable table = tableNamed(arguments.value("TABLE"));
    const std::optional<int> start = ModbusRanges::numberIn(arguments.value("START"), 0, ModbusRanges::MaxAddress);
    if (!start)
        return context.usageError(
            outOfRange(QStringLiteral("START"), 0, ModbusRanges::MaxAddress, arguments.value("START")));
    const std::optional<int> count = parseIntText(arguments.value("COUNT"));
    if (!count || !ModbusRanges::readFits(table, *start, *count))
        return context.usageError(CliProblem{TextIndex::CountRange,
                                             {{QStringLiteral("COUNT")},
                                              {QString::number(ModbusRanges::maxCount(table))},
                                              {QString::number(ModbusRanges::MaxAddress)},
                                              {arguments.value("COUNT")}}});
    CliProblem problem;
    const std::optional<int> intervalMs =
        numberOption(arguments, "--watch", ModbusRanges::MinPollMs, ModbusRanges::MaxPollMs, 0, problem);
    const std::optional<int> times = numberOption(arguments, "--times", 1, 1000000, 0, problem);
    if (!problem.isEmpty())
        return context.usageError(problem);
    if (arguments.has("--times") && !arguments.has("--watch"))
        return context.usageError(
            CliProblem{TextIndex::GoesOnlyWith, {{QStringLiteral("--times")}, {QStringLiteral("--watch")}}});
    if (const std::optional<int> status = completeTarget(context, arguments, reading.target))
        return *status;
    const ModbusTarget& target = reading.target;
    const RegisterMonitor::Block block{table, quint16(*start), quint16(*count)};
    if (arguments.has("--watch"))
        return watch(context, arguments, target, block, *intervalMs, arguments.has("--times") ? times : std::nullopt);
    const ModbusOutcome outcome =
        sendAndWait(context.seams.modbus, target, ModbusRequest::read(block.table, block.start, block.count));
    if (outcome.kind != ModbusOutcome::Kind::Answered)
        return failedOutcome(context, outcome, target);
    printValues(context, arguments, block.start, outcome.values);
    return Exit::Done;
}

int runModbusWrite(CliContext& context, const CliArguments& arguments) {
    TargetReading reading = readTarget(arguments);
    if (!reading.problem.isEmpty())
        return context.usageError(reading.problem);
    const ModbusTable table = tableNamed(arguments.value("TABLE"));
    const std::optional<int> address = ModbusRanges::numberIn(arguments.value("ADDRESS"), 0, ModbusRanges::MaxAddress);
    if (!address)
        return context.usageError(
            outOfRange(QStringLiteral("ADDRESS"), 0, ModbusRanges::MaxAddress, arguments.value("ADDRESS")));
    const std::optional<quint16> value = ModbusRanges::writeValue(table, arguments.value("VALUE"));
    if (!value)
        return context.usageError(
            CliProblem{table == ModbusTable::Coils ? TextIndex::CoilValue : TextIndex::RegisterValue,
                       {{arguments.value("VALUE")}}});
    if (const std::optional<int> status = completeTarget(context, arguments, reading.target))
        return *status;
    const ModbusTarget& target = reading.target;
    const ModbusOutcome outcome =
        sendAndWait(context.seams.modbus, target, ModbusRequest::write(table, quint16(*address), *value));
    if (outcome.kind != ModbusOutcome::Kind::Answered)
        return failedOutcome(context, outcome, target);
    return Exit::Done;
}
