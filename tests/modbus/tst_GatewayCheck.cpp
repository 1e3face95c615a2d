#include "EventLoopGaps.h"
#include "FakeEcho.h"
#include "FakeModbus.h"
#include "TestModbusServer.h"
#include "lang/ULanguage.h"
#include "modbus/GatewayCheck.h"
#include "seams/Clock.h"
#include "seams/EchoClient.h"
#include "seams/QtModbusClient.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <atomic>

Q_DECLARE_METATYPE(GatewayCheck::Outcome)

namespace {

// A port on loopback where nothing listens.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

ModbusTarget gatewayAt(const QString& host, quint16 port) {
    ModbusTarget target;
    target.host = host;
    target.port = port;
    return target;
}

// A device that answers no ping, with the echo client's real wait for each attempt.
class SlowSilentEcho : public EchoClient {
public:
    explicit SlowSilentEcho(int waitMs)
        : m_waitMs(waitMs) {}
    bool setHost(const QString&) override { return true; }
    std::optional<EchoReplyStatus> ping(const QByteArray&) override {
        QThread::msleep(m_waitMs);
        ++attempts;
        return EchoReplyStatus();
    }
    std::atomic<int> attempts = 0;

private:
    int m_waitMs;
};

// Set inside the network namespace that the test makes for the case that needs one.
constexpr char InNamespace[] = "FABRICATOR_TEST_IN_NAMESPACE";

} // namespace

// The check after an update that the gateway answers at its address: a ping, then one Modbus TCP
// request, each tried again until it is answered or the time is up. On loopback against a real
// Modbus TCP server, a closed port and a server that never answers; an address that does not answer
// in a network namespace of the test's own; the retries and the stop with test doubles.
class tst_GatewayCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void onLoopback_data();
    void onLoopback();
    void unansweredAddress();
    void unansweredAddressInNamespace();
    void pingsLeaveTheEventLoopFree();
    void modbusServiceStartingLater();
    void exceptionAnswerCounts();
    void stopEndsItAtOnce();

private:
    // Runs the check to its end; its outcome, line and time go to the arguments.
    void check(GatewayCheck& check, const ModbusTarget& target, GatewayCheck::Outcome* outcome, QString* line,
               qint64* elapsedMs) {
        QSignalSpy ended(&check, &GatewayCheck::ended);
        QElapsedTimer timer;
        timer.start();
        check.start(target);
        QVERIFY(ended.wait(check.limitMs() + 5000));
        *elapsedMs = timer.elapsed();
        QCOMPARE(ended.size(), 1);
        *outcome = ended.first().at(0).value<GatewayCheck::Outcome>();
        *line = ended.first().at(1).toString();
        QVERIFY(!check.isRunning());
    }

    Workspace m_ws;
};

void tst_GatewayCheck::initTestCase() {
    QCoreApplication::addLibraryPath(QStringLiteral(FABRICATOR_MODBUS_MODULE_DIR));
    Load_Default_Texts(m_ws);
}

void tst_GatewayCheck::onLoopback_data() {
    QTest::addColumn<QString>("peer");
    QTest::addColumn<int>("outcome");    // GatewayCheck::Outcome
    QTest::addColumn<QString>("modbus"); // how the Modbus part of the line starts
    QTest::addRow("Modbus TCP server") << QStringLiteral("server") << int(GatewayCheck::Outcome::Answered)
                                       << QStringLiteral("The gateway answered in ");
    QTest::addRow("closed port") << QStringLiteral("closed") << int(GatewayCheck::Outcome::NotAnswered)
                                 << QStringLiteral("The gateway refused the connection (");
    QTest::addRow("accepts, never answers") << QStringLiteral("silent") << int(GatewayCheck::Outcome::NotAnswered)
                                            << QStringLiteral("Connected, but no answer came within ");
}

// Real ICMP and a real Modbus TCP client on loopback: each case ends with its own line within the
// check's time.
void tst_GatewayCheck::onLoopback() {
    QFETCH(QString, peer);
    QFETCH(int, outcome);
    QFETCH(QString, modbus);
    if (!IcmpEchoClient::socketsAvailable())
        QSKIP("this process may open neither a raw nor a datagram ICMP socket");
    TestModbusServer server;
    QTcpServer silent;
    quint16 port = 0;
    if (peer == QLatin1String("server")) {
        QVERIFY(server.isListening());
        port = server.port();
    } else if (peer == QLatin1String("silent")) {
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        port = silent.serverPort();
    } else {
        port = closedPort();
    }
    IcmpEchoClient echo;
    QtModbusClient client;
    SystemClock clock;
    GatewayCheck gatewayCheck(m_ws, echo, client, clock);
    gatewayCheck.setLimitMs(1500);
    GatewayCheck::Outcome ended{};
    QString line;
    qint64 elapsed = 0;
    check(gatewayCheck, gatewayAt(QStringLiteral("127.0.0.1"), port), &ended, &line, &elapsed);
    QCOMPARE(int(ended), outcome);
    const QString start = QStringLiteral("Gateway check at 127.0.0.1, port %1: ping answered in ").arg(port);
    QVERIFY2(line.startsWith(start) && line.contains(QStringLiteral(" ms. ") + modbus), qPrintable(line));
    // The answer at once; the others at the limit, with the time of the last retry.
    if (ended == GatewayCheck::Outcome::Answered)
        QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
    else
        QVERIFY2(elapsed < 1500 + 500, qPrintable(QString::number(elapsed)));
}

// A gateway that answers no ping: the ping stage says so when the time is up, and no Modbus request is
// made. The fake device's clock lets the time pass at once.
void tst_GatewayCheck::unansweredAddress() {
    FakeClock clock;
    FakeEchoClient echo(clock);
    echo.script = {FakeEchoClient::silence()};
    FakeModbusClient modbus;
    GatewayCheck gatewayCheck(m_ws, echo, modbus, clock);
    GatewayCheck::Outcome ended{};
    QString line;
    qint64 elapsed = 0;
    check(gatewayCheck, gatewayAt(QStringLiteral("10.99.0.2"), 502), &ended, &line, &elapsed);
    QCOMPARE(ended, GatewayCheck::Outcome::NotAnswered);
    QCOMPARE(line, QStringLiteral("Gateway check at 10.99.0.2: no answer to a ping within 30 s"));
    QCOMPARE(echo.sent.size(), 30000 / 400);
    QVERIFY(modbus.sent.isEmpty());
}

// The same with real ICMP: in a network namespace of its own, 10.99.0.0/24 is routed into loopback,
// where nothing owns it, so its addresses never answer. The test runs this case of itself there.
void tst_GatewayCheck::unansweredAddressInNamespace() {
    if (qEnvironmentVariableIsSet(InNamespace)) {
        IcmpEchoClient echo;
        QtModbusClient modbus;
        SystemClock clock;
        GatewayCheck gatewayCheck(m_ws, echo, modbus, clock);
        gatewayCheck.setLimitMs(1200);
        GatewayCheck::Outcome ended{};
        QString line;
        qint64 elapsed = 0;
        EventLoopGaps gaps;
        gaps.start();
        check(gatewayCheck, gatewayAt(QStringLiteral("10.99.0.2"), 502), &ended, &line, &elapsed);
        gaps.stop();
        QCOMPARE(ended, GatewayCheck::Outcome::NotAnswered);
        QCOMPARE(line, QStringLiteral("Gateway check at 10.99.0.2: no answer to a ping within 2 s"));
        // The pings wait for their replies away from the event loop.
        QVERIFY2(gaps.longestMs() < 200, qPrintable(QString::number(gaps.longestMs())));
        // The last attempt starts before the limit and waits its 400 ms.
        QVERIFY2(elapsed >= 1200 && elapsed < 1200 + 400 + 300, qPrintable(QString::number(elapsed)));
        return;
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(InNamespace), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("unshare"),
                  {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("ip link set lo up && ip route add 10.99.0.0/24 dev lo || exit 99; exec \"$0\" "
                                  "unansweredAddressInNamespace"),
                   QCoreApplication::applicationFilePath()});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() == 99 ||
        process.readAllStandardError().startsWith("unshare:"))
        QSKIP("cannot run in a network namespace of its own here (needs root and unshare)");
    const QByteArray out = process.readAllStandardOutput();
    QVERIFY2(process.exitCode() == 0, out.constData());
}

// Each ping waits for its reply on a thread of its own: the event loop turns meanwhile. A stop during a
// ping ends the check at once and returns when the echo client is free again.
void tst_GatewayCheck::pingsLeaveTheEventLoopFree() {
    SlowSilentEcho echo(500);
    FakeModbusClient modbus;
    SystemClock clock;
    GatewayCheck gatewayCheck(m_ws, echo, modbus, clock);
    gatewayCheck.setLimitMs(1200);
    EventLoopGaps gaps;
    gaps.start();
    GatewayCheck::Outcome ended{};
    QString line;
    qint64 elapsed = 0;
    check(gatewayCheck, gatewayAt(QStringLiteral("192.0.2.7"), 502), &ended, &line, &elapsed);
    gaps.stop();
    QCOMPARE(line, QStringLiteral("Gateway check at 192.0.2.7: no answer to a ping within 2 s"));
    QCOMPARE(echo.attempts.load(), 3);
    // A blocked event loop would show a gap of a whole attempt.
    QVERIFY2(gaps.longestMs() < 250, qPrintable(QString::number(gaps.longestMs())));

    QSignalSpy stopped(&gatewayCheck, &GatewayCheck::ended);
    gatewayCheck.start(gatewayAt(QStringLiteral("192.0.2.7"), 502));
    QTest::qWait(100);
    QElapsedTimer stopping;
    stopping.start();
    gatewayCheck.stop();
    QVERIFY(stopping.elapsed() < 500 + 100);
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(stopped.first().at(0).value<GatewayCheck::Outcome>(), GatewayCheck::Outcome::Stopped);
    QCOMPARE(echo.attempts.load(), 4);
    QTest::qWait(50);
    QCOMPARE(stopped.size(), 1);
    QVERIFY(modbus.sent.isEmpty());
}

// The device answers pings before its Modbus service is up: the request is tried again.
void tst_GatewayCheck::modbusServiceStartingLater() {
    FakeClock clock;
    FakeEchoClient echo(clock);
    echo.script = {FakeEchoClient::silence(), FakeEchoClient::reply(3)};
    FakeModbusClient modbus;
    int requests = 0;
    modbus.respond = [&requests](const ModbusRequest&) {
        return ++requests < 3 ? ModbusOutcome::failed(ModbusOutcome::Kind::Refused, 0.2)
                              : ModbusOutcome::answered({0}, 0.7);
    };
    GatewayCheck gatewayCheck(m_ws, echo, modbus, clock);
    QSignalSpy progress(&gatewayCheck, &GatewayCheck::progress);
    GatewayCheck::Outcome ended{};
    QString line;
    qint64 elapsed = 0;
    check(gatewayCheck, gatewayAt(QStringLiteral("192.0.2.7"), 1502), &ended, &line, &elapsed);
    QCOMPARE(ended, GatewayCheck::Outcome::Answered);
    QCOMPARE(line, QStringLiteral("Gateway check at 192.0.2.7, port 1502: ping answered in 3 ms. The gateway "
                                  "answered in 0.7 ms"));
    QCOMPARE(echo.hosts, QStringList({QStringLiteral("192.0.2.7"), QStringLiteral("192.0.2.7")}));
    QCOMPARE(modbus.sent.size(), 3);
    for (const FakeModbusClient::Sent& sent : std::as_const(modbus.sent)) {
        QCOMPARE(sent.target.host, QStringLiteral("192.0.2.7"));
        QCOMPARE(sent.target.port, quint16(1502));
        QCOMPARE(sent.request, ModbusRequest::read(ModbusTable::HoldingRegisters, 0, 1));
    }
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.first().at(1).toInt(), 30);
}

// A Modbus exception proves the service as well as data does.
void tst_GatewayCheck::exceptionAnswerCounts() {
    FakeClock clock;
    FakeEchoClient echo(clock);
    echo.script = {FakeEchoClient::reply(1)};
    FakeModbusClient modbus;
    modbus.outcome = ModbusOutcome::exception(2, 0.5);
    GatewayCheck gatewayCheck(m_ws, echo, modbus, clock);
    GatewayCheck::Outcome ended{};
    QString line;
    qint64 elapsed = 0;
    check(gatewayCheck, gatewayAt(QStringLiteral("192.0.2.7"), 502), &ended, &line, &elapsed);
    QCOMPARE(ended, GatewayCheck::Outcome::Answered);
    QCOMPARE(line, QStringLiteral("Gateway check at 192.0.2.7, port 502: ping answered in 1 ms. The gateway answered "
                                  "with Modbus exception 2 (Illegal data address) in 0.5 ms"));
}

void tst_GatewayCheck::stopEndsItAtOnce() {
    FakeClock clock;
    FakeEchoClient echo(clock);
    echo.script = {FakeEchoClient::reply(1)};
    FakeModbusClient modbus;
    modbus.holdAnswers = true;
    GatewayCheck gatewayCheck(m_ws, echo, modbus, clock);
    QSignalSpy ended(&gatewayCheck, &GatewayCheck::ended);
    gatewayCheck.start(gatewayAt(QStringLiteral("192.0.2.7"), 502));
    QTRY_COMPARE(modbus.held.size(), 1);
    gatewayCheck.stop();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().at(0).value<GatewayCheck::Outcome>(), GatewayCheck::Outcome::Stopped);
    QCOMPARE(ended.first().at(1).toString(), QStringLiteral("Gateway check at 192.0.2.7 stopped"));
    // The request it waited for is dropped with it.
    modbus.releaseHeld();
    QTest::qWait(20);
    QCOMPARE(ended.size(), 1);
    QVERIFY(!gatewayCheck.isRunning());
}

QTEST_GUILESS_MAIN(tst_GatewayCheck)
#include "tst_GatewayCheck.moc"
