#include "ParGenFixture.h"
#include "TestFiles.h"
#include "UpdaterProcess.h"
#include "app/Workspace.h"
#include "update/EchoClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

QStringList savedValues(const char* deviceType) {
    QStringList values{QStringLiteral("Device_Type=") + QLatin1String(deviceType)};
    values << QStringLiteral("Eth_IP1=192") << QStringLiteral("Eth_IP2=168") << QStringLiteral("Eth_IP3=0")
           << QStringLiteral("Eth_IP4=5") << QStringLiteral("Eth_SM1=255") << QStringLiteral("Eth_SM2=255")
           << QStringLiteral("Eth_SM3=255") << QStringLiteral("Eth_SM4=0") << QStringLiteral("Eth_GAT1=192")
           << QStringLiteral("Eth_GAT2=168") << QStringLiteral("Eth_GAT3=0") << QStringLiteral("Eth_GAT4=1")
           << QStringLiteral("Eth_En_Gateway=0") << QStringLiteral("Eth_PORT=502") << QStringLiteral("Eth_PROTO=0")
           << QStringLiteral("Profi_ID=1") << QStringLiteral("Profi_Baud=10") << QStringLiteral("Profi_NB_IN=244")
           << QStringLiteral("Profi_NB_OUT=244");
    return values;
}

// Runs the CLI in its own network namespace with loopback up and echo requests ignored: a device
// that stays silent. Nothing when this process may not create one.
std::optional<Run> runSilent(const QStringList& cliArguments) {
    QStringList quoted;
    for (const QString& argument : cliArguments)
        quoted.append(QLatin1Char('\'') + argument + QLatin1Char('\''));
    const QString script = QStringLiteral("ip link set lo up && sysctl -qw net.ipv4.icmp_echo_ignore_all=1 || exit 99; "
                                          "exec '%1' %2")
                               .arg(QStringLiteral(FABRICATOR_CLI), quoted.join(QLatin1Char(' ')));
    QProcess process;
    process.start(QStringLiteral("unshare"),
                  {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"), script});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() == 99)
        return std::nullopt;
    const QString err = QString::fromUtf8(process.readAllStandardError());
    if (err.startsWith(QLatin1String("unshare:")))
        return std::nullopt;
    return Run{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()), err};
}

// Arguments written as one text, separated by "|".
QStringList args(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}

} // namespace

class tst_CliUpdate : public QObject {
    Q_OBJECT
private slots:
    void init();
    void printsTheLine_data();
    void printsTheLine();
    void wrongUse_data();
    void wrongUse();
    void refusals_data();
    void refusals();
    void updatesOverEthernet();
    void pipeEndsWithTheCommand();
    void missingUpdaterNamesItsPath();
    void ping_data();
    void ping();
    void silentDevice();

private:
    Run cli(const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    void writeParGen(const char* deviceType) {
        QVERIFY(TestFiles::write(m_ws.File_ParGen, ParGenFixture::document(savedValues(deviceType))));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    Workspace m_ws;
};

void tst_CliUpdate::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = Workspace();
    ParGenFixture::openConfiguration(m_ws, *m_dir);
}

Run tst_CliUpdate::cli(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(FABRICATOR_CLI),
                  QStringList{QStringLiteral("--workspace"), m_dir->path()} + arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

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
        << QStringList{QStringLiteral("--port"), QStringLiteral("ttyUSB0"), QStringLiteral("--options"),
                       QStringLiteral("PW")}
        << QStringLiteral("Ser_41830_Update")
        << QStringLiteral("/dev/ttyUSB0 NO NO PW NO \"%1/MASTER/sim41830.sim\" \"%1/PROJECTS/Cfg/bin/\"") << 23;
    QTest::addRow("serial, empty list selects none")
        << QByteArray("0")
        << QStringList{QStringLiteral("--options"), QString(), QStringLiteral("--port"), QStringLiteral("ttyS1")}
        << QStringLiteral("Ser_41830_Update")
        << QStringLiteral("/dev/ttyS1 NO NO NO NO \"%1/MASTER/sim41830.sim\" \"%1/PROJECTS/Cfg/bin/\"") << 23;
    QTest::addRow("serial port given as its device file")
        << QByteArray("0") << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/ttyS0")}
        << QStringLiteral("Ser_41830_Update")
        << QStringLiteral("/dev/ttyS0 FW FR PW PR \"%1/MASTER/sim41830.sim\" \"%1/PROJECTS/Cfg/bin/\"") << 23;
}

void tst_CliUpdate::printsTheLine() {
    QFETCH(QByteArray, deviceType);
    QFETCH(QStringList, arguments);
    QFETCH(QString, program);
    QFETCH(QString, line);
    QFETCH(int, bankLength);
    writeParGen(deviceType.constData());
    const Run run = cli(QStringList{QStringLiteral("update"), QStringLiteral("Cfg")} + arguments +
                        QStringList{QStringLiteral("--print")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, m_dir->path() + QLatin1Char('/') + program + QLatin1Char('\n') + line.arg(m_dir->path()) +
                          QLatin1Char('\n'));
    QCOMPARE(TestFiles::read(m_ws.bankFile()).size(), bankLength);
}

void tst_CliUpdate::wrongUse_data() {
    QTest::addColumn<QByteArray>("deviceType");
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("port for an Ethernet device") << QByteArray("1") << args("--port|ttyS0");
    QTest::addRow("address for a serial device") << QByteArray("0") << args("--ip|127.0.0.1");
    QTest::addRow("both") << QByteArray("1") << args("--ip|127.0.0.1|--port|ttyS0");
    QTest::addRow("neither") << QByteArray("1") << QStringList();
    QTest::addRow("unknown option word") << QByteArray("1") << args("--ip|127.0.0.1|--options|FW,XX");
    QTest::addRow("unknown option") << QByteArray("1") << args("--ip|127.0.0.1|--fast");
    QTest::addRow("missing value") << QByteArray("1") << args("--ip");
}

void tst_CliUpdate::wrongUse() {
    QFETCH(QByteArray, deviceType);
    QFETCH(QStringList, arguments);
    writeParGen(deviceType.constData());
    const Run run = cli(QStringList{QStringLiteral("update"), QStringLiteral("Cfg")} + arguments +
                        QStringList{QStringLiteral("--print")});
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
}

void tst_CliUpdate::refusals_data() {
    QTest::addColumn<QByteArray>("deviceType");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addRow("address with a leading zero")
        << QByteArray("1") << args("Cfg|--ip|127.0.0.01") << QStringLiteral("Error!!! Check the Ip Address");
    QTest::addRow("address with a blank")
        << QByteArray("1") << args("Cfg|--ip|127.0.0.1 NO") << QStringLiteral("Error!!! Check the Ip Address");
    QTest::addRow("port that is a path") << QByteArray("0") << args("Cfg|--port|../sda")
                                         << QStringLiteral("Error! Select the COM port to use for the Update");
    QTest::addRow("port below /dev") << QByteArray("0") << args("Cfg|--port|/dev/../sda")
                                     << QStringLiteral("Error! Select the COM port to use for the Update");
    QTest::addRow("no such configuration") << QByteArray("0") << args("Other|--port|ttyS0") << QString();
}

void tst_CliUpdate::refusals() {
    QFETCH(QByteArray, deviceType);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    writeParGen(deviceType.constData());
    const Run run = cli(QStringList{QStringLiteral("update")} + arguments + QStringList{QStringLiteral("--print")});
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(run.err, arguments.first() + QStringLiteral(": ") + message + QLatin1Char('\n'));
    // A refused call changes nothing.
    QVERIFY(!QFileInfo::exists(m_ws.bankFile()));
}

void tst_CliUpdate::updatesOverEthernet() {
    if (!IcmpEchoClient::socketsAvailable())
        QSKIP("this process may open neither a raw nor a datagram ICMP socket");
    writeParGen("1");
    QVERIFY(!installFakeUpdater(m_dir->path(), QStringLiteral("TCP_41830_Update")).isEmpty());
    FakeUpdaterRun updater{m_dir->filePath(QStringLiteral("record.txt"))};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FAKE_UPDATER_RECORD"), updater.recordFile);
    environment.insert(QStringLiteral("FAKE_UPDATER_SLEEP_MS"), QStringLiteral("0"));
    environment.insert(QStringLiteral("FAKE_UPDATER_EXIT"), QStringLiteral("0"));
    const Run run = cli({QStringLiteral("update"), QStringLiteral("Cfg"), QStringLiteral("--ip"),
                         QStringLiteral("127.0.0.1"), QStringLiteral("--options"), QStringLiteral("PW,PR")},
                        environment);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Updater finished, exit code 0\n"));
    QCOMPARE(updater.arguments(),
             QStringList({QStringLiteral("127.0.0.1"), QStringLiteral("2007"), QStringLiteral("NO"),
                          QStringLiteral("NO"), QStringLiteral("PW"), QStringLiteral("PR"),
                          m_dir->path() + QStringLiteral("/MASTER/sim41830K.sim"),
                          m_dir->path() + QStringLiteral("/PROJECTS/Cfg/bin/bank.bin")}));
    QCOMPARE(TestFiles::read(m_ws.bankFile()).size(), 2048);
}

// The updater's output goes to the configuration's log, so a pipe from the command line ends when
// the command does, even while something the updater left behind still runs.
void tst_CliUpdate::pipeEndsWithTheCommand() {
    writeParGen("0");
    QVERIFY(!installFakeUpdater(m_dir->path(), QStringLiteral("Ser_41830_Update")).isEmpty());
    FakeUpdaterRun updater{m_dir->filePath(QStringLiteral("record.txt"))};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FAKE_UPDATER_RECORD"), updater.recordFile);
    environment.insert(QStringLiteral("FAKE_UPDATER_SLEEP_MS"), QStringLiteral("0"));
    environment.insert(QStringLiteral("FAKE_UPDATER_EXIT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("FAKE_UPDATER_LINGER_MS"), QStringLiteral("30000"));
    QProcess shell;
    shell.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("'%1' --workspace '%2' update Cfg --port ttyS0 | cat")
                                                                  .arg(QStringLiteral(FABRICATOR_CLI), m_dir->path())});
    const bool ended = shell.waitForFinished(20000);
    const pid_t lingering = pid_t(updater.value("linger"));
    if (lingering > 0)
        ::kill(lingering, SIGKILL);
    QVERIFY(lingering > 0);
    QVERIFY2(ended && timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), QStringLiteral("Updater finished, exit code 0\n"));

    const QStringList log = QString::fromUtf8(TestFiles::read(m_ws.updateLogFile())).split(QLatin1Char('\n'));
    QCOMPARE(log.size(), 5);
    QVERIFY2(log.at(0).endsWith(QStringLiteral("/Ser_41830_Update /dev/ttyS0 FW FR PW PR \"%1/MASTER/sim41830.sim\" "
                                               "\"%1/PROJECTS/Cfg/bin/\"")
                                    .arg(m_dir->path())),
             qPrintable(log.at(0)));
    QCOMPARE(log.mid(1), QStringList({QStringLiteral("fake updater: 7 arguments"),
                                      QStringLiteral("fake updater: exit code 0"),
                                      QStringLiteral("==== Updater finished, exit code 0"), QString()}));
}

void tst_CliUpdate::missingUpdaterNamesItsPath() {
    writeParGen("0");
    const Run run =
        cli({QStringLiteral("update"), QStringLiteral("Cfg"), QStringLiteral("--port"), QStringLiteral("ttyS0")});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains(m_dir->path() + QStringLiteral("/Ser_41830_Update")), qPrintable(run.err));
}

void tst_CliUpdate::ping_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("result");
    QTest::addRow("loopback") << QStringLiteral("127.0.0.1") << 0 << QStringLiteral("Device Found!");
    QTest::addRow("name") << QStringLiteral("localhost") << 1 << QStringLiteral("Error!!! Check the Ip Address");
    QTest::addRow("leading zero") << QStringLiteral("127.0.0.01") << 1
                                  << QStringLiteral("Error!!! Check the Ip Address");
    QTest::addRow("three parts") << QStringLiteral("127.0.1") << 1 << QStringLiteral("Error!!! Check the Ip Address");
}

void tst_CliUpdate::ping() {
    QFETCH(QString, address);
    QFETCH(int, status);
    QFETCH(QString, result);
    if (status == 0 && !IcmpEchoClient::socketsAvailable())
        QSKIP("this process may open neither a raw nor a datagram ICMP socket");
    const Run run = cli({QStringLiteral("ping"), address});
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, result + QLatin1Char('\n'));
}

void tst_CliUpdate::silentDevice() {
    writeParGen("1");
    QVERIFY(!installFakeUpdater(m_dir->path(), QStringLiteral("TCP_41830_Update")).isEmpty());
    const QString record = m_dir->filePath(QStringLiteral("record.txt"));
    qputenv("FAKE_UPDATER_RECORD", QFile::encodeName(record));
    const std::optional<Run> run =
        runSilent({QStringLiteral("--workspace"), m_dir->path(), QStringLiteral("update"), QStringLiteral("Cfg"),
                   QStringLiteral("--ip"), QStringLiteral("127.0.0.1")});
    if (!run)
        QSKIP("cannot run in a network namespace of its own here (needs root and unshare)");
    QCOMPARE(run->status, 1);
    QCOMPARE(run->err, QStringLiteral("Cfg: Device not found in network\n"));
    QVERIFY(!QFile::exists(record)); // the updater never started

    const std::optional<Run> ping =
        runSilent({QStringLiteral("--workspace"), m_dir->path(), QStringLiteral("ping"), QStringLiteral("127.0.0.1")});
    QVERIFY(ping);
    QCOMPARE(ping->status, 1);
    QCOMPARE(ping->out, QStringLiteral("Device Not Found!\n"));
}

QTEST_GUILESS_MAIN(tst_CliUpdate)
#include "tst_CliUpdate.moc"
