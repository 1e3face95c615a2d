/*
 * Runs the update and ping commands, mostly on a configuration named Cfg, and checks the exit
 * status, the printed lines, what was started or pinged and what was left on disk. The runner of
 * CliFixture has doubles for the launcher, echo client, clock and Modbus client; a test scripts
 * them before the run and reads their recorded calls after it, or puts real ones in their place.
 * init builds a new fixture for each row, and an update test then writes the parameters with
 * writeParGen before it runs the command. Tests that need a network namespace are skipped where
 * none can be made.
 */
#include "CliFixture.h"
#include "CliProgram.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "TestModbusServer.h"
#include "UpdaterProcess.h"
#include "image/USaveBincc.h"
#include "seams/Clock.h"
#include "seams/EchoClient.h"
#include "seams/QtModbusClient.h"
#include "update/DeviceMemory.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the CLI in its own network namespace with loopback up and the network set up by setUp: a
// device that stays silent, or an address nothing answers. Nothing when this process may not create
// one.
std::optional<CliRun> runInNamespace(const QString& setUp, const QStringList& cliArguments) {
    // Each argument is put in single quotes, so that the shell passes blanks and its own special
    // characters on unchanged. An argument must therefore not contain a single quote.
    QStringList quoted;
    for (const QString& argument : cliArguments)
        quoted.append(QLatin1Char('\'') + argument + QLatin1Char('\''));
    // A new namespace starts with loopback down, so it is brought up before setUp runs. If either
    // command fails the shell ends with 99, the code kept for that purpose. exec replaces the
    // shell by the program, so the exit code and the output that come back are the program's own.
    const QString script = QStringLiteral("ip link set lo up && %1 || exit 99; exec '%2' %3")
                               .arg(setUp, QStringLiteral(FABRICATOR_CLI), quoted.join(QLatin1Char(' ')));
    QProcess process;
    // The option -n gives the child a network of its own, so setUp does not touch the routes and
    // settings of the machine.
    process.start(QStringLiteral("unshare"),
                  {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"), script});
    // waitForFinished is also false when unshare could not be started at all, for example because
    // it is not installed. The caller then gets nothing and skips its test.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() == 99)
        return std::nullopt;
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // When unshare itself fails it ends with a code of its own, which could be taken for the
    // program's. Its name at the start of standard error tells the two apart.
    if (err.startsWith(QLatin1String("unshare:")))
        return std::nullopt;
    CliRun run;
    run.status = process.exitCode();
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.outBytes);
    run.err = err;
    return run;
}

// Loopback ignores echo requests: every address is silent.
std::optional<CliRun> runSilent(const QStringList& cliArguments) {
    // The setting belongs to the namespace, so loopback outside it goes on answering.
    return runInNamespace(QStringLiteral("sysctl -qw net.ipv4.icmp_echo_ignore_all=1"), cliArguments);
}

// 10.99.0.0/24 is routed into loopback, where nothing owns it: its addresses never answer, while
// 127.0.0.1 does.
const QString UnansweredNet = QStringLiteral("ip route add 10.99.0.0/24 dev lo");

// Set inside the network namespace that a test makes for a case of its own.
constexpr char InNamespace[] = "FABRICATOR_TEST_IN_NAMESPACE";

// A port on loopback where nothing listens.
quint16 closedPort() {
    // Port 0 lets the system pick a free port. The server is destroyed on return and its listener
    // with it, so a connection to the returned port is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// The last line printed.
QString lastLine(const QString& out) {
    // The output ends with a line feed, so the last section is empty and the one before it is the
    // line: for "a" and "b" on a line each, section -1 is empty and section -2 is "b".
    return out.section(QLatin1Char('\n'), -2, -2);
}

// Arguments written as one text, separated by "|".
QStringList args(const char* text) {
    // Empty parts are kept, so "--options|" ends in an empty argument. An empty text would give
    // one empty argument and not none, so a row without arguments uses QStringList() instead.
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}

// Serial ports by the names the system gives them, and the updater's argument for one.
#ifdef Q_OS_WIN
const QString Port0 = QStringLiteral("COM1");
const QString Port1 = QStringLiteral("COM2");
const QString PortUsb = QStringLiteral("COM3");
QString portArgument(const QString& port) {
    return QStringLiteral("\\\\.\\") + port;
}
#else
const QString Port0 = QStringLiteral("ttyS0");
const QString Port1 = QStringLiteral("ttyS1");
const QString PortUsb = QStringLiteral("ttyUSB0");
QString portArgument(const QString& port) {
    return QStringLiteral("/dev/") + port;
}
#endif

// A path as the command line shows it.
QString shown(const QString& path) {
    // Turns slashes into backslashes on Windows and changes nothing elsewhere.
    return QDir::toNativeSeparators(path);
}

// The updater's program in dir, as the command line names it (a program's name ends in .exe on Windows).
QString updaterProgram(const QString& dir, const char* name) {
#ifdef Q_OS_WIN
    return shown(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".exe"));
#else
    return dir + QLatin1Char('/') + QLatin1String(name);
#endif
}

} // namespace

using ParGenFixture::savedValues;

class tst_CliUpdate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printsTheLine_data();
    void printsTheLine();
    void wrongUse_data();
    void wrongUse();
    void refusals_data();
    void refusals();
    void startsTheUpdater_data();
    void startsTheUpdater();
    void updatesOverEthernet();
    void waitsPastTheLimit_data();
    void waitsPastTheLimit();
    void pipeEndsWithTheCommand();
    void missingUpdaterNamesItsPath();
    void ping_data();
    void ping();
    void silentDevice();
    void silentDeviceOnTheNetwork();
    void printsTheSummaryFirst_data();
    void printsTheSummaryFirst();
    void missingFileStartsNothing_data();
    void missingFileStartsNothing();
    void addressInUse_data();
    void addressInUse();
    void addressInUseOnLoopback();
    void unansweredAddressIsFree();
    void gatewayCheckAfterTheUpdate_data();
    void gatewayCheckAfterTheUpdate();
    void gatewayCheckOnLoopback_data();
    void gatewayCheckOnLoopback();
    void gatewayCheckOfAnUnansweredAddress();
    void remembersTheDevice_data();
    void remembersTheDevice();
    void deviceThatCannotBeRememberedStillUpdates();
    void damagedDeviceFileIsReplacedWithAWarning();

private:
    // Runs in this process, so the seams set on the runner take effect. runInNamespace starts the
    // built program instead, where the doubles have no part.
    CliRun cli(const QStringList& arguments) { return m_fixture->cli.run(arguments); }
    QString workspace() const { return m_fixture->dir.path(); }
    // The real launcher, echo client and clock in place of the doubles.
    void useRealSeams() {
        // The runner gets pointers to members of the test object, which live longer than the
        // fixture, and keeps them until init makes the next one. The Modbus client is not switched
        // here; a test that needs the real one sets it itself.
        m_fixture->cli.launcher = &m_launcher;
        m_fixture->cli.echoClient = &m_echo;
        m_fixture->cli.clock = &m_clock;
    }
    // The configuration's parameters, the gateway at address (on loopback, so that no check after an
    // update ever leaves this machine).
    void writeParGen(const char* deviceType, const QString& address = QStringLiteral("127.0.0.1"), int port = 502) {
        // Starts from the saved values of the device type and replaces the Modbus port, then the
        // address. In these tests type 0 is updated over a serial port and type 1 over Ethernet.
        QStringList values = ParGenFixture::with(savedValues(deviceType), QStringLiteral("Eth_PORT=%1").arg(port));
        const QStringList octets = address.split(QLatin1Char('.'));
        for (int i = 0; i < 4; ++i)
            values = ParGenFixture::with(values, QStringLiteral("Eth_IP%1=%2").arg(i + 1).arg(octets.value(i)));
        QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, ParGenFixture::document(values)));
    }

    // Ends a process that a test leaves running, once it has ended.
    void killProcessAtCleanup(qint64 pid) { m_toKill.append(pid); }

    std::unique_ptr<CliFixture> m_fixture;
    // Emptied after each test. A number that stayed in the list could later belong to some other
    // process, since the system uses process numbers again.
    QList<qint64> m_toKill;
    QProcessLauncher m_launcher;
    IcmpEchoClient m_echo;
    SystemClock m_clock;
    QtModbusClient m_modbus;
};

// Qt Test runs this once, before the first init. Qt looks for plugins in its library paths, and
// this adds the directory that the build names for the Modbus module.
void tst_CliUpdate::initTestCase() {
    QCoreApplication::addLibraryPath(QStringLiteral(FABRICATOR_MODBUS_MODULE_DIR));
}

void tst_CliUpdate::init() {
    m_fixture = std::make_unique<CliFixture>();
    // Both firmware files exist and differ in size, so the summary shows by the number of bytes
    // which one was chosen: 1000 for the serial device and 2000 for the Ethernet device.
    QVERIFY(TestFiles::write(workspace() + QStringLiteral("/MASTER/sim41830.sim"), QByteArray(1000, 'S')));
    QVERIFY(TestFiles::write(workspace() + QStringLiteral("/MASTER/sim41830K.sim"), QByteArray(2000, 'K')));
}

// Qt Test calls this after a failed test too, so a process that a test has handed over does not
// outlive it.
void tst_CliUpdate::cleanup() {
    for (qint64 pid : std::as_const(m_toKill))
        killProcess(pid);
    m_toKill.clear();
}

// The option words keep their places in the line, FW, FR, PW and PR, with NO for each one that is
// not chosen. The firmware follows, then the image: bank.bin itself for Ethernet, and the folder
// it is in, with a closing slash, for serial.
void tst_CliUpdate::printsTheLine_data() {
    QTest::addColumn<QByteArray>("deviceType");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("line"); // %1: the workspace
    QTest::addColumn<int>("bankLength");
    QTest::addRow("Ethernet, all options")
        << QByteArray("1") << QStringList{QStringLiteral("--ip"), QStringLiteral("127.0.0.1")}
        << QStringLiteral("TCP_41830_Update")
        << QStringLiteral("127.0.0.1 2007 FW FR PW PR \"%1/MASTER/sim41830K.sim\" \"%1/PROJECTS/Cfg/bin/bank.bin\"")
        << 2048;
    QTest::addRow("Ethernet chosen by 01, firmware only")
        << QByteArray("01")
        << QStringList{QStringLiteral("--ip"), QStringLiteral("10.0.0.1"), QStringLiteral("--options"),
                       QStringLiteral("FW")}
        << QStringLiteral("TCP_41830_Update")
        << QStringLiteral("10.0.0.1 2007 FW NO NO NO \"%1/MASTER/sim41830K.sim\" \"%1/PROJECTS/Cfg/bin/bank.bin\"")
        << 23;
    QTest::addRow("serial, configuration only")
        << QByteArray("0")
        << QStringList{QStringLiteral("--port"), PortUsb, QStringLiteral("--options"), QStringLiteral("PW")}
        << QStringLiteral("Ser_41830_Update")
        << portArgument(PortUsb) + QStringLiteral(" NO NO PW NO \"%1/MASTER/sim41830.sim\" \"%1/PROJECTS/Cfg/bin/\"")
        << 23;
    // An empty list differs from no list at all: without --options the line has all four words, as
    // in the first row, and with an empty value it has none of them. The order of the options does
    // not matter either.
    QTest::addRow("serial, empty list selects none")
        << QByteArray("0") << QStringList{QStringLiteral("--options"), QString(), QStringLiteral("--port"), Port1}
        << QStringLiteral("Ser_41830_Update")
        << portArgument(Port1) + QStringLiteral(" NO NO NO NO \"%1/MASTER/sim41830.sim\" \"%1/PROJECTS/Cfg/bin/\"")
        << 23;
#ifndef Q_OS_WIN
    // The full path and the bare name lead to the same argument, so /dev/ is not put in front a
    // second time.
    QTest::addRow("serial port given as its device file")
        << QByteArray("0") << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/ttyS0")}
        << QStringLiteral("Ser_41830_Update")
        << QStringLiteral("/dev/ttyS0 FW FR PW PR \"%1/MASTER/sim41830.sim\" \"%1/PROJECTS/Cfg/bin/\"") << 23;
#endif
}

void tst_CliUpdate::printsTheLine() {
    QFETCH(QByteArray, deviceType);
    QFETCH(QStringList, arguments);
    QFETCH(QString, program);
    QFETCH(QString, line);
    QFETCH(int, bankLength);
    writeParGen(deviceType.constData());
    const CliRun run = cli(QStringList{QStringLiteral("update"), QStringLiteral("Cfg")} + arguments +
                           QStringList{QStringLiteral("--print")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // The paths in the system's form (the port's argument has the form already).
    QCOMPARE(run.out, updaterProgram(workspace(), qPrintable(program)) + QLatin1Char('\n') +
                          shown(line.arg(workspace())) + QLatin1Char('\n'));
    // --print still writes the image that the line refers to. The rows expect 2048 bytes for the
    // Ethernet device with all options and 23 in the other cases.
    QCOMPARE(TestFiles::read(m_fixture->ws.bankFile()).size(), bankLength);
    // Only printed: no ping check, no updater.
    QVERIFY(m_fixture->cli.fakeEcho.sent.isEmpty());
    QVERIFY(m_fixture->cli.fakeLauncher.calls.isEmpty());
}

// Mistakes in the use of the command, or options that do not fit the kind of device, end with
// status 2. A value given in the right place that cannot be used is a matter for refusals_data and
// ends with 1.
void tst_CliUpdate::wrongUse_data() {
    QTest::addColumn<QByteArray>("deviceType");
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("port for an Ethernet device") << QByteArray("1") << args("--port|ttyS0");
    QTest::addRow("address for a serial device") << QByteArray("0") << args("--ip|127.0.0.1");
    // The address alone would be right for this device, yet naming a second way to reach it is
    // wrong usage and is not passed over.
    QTest::addRow("both") << QByteArray("1") << args("--ip|127.0.0.1|--port|ttyS0");
    QTest::addRow("neither") << QByteArray("1") << QStringList();
    // The known word FW beside it does not save the list.
    QTest::addRow("unknown option word") << QByteArray("1") << args("--ip|127.0.0.1|--options|FW,XX");
    QTest::addRow("unknown option") << QByteArray("1") << args("--ip|127.0.0.1|--fast");
    QTest::addRow("missing value") << QByteArray("1") << args("--ip");
    // The limit is given in seconds: 0 would leave no time to wait, and 86401 is one second more
    // than a day, 24 times 3600.
    QTest::addRow("limit of 0 s") << QByteArray("0") << args("--port|ttyS0|--limit|0");
    QTest::addRow("limit beyond a day") << QByteArray("0") << args("--port|ttyS0|--limit|86401");
    QTest::addRow("limit not a number") << QByteArray("0") << args("--port|ttyS0|--limit|ten");
}

void tst_CliUpdate::wrongUse() {
    QFETCH(QByteArray, deviceType);
    QFETCH(QStringList, arguments);
    writeParGen(deviceType.constData());
    // With --print no updater is started, even if a row were accepted by mistake.
    const CliRun run = cli(QStringList{QStringLiteral("update"), QStringLiteral("Cfg")} + arguments +
                           QStringList{QStringLiteral("--print")});
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
}

void tst_CliUpdate::refusals_data() {
    QTest::addColumn<QByteArray>("deviceType");
    QTest::addColumn<QStringList>("arguments");
    // Empty where the text is not compared and just the status counts, as for the configuration
    // that does not exist.
    QTest::addColumn<QString>("message");
    // A part with a leading zero is refused rather than read, since some programs take such a
    // number as octal.
    QTest::addRow("address with a leading zero")
        << QByteArray("1") << args("Cfg|--ip|127.0.0.01") << QStringLiteral("Error!!! Check the Ip Address");
    // The updater's line separates its arguments by blanks, so this address would bring in an
    // extra word NO and move the ones behind it by one place.
    QTest::addRow("address with a blank")
        << QByteArray("1") << args("Cfg|--ip|127.0.0.1 NO") << QStringLiteral("Error!!! Check the Ip Address");
    // Put behind /dev/, this would name a file outside that directory.
    QTest::addRow("port that is a path") << QByteArray("0") << args("Cfg|--port|../sda")
                                         << QStringLiteral("Error! Select the COM port to use for the Update");
    // The same path with /dev/ already in front: a beginning that looks right is not enough.
    QTest::addRow("port below /dev") << QByteArray("0") << args("Cfg|--port|/dev/../sda")
                                     << QStringLiteral("Error! Select the COM port to use for the Update");
    QTest::addRow("no such configuration") << QByteArray("0") << args("Other|--port|ttyS0") << QString();
}

void tst_CliUpdate::refusals() {
    QFETCH(QByteArray, deviceType);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    writeParGen(deviceType.constData());
    const CliRun run = cli(QStringList{QStringLiteral("update")} + arguments + QStringList{QStringLiteral("--print")});
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    // The first argument is the configuration's name, which stands in front of the message.
    if (!message.isEmpty())
        QCOMPARE(run.err, arguments.first() + QStringLiteral(": ") + message + QLatin1Char('\n'));
    // A refused call changes nothing.
    QVERIFY(!QFileInfo::exists(m_fixture->ws.bankFile()));
}

// How the updater's end decides the command's: only a clean exit with code 0 is done.
void tst_CliUpdate::startsTheUpdater_data() {
    // An int column does without registering the enum as a meta-type; the test casts the number
    // back.
    QTest::addColumn<int>("outcome"); // LaunchResult::Outcome
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("crashed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    using Outcome = LaunchResult::Outcome;
    QTest::addRow("exit code 0") << int(Outcome::Finished) << 0 << false << 0
                                 << QStringLiteral("Update done: the updater ended with exit code 0") << QString();
    QTest::addRow("exit code 4") << int(Outcome::Finished) << 4 << false << 1
                                 << QStringLiteral("Update failed: the updater ended with exit code 4") << QString();
    // The exit code is 0 here, so the code alone does not decide: the crash has to be looked at as
    // well.
    QTest::addRow("crashed") << int(Outcome::Finished) << 0 << true << 1
                             << QStringLiteral("Update failed: the updater stopped abnormally") << QString();
    // An updater that has not ended counts as not done, so the status is 1 even though nothing has
    // failed yet.
    QTest::addRow("still running")
        << int(Outcome::StillRunning) << 0 << false << 1
        << QStringLiteral("No end within 150 s: the updater is still running, leave the device switched on")
        << QString();
    // Nothing was started, so standard output has no outcome line and the status is 3. No updater
    // is installed in the workspace, and the message says so in its own words, not with the text
    // "no such file" that the launcher's double returns.
    QTest::addRow("not started") << int(Outcome::NotStarted) << 0 << false << 3 << QString()
                                 << QStringLiteral("Cfg: Update failed: the updater %1 does not exist\n");
}

void tst_CliUpdate::startsTheUpdater() {
    QFETCH(int, outcome);
    QFETCH(int, exitCode);
    QFETCH(bool, crashed);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // A serial device has no ping check, so no echo reply has to be scripted.
    writeParGen("0");
    // The double hands this result back in place of a real process, so each way to end can be
    // tried without an updater.
    m_fixture->cli.fakeLauncher.result = {LaunchResult::Outcome(outcome), exitCode, crashed,
                                          QStringLiteral("no such file")};

    // --no-verify leaves the gateway check out, so the outcome is the last line.
    const CliRun run = cli({QStringLiteral("update"), QStringLiteral("Cfg"), QStringLiteral("--port"), Port0,
                            QStringLiteral("--options"), QStringLiteral("FW,PR"), QStringLiteral("--no-verify")});
    QCOMPARE(run.err,
             err.contains(QLatin1String("%1")) ? err.arg(updaterProgram(workspace(), "Ser_41830_Update")) : err);
    // The summary, then the outcome's line (on standard error, as a failure, when nothing started).
    QVERIFY2(run.out.startsWith(QStringLiteral("Configuration: Cfg\n")), qPrintable(run.out));
    // The summary has six lines, the ones listed in printsTheSummaryFirst_data, and the outcome is
    // the seventh. When nothing started, the six remain alone.
    QCOMPARE(run.out.count(QLatin1Char('\n')), out.isEmpty() ? 6 : 7);
    if (!out.isEmpty())
        QCOMPARE(lastLine(run.out), out);
    QCOMPARE(run.status, status);
    // The updater as the dialog starts it: window shown, its output to the configuration's log.
    QCOMPARE(m_fixture->cli.fakeLauncher.calls.size(), 1);
    const FakeLauncher::Call& call = m_fixture->cli.fakeLauncher.calls.first();
    QCOMPARE(call.program, updaterProgram(workspace(), "Ser_41830_Update"));
    // The list FW,PR fills the first and the fourth place of the option words and leaves NO in the
    // two between.
    QCOMPARE(
        call.parameter.text,
        shown(portArgument(Port0) +
              QStringLiteral(" FW NO NO PR \"%1/MASTER/sim41830.sim\" \"%1/PROJECTS/Cfg/bin/\"").arg(workspace())));
    QCOMPARE(call.tipo, 0);
    QCOMPARE(call.logFile, m_fixture->ws.updateLogFile());
    QCOMPARE(TestFiles::read(m_fixture->ws.bankFile()).size(), 23);
}

// The real updater path: the ping check over loopback, then the updater program with its arguments.
void tst_CliUpdate::updatesOverEthernet() {
    // ICMP sockets need rights that a test process may not have, so the test is skipped there
    // instead of failing.
    if (!IcmpEchoClient::socketsAvailable())
        QSKIP("this process may open neither a raw nor a datagram ICMP socket");
    useRealSeams();
    writeParGen("1");
    // The fake program takes the name and place of the real updater, so the real launcher finds it
    // there and starts a real process.
    QVERIFY(!installFakeUpdater(workspace(), QStringLiteral("TCP_41830_Update")).isEmpty());
    const FakeUpdaterRun updater{m_fixture->dir.filePath(QStringLiteral("record.txt"))};
    updater.arm(0, 0);
    const CliRun run =
        cli({QStringLiteral("update"), QStringLiteral("Cfg"), QStringLiteral("--ip"), QStringLiteral("127.0.0.1"),
             QStringLiteral("--options"), QStringLiteral("PW,PR"), QStringLiteral("--no-verify")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(lastLine(run.out), QStringLiteral("Update done: the updater ended with exit code 0"));
    // These are the arguments as the program receives them. The quotes that the printed line has
    // around the two paths are not part of them.
    QCOMPARE(updater.arguments(),
             QStringList({QStringLiteral("127.0.0.1"), QStringLiteral("2007"), QStringLiteral("NO"),
                          QStringLiteral("NO"), QStringLiteral("PW"), QStringLiteral("PR"),
                          shown(workspace() + QStringLiteral("/MASTER/sim41830K.sim")),
                          shown(workspace() + QStringLiteral("/PROJECTS/Cfg/bin/bank.bin"))}));
    QCOMPARE(TestFiles::read(m_fixture->ws.bankFile()).size(), 2048);
}

void tst_CliUpdate::waitsPastTheLimit_data() {
    QTest::addColumn<bool>("stop");
    QTest::addRow("left running at the limit") << false;
    QTest::addRow("stopped at the limit") << true;
}

// Past each wait limit a line says that the updater still runs and names its process; the wait goes on
// until --limit. Then the updater is stopped, or left running: and then no other update of the workspace
// starts until it has ended.
void tst_CliUpdate::waitsPastTheLimit() {
    QFETCH(bool, stop);
    writeParGen("0");
    QVERIFY(!installFakeUpdater(workspace(), QStringLiteral("Ser_41830_Update")).isEmpty());
    FakeUpdaterRun updater{m_fixture->dir.filePath(QStringLiteral("record.txt"))};
    // After arm(-1) the updater outlasts the limit and has to be killed. After arm(0), further
    // down, it ends by itself with exit code 0.
    updater.arm(-1);
    // The launcher reports after each wait limit, here the test's own constant. --limit is three
    // times as long, which leaves room for at least two lines about the running updater before the
    // last line.
    QProcessLauncher launcher(WaitLimitMs);
    m_fixture->cli.launcher = &launcher;
    // A real process is waited for, so the time has to be real as well.
    m_fixture->cli.clock = &m_clock;
    QStringList arguments{QStringLiteral("update"),
                          QStringLiteral("Cfg"),
                          QStringLiteral("--port"),
                          Port0,
                          QStringLiteral("--no-verify"),
                          QStringLiteral("--limit"),
                          QStringLiteral("%1").arg(3 * WaitLimitSeconds)};
    if (stop)
        arguments.append(QStringLiteral("--stop-at-limit"));
    const CliRun run = cli(arguments);
    // Read from what the fake updater has recorded and not from the output, so that the process
    // number in the printed lines can be checked against it.
    const qint64 pid = updater.pid();
    QVERIFY(pid > 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 1);
    // Leaves out the six lines of the summary.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(6);
    QVERIFY2(lines.size() >= 3, qPrintable(run.out));
    // The lines before the last one are alike but for the seconds, which are measured and
    // therefore not compared.
    for (const QString& line : lines.mid(0, lines.size() - 1)) {
        QVERIFY2(line.startsWith(QStringLiteral("The updater is still running after ")) &&
                     line.endsWith(QStringLiteral(" s (process %1)").arg(pid)),
                 qPrintable(line));
    }
    const QString record = workspace() + QStringLiteral("/PROJECTS/.update.xml");
    if (stop) {
        QVERIFY2(lines.last().startsWith(QStringLiteral("Update stopped: the updater was ended after ")),
                 qPrintable(lines.last()));
        // Stopped means that the process is gone by the time the command returns, and that no
        // record is left to hold up the next update.
        QVERIFY(!processRunning(pid));
        QVERIFY(!QFileInfo::exists(record));
        return;
    }
    // Handed over before the checks that follow, so that cleanup ends the process even when one of
    // them fails.
    killProcessAtCleanup(pid);
    QCOMPARE(lines.last(), QStringLiteral("No end within %1 s: the updater is still running, leave the device "
                                          "switched on")
                               .arg(3 * WaitLimitSeconds));
    QVERIFY(processRunning(pid));
    // Left running, it keeps the next update away until it has ended, even one that only prints the line:
    // nothing is written beneath it, not even the image it may be reading.
    QVERIFY(QFile::remove(m_fixture->ws.bankFile()));
    // Printing has to be refused as well as updating, because --print writes the image too, as
    // printsTheLine shows.
    for (const QString& print : {QStringLiteral("--print"), QStringLiteral("--no-verify")}) {
        const CliRun refused =
            cli({QStringLiteral("update"), QStringLiteral("Cfg"), QStringLiteral("--port"), Port0, print});
        QCOMPARE(refused.status, 1);
        QCOMPARE(refused.out, QString());
        QVERIFY2(refused.err.contains(QStringLiteral("(process %1, since ").arg(pid)), qPrintable(refused.err));
    }
    // The image was removed before the two refused runs, so a file found here could only have come
    // from them.
    QVERIFY(!QFileInfo::exists(m_fixture->ws.bankFile()));
    // Compares the message from its start, with the configuration's name and the process that is
    // in the way; the loop above looks for the process alone.
    const CliRun next = cli({QStringLiteral("update"), QStringLiteral("Cfg"), QStringLiteral("--port"), Port0,
                             QStringLiteral("--no-verify")});
    QCOMPARE(next.status, 1);
    QVERIFY2(next.err.startsWith(QStringLiteral("Cfg: An updater for configuration \"Cfg\" is already running "
                                                "(process %1, since ")
                                     .arg(pid)),
             qPrintable(next.err));
    // A second updater would have recorded a process number of its own.
    QCOMPARE(updater.pid(), pid);
    // The process is killed here and not by the command, so the next update has to find out by
    // itself that it has ended.
    killProcess(pid);
    // The end of a process may take a moment, so the condition is tried again for a while.
    QTRY_VERIFY(!processRunning(pid));
    updater.arm(0);
    const CliRun after = cli({QStringLiteral("update"), QStringLiteral("Cfg"), QStringLiteral("--port"), Port0,
                              QStringLiteral("--no-verify")});
    QCOMPARE(after.status, 0);
    // A new number shows that the updater was started again and that the success is not that of
    // the old process.
    QVERIFY(updater.pid() != pid);
    QVERIFY(!QFileInfo::exists(record));
}

// The updater's output goes to the configuration's log, so a pipe from the command line ends when
// the command does, even while something the updater left behind still runs.
void tst_CliUpdate::pipeEndsWithTheCommand() {
#ifdef Q_OS_WIN
    QSKIP("runs a POSIX shell's pipe; and on Windows the updater, started by a program without a console, "
          "writes to a console of its own, not to the log");
#endif
    writeParGen("0");
    QVERIFY(!installFakeUpdater(workspace(), QStringLiteral("Ser_41830_Update")).isEmpty());
    FakeUpdaterRun updater{m_fixture->dir.filePath(QStringLiteral("record.txt"))};
    // The program runs in a process of its own here, and these variables, which the updater
    // inherits from it, tell the fake updater how to behave.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FAKE_UPDATER_RECORD"), updater.recordFile);
    environment.insert(QStringLiteral("FAKE_UPDATER_SLEEP_MS"), QStringLiteral("0"));
    environment.insert(QStringLiteral("FAKE_UPDATER_EXIT"), QStringLiteral("0"));
    // What the updater leaves behind lives for 30 s, longer than the 20 s that the test waits. If
    // it held the pipe, cat would not end in time and the test would fail.
    environment.insert(QStringLiteral("FAKE_UPDATER_LINGER_MS"), QStringLiteral("30000"));
    QProcess shell;
    shell.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    // cat ends when the last process that can write to the pipe has closed it, so the end of the
    // shell shows that nothing still holds it.
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("'%1' --workspace '%2' update Cfg --port ttyS0 --no-verify | cat")
                                           .arg(QStringLiteral(FABRICATOR_CLI), workspace())});
    const bool ended = shell.waitForFinished(20000);
    // The process left behind is ended before the checks, because a failed check returns from the
    // function at once.
    const qint64 lingering = updater.value("linger");
    if (lingering > 0)
        killProcess(lingering);
    QVERIFY(lingering > 0);
    QVERIFY2(ended && timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(lastLine(QString::fromUtf8(shell.readAllStandardOutput())),
             QStringLiteral("Update done: the updater ended with exit code 0"));

    const QStringList log = QString::fromUtf8(TestFiles::read(m_fixture->ws.updateLogFile())).split(QLatin1Char('\n'));
    // Four lines and the empty part behind the last line feed: the command, two lines from the
    // updater and the outcome.
    QCOMPARE(log.size(), 5);
    QVERIFY2(log.at(0).endsWith(QStringLiteral("/Ser_41830_Update /dev/ttyS0 FW FR PW PR \"%1/MASTER/sim41830.sim\" "
                                               "\"%1/PROJECTS/Cfg/bin/\"")
                                    .arg(workspace())),
             qPrintable(log.at(0)));
    // The seven arguments are the port, the four option words, the firmware file and the folder of
    // the image.
    QCOMPARE(log.mid(1),
             QStringList({QStringLiteral("fake updater: 7 arguments"), QStringLiteral("fake updater: exit code 0"),
                          QStringLiteral("==== Update done: the updater ended with exit code 0"), QString()}));
}

void tst_CliUpdate::missingUpdaterNamesItsPath() {
    useRealSeams();
    writeParGen("0");
    // No updater is installed in the workspace, so the program that the message names is really
    // missing.
    const CliRun run = cli({QStringLiteral("update"), QStringLiteral("Cfg"), QStringLiteral("--port"), Port0});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains(updaterProgram(workspace(), "Ser_41830_Update")), qPrintable(run.err));
}

void tst_CliUpdate::ping_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("result");
    QTest::addRow("loopback") << QStringLiteral("127.0.0.1") << 0 << QStringLiteral("Device Found!");
    // A name is refused even where the system could resolve it: four numbers are expected.
    QTest::addRow("name") << QStringLiteral("localhost") << 1 << QStringLiteral("Error!!! Check the Ip Address");
    QTest::addRow("leading zero") << QStringLiteral("127.0.0.01") << 1
                                  << QStringLiteral("Error!!! Check the Ip Address");
    QTest::addRow("three parts") << QStringLiteral("127.0.1") << 1 << QStringLiteral("Error!!! Check the Ip Address");
}

// Real ICMP over loopback.
void tst_CliUpdate::ping() {
    QFETCH(QString, address);
    QFETCH(int, status);
    QFETCH(QString, result);
    // The rows with status 1 are refused for the form of the address, so they are run even where
    // no ICMP socket can be opened.
    if (status == 0 && !IcmpEchoClient::socketsAvailable())
        QSKIP("this process may open neither a raw nor a datagram ICMP socket");
    useRealSeams();
    const CliRun run = cli({QStringLiteral("ping"), address});
    QCOMPARE(run.status, status);
    // The result on standard output, a failure on standard error.
    QCOMPARE(status == 0 ? run.out : run.err, result + QLatin1Char('\n'));
    QCOMPARE(status == 0 ? run.err : run.out, QString());
}

// A device that never answers: the update is refused before the updater starts, and the ping check
// says so. The fake device's clock lets the 10 s of the check pass at once.
void tst_CliUpdate::silentDevice() {
    writeParGen("1");
    // No reply is scripted, so the device stays silent.
    const CliRun run =
        cli({QStringLiteral("update"), QStringLiteral("Cfg"), QStringLiteral("--ip"), QStringLiteral("127.0.0.1")});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QStringLiteral("Cfg: Device not found in network\n"));
    QVERIFY(m_fixture->cli.fakeLauncher.calls.isEmpty());
    // Shows that the refusal came from the ping check and not from something before it.
    QVERIFY(!m_fixture->cli.fakeEcho.sent.isEmpty());

    // The ping command reports the same finding in words of its own and without a configuration's
    // name in front.
    const CliRun ping = cli({QStringLiteral("ping"), QStringLiteral("127.0.0.1")});
    QCOMPARE(ping.status, 1);
    QCOMPARE(ping.out, QString());
    QCOMPARE(ping.err, QStringLiteral("Device Not Found!\n"));
}

// The same with the real program and real ICMP, in a network namespace where loopback ignores echo
// requests.
void tst_CliUpdate::silentDeviceOnTheNetwork() {
#ifdef Q_OS_WIN
    QSKIP("network namespaces (unshare) are Linux's");
#endif
    // The test process itself stays in the machine's network; the program started here is the one
    // that sees the silent loopback.
    const std::optional<CliRun> ping =
        runSilent({QStringLiteral("--workspace"), workspace(), QStringLiteral("ping"), QStringLiteral("127.0.0.1")});
    // An empty result means that the namespace could not be set up, which says nothing about the
    // program, so the test is skipped and not failed.
    if (!ping)
        QSKIP("cannot run in a network namespace of its own here (needs root and unshare)");
    QCOMPARE(ping->status, 1);
    QCOMPARE(ping->out, QString());
    QCOMPARE(ping->err, QStringLiteral("Device Not Found!\n"));
}

// The port or address of an update that was started is remembered for the dialogs, in the same file.
void tst_CliUpdate::remembersTheDevice_data() {
    QTest::addColumn<QByteArray>("deviceType");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("file"); // null: none written
    QTest::addRow("serial") << QByteArray("0") << QStringList{QStringLiteral("--port"), Port1}
                            << "<device><serialport>" + Port1.toLatin1() + "</serialport></device>";
#ifndef Q_OS_WIN
    // The port is stored by its bare name, without /dev/, as if ttyUSB1 had been given.
    QTest::addRow("serial, as the device file") << QByteArray("0") << args("--port|/dev/ttyUSB1")
                                                << QByteArray("<device><serialport>ttyUSB1</serialport></device>");
#endif
    QTest::addRow("Ethernet, found") << QByteArray("1") << args("--ip|127.0.0.1")
                                     << QByteArray("<device><ipaddress>127.0.0.1</ipaddress></device>");
    // No reply is scripted for this address, so the update ends before the updater starts and
    // there is nothing to remember.
    QTest::addRow("Ethernet, not found") << QByteArray("1") << args("--ip|127.0.0.2") << QByteArray();
    // Printing starts no update, so the device is not remembered although the status is 0.
    QTest::addRow("only printed") << QByteArray("0")
                                  << QStringList{QStringLiteral("--port"), Port1, QStringLiteral("--print")}
                                  << QByteArray();
}

void tst_CliUpdate::remembersTheDevice() {
    QFETCH(QByteArray, deviceType);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    writeParGen(deviceType.constData());
    // The reply is scripted just for the row whose device is to be found.
    if (arguments.contains(QStringLiteral("127.0.0.1")))
        m_fixture->cli.fakeEcho.script = {FakeEchoClient::reply()};
    const CliRun run = cli(QStringList{QStringLiteral("update"), QStringLiteral("Cfg")} + arguments);
    // Status 1 is expected for the one row that writes no file and does not ask for --print: the
    // device that was not found.
    QCOMPARE(run.status, file.isNull() && !arguments.contains(QStringLiteral("--print")) ? 1 : 0);
    const QString memory = DeviceMemoryFile::path(m_fixture->ws.Project_Dir);
    QCOMPARE(QFileInfo::exists(memory), !file.isNull());
    if (!file.isNull())
        QCOMPARE(TestFiles::read(memory), file);
    // Written whole: nothing else is left in the configuration's folder.
    const QStringList entries = QDir(m_fixture->ws.Project_Dir).entryList(QDir::Files | QDir::Hidden);
    // Hidden files are in the list too, so a temporary file with a dot in front of its name would
    // be counted as well.
    QCOMPARE(entries.filter(QStringLiteral("Device")).size(), file.isNull() ? 0 : 1);
}

// A configuration that cannot keep the file is told so on standard error, and the update goes on.
void tst_CliUpdate::deviceThatCannotBeRememberedStillUpdates() {
    writeParGen("0");
    const QString memory = DeviceMemoryFile::path(m_fixture->ws.Project_Dir);
    // A directory that has the file's name keeps the file from being written, whatever rights the
    // test process has.
    QVERIFY(QDir().mkdir(memory));
    const CliRun run = cli(QStringList{QStringLiteral("update"), QStringLiteral("Cfg"), QStringLiteral("--port"), Port1,
                                       QStringLiteral("--no-verify")});
    QCOMPARE(run.status, 0);
    QCOMPARE(lastLine(run.out), QStringLiteral("Update done: the updater ended with exit code 0"));
    QVERIFY2(run.err.startsWith(QStringLiteral("Cfg: ")) && run.err.contains(shown(memory)), qPrintable(run.err));
    // The trouble with the file takes one line on standard error and leaves the outcome on
    // standard output alone.
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QCOMPARE(m_fixture->cli.fakeLauncher.calls.size(), 1);
}

// A damaged file of the remembered device is not used: the update goes on, the file is written anew,
// and one warning line names it.
void tst_CliUpdate::damagedDeviceFileIsReplacedWithAWarning() {
    writeParGen("0");
    const QString memory = DeviceMemoryFile::path(m_fixture->ws.Project_Dir);
    // The file breaks off after the port, without its closing tags. It holds Port0 while the
    // update uses Port1, so the last check can tell the old content from the new.
    QVERIFY(TestFiles::write(memory, "<device><serialport>" + Port0.toLatin1()));
    const CliRun run = cli(QStringList{QStringLiteral("update"), QStringLiteral("Cfg"), QStringLiteral("--port"), Port1,
                                       QStringLiteral("--no-verify")});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.startsWith(QStringLiteral("warning: \"%1\" is not a valid XML file: ").arg(shown(memory))) &&
                 run.err.endsWith(QStringLiteral("; it is replaced by a file that remembers this update's device\n")),
             qPrintable(run.err));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QCOMPARE(TestFiles::read(memory), "<device><serialport>" + Port1.toLatin1() + "</serialport></device>");
}

void tst_CliUpdate::printsTheSummaryFirst_data() {
    QTest::addColumn<QByteArray>("deviceType");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("summary"); // %1: the checksum of the full bank
    QTest::addRow("Ethernet") << QByteArray("1") << args("--ip|127.0.0.1|--options|FW,PR")
                              << QStringList{
                                     QStringLiteral("Configuration: Cfg"),
                                     QStringLiteral("Device generation: Device from May 2014 (with Dip-Switch)"),
                                     QStringLiteral("Firmware file: sim41830K.sim, 2000 bytes"),
                                     QStringLiteral("Configuration image: bank.bin, 2048 bytes, checksum %1"),
                                     QStringLiteral("Target: 127.0.0.1"),
                                     QStringLiteral("Options: FW, PR")};
#ifdef Q_OS_WIN
    const QStringList serial{QStringLiteral("--port"), PortUsb, QStringLiteral("--options"), QString()};
#else
    // The separator at the end gives --options an empty value, which the summary shows as none.
    const QStringList serial = args("--port|/dev/ttyUSB0|--options|");
#endif
    // The line for the image of 23 bytes has no checksum, unlike the one for 2048 bytes. The
    // target is shown by the port's bare name, even where the device file was given.
    QTest::addRow("serial") << QByteArray("0") << serial
                            << QStringList{QStringLiteral("Configuration: Cfg"),
                                           QStringLiteral("Device generation: Device till April 2014 (with Jumper)"),
                                           QStringLiteral("Firmware file: sim41830.sim, 1000 bytes"),
                                           QStringLiteral("Configuration image: bank.bin, 23 bytes"),
                                           QStringLiteral("Target: ") + PortUsb,
                                           QStringLiteral("Options: none")};
}

// What will be written to which device, on standard output before the updater starts.
void tst_CliUpdate::printsTheSummaryFirst() {
    QFETCH(QByteArray, deviceType);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, summary);
    writeParGen(deviceType.constData());
    // For the ping check of the Ethernet row; the serial row does not need it.
    m_fixture->cli.fakeEcho.script = {FakeEchoClient::reply()};
    const CliRun run =
        cli(QStringList{QStringLiteral("update"), QStringLiteral("Cfg"), QStringLiteral("--no-verify")} + arguments);
    QCOMPARE(run.status, 0);
    // Computed from the file that the run has just written, so the row needs no fixed number.
    const std::optional<quint32> checksum = bankChecksumOf(TestFiles::read(m_fixture->ws.bankFile()));
    // Entry 3, counted from 0, is the line of the image. The optional is read just for a row with
    // %1, so a bank without a checksum does no harm here.
    summary[3] = summary[3].contains(QLatin1String("%1")) ? summary[3].arg(*checksum) : summary[3];
    // The whole output is compared, so nothing may stand between the summary and the outcome or
    // after it.
    QCOMPARE(run.out,
             summary.join(QLatin1Char('\n')) + QStringLiteral("\nUpdate done: the updater ended with exit code 0\n"));
}

void tst_CliUpdate::missingFileStartsNothing_data() {
    QTest::addColumn<QByteArray>("deviceType");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addRow("Ethernet firmware") << QByteArray("1") << args("--ip|127.0.0.1")
                                       << QStringLiteral("MASTER/sim41830K.sim");
    QTest::addRow("serial firmware") << QByteArray("0") << QStringList{QStringLiteral("--port"), Port0}
                                     << QStringLiteral("MASTER/sim41830.sim");
}

// A file the updater's command line names must exist: the update is refused with its name, and
// nothing is started, not even the ping check.
void tst_CliUpdate::missingFileStartsNothing() {
    QFETCH(QByteArray, deviceType);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    writeParGen(deviceType.constData());
    const QString path = workspace() + QLatin1Char('/') + file;
    // init has written this file, so its absence is the one thing that keeps the update from going
    // on.
    QVERIFY(QFile::remove(path));
    // With a reply ready the ping check would find the device, so the refusal cannot be put down
    // to a silent network.
    m_fixture->cli.fakeEcho.script = {FakeEchoClient::reply()};
    const CliRun run = cli(QStringList{QStringLiteral("update"), QStringLiteral("Cfg")} + arguments);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QStringLiteral("Cfg: The update is not started: the file %1 does not exist\n").arg(shown(path)));
    // The summary is still printed, and its line for the firmware says that the file is missing.
    QVERIFY2(run.out.contains(QStringLiteral("Firmware file: %1 is missing\n").arg(QFileInfo(path).fileName())),
             qPrintable(run.out));
    QVERIFY(m_fixture->cli.fakeLauncher.calls.isEmpty());
    QVERIFY(m_fixture->cli.fakeEcho.sent.isEmpty());
    // The log belongs to a started updater, so a refused update leaves none behind.
    QVERIFY(!QFileInfo::exists(m_fixture->ws.updateLogFile()));
}

void tst_CliUpdate::addressInUse_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    // One sentence serves both cases: with the configuration's name in front it is the error, and
    // with "warning:" it goes along with an update that is allowed.
    const QString taken = QStringLiteral("127.0.0.2, the address this configuration gives the gateway, already "
                                         "answers: another device may be using it");
    QTest::addRow("taken") << QStringLiteral("127.0.0.2") << true << false << 1 << QStringLiteral("Cfg: ") + taken;
    QTest::addRow("taken, allowed") << QStringLiteral("127.0.0.2") << true << true << 0
                                    << QStringLiteral("warning: ") + taken;
    QTest::addRow("free") << QStringLiteral("127.0.0.2") << false << false << 0 << QString();
    // The device answers at the address it already has, and this must not be taken for another
    // device.
    QTest::addRow("the device's own address") << QStringLiteral("127.0.0.1") << true << false << 0 << QString();
}

// Before an update that gives the gateway another address, that address is pinged: something that
// answers there stops the update unless --allow-address-in-use is given.
void tst_CliUpdate::addressInUse() {
    QFETCH(QString, configured);
    QFETCH(bool, answers);
    QFETCH(bool, allow);
    QFETCH(int, status);
    QFETCH(QString, err);
    writeParGen("1", configured);
    FakeEchoClient& echo = m_fixture->cli.fakeEcho;
    // The device answers its ping check (two replies); the configured address answers as told.
    echo.script = {FakeEchoClient::reply(), FakeEchoClient::reply(),
                   answers ? FakeEchoClient::reply() : FakeEchoClient::silence()};
    QStringList arguments = args("update|Cfg|--ip|127.0.0.1|--no-verify");
    if (allow)
        arguments.append(QStringLiteral("--allow-address-in-use"));
    const CliRun run = cli(arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.err, err.isEmpty() ? err : err + QLatin1Char('\n'));
    // The device's ping check, then the configured address unless it is the device's.
    QStringList pinged{QStringLiteral("127.0.0.1")};
    // When both addresses are the same, the ping check of the device is the only one expected.
    if (configured != pinged.first())
        pinged.append(configured);
    QCOMPARE(echo.hosts, pinged);
    QCOMPARE(m_fixture->cli.fakeLauncher.calls.size(), status == 0 ? 1 : 0);
}

// The same over real ICMP: on loopback 127.0.0.2 is the device, and 127.0.0.1, where the configuration
// puts the gateway, answers too.
void tst_CliUpdate::addressInUseOnLoopback() {
    if (!IcmpEchoClient::socketsAvailable())
        QSKIP("this process may open neither a raw nor a datagram ICMP socket");
    // The launcher stays the double, so no updater has to be installed and the starts can be
    // counted.
    m_fixture->cli.echoClient = &m_echo;
    m_fixture->cli.clock = &m_clock;
    writeParGen("1", QStringLiteral("127.0.0.1"));
    const CliRun refused = cli(args("update|Cfg|--ip|127.0.0.2|--no-verify"));
    QCOMPARE(refused.status, 1);
    QCOMPARE(refused.err, QStringLiteral("Cfg: 127.0.0.1, the address this configuration gives the gateway, already "
                                         "answers: another device may be using it\n"));
    QVERIFY(m_fixture->cli.fakeLauncher.calls.isEmpty());
    // The same update goes ahead with the option. The one start counted below belongs to this run,
    // since the refused run made none.
    const CliRun allowed = cli(args("update|Cfg|--ip|127.0.0.2|--no-verify|--allow-address-in-use"));
    QCOMPARE(allowed.status, 0);
    QCOMPARE(m_fixture->cli.fakeLauncher.calls.size(), 1);
}

// An address that nothing answers, in a network namespace of its own: the update goes on.
void tst_CliUpdate::unansweredAddressIsFree() {
#ifdef Q_OS_WIN
    QSKIP("network namespaces (unshare) are Linux's");
#endif
    writeParGen("1", QStringLiteral("10.99.0.2"));
    QVERIFY(!installFakeUpdater(workspace(), QStringLiteral("TCP_41830_Update")).isEmpty());
    const FakeUpdaterRun updater{m_fixture->dir.filePath(QStringLiteral("record.txt"))};
    updater.arm(0, 0);
    QElapsedTimer timer;
    timer.start();
    const std::optional<CliRun> run = runInNamespace(
        UnansweredNet, {QStringLiteral("--workspace"), workspace(), QStringLiteral("update"), QStringLiteral("Cfg"),
                        QStringLiteral("--ip"), QStringLiteral("127.0.0.1"), QStringLiteral("--no-verify")});
    if (!run)
        QSKIP("cannot run in a network namespace of its own here (needs root and unshare)");
    QCOMPARE(run->err, QString());
    QCOMPARE(run->status, 0);
    QCOMPARE(lastLine(run->out), QStringLiteral("Update done: the updater ended with exit code 0"));
    // Three unanswered attempts of 400 ms, besides the ping check of the device.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

void tst_CliUpdate::gatewayCheckAfterTheUpdate_data() {
    QTest::addColumn<QByteArray>("deviceType");
    QTest::addColumn<QString>("gateway"); // answers, exception, refused, no ping
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // the updater's
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line"); // the last line printed
    const QString done = QStringLiteral("Update done: the updater ended with exit code 0");
    // The times of 1 ms here and 1.0 ms in the rows come from the doubles and not from a
    // measurement, so the whole line can be compared.
    const QString pinged = QStringLiteral("Gateway check at 127.0.0.1, port 502: ping answered in 1 ms. ");
    QTest::addRow("answers") << QByteArray("1") << QStringLiteral("answers") << args("--ip|127.0.0.1") << 0 << 0
                             << pinged + QStringLiteral("The gateway answered in 1.0 ms");
    // The check follows a serial update too: it goes to the address in the configuration and not
    // to the port used for the update.
    QTest::addRow("answers, serial update")
        << QByteArray("0") << QStringLiteral("answers") << QStringList{QStringLiteral("--port"), Port0} << 0 << 0
        << pinged + QStringLiteral("The gateway answered in 1.0 ms");
    // An exception counts as an answer, because something at that address has understood the
    // request and replied to it.
    QTest::addRow("Modbus exception") << QByteArray("1") << QStringLiteral("exception") << args("--ip|127.0.0.1") << 0
                                      << 0
                                      << pinged + QStringLiteral("The gateway answered with Modbus exception 2 "
                                                                 "(Illegal data address) in 1.0 ms");
    QTest::addRow("Modbus refused") << QByteArray("1") << QStringLiteral("refused") << args("--ip|127.0.0.1") << 0 << 0
                                    << pinged + QStringLiteral("The gateway refused the connection (1.0 ms)");
    // Without an answer to the ping the Modbus port is not tried, so the line ends there and names
    // no port.
    QTest::addRow("no ping") << QByteArray("0") << QStringLiteral("no ping")
                             << QStringList{QStringLiteral("--port"), Port0} << 0 << 0
                             << QStringLiteral("Gateway check at 127.0.0.1: no answer to a ping within 30 s");
    QTest::addRow("--no-verify") << QByteArray("1") << QStringLiteral("answers") << args("--ip|127.0.0.1|--no-verify")
                                 << 0 << 0 << done;
    // The first number is the updater's exit code and the second the command's status. A failed
    // update is not followed by a check, so the outcome stays the last line.
    QTest::addRow("updater failed") << QByteArray("1") << QStringLiteral("answers") << args("--ip|127.0.0.1") << 2 << 1
                                    << QStringLiteral("Update failed: the updater ended with exit code 2");
}

// After an updater that ended with exit code 0, one line says whether the gateway answers at the
// configuration's address and Modbus TCP port; it never changes the status.
void tst_CliUpdate::gatewayCheckAfterTheUpdate() {
    QFETCH(QByteArray, deviceType);
    QFETCH(QString, gateway);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, status);
    QFETCH(QString, line);
    writeParGen(deviceType.constData());
    CliRunner& runner = m_fixture->cli;
    runner.fakeLauncher.result.exitCode = exitCode;
    // The device's ping check takes two replies; the gateway check's pings come after them.
    const bool ethernet = deviceType == "1";
    runner.fakeEcho.script = {FakeEchoClient::reply(), FakeEchoClient::reply()};
    if (!ethernet)
        runner.fakeEcho.script.clear();
    // By now the script holds two replies for an Ethernet update and none for a serial one, so
    // this entry is the one that the gateway check gets.
    runner.fakeEcho.script.append(gateway == QLatin1String("no ping") ? FakeEchoClient::silence()
                                                                      : FakeEchoClient::reply());
    if (gateway == QLatin1String("exception"))
        runner.fakeModbus.outcome = ModbusOutcome::exception(2);
    if (gateway == QLatin1String("refused")) {
        // Each refusal takes a second of the device's clock, so that the check's time runs out.
        runner.fakeModbus.respond = [&runner](const ModbusRequest&) {
            // At 1000 ms for each refusal, the limit of 2000 ms set below is used up after two of
            // them.
            runner.fakeClock.now += 1000;
            return ModbusOutcome::failed(ModbusOutcome::Kind::Refused);
        };
        runner.gatewayCheckLimitMs = 2000;
    }
    const CliRun run = cli(QStringList{QStringLiteral("update"), QStringLiteral("Cfg")} + arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, status);
    QCOMPARE(lastLine(run.out), line);
    const bool checked = line.startsWith(QLatin1String("Gateway check"));
    // Requests are expected exactly when the check ran and its ping was answered.
    QCOMPARE(runner.fakeModbus.sent.isEmpty(), !checked || gateway == QLatin1String("no ping"));
    for (const FakeModbusClient::Sent& sent : std::as_const(runner.fakeModbus.sent)) {
        QCOMPARE(sent.target.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(sent.target.port, quint16(502));
        // The request is a read, so the check leaves the values in the device as they are.
        QCOMPARE(sent.request, ModbusRequest::read(ModbusTable::HoldingRegisters, 0, 1));
    }
}

void tst_CliUpdate::gatewayCheckOnLoopback_data() {
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("modbus"); // how the Modbus part of the line starts
    QTest::addRow("Modbus TCP server") << QStringLiteral("server") << QStringLiteral("The gateway answered in ");
    QTest::addRow("closed port") << QStringLiteral("closed") << QStringLiteral("The gateway refused the connection (");
    QTest::addRow("accepts, never answers")
        << QStringLiteral("silent") << QStringLiteral("Connected, but no answer came within ");
}

// The check with real ICMP and a real Modbus TCP client against a server of this test on loopback, a
// closed port and a server that never answers: each ends with its line within the check's time.
void tst_CliUpdate::gatewayCheckOnLoopback() {
    QFETCH(QString, peer);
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
        // Nothing reads from a connection to this server, so a client gets connected and then
        // waits in vain.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        port = silent.serverPort();
    } else {
        port = closedPort();
    }
    // The system picks the port anew for each run, so it goes into the configuration once the peer
    // is known.
    writeParGen("1", QStringLiteral("127.0.0.1"), port);
    useRealSeams();
    // This has to come after useRealSeams, which sets the real launcher: no updater is installed
    // here, and the double reports the end that leads to the check.
    m_fixture->cli.launcher = &m_fixture->cli.fakeLauncher;
    m_fixture->cli.modbus = &m_modbus;
    // Keeps the wait short for the peers that never give an answer, the closed port and the silent
    // server.
    m_fixture->cli.gatewayCheckLimitMs = 1500;
    QElapsedTimer timer;
    timer.start();
    const CliRun run = cli(args("update|Cfg|--ip|127.0.0.1"));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    const QString line = lastLine(run.out);
    // The measured times are left open: the line is compared up to the ping time and again from
    // the Modbus part on.
    QVERIFY2(line.startsWith(QStringLiteral("Gateway check at 127.0.0.1, port %1: ping answered in ").arg(port)) &&
                 line.contains(QStringLiteral(" ms. ") + modbus),
             qPrintable(line));
    // The device's ping check, the run, and the gateway check within its time.
    QVERIFY2(timer.elapsed() < 1500 + 2000, qPrintable(QString::number(timer.elapsed())));
}

// An address that does not answer, in a network namespace of the test's own (10.99.0.0/24 routed into
// loopback, where nothing owns it): the address check finds it free, the real updater runs, and the
// check after it says that no ping was answered. The test runs this case of itself there.
void tst_CliUpdate::gatewayCheckOfAnUnansweredAddress() {
#ifdef Q_OS_WIN
    QSKIP("network namespaces (unshare) are Linux's");
#endif
    if (!qEnvironmentVariableIsSet(InNamespace)) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The mark tells the started copy of this test to go on with the case itself instead of
        // starting one more copy.
        environment.insert(QLatin1String(InNamespace), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.start(
            QStringLiteral("unshare"),
            {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("%1 || exit 99; exec \"$0\" gatewayCheckOfAnUnansweredAddress").arg(UnansweredNet),
             QCoreApplication::applicationFilePath()});
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() == 99 || process.readAllStandardError().startsWith("unshare:"))
            QSKIP("cannot run in a network namespace of its own here (needs root and unshare)");
        const QByteArray out = process.readAllStandardOutput();
        QVERIFY2(process.exitCode() == 0, out.constData());
        return;
    }
    writeParGen("1", QStringLiteral("10.99.0.2"));
    QVERIFY(!installFakeUpdater(workspace(), QStringLiteral("TCP_41830_Update")).isEmpty());
    const FakeUpdaterRun updater{m_fixture->dir.filePath(QStringLiteral("record.txt"))};
    updater.arm(0, 0);
    useRealSeams();
    m_fixture->cli.modbus = &m_modbus;
    // The line below gives the limit in whole seconds, rounded up: 1200 ms become 2 s.
    m_fixture->cli.gatewayCheckLimitMs = 1200;
    QElapsedTimer timer;
    timer.start();
    const CliRun run = cli(args("update|Cfg|--ip|127.0.0.1"));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The order matters as well as the words: the update's outcome is reported first and the
    // gateway check after it.
    QCOMPARE(lines.mid(lines.size() - 2),
             QStringList({QStringLiteral("Update done: the updater ended with exit code 0"),
                          QStringLiteral("Gateway check at 10.99.0.2: no answer to a ping within 2 s")}));
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
}

QTEST_GUILESS_MAIN(tst_CliUpdate)
#include "tst_CliUpdate.moc"
