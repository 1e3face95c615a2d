// Modbus TCP on loopback through the configurator's client and its module, against a Modbus TCP
// server in the same process: the round trip of one read (the median over many, on one connection
// and with a connection each as the gateway test makes), and the memory of the register monitor
// over 10,000 polls of 125 registers, made back to back.
#include "modbus/GatewayTest.h"
#include "modbus/RegisterMonitor.h"
#include "seams/Clock.h"
#include "seams/QtModbusClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QModbusTcpServer>
#include <QTcpServer>
#include <QTextStream>
#include <QVariant>

#include <algorithm>
#include <cstdio>

namespace {

// The process's resident and peak resident memory, in KiB.
std::pair<qint64, qint64> memoryKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 resident = 0;
    qint64 peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                resident = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            else if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return {resident, peak};
}

double percentile(QList<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(qMin(values.size() - 1, qsizetype(share * double(values.size()))));
}

// Sends the request count times, each after the one before has ended, with one receiver (one
// connection) or a receiver each (a connection each); the time from send to outcome of each.
QList<double> roundTrips(ModbusClient& client, const ModbusTarget& target, const ModbusRequest& request, int count,
                         bool connectionEach, int* failures) {
    QList<double> times;
    QObject shared;
    for (int i = 0; i < count; ++i) {
        QObject own;
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        client.send(target, request, connectionEach ? &own : &shared, [&](const ModbusOutcome& outcome) {
            times.append(double(clock.nsecsElapsed()) / 1e6);
            if (outcome.kind != ModbusOutcome::Kind::Answered)
                ++*failures;
            loop.quit();
        });
        loop.exec();
    }
    return times;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::addLibraryPath(QStringLiteral(FABRICATOR_MODBUS_MODULE_DIR));
    QTextStream out(stdout);

    QModbusTcpServer server;
    QModbusDataUnitMap map;
    map.insert(QModbusDataUnit::HoldingRegisters, QModbusDataUnit(QModbusDataUnit::HoldingRegisters, 0, 125));
    server.setMap(map);
    server.setServerAddress(1);
    server.setConnectionParameter(QModbusDevice::NetworkAddressParameter, QStringLiteral("127.0.0.1"));
    server.setConnectionParameter(QModbusDevice::NetworkPortParameter, 0);
    if (!server.connectDevice() || !server.findChild<QTcpServer*>()) {
        out << "the local Modbus TCP server did not start" << Qt::endl;
        return 1;
    }
    for (int i = 0; i < 125; ++i)
        server.setData(QModbusDataUnit::HoldingRegisters, quint16(i), quint16(i * 3));

    ModbusTarget target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = server.findChild<QTcpServer*>()->serverPort();

    QtModbusClient client;
    int failures = 0;
    // The first request loads the module; it is not counted.
    roundTrips(client, target, GatewayTest::request(), 1, true, &failures);

    const QList<double> kept = roundTrips(client, target, GatewayTest::request(), 5000, false, &failures);
    const QList<double> each = roundTrips(client, target, GatewayTest::request(), 500, true, &failures);
    const QList<double> block =
        roundTrips(client, target, ModbusRequest::read(ModbusTable::HoldingRegisters, 0, 125), 2000, false, &failures);

    out << "Modbus TCP on loopback, time from send to outcome (ms)      median     90 %     max" << Qt::endl;
    const auto row = [&out](const char* what, const QList<double>& times) {
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(QLatin1String(what), -56)
                   .arg(percentile(times, 0.5), 8, 'f', 3)
                   .arg(percentile(times, 0.9), 8, 'f', 3)
                   .arg(percentile(times, 1.0), 8, 'f', 3)
            << Qt::endl;
    };
    row("one register, connection kept (5000 reads)", kept);
    row("one register, a connection each: the gateway test (500)", each);
    row("125 registers, connection kept (2000 reads)", block);

    // The monitor's polls, back to back; memory after the first 100 and after 10,000.
    SystemClock systemClock;
    RegisterMonitor monitor(client, systemClock);
    monitor.setTarget(target);
    QEventLoop loop;
    int polls = 0;
    std::pair<qint64, qint64> early;
    QElapsedTimer clock;
    QObject::connect(&monitor, &RegisterMonitor::polled, &loop, [&] {
        ++polls;
        if (polls == 100)
            early = memoryKiB();
        if (polls == 10000) {
            monitor.stop();
            loop.quit();
        }
    });
    clock.start();
    monitor.start({ModbusTable::HoldingRegisters, 0, 125}, 0);
    loop.exec();
    const std::pair<qint64, qint64> late = memoryKiB();
    const RegisterMonitor::Counts& counts = monitor.counts();
    out << Qt::endl
        << QStringLiteral("register monitor, 125 registers: %1 polls in %2 s, %3 answered")
               .arg(counts.requests)
               .arg(double(clock.elapsed()) / 1000, 0, 'f', 1)
               .arg(counts.answers)
        << Qt::endl
        << QStringLiteral(
               "resident memory after 100 polls %1 KiB, after 10,000 polls %2 KiB (%3 KiB more); peak %4 KiB")
               .arg(early.first)
               .arg(late.first)
               .arg(late.first - early.first)
               .arg(late.second)
        << Qt::endl;
    return failures == 0 && counts.answers == 10000 ? 0 : 1;
}
