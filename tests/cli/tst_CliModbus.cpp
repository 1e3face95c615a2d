/*
 * Runs the modbus command through CliFixture and compares its exit status, its two output streams
 * and the requests it sends with what each case expects. Every test starts with a new fixture and
 * a new Modbus server, whose port init writes into the parameters of the configuration Cfg. The
 * fixture's fake client either relays requests to the real client, as init sets it up, or returns
 * an outcome chosen by the test, and it records what was sent in both cases. Tests that need the
 * built program start it as a separate process. The server answers from this process's event loop,
 * so a test must keep that loop running while such a program talks to it.
 */
#include "CliFixture.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "TestModbusServer.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// The test tables hold outcomes as column values, and addColumn and QFETCH handle these through
// Qt's meta-type system.
Q_DECLARE_METATYPE(ModbusOutcome)

namespace {

// Turns a compact command line into an argument list: "Cfg|test" becomes "Cfg" and "test". The bar
// separates the arguments, so none of them can contain one, while blanks need no quoting.
QStringList args(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}

} // namespace

// fabricator-cli modbus against a Modbus TCP server in the test's process, as the configuration's gateway.
class TestCliModbus : public QObject {
    Q_OBJECT

    std::unique_ptr<CliFixture> m_f;
    // Renewed for each test, so a value set by one test is gone in the next. Several tests count
    // on this when they expect 0 at addresses they did not set.
    std::unique_ptr<TestModbusServer> m_server;

    // The configuration Cfg's gateway: the local server.
    void saveGateway(quint16 port) {
        using ParGenFixture::with;
        // Eth_IP3 is not set here and stays as savedValues gives it. The host that comes out is
        // checked in testPrintsTheOneLine.
        const QStringList elements = with(
            with(with(ParGenFixture::savedValues("1"), QStringLiteral("Eth_IP1=127")), QStringLiteral("Eth_IP2=0")),
            QStringLiteral("Eth_PORT=%1").arg(port));
        // A failing QVERIFY leaves just this helper, not its caller. It is therefore the last step
        // of init: code added after the call would still run after a failed write.
        QVERIFY(TestFiles::write(m_f->ws.File_ParGen,
                                 ParGenFixture::document(with(elements, QStringLiteral("Eth_IP4=1")))));
    }

    // Puts the command's name in front, so callers pass what follows it, from NAME on. An option
    // that belongs before the command, such as --language, needs m_f->cli.run directly.
    CliRun run(const QStringList& arguments) { return m_f->cli.run(QStringList{QStringLiteral("modbus")} + arguments); }

    // "address value" lines of a block, from start.
    static QString lines(int start, const QList<int>& values) {
        // For example, lines(4, {0, 55, 0}) gives "4 0", "5 55" and "6 0", each ended by a line
        // feed. Addresses are decimal, also where the command was given a hexadecimal start.
        QString text;
        for (int i = 0; i < values.size(); ++i)
            text += QStringLiteral("%1 %2\n").arg(start + i).arg(values.at(i));
        return text;
    }

private slots:
    // Commands run inside this test program, so Qt has to be told where the built Modbus module
    // lies. Once for the process is enough, and it comes before the first request.
    void initTestCase() { QCoreApplication::addLibraryPath(QStringLiteral(FABRICATOR_MODBUS_MODULE_DIR)); }

    // The order matters: saveGateway writes into the fixture's workspace and needs the port, which
    // is known only once the server listens.
    void init() {
        m_f = std::make_unique<CliFixture>();
        Load_Default_Texts(m_f->ws);
        // Requests go on to the real client and from there to m_server, and are still recorded in
        // sent. Tests that want a made-up outcome replace the whole fake.
        m_f->cli.fakeModbus.relayToReal();
        m_server = std::make_unique<TestModbusServer>();
        QVERIFY(m_server->isListening());
        saveGateway(m_server->port());
    }

    void cleanup() {
        // The fixture with its client goes first, while the server it may be connected to still
        // exists.
        m_f.reset();
        m_server.reset();
    }

    void testPrintsTheOneLine() {
        const CliRun result = run(args("Cfg|test"));
        QCOMPARE(result.status, 0);
        // The round trip is measured on a real connection and differs from run to run, so the
        // pattern fixes its form, one decimal, and not its value.
        QVERIFY2(QRegularExpression(QStringLiteral("^The gateway answered in \\d+\\.\\d ms\\n$"))
                     .match(result.out)
                     .hasMatch(),
                 qPrintable(result.out));
        QCOMPARE(result.err, QString());
        // With no options given, host and port come from the saved parameters, while unit 1 and
        // 2000 ms are the command's defaults. The test action asks for one holding register at
        // address 0.
        const FakeModbusClient::Sent& sent = m_f->cli.fakeModbus.sent.first();
        QCOMPARE(sent.target.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(sent.target.port, m_server->port());
        QCOMPARE(int(sent.target.unit), 1);
        QCOMPARE(sent.target.timeoutMs, 2000);
        QCOMPARE(sent.request, ModbusRequest::read(ModbusTable::HoldingRegisters, 0, 1));
    }

    // Each row gives an outcome and the status and text it must lead to. Status 0 goes with text
    // on standard output, status 1 with text on standard error that starts with the
    // configuration's name.
    void statusOfEachOutcome_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<ModbusOutcome>("outcome");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        using Kind = ModbusOutcome::Kind;
        const QString exception =
            QStringLiteral("The gateway answered with Modbus exception 6 (Server device busy) in 0.5 ms");
        // The test action asks whether the gateway answers, and an exception is an answer, so the
        // status is 0. For read and write the same outcome means that the job was not done, hence
        // status 1 in the next two rows.
        QTest::addRow("test: exception counts as an answer")
            << "Cfg|test" << ModbusOutcome::exception(6, 0.5) << 0 << exception + QLatin1Char('\n') << QString();
        QTest::addRow("read: exception") << "Cfg|read|holding|0|1" << ModbusOutcome::exception(6, 0.5) << 1 << QString()
                                         << QStringLiteral("Cfg: ") + exception + QLatin1Char('\n');
        QTest::addRow("write: exception") << "Cfg|write|coil|0|1|--yes" << ModbusOutcome::exception(6, 0.5) << 1
                                          << QString() << QStringLiteral("Cfg: ") + exception + QLatin1Char('\n');
        QTest::addRow("test: refused") << "Cfg|test" << ModbusOutcome::failed(Kind::Refused, 0.3) << 1 << QString()
                                       << "Cfg: The gateway refused the connection (0.3 ms)\n";
        // A wait that ran out is shown as whole milliseconds, here the 300 of --timeout. Outcomes
        // that come earlier are shown with one decimal, so 4 becomes "4.0 ms" further down.
        QTest::addRow("test: no connection")
            << "Cfg|test|--timeout|300" << ModbusOutcome::failed(Kind::NoConnection, 300) << 1 << QString()
            << "Cfg: No connection to the gateway within 300 ms\n";
        QTest::addRow("read: no answer") << "Cfg|read|input|0|1" << ModbusOutcome::failed(Kind::NoAnswer, 2000) << 1
                                         << QString() << "Cfg: Connected, but no answer came within 2000 ms\n";
        QTest::addRow("write: not Modbus")
            << "Cfg|write|holding|0|1|--yes" << ModbusOutcome::failed(Kind::NotModbus, 4) << 1 << QString()
            << "Cfg: What came back after 4.0 ms is not valid Modbus TCP\n";
        using Fault = ModbusOutcome::Fault;
        // The two numbers after the fault are the expected and the received one: the request went
        // to unit 1, the answer names unit 7.
        QTest::addRow("read: another unit")
            << "Cfg|read|holding|0|1" << ModbusOutcome::notModbus(Fault::Unit, 1, 7, 0.8) << 1 << QString()
            << "Cfg: What came back after 0.8 ms is not valid Modbus TCP: it comes from unit 7, the request went to "
               "unit 1\n";
        // For trailing bytes the second number is the count that follows the frame, here 2, and
        // the first does not appear in the text.
        QTest::addRow("read: trailing bytes")
            << "Cfg|read|holding|0|1" << ModbusOutcome::notModbus(Fault::Trailing, 0, 2, 0.8) << 1 << QString()
            << "Cfg: What came back after 0.8 ms is not valid Modbus TCP: 2 more bytes follow its frame\n";
        // A failure that comes at once says what came, not that a time passed.
        QTest::addRow("test: unreachable")
            << "Cfg|test" << ModbusOutcome::unreachable(QStringLiteral("Network unreachable"), 0.1) << 1 << QString()
            << "Cfg: The gateway cannot be reached: Network unreachable (0.1 ms)\n";
        QTest::addRow("test: closed") << "Cfg|test" << ModbusOutcome::failed(Kind::Closed, 0.6) << 1 << QString()
                                      << "Cfg: The gateway closed the connection without an answer (0.6 ms)\n";
    }

    void statusOfEachOutcome() {
        QFETCH(QString, action);
        QFETCH(ModbusOutcome, outcome);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // A new fake drops the relay that init switched on. The command then gets the outcome of
        // the row without a connection, so the times in the expected text are exact.
        m_f->cli.fakeModbus = FakeModbusClient();
        m_f->cli.fakeModbus.outcome = outcome;
        const CliRun result = run(action.split(QLatin1Char('|')));
        QCOMPARE(result.status, status);
        QCOMPARE(result.out, out);
        QCOMPARE(result.err, err);
    }

    // The name serves both as the value of --language and, with .lng added, as the file's name.
    // The second column is the round trip of 0.5 ms as that language writes it.
    void roundTripInTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::addRow("English") << "English"
                                 << "0.5";
        QTest::addRow("Deutsch") << "Deutsch"
                                 << "0,5";
        QTest::addRow("Italiano") << "Italiano"
                                  << "0,5";
        QTest::addRow("Español") << "Español"
                                 << "0,5";
    }

    // The line is in the language of --language, its round trip in that language's number format.
    void roundTripInTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        const QString file = language + QStringLiteral(".lng");
        // The command looks for languages in the LANGUAGE folder of its workspace, so the file is
        // copied there first.
        const QString languages = m_f->dir.filePath(QStringLiteral("LANGUAGE"));
        QVERIFY(QDir().mkpath(languages));
        QVERIFY(QFile::copy(QStringLiteral(FABRICATOR_LANGUAGE_DATA "/") + file, languages + u'/' + file));
        // The expected line is built from a workspace of its own. The defaults are loaded first
        // and the language file is read over them.
        Workspace texts;
        Load_Default_Texts(texts);
        QVERIFY(readLanguageFile(texts, languages + u'/' + file));
        m_f->cli.fakeModbus = FakeModbusClient();
        m_f->cli.fakeModbus.outcome = ModbusOutcome::exception(6, 0.5);
        // Calls the fixture's run directly, since --language stands before the command's name.
        const CliRun result = m_f->cli.run({QStringLiteral("--language"), language, QStringLiteral("modbus"),
                                            QStringLiteral("Cfg"), QStringLiteral("test")});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        // The text takes the exception's code, its name and the round trip. Passing all three to
        // one arg call replaces the markers in a single pass, so a percent sign in an inserted
        // text would not be taken for a marker.
        QCOMPARE(result.out, texts.text(TextIndex::ModbusExceptionAnswer)
                                     .arg(QStringLiteral("6"), texts.text(TextIndex::ModbusServerDeviceBusy), shown) +
                                 u'\n');
    }

    // 125 registers and 2000 bits are the most that one request may ask for; wrongUse has the rows
    // with one more. The starts 256 and 7 show that the printed addresses count from the start and
    // not from 0, and 7 also lies off a byte boundary.
    void readsPrintTheServersValues_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addRow("125 holding registers") << "holding" << int(QModbusDataUnit::HoldingRegisters) << 0 << 125;
        QTest::addRow("125 input registers from 0x100")
            << "input" << int(QModbusDataUnit::InputRegisters) << 256 << 125;
        QTest::addRow("2000 coils") << "coils" << int(QModbusDataUnit::Coils) << 0 << 2000;
        QTest::addRow("2000 discrete inputs from 7") << "discrete" << int(QModbusDataUnit::DiscreteInputs) << 7 << 2000;
    }

    void readsPrintTheServersValues() {
        QFETCH(QString, table);
        QFETCH(int, type);
        QFETCH(int, start);
        QFETCH(int, count);
        const bool bits = type == QModbusDataUnit::Coils || type == QModbusDataUnit::DiscreteInputs;
        QList<int> values;
        for (int address = start; address < start + count; ++address) {
            // The pattern makes a shifted or repeated value visible. Bits are 1 at addresses 1, 6,
            // 11 and so on, a period that does not line up with the eight bits of a byte.
            // Registers hold the address times 257 within 16 bits: address 3 holds 771, address
            // 380 holds 97660 - 65536 = 32124.
            const int value = bits ? int(address % 5 == 1) : (address * 257) % 65536;
            m_server->set(QModbusDataUnit::RegisterType(type), address, quint16(value));
            values.append(value);
        }
        // One row passes its start in hexadecimal. The output is still expected with decimal
        // addresses, from 256 on.
        const QString startText = start == 256 ? QStringLiteral("0x100") : QString::number(start);
        const CliRun result =
            run({QStringLiteral("Cfg"), QStringLiteral("read"), table, startText, QString::number(count)});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, lines(start, values));
    }

    void exceptionOfTheServer() {
        // TableSize is the first address behind the server's tables. The command accepts it as a
        // valid address, so the refusal comes from the server over the connection, in contrast to
        // the made-up exceptions of statusOfEachOutcome.
        const CliRun result = run({QStringLiteral("Cfg"), QStringLiteral("read"), QStringLiteral("holding"),
                                   QString::number(TestModbusServer::TableSize), QStringLiteral("1")});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.startsWith(
                     QStringLiteral("Cfg: The gateway answered with Modbus exception 2 (Illegal data address) in ")),
                 qPrintable(result.err));
        QCOMPARE(result.out, QString());
    }

    void watchPrintsABlockPerPoll() {
        m_server->set(QModbusDataUnit::HoldingRegisters, 5, 55);
        // Reads addresses 4 to 6 three times, 100 ms apart. The value set at 5 lies in the middle,
        // so a start wrong by one would show.
        const CliRun result = run(args("Cfg|read|holding|4|3|--watch|100|--times|3"));
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        const QString block = lines(4, {0, 55, 0});
        // An empty line separates the blocks, and none follows the last one.
        QCOMPARE(result.out, block + QLatin1Char('\n') + block + QLatin1Char('\n') + block);
        QCOMPARE(m_f->cli.fakeModbus.sent.size(), 3);
    }

    // The last column is what the server must hold afterwards. A negative register value is stored
    // as its 16-bit two's complement, so -1 becomes 65535.
    void writesOnlyWithYes_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("written");
        QTest::addRow("holding register") << "holding" << int(QModbusDataUnit::HoldingRegisters) << "1234" << 1234;
        QTest::addRow("holding register, signed")
            << "holding" << int(QModbusDataUnit::HoldingRegisters) << "-1" << 65535;
        QTest::addRow("coil") << "coil" << int(QModbusDataUnit::Coils) << "1" << 1;
    }

    void writesOnlyWithYes() {
        QFETCH(QString, table);
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(int, written);
        const auto registerType = QModbusDataUnit::RegisterType(type);
        const QStringList write = {QStringLiteral("Cfg"), QStringLiteral("write"), table, QStringLiteral("17"), value};
        // Without --yes the command counts as wrongly used: status 2 with the usage, not the
        // status 1 of a failed request.
        const CliRun refused = run(write);
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.startsWith(QStringLiteral("modbus needs --yes. Usage: fabricator-cli modbus NAME write ")),
                 qPrintable(refused.err));
        // The server takes requests in this process's event loop. Letting it run for a moment
        // gives a write that had been sent after all the time to arrive before the value is
        // checked.
        QTest::qWait(50);
        QCOMPARE(m_server->value(registerType, 17), quint16(0));
        QVERIFY(m_f->cli.fakeModbus.sent.isEmpty());

        // The same arguments with --yes added, so the option alone makes the difference. A
        // successful write prints nothing.
        const CliRun done = run(write + QStringList{QStringLiteral("--yes")});
        QCOMPARE(done.err, QString());
        QCOMPARE(done.status, 0);
        QCOMPARE(done.out, QString());
        QCOMPARE(m_server->value(registerType, 17), quint16(written));
        // The neighbour must stay 0, which shows that the address was not moved down by one.
        QCOMPARE(m_server->value(registerType, 16), quint16(0));
    }

    // Each row gives a command line and the problem it must report, without the full stop and the
    // usage that wrongUse adds. Most numbers lie just outside the permitted range, so a limit
    // moved by one makes a row fail.
    void wrongUse_data() {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("problem");
        QTest::addRow("126 registers") << "Cfg|read|holding|0|126"
                                       << "COUNT takes a number from 1 to 125, with the last address 65535 at most, "
                                          "not \"126\"";
        QTest::addRow("2001 coils") << "Cfg|read|coils|0|2001"
                                    << "COUNT takes a number from 1 to 2000, with the last address 65535 at most, not "
                                       "\"2001\"";
        QTest::addRow("no item") << "Cfg|read|discrete|0|0"
                                 << "COUNT takes a number from 1 to 2000, with the last address 65535 at most, not "
                                    "\"0\"";
        // A count of 2 is fine by itself, but from 65535 the second item would be at 65536. The
        // sum of start and count is checked, not just each number.
        QTest::addRow("past the last address") << "Cfg|read|input|65535|2"
                                               << "COUNT takes a number from 1 to 125, with the last address 65535 at "
                                                  "most, not \"2\"";
        QTest::addRow("address 65536") << "Cfg|read|holding|65536|1"
                                       << "START takes a number from 0 to 65535, decimal or hexadecimal after $, x, X "
                                          "or 0x, not \"65536\"";
        // An argument that starts with a minus sign is still read as START here and not reported
        // as an unknown option.
        QTest::addRow("negative address") << "Cfg|read|holding|-1|1"
                                          << "START takes a number from 0 to 65535, decimal or hexadecimal after $, x, "
                                             "X or 0x, not \"-1\"";
        QTest::addRow("0X is no prefix of the integer-text rule")
            << "Cfg|read|holding|0X10|1"
            << "START takes a number from 0 to 65535, decimal or hexadecimal after $, x, X or 0x, not \"0X10\"";
        QTest::addRow("unknown table") << "Cfg|read|registers|0|1"
                                       << "modbus read takes coils, discrete, holding or input, not \"registers\"";
        QTest::addRow("writing inputs") << "Cfg|write|input|0|1|--yes"
                                        << "modbus write takes holding or coil, not \"input\"";
        QTest::addRow("coil 2") << "Cfg|write|coil|0|2|--yes"
                                << "a coil takes 0 or 1, not \"2\"";
        // A register takes the unsigned range and the negative half of the signed one, so 65535
        // and -1 are two ways to write the same content.
        QTest::addRow("register 65536") << "Cfg|write|holding|0|65536|--yes"
                                        << "a holding register takes 0 to 65535 or -32768 to -1, not \"65536\"";
        // The prefix x is accepted, but G is no hexadecimal digit. The whole text is refused
        // instead of being read as 1.
        QTest::addRow("address of a write")
            << "Cfg|write|holding|x1G|1|--yes"
            << "ADDRESS takes a number from 0 to 65535, decimal or hexadecimal after $, "
               "x, X or 0x, not \"x1G\"";
        QTest::addRow("watch 99 ms") << "Cfg|read|holding|0|1|--watch|99"
                                     << "--watch takes a number from 100 to 10000, decimal or hexadecimal after $, x, "
                                        "X or 0x, not \"99\"";
        QTest::addRow("times without watch") << "Cfg|read|holding|0|1|--times|3"
                                             << "--times goes only with --watch";
        QTest::addRow("watching a test") << "Cfg|test|--watch|100"
                                         << "unknown option --watch";
        // Options belong to an action: --yes goes with write, and --watch in the row before the
        // last goes with read. Elsewhere they are reported like an option that does not exist.
        QTest::addRow("yes with read") << "Cfg|read|holding|0|1|--yes"
                                       << "unknown option --yes";
        QTest::addRow("port 0") << "Cfg|test|--port|0"
                                << "--port takes a number from 1 to 65535, decimal or hexadecimal after $, x, X or "
                                   "0x, not \"0\"";
        QTest::addRow("unit 256") << "Cfg|test|--unit|256"
                                  << "--unit takes a number from 0 to 255, decimal or hexadecimal after $, x, X or 0x, "
                                     "not \"256\"";
        QTest::addRow("time-out 50 ms") << "Cfg|test|--timeout|50"
                                        << "--timeout takes a number from 100 to 60000, decimal or hexadecimal after "
                                           "$, x, X or 0x, not \"50\"";
        QTest::addRow("option without value") << "Cfg|test|--ip"
                                              << "--ip needs a value";
        QTest::addRow("unknown option") << "Cfg|test|--fast"
                                        << "unknown option --fast";
        QTest::addRow("no action") << "Cfg"
                                   << "modbus NAME takes test, read or write";
        QTest::addRow("unknown action") << "Cfg|ping"
                                        << "modbus NAME takes test, read or write";
        QTest::addRow("test with arguments") << "Cfg|test|0"
                                             << "modbus takes no further argument: \"0\"";
        QTest::addRow("read without count") << "Cfg|read|holding|0"
                                            << "modbus needs COUNT";
    }

    void wrongUse() {
        QFETCH(QString, arguments);
        QFETCH(QString, problem);
        // Splitting keeps the order of the arguments, so a row can leave out or misplace one at
        // any position.
        const CliRun result = run(arguments.split(QLatin1Char('|')));
        QCOMPARE(result.status, 2);
        // One line: the problem, then the usage of the entry meant.
        QVERIFY2(result.err.startsWith(problem + QStringLiteral(". Usage: fabricator-cli modbus NAME ")),
                 qPrintable(result.err));
        // One line feed in all, and it is at the end, so the message and the usage share a single
        // line.
        QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
        QVERIFY(result.err.endsWith(QLatin1Char('\n')));
        QCOMPARE(result.out, QString());
        // The arguments are checked before anything is sent, so a wrong command line causes no
        // traffic.
        QVERIFY(m_f->cli.fakeModbus.sent.isEmpty());
    }

    // These command lines are well formed but cannot be carried out, hence status 1 and no usage.
    // The last column is a text's index, and the expected words are looked up in the workspace
    // when the test runs.
    void refusals_data() {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<bool>("withParameters");
        QTest::addColumn<int>("text");
        QTest::addRow("no such configuration") << "Other|test" << true << int(TextIndex::ProjectNotValid);
        QTest::addRow("no parameters") << "Cfg|test" << false << int(TextIndex::ParametersFirst);
        // The address alone is not enough, since the port would still have to come from the
        // parameters. addressAndPortGivenNeedNoParameters covers the case with both.
        QTest::addRow("no parameters, only an address given")
            << "Cfg|test|--ip|127.0.0.1" << false << int(TextIndex::ParametersFirst);
        QTest::addRow("address not four octets") << "Cfg|test|--ip|127.0.0" << true << int(TextIndex::CheckIpAddress);
    }

    void refusals() {
        QFETCH(QString, arguments);
        QFETCH(bool, withParameters);
        QFETCH(int, text);
        // init has saved the parameters for every row, so the rows without them remove the file
        // before the command runs.
        if (!withParameters)
            QVERIFY(QFile::remove(m_f->ws.File_ParGen));
        const QStringList list = arguments.split(QLatin1Char('|'));
        const CliRun result = run(list);
        QCOMPARE(result.status, 1);
        // The message starts with the name as it was typed, so the first row expects "Other: "
        // although no such configuration exists.
        QCOMPARE(result.err, list.first() + QStringLiteral(": ") + m_f->ws.text(text) + QLatin1Char('\n'));
        QVERIFY(m_f->cli.fakeModbus.sent.isEmpty());
    }

    void addressAndPortGivenNeedNoParameters() {
        QVERIFY(QFile::remove(m_f->ws.File_ParGen));
        // A server that answers unit 5 only.
        TestModbusServer unitFive(5);
        // The file with the gateway's data is gone, so --ip and --port have to supply all of it.
        // Status 0 also shows that the unit of --unit reached the server, which would not answer
        // the default unit 1.
        const CliRun result = run({QStringLiteral("Cfg"), QStringLiteral("test"), QStringLiteral("--ip"),
                                   QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                   QString::number(unitFive.port()), QStringLiteral("--unit"), QStringLiteral("5")});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        QCOMPARE(int(m_f->cli.fakeModbus.sent.first().target.unit), 5);
    }

    void closedPortAndSilentServer() {
        QTcpServer closed;
        // Port 0 lets the system pick a free port. Closing the server again leaves a number on
        // which nothing listens, so the connection is refused at once.
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 port = closed.serverPort();
        closed.close();
        const CliRun refused =
            run({QStringLiteral("Cfg"), QStringLiteral("test"), QStringLiteral("--port"), QString::number(port)});
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.startsWith(QStringLiteral("Cfg: The gateway refused the connection (")),
                 qPrintable(refused.err));

        // This server accepts connections but has no code that reads or answers. The client gets
        // its connection and then waits out the 200 ms, which is a different message from finding
        // no connection.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        const CliRun unanswered =
            run({QStringLiteral("Cfg"), QStringLiteral("test"), QStringLiteral("--port"),
                 QString::number(silent.serverPort()), QStringLiteral("--timeout"), QStringLiteral("200")});
        QCOMPARE(unanswered.status, 1);
        QCOMPARE(unanswered.err, QStringLiteral("Cfg: Connected, but no answer came within 200 ms\n"));
    }

    // The answer's length field 2 short, and the two bytes it leaves out right behind it: no value from
    // beyond the frame is printed.
    void valueFromBeyondTheFrameIsRefused() {
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
        // The handler captures raw by reference, which holds because run returns before raw goes
        // out of scope. The accepted socket belongs to raw and is deleted with it.
        connect(&raw, &QTcpServer::newConnection, this, [&raw] {
            QTcpSocket* socket = raw.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                // Transaction and protocol identifiers (bytes 0 to 3) and the unit (byte 6) are
                // copied from the request, so the length is the one thing wrong with the answer.
                // It says 5: unit, function, byte count and one register. With the second register
                // the frame has 1 + 6 = 7 bytes.
                const QByteArray request = socket->readAll();
                // Two registers, 1 and 0xABCD, with a length that leaves the second out.
                socket->write(request.left(4) + QByteArray::fromHex("0005") + request.mid(6, 1) +
                              QByteArray::fromHex("03040001abcd"));
            });
        });
        const CliRun result =
            run({QStringLiteral("Cfg"), QStringLiteral("read"), QStringLiteral("holding"), QStringLiteral("0"),
                 QStringLiteral("2"), QStringLiteral("--port"), QString::number(raw.serverPort())});
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QString());
        QVERIFY2(
            QRegularExpression(QStringLiteral("^Cfg: What came back after \\d+\\.\\d ms is not valid Modbus TCP: its "
                                              "header gives a length of 5 bytes, but its unit identifier and PDU "
                                              "take 7\\n$"))
                .match(result.err)
                .hasMatch(),
            qPrintable(result.err));
    }

    // A poll without end in a pipe ends with its reader, quietly and soon, as by SIGPIPE.
    void watchEndsWithThePipesReader() {
#ifdef Q_OS_WIN
        // QSKIP returns from the test, so nothing below it runs on Windows.
        QSKIP("runs a POSIX shell's pipe");
#endif
        const QString headEnded = m_f->dir.filePath(QStringLiteral("head-ended"));
        const QString pipeEnded = m_f->dir.filePath(QStringLiteral("pipe-ended"));
        QProcess shell;
        // After -c and the script, bash assigns the remaining arguments from $0 on: the program,
        // the workspace and the two time files. PIPESTATUS is a feature of bash and is overwritten
        // by the next command, so it is saved before date runs. The status goes to standard error,
        // which keeps standard output for what head let through.
        shell.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"),
                     QStringLiteral("\"$0\" --workspace \"$1\" modbus Cfg read holding 0 1 --watch 100 | { head -n 3; "
                                    "date +%s%3N >\"$2\"; }; status=${PIPESTATUS[0]}; date +%s%3N >\"$3\"; "
                                    "echo \"status $status\" >&2"),
                     QStringLiteral(FABRICATOR_CLI), m_f->dir.path(), headEnded, pipeEnded});
        // The server answers from this process's event loop while the pipe runs.
        QSignalSpy finished(&shell, &QProcess::finished);
        // The signal is delivered by the event loop, so a spy set up after start cannot miss it.
        // If the shell could not be started, no signal comes and the wait fails after 20 seconds.
        QVERIFY(finished.wait(20000));
        // Three lines are the first block, the separating empty line and the second block.
        QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), QStringLiteral("0 0\n\n0 0\n"));
        // A shell reports a process ended by a signal as 128 plus its number, and SIGPIPE is 13,
        // which gives 141.
        QCOMPARE(QString::fromUtf8(shell.readAllStandardError()), QStringLiteral("status 141\n"));
        // Both times are milliseconds. The command notices the missing reader when it next writes,
        // and with a poll every 100 ms that leaves ample room below the limit of one second.
        const qint64 afterHead =
            TestFiles::read(pipeEnded).trimmed().toLongLong() - TestFiles::read(headEnded).trimmed().toLongLong();
        qInfo("the command ended %lld ms after head", afterHead);
        QVERIFY2(afterHead >= 0 && afterHead < 1000, qPrintable(QString::number(afterHead)));
    }

    // In a network namespace without routes every address is unreachable, and the system says so at once:
    // the line says what came, not that a time passed.
    void unreachableNetworkIsSaidAtOnce() {
#ifdef Q_OS_WIN
        QSKIP("network namespaces (unshare) are Linux's");
#endif
        // The address comes from a block reserved for documentation. The command runs in a
        // namespace of its own, so the network of the machine has no influence on the result.
        QProcess program;
        QElapsedTimer timer;
        timer.start();
        program.start(QStringLiteral("unshare"),
                      {QStringLiteral("-n"), QStringLiteral(FABRICATOR_CLI), QStringLiteral("--workspace"),
                       m_f->dir.path(), QStringLiteral("modbus"), QStringLiteral("Cfg"), QStringLiteral("test"),
                       QStringLiteral("--ip"), QStringLiteral("192.0.2.1")});
        // Blocking is fine here, since the program does not talk to a server in this process.
        QVERIFY(program.waitForFinished(20000));
        const QString err = QString::fromUtf8(program.readAllStandardError());
        // unshare puts its own name before its messages. Such a line means that the namespace
        // could not be made and the command did not run, so the test is skipped and not failed.
        if (err.startsWith(QLatin1String("unshare:")))
            QSKIP("cannot run in a network namespace of its own here (needs root and unshare)");
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QString());
        QVERIFY2(QRegularExpression(QStringLiteral("^Cfg: The gateway cannot be reached: Network unreachable "
                                                   "\\(\\d+\\.\\d ms\\)\\n$"))
                     .match(err)
                     .hasMatch(),
                 qPrintable(err));
        // The bound is the command's default time-out of 2000 ms, so a run that waited for it
        // would fail. The time measured includes starting the program.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    // The built program: it loads the Modbus module from beside itself.
    void theProgramTalksToTheGateway() {
        QProcess program;
        program.start(QStringLiteral(FABRICATOR_CLI),
                      {QStringLiteral("--workspace"), m_f->dir.path(), QStringLiteral("modbus"), QStringLiteral("Cfg"),
                       QStringLiteral("read"), QStringLiteral("holding"), QStringLiteral("0"), QStringLiteral("2")});
        // Setting the value after start is early enough: the server cannot answer until the event
        // loop runs in the wait below.
        m_server->set(QModbusDataUnit::HoldingRegisters, 1, 4711);
        // The server answers from this process's event loop while the program waits.
        QSignalSpy finished(&program, &QProcess::finished);
        // The wait runs the event loop, which both serves the request and delivers the signal.
        QVERIFY(finished.wait(20000));
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), QString());
        QCOMPARE(program.exitCode(), 0);
#ifdef Q_OS_WIN
        // The C runtime ends the lines of text in CR LF there.
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QStringLiteral("0 0\r\n1 4711\r\n"));
#else
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QStringLiteral("0 0\n1 4711\n"));
#endif
    }
};

// Gives the tests a QCoreApplication, enough for sockets, processes and signals, so they run
// without a display. The class is declared in a source file, so the code moc makes for it is
// included right after.
QTEST_GUILESS_MAIN(TestCliModbus)
#include "tst_CliModbus.moc"
