#include "base/IntText.h"
#include "base/IpAddress.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "lang/TextIndex.h"
#include "modbus/GatewayTest.h"
#include "modbus/ModbusRanges.h"
#include "modbus/ModbusTexts.h"
#include "modbus/RegisterMonitor.h"
#include "workspace/Workspace.h"

#include <QEventLoop>

#include <optional>

namespace {

const QString ModbusUsage = QStringLiteral(
    "usage: fabricator-cli modbus NAME test [OPTIONS]\n"
    "       fabricator-cli modbus NAME read (coils|discrete|holding|input) START COUNT [--watch MS [--times N]] "
    "[OPTIONS]\n"
    "       fabricator-cli modbus NAME write (holding|coil) ADDRESS VALUE --yes [OPTIONS]\n"
    "OPTIONS: --ip ADDRESS  --port PORT  --unit ID  --timeout MS");

struct ModbusCall {
    enum class Action { Test, Read, Write };

    QString name;
    Action action = Action::Test;
    ModbusTable table = ModbusTable::HoldingRegisters;
    int start = 0; // the address written, for a write
    int count = 1;
    quint16 value = 0;
    std::optional<int> watchMs;
    std::optional<int> times;
    bool yes = false;
    std::optional<QString> ip;
    std::optional<int> port;
    int unit = ModbusTarget::DefaultUnit;
    int timeoutMs = ModbusTarget::DefaultTimeoutMs;
};

std::optional<ModbusTable> tableNamed(const QString& name, bool forWrite) {
    if (name == QLatin1String("holding"))
        return ModbusTable::HoldingRegisters;
    if (forWrite)
        return name == QLatin1String("coil") ? std::optional(ModbusTable::Coils) : std::nullopt;
    if (name == QLatin1String("coils"))
        return ModbusTable::Coils;
    if (name == QLatin1String("discrete"))
        return ModbusTable::DiscreteInputs;
    if (name == QLatin1String("input"))
        return ModbusTable::InputRegisters;
    return std::nullopt;
}

// Reads the arguments; an empty text when they are usable, otherwise the problem. Numbers follow the
// integer-text rule, so that addresses may be given in hexadecimal too.
QString parseModbusArguments(const QStringList& arguments, ModbusCall& call) {
    QStringList words;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--yes")) {
            call.yes = true;
            continue;
        }
        if (!argument.startsWith(QLatin1String("--")) || argument == QLatin1String("--")) {
            words.append(argument);
            continue;
        }
        static const QStringList valued = {QStringLiteral("--ip"),    QStringLiteral("--port"),
                                           QStringLiteral("--unit"),  QStringLiteral("--timeout"),
                                           QStringLiteral("--watch"), QStringLiteral("--times")};
        if (!valued.contains(argument))
            return QStringLiteral("unknown option %1").arg(argument);
        if (i + 1 >= arguments.size())
            return QStringLiteral("%1 needs a value").arg(argument);
        const QString& value = arguments.at(++i);
        if (argument == QLatin1String("--ip")) {
            call.ip = value;
            continue;
        }
        const struct {
            const char* option;
            int min;
            int max;
        } ranges[] = {{"--port", 1, 65535},
                      {"--unit", 0, ModbusRanges::MaxUnit},
                      {"--timeout", ModbusRanges::MinTimeoutMs, ModbusRanges::MaxTimeoutMs},
                      {"--watch", ModbusRanges::MinPollMs, ModbusRanges::MaxPollMs},
                      {"--times", 1, 1000000}};
        for (const auto& range : ranges) {
            if (argument != QLatin1String(range.option))
                continue;
            const std::optional<int> number = ModbusRanges::numberIn(value, range.min, range.max);
            if (!number)
                return QStringLiteral("%1 takes a number from %2 to %3").arg(argument).arg(range.min).arg(range.max);
            if (argument == QLatin1String("--port"))
                call.port = *number;
            else if (argument == QLatin1String("--unit"))
                call.unit = *number;
            else if (argument == QLatin1String("--timeout"))
                call.timeoutMs = *number;
            else if (argument == QLatin1String("--watch"))
                call.watchMs = *number;
            else
                call.times = *number;
        }
    }

    if (words.size() < 2)
        return QStringLiteral("modbus needs the name of a configuration and test, read or write");
    call.name = words.at(0);
    const QString& action = words.at(1);
    if (action == QLatin1String("test")) {
        call.action = ModbusCall::Action::Test;
        if (words.size() != 2)
            return QStringLiteral("test takes no arguments");
    } else if (action == QLatin1String("read") || action == QLatin1String("write")) {
        const bool write = action == QLatin1String("write");
        call.action = write ? ModbusCall::Action::Write : ModbusCall::Action::Read;
        if (words.size() != 5)
            return write ? QStringLiteral("write needs the table (holding or coil), the address and the value")
                         : QStringLiteral("read needs the table (coils, discrete, holding or input), the start "
                                          "address and the count");
        const std::optional<ModbusTable> table = tableNamed(words.at(2), write);
        if (!table)
            return QStringLiteral("unknown table %1").arg(words.at(2));
        call.table = *table;
        const std::optional<int> start = ModbusRanges::numberIn(words.at(3), 0, ModbusRanges::MaxAddress);
        if (!start)
            return QStringLiteral("the address must be from 0 to %1").arg(ModbusRanges::MaxAddress);
        call.start = *start;
        if (write) {
            const std::optional<quint16> value = ModbusRanges::writeValue(call.table, words.at(4));
            if (!value)
                return call.table == ModbusTable::Coils
                           ? QStringLiteral("a coil takes 0 or 1")
                           : QStringLiteral("a holding register takes 0 to 65535, or -32768 to -1");
            call.value = *value;
        } else {
            const std::optional<int> count = parseIntText(words.at(4));
            if (!count || !ModbusRanges::readFits(call.table, call.start, *count))
                return QStringLiteral("the count must be from 1 to %1, and the last address %2 at most")
                    .arg(ModbusRanges::maxCount(call.table))
                    .arg(ModbusRanges::MaxAddress);
            call.count = *count;
        }
    } else {
        return QStringLiteral("unknown action %1: test, read or write").arg(action);
    }

    if ((call.watchMs || call.times) && call.action != ModbusCall::Action::Read)
        return QStringLiteral("--watch and --times go with read");
    if (call.times && !call.watchMs)
        return QStringLiteral("--times goes with --watch");
    if (call.action == ModbusCall::Action::Write && !call.yes)
        return QStringLiteral("write changes the gateway's value: give --yes");
    if (call.yes && call.action != ModbusCall::Action::Write)
        return QStringLiteral("--yes goes with write");
    return QString();
}

// The values of a read, "address value" a line.
void printValues(CliContext& context, int start, const QList<quint16>& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        context.out << (start + i) << ' ' << values.at(i) << '\n';
    context.out.flush();
}

// Polls every watchMs, times polls or until interrupted, as the monitor window does; a block of lines
// per answered poll, blocks apart by an empty line, and the line of each other outcome on standard error.
int watch(CliContext& context, const ModbusTarget& target, const ModbusCall& call) {
    RegisterMonitor monitor(context.seams.modbus);
    monitor.setTarget(target);
    QEventLoop loop;
    int polls = 0;
    int blocks = 0;
    bool allAnswered = true;
    QObject::connect(&monitor, &RegisterMonitor::polled, &loop, [&] {
        ++polls;
        const ModbusOutcome& outcome = monitor.lastOutcome();
        if (outcome.kind == ModbusOutcome::Kind::Answered) {
            if (blocks++ > 0)
                context.out << '\n';
            printValues(context, call.start, outcome.values);
        } else {
            allAnswered = false;
            context.fail(Exit::Refused, modbusOutcomeLine(context.ws, outcome, target.timeoutMs));
        }
        if (call.times && polls >= *call.times) {
            monitor.stop();
            loop.quit();
        }
    });
    monitor.start({call.table, quint16(call.start), quint16(call.count)}, *call.watchMs);
    loop.exec();
    return allAnswered ? Exit::Done : Exit::Refused;
}

} // namespace

int runModbus(CliContext& context, const QStringList& arguments) {
    ModbusCall call;
    if (const QString problem = parseModbusArguments(arguments, call); !problem.isEmpty())
        return context.usageError(problem, ModbusUsage);
    if (!context.openConfiguration(call.name))
        return context.refuse(TextIndex::ProjectNotValid);
    // Only an address of four decimal octets is ever connected to.
    if (call.ip && !parseIPv4(*call.ip))
        return context.refuse(TextIndex::CheckIpAddress);

    // The configuration's gateway, unless both address and port are given.
    ModbusTarget target;
    if (!call.ip || !call.port) {
        const Result<ModbusTarget> configured = configuredGateway(context.ws);
        if (!configured)
            return context.fail(configured.failure());
        target = *configured;
    }
    if (call.ip)
        target.host = *call.ip;
    if (call.port)
        target.port = quint16(*call.port);
    target.unit = quint8(call.unit);
    target.timeoutMs = call.timeoutMs;

    switch (call.action) {
    case ModbusCall::Action::Test: {
        const ModbusOutcome outcome = sendAndWait(context.seams.modbus, target, GatewayTest::request());
        const QString line = modbusOutcomeLine(context.ws, outcome, target.timeoutMs);
        // An exception proves the Modbus service as well as data does.
        if (!outcome.serviceAnswered())
            return context.fail(Exit::Refused, line);
        context.out << line << Qt::endl;
        return Exit::Done;
    }
    case ModbusCall::Action::Read: {
        if (call.watchMs)
            return watch(context, target, call);
        const ModbusOutcome outcome = sendAndWait(
            context.seams.modbus, target, ModbusRequest::read(call.table, quint16(call.start), quint16(call.count)));
        if (outcome.kind != ModbusOutcome::Kind::Answered)
            return context.fail(Exit::Refused, modbusOutcomeLine(context.ws, outcome, target.timeoutMs));
        printValues(context, call.start, outcome.values);
        return Exit::Done;
    }
    case ModbusCall::Action::Write: {
        const ModbusOutcome outcome = sendAndWait(context.seams.modbus, target,
                                                  ModbusRequest::write(call.table, quint16(call.start), call.value));
        if (outcome.kind != ModbusOutcome::Kind::Answered)
            return context.fail(Exit::Refused, modbusOutcomeLine(context.ws, outcome, target.timeoutMs));
        return Exit::Done;
    }
    }
    return Exit::Done;
}
