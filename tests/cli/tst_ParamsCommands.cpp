/*
 * Drives the show, set and check commands through CliRunner and compares exit status, output and
 * error text with expected wording. init() gives each test a temporary workspace holding
 * configuration Alpha without a ParGen.xml, so a test that needs one writes it directly or through
 * set. Expected files are built from General_Parameters and parGenDocument() and compared byte for
 * byte, which also shows that a refused or failed set leaves the earlier file alone. Status 1
 * stands for a refused configuration or value, 2 for wrong usage and 3 for a file that cannot be
 * parsed or saved.
 */
#include "lang/ULanguage.h"
#include "params/GeneralParameters.h"
#include "workspace/Workspace.h"

#include "CliRunner.h"
#include "SaveFailure.h"
#include "TestFiles.h"
#include "cli/CommandHelp.h"
#include "cli/Commands.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The built-in texts, in which a refused assignment would be told.
const Workspace& englishTexts() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and the texts are loaded once.
    static const Workspace ws = [] {
        Workspace texts;
        Load_Default_Texts(texts);
        return texts;
    }();
    return ws;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// init() comes before every such run, so rows never see each other's files.
class TestParamsCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void showPrintsDefaultsInFileOrder();
    void showPrintsWhatTheDialogLoads();
    void showRefusesWhatIsNoConfiguration_data();
    void showRefusesWhatIsNoConfiguration();
    void showReportsAnUnparsableFile();
    void setWritesWhenEveryRulePasses();
    void setKeepsTheOtherValues();
    void setRefusesAFailedRule_data();
    void setRefusesAFailedRule();
    void setUsageErrors_data();
    void setUsageErrors();
    void setReportsAFailedSave();
    void setWarnsAndStillSaves_data();
    void setWarnsAndStillSaves();
    void checkPrintsTheWarnings_data();
    void checkPrintsTheWarnings();
    void checkRefusesWithoutParameters();

private:
    CliRun run(const QStringList& arguments) { return m_cli->run(arguments); }
    // Gives the path only; the file exists once a test or a successful set has written it. It
    // needs m_dir, so it is not usable before init().
    QString parGen() const { return m_dir->filePath(QStringLiteral("PROJECTS/Alpha/ParGen.xml")); }
    // Replaced by each init(); destroying the old QTemporaryDir deletes the previous run's
    // directory with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CliRunner> m_cli;
};

namespace {

// Tests derive their expectations by replacing a whole "Element=value" text in here.
// QString::replace changes every occurrence, so such a text must occur once: "Eth_IP1=192" does,
// while "=192" would also hit Eth_GAT1.
const QString DefaultLines = QStringLiteral("Device_Type=0\nEth_IP1=192\nEth_IP2=168\nEth_IP3=0\nEth_IP4=5\n"
                                            "Eth_SM1=255\nEth_SM2=255\nEth_SM3=255\nEth_SM4=0\n"
                                            "Eth_GAT1=192\nEth_GAT2=168\nEth_GAT3=0\nEth_GAT4=1\n"
                                            "Eth_En_Gateway=0\nEth_PORT=10001\nEth_PROTO=0\nProfi_ID=1\n"
                                            "Profi_Baud=10\nProfi_NB_IN=244\nProfi_NB_OUT=244\n");

// Takes literals only; tests whose arguments come as QString or QStringList build the list
// themselves.
QStringList args(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* item : list)
        result.append(QString::fromUtf8(item));
    return result;
}

} // namespace

void TestParamsCommands::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The directories alone make Alpha a configuration. ParGen.xml is left out on purpose: tests
    // check that show, check and wrong usage do not create it.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("PROJECTS/Alpha/bin")));
    m_cli = std::make_unique<CliRunner>(m_dir->path());
}

void TestParamsCommands::showPrintsDefaultsInFileOrder() {
    const CliRun result = run(args({"show", "Alpha"}));
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, DefaultLines);
    QVERIFY(!QFile::exists(parGen()));
}

void TestParamsCommands::showPrintsWhatTheDialogLoads() {
    // Each element probes one loading rule: the empty octet stays empty, index 7 becomes -1, the
    // space before 502 is kept. The gateway word "true" and baud rate 3 load as 0 and 10, which
    // equal the defaults, so they need no replacement below.
    QVERIFY(TestFiles::write(parGen(), "<GeneralParameter><Eth_IP1></Eth_IP1><Device_Type>7</Device_Type>"
                                       "<Eth_PORT> 502</Eth_PORT><Eth_En_Gateway>true</Eth_En_Gateway>"
                                       "<Profi_Baud>3</Profi_Baud></GeneralParameter>"));
    const CliRun result = run(args({"show", "Alpha"}));
    QCOMPARE(result.status, 0);
    QString expected = DefaultLines;
    expected.replace(QStringLiteral("Device_Type=0"), QStringLiteral("Device_Type=-1"));
    expected.replace(QStringLiteral("Eth_IP1=192"), QStringLiteral("Eth_IP1="));
    expected.replace(QStringLiteral("Eth_PORT=10001"), QStringLiteral("Eth_PORT= 502"));
    QCOMPARE(result.out, expected);
}

void TestParamsCommands::showRefusesWhatIsNoConfiguration_data() {
    QTest::addColumn<QString>("name");
    QTest::addRow("missing") << "Beta";
    QTest::addRow("parent") << "..";
    QTest::addRow("outside") << "../outside";
    // Names a directory that init() did create, so existing below PROJECTS is not enough to be
    // accepted.
    QTest::addRow("nested") << "Alpha/bin";
    QTest::addRow("empty") << "";
}

void TestParamsCommands::showRefusesWhatIsNoConfiguration() {
    QFETCH(QString, name);
    // Seen from PROJECTS, "../outside" is this directory. It must exist, or the row would be
    // refused merely for being missing.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("outside")));
    const CliRun result = run({QStringLiteral("show"), name});
    QCOMPARE(result.status, 1);
    // The refusal names the configuration, when a name was given.
    QCOMPARE(result.err,
             (name.isEmpty() ? QString() : name + QStringLiteral(": ")) + QStringLiteral("Error! Project not Valid\n"));
    QCOMPARE(result.out, QString());
}

void TestParamsCommands::showReportsAnUnparsableFile() {
    // Eth_IP1 is never closed, so the XML is not well-formed. That is a file error, status 3, and
    // no partial values may be printed.
    QVERIFY(TestFiles::write(parGen(), "<GeneralParameter><Eth_IP1>1</GeneralParameter>"));
    const CliRun result = run(args({"show", "Alpha"}));
    QCOMPARE(result.status, 3);
    QVERIFY2(result.err.contains(QLatin1String("ParGen.xml")), qPrintable(result.err));
    QCOMPARE(result.out, QString());
}

void TestParamsCommands::setWritesWhenEveryRulePasses() {
    // "$0A" is hexadecimal for 10 and must reach the file as typed, not converted. Profi_Baud=10
    // is accepted because it repeats the only value allowed.
    const CliRun result = run(args({"set", "Alpha", "Eth_IP1=$0A", "Device_Type=1", "Eth_En_Gateway=1", "Eth_GAT4=254",
                                    "Eth_PROTO=1", "Profi_NB_OUT=0", "Profi_Baud=10"}));
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QString());
    // 10.168.0.5/24 cannot reach 192.168.0.254 directly; saved all the same.
    QCOMPARE(result.err, QStringLiteral("warning: Gateway outside the IP address's subnet\n"));

    // Starts from the defaults, so the comparison also proves that elements not assigned were
    // written with their default values.
    General_Parameters expected;
    expected.Eth_IP1 = QStringLiteral("$0A");
    expected.Device_Type = 1;
    expected.Eth_En_Gateway = true;
    expected.Eth_GAT4 = QStringLiteral("254");
    expected.Eth_PROTO = 1;
    expected.Profi_NB_OUT = QStringLiteral("0");
    QCOMPARE(TestFiles::read(parGen()), parGenDocument(expected));
}

void TestParamsCommands::setKeepsTheOtherValues() {
    // "abc" passes as a gateway octet only because the gateway is disabled here; with
    // Eth_En_Gateway=1 such a value is refused.
    QCOMPARE(run(args({"set", "Alpha", "Eth_GAT1=abc", "Profi_ID=7"})).status, 0);
    // Must start from the saved file: starting from the defaults would put Profi_ID back to 1 and
    // Eth_GAT1 back to 192.
    QCOMPARE(run(args({"set", "Alpha", "Eth_PORT=502"})).status, 0);
    const CliRun result = run(args({"show", "Alpha"}));
    QString expected = DefaultLines;
    expected.replace(QStringLiteral("Eth_GAT1=192"), QStringLiteral("Eth_GAT1=abc"));
    expected.replace(QStringLiteral("Profi_ID=1"), QStringLiteral("Profi_ID=7"));
    expected.replace(QStringLiteral("Eth_PORT=10001"), QStringLiteral("Eth_PORT=502"));
    QCOMPARE(result.out, expected);
}

void TestParamsCommands::setRefusesAFailedRule_data() {
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QString>("message");
    // Two values are assigned but a single message is expected, the one about the octet.
    QTest::addRow("first octet") << args({"Eth_IP1=256", "Profi_ID=0"})
                                 << "Error Ethernet!! IP Address 1 must be between 0 and 255";
    QTest::addRow("gateway enabled") << args({"Eth_En_Gateway=1", "Eth_GAT2=abc"})
                                     << "Error Ethernet!! GATEWAY IP 2 must be between 0 and 255";
    // 10000 lies inside the range and is excluded by itself.
    QTest::addRow("port") << args({"Eth_PORT=10000"})
                          << "Error Ethernet!! PORT must be between 0 and 65535 and different to 10000";
    // One above the upper limit of 244.
    QTest::addRow("bytes out") << args({"Profi_NB_OUT=245"})
                               << "Error PROFIBUS Slave!! Number Byte OUT must be between 0 and 244";
}

void TestParamsCommands::setRefusesAFailedRule() {
    QFETCH(QStringList, assignments);
    QFETCH(QString, message);
    // Saves a value other than the default first, so that a refused set has a file it could spoil.
    QCOMPARE(run(args({"set", "Alpha", "Profi_ID=9"})).status, 0);
    const QByteArray before = TestFiles::read(parGen());

    const CliRun result = run(QStringList{QStringLiteral("set"), QStringLiteral("Alpha")} + assignments);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err, QStringLiteral("Alpha: ") + message + QLatin1Char('\n'));
    QCOMPARE(TestFiles::read(parGen()), before);
}

void TestParamsCommands::setUsageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    // The first assignment is valid. No file may appear afterwards, so set must not save the good
    // part of a bad command line.
    QTest::addRow("unknown element") << args({"set", "Alpha", "Eth_IP1=1", "Eth_IP5=1"}) << "unknown element Eth_IP5";
    QTest::addRow("not an assignment") << args({"set", "Alpha", "Eth_IP1"}) << "Eth_IP1 is not Element=value";
    // The equals sign is there but nothing stands before it, which counts as a malformed
    // assignment and not as an unknown element.
    QTest::addRow("no element name") << args({"set", "Alpha", "=1"}) << "=1 is not Element=value";
    QTest::addRow("device by name") << args({"set", "Alpha", "Device_Type=Jumper"})
                                    << "Device_Type takes the index of an entry: 0 or 1";
    QTest::addRow("gateway as word") << args({"set", "Alpha", "Eth_En_Gateway=yes"}) << "Eth_En_Gateway takes 1 or 0";
    // Stricter than loading: a file with another baud rate is read as 10, while the same value on
    // the command line is an error.
    QTest::addRow("baud rate") << args({"set", "Alpha", "Profi_Baud=9"})
                               << "Profi_Baud is always 10 (automatic detection)";
    QTest::addRow("no name") << args({"set"}) << "set needs NAME";
    QTest::addRow("show without name") << args({"show"}) << "show needs NAME";
    QTest::addRow("show with two names") << args({"show", "Alpha", "Beta"})
                                         << "show takes no further argument: \"Beta\"";
    QTest::addRow("check without name") << args({"check"}) << "check needs NAME";
    QTest::addRow("check with two names")
        << args({"check", "Alpha", "Beta"}) << "check takes no further argument: \"Beta\"";
    QTest::addRow("check with an option") << args({"check", "--all"}) << "unknown option --all";
}

void TestParamsCommands::setUsageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    const CliRun result = run(arguments);
    QCOMPARE(result.status, 2);
    // One line: the problem, then the command's usage.
    const QString command = arguments.first();
    // The usage text comes from the command's own entry, so rewording it does not break this test.
    // first() needs a non-empty list, hence every row must begin with an existing command name.
    QCOMPARE(result.err, problem + QStringLiteral(". Usage: fabricator-cli ") +
                             usageLine(*commandsNamed(command).first()) + QLatin1Char('\n'));
    QVERIFY(!QFile::exists(parGen()));
}

void TestParamsCommands::setReportsAFailedSave() {
    QCOMPARE(run(args({"set", "Alpha", "Profi_ID=9"})).status, 0);
    const QByteArray before = TestFiles::read(parGen());
    CliRun result;
    {
        // The block limits the failure to this one run; result is declared outside so that it can
        // be examined afterwards.
        FAIL_SAVES_IN(failure, QFileInfo(parGen()).absolutePath());
        result = run(args({"set", "Alpha", "Profi_ID=10"}));
    }
    QCOMPARE(result.status, 3);
    QVERIFY2(result.err.contains(QLatin1String("ParGen.xml")), qPrintable(result.err));
    QCOMPARE(TestFiles::read(parGen()), before);
}

void TestParamsCommands::setWarnsAndStillSaves_data() {
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QString>("err");
    QTest::addRow("broadcast address") << args({"Eth_IP4=255"})
                                       << "warning: IP address is the subnet's broadcast address\n";
    QTest::addRow("mask, gateway and bytes")
        << args({"Eth_SM2=0", "Eth_En_Gateway=1", "Eth_GAT4=5", "Profi_NB_IN=0", "Profi_NB_OUT=0"})
        << "warning: Subnet mask not contiguous\nwarning: Gateway equal to the IP address\n"
           "warning: No input and no output bytes: no data exchange\n";
    QTest::addRow("gateway outside") << args({"Eth_En_Gateway=1", "Eth_GAT1=10"})
                                     << "warning: Gateway outside the IP address's subnet\n";
    QTest::addRow("nothing to warn of") << args({"Eth_En_Gateway=1", "Eth_IP4=0", "Eth_SM4=254"}) << "";
}

void TestParamsCommands::setWarnsAndStillSaves() {
    QFETCH(QStringList, assignments);
    QFETCH(QString, err);
    const CliRun result = run(QStringList{QStringLiteral("set"), QStringLiteral("Alpha")} + assignments);
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, err);

    General_Parameters expected;
    // Repeats the assignments on default values to get the expected document; an empty return
    // means accepted. "Eth_IP4=255" splits at index 7 into "Eth_IP4" and "255".
    for (const QString& assignment : assignments) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        QVERIFY(
            setParGenElement(englishTexts(), expected, assignment.left(equals), assignment.mid(equals + 1)).isEmpty());
    }
    QCOMPARE(TestFiles::read(parGen()), parGenDocument(expected));
}

// check prints warnings to out without the "warning: " prefix that set writes to err; err holds
// only the refusal.
void TestParamsCommands::checkPrintsTheWarnings_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    General_Parameters clean;
    QTest::addRow("nothing to warn of") << parGenDocument(clean) << 0 << ""
                                        << "";
    General_Parameters warned;
    warned.Eth_IP4 = QStringLiteral("0");
    warned.Profi_NB_IN = QStringLiteral("0");
    warned.Profi_NB_OUT = QStringLiteral("$0");
    QTest::addRow("two warnings") << parGenDocument(warned) << 0
                                  << "IP address is the subnet's network address\n"
                                     "No input and no output bytes: no data exchange\n"
                                  << "";
    // Keeps the values that warn and adds a forbidden port: the warnings must still be printed
    // although a rule fails and the status is 1.
    General_Parameters broken = warned;
    broken.Eth_PORT = QStringLiteral("10000");
    QTest::addRow("a rule fails")
        << parGenDocument(broken) << 1
        << "IP address is the subnet's network address\n"
           "No input and no output bytes: no data exchange\n"
        << "Alpha: Error Ethernet!! PORT must be between 0 and 65535 and different to 10000\n";
    // The values as the dialog loads them: elements missing from the file take the defaults.
    QTest::addRow("defaults for what is missing")
        << QByteArray("<GeneralParameter><Eth_SM3>1</Eth_SM3></GeneralParameter>") << 0
        << "Subnet mask not contiguous\n"
        << "";
}

void TestParamsCommands::checkPrintsTheWarnings() {
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QVERIFY(TestFiles::write(parGen(), file));
    const CliRun result = run(args({"check", "Alpha"}));
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, err);
    QCOMPARE(result.status, status);
    // check only reads; even a file lacking elements must not be completed on disk.
    QCOMPARE(TestFiles::read(parGen()), file);
}

void TestParamsCommands::checkRefusesWithoutParameters() {
    // Unlike show, which prints the defaults when there is no ParGen.xml, check refuses and tells
    // the user to set the parameters first.
    CliRun result = run(args({"check", "Alpha"}));
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QStringLiteral("Alpha: Error! The configuration has no communication parameters yet: set "
                                        "them with Set Communication first\n"));
    QVERIFY(!QFile::exists(parGen()));

    // Beta does not exist at all, so the refusal is about the configuration and not about its
    // parameters.
    result = run(args({"check", "Beta"}));
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err, QStringLiteral("Beta: Error! Project not Valid\n"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestParamsCommands)
#include "tst_ParamsCommands.moc"
