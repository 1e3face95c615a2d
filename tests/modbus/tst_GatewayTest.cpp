/*
 * Tests how a gateway's address is taken from the stored parameters, how the outcome of a Modbus
 * request becomes a line of text, and how one request is sent and waited for. The tests share one
 * workspace and one temporary directory, and init() rebuilds the workspace before they run, so
 * they do not depend on their order. Tables of rows drive the address and text cases. Requests go
 * to a fake client, so no network is needed.
 */
#include "FakeModbus.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "modbus/GatewayTest.h"
#include "modbus/ModbusTexts.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// QTest::addColumn and QFETCH carry values through the meta-type system, so outcomeLines() needs
// this to hold whole outcomes in a column.
Q_DECLARE_METATYPE(ModbusOutcome)

class TestGatewayTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Workspace m_ws;

private slots:
    // Qt Test calls this before each test function and, for those with data, before each row. A
    // language file or parameter file from one row therefore does not reach the next.
    void init() {
        m_ws = Workspace();
        Load_Default_Texts(m_ws);
        ParGenFixture::openConfiguration(m_ws, m_dir);
        // The directory outlives the single test, so the parameter file is removed here.
        // configurationWithoutParametersIsRefused() depends on its absence; the tests that need
        // the file write their own.
        QFile::remove(m_ws.File_ParGen);
    }

    void theTestReadsOneHoldingRegisterAtZero() {
        const ModbusRequest request = GatewayTest::request();
        QCOMPARE(request.kind, ModbusRequest::Kind::Read);
        QCOMPARE(request.table, ModbusTable::HoldingRegisters);
        QCOMPARE(request.address, quint16(0));
        QCOMPARE(request.count, quint16(1));
        QCOMPARE(request.functionCode(), quint8(3));
    }

    // In a refused row, host and port are only fillers: the test returns before it compares them.
    void configuredGatewayIsTheParametersAddressAndPort_data() {
        QTest::addColumn<QStringList>("elements");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("refusal"); // the text of the refusal, or -1
        const int portRange = TextIndex::ModbusPortRange;
        const QStringList saved = ParGenFixture::savedValues("1");
        using ParGenFixture::with;
        QTest::addRow("as saved") << saved << "192.168.0.5" << 502 << -1;
        // Values may carry a leading blank and be hexadecimal in either notation: 0x0A is 10, and
        // $1F6 is 256 + 240 + 6 = 502.
        QTest::addRow("numbers as typed")
            << with(with(saved, QStringLiteral("Eth_IP4= 0x0A")), QStringLiteral("Eth_PORT=$1F6")) << "192.168.0.10"
            << 502 << -1;
        QTest::addRow("highest port") << with(saved, QStringLiteral("Eth_PORT=65535")) << "192.168.0.5" << 65535 << -1;
        // The default address equals the saved one, so it is the port, 10001 instead of 502, that
        // shows the defaults were used.
        QTest::addRow("elements missing: the defaults")
            << QStringList{QStringLiteral("Device_Type=1")} << "192.168.0.5" << 10001 << -1;
        // The octet refusals have a text each: 157 for the first octet and 159 for the third, so
        // the message tells which one is wrong.
        QTest::addRow("third octet not a number") << with(saved, QStringLiteral("Eth_IP3=x")) << "" << 0 << 159;
        QTest::addRow("first octet 256") << with(saved, QStringLiteral("Eth_IP1=256")) << "" << 0 << 157;
        QTest::addRow("port 0") << with(saved, QStringLiteral("Eth_PORT=0")) << "" << 0 << portRange;
        // One above the highest port. Cut to 16 bits it would be 0, so the range has to be checked
        // on the wider number.
        QTest::addRow("port 65536") << with(saved, QStringLiteral("Eth_PORT=65536")) << "" << 0 << portRange;
    }

    void configuredGatewayIsTheParametersAddressAndPort() {
        QFETCH(QStringList, elements);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(int, refusal);
        QVERIFY(TestFiles::write(m_ws.File_ParGen, ParGenFixture::document(elements)));
        const Result<ModbusTarget> target = configuredGateway(m_ws);
        if (refusal >= 0) {
            QVERIFY(!target);
            QCOMPARE(target.failure().kind, Failure::Kind::Refused);
            QCOMPARE(target.error(), m_ws.text(refusal));
            return;
        }
        QVERIFY2(target.ok(), qPrintable(target.error()));
        QCOMPARE(target->host, host);
        QCOMPARE(int(target->port), port);
        // Unit and time-out are not among the columns: each accepted row must give unit 1 and 2000
        // ms.
        QCOMPARE(int(target->unit), 1);
        QCOMPARE(target->timeoutMs, 2000);
    }

    void configurationWithoutParametersIsRefused() {
        const Result<ModbusTarget> target = configuredGateway(m_ws);
        QVERIFY(!target);
        QCOMPARE(target.failure().kind, Failure::Kind::Refused);
        QCOMPARE(target.error(), m_ws.text(TextIndex::ParametersFirst));
    }

    // The elements are left unclosed. A file that is there but cannot be parsed is told apart by
    // its kind, Io, from missing or out-of-range parameters, which are Refused.
    void damagedParametersAreAnIoFailure() {
        QVERIFY(TestFiles::write(m_ws.File_ParGen, "<GeneralParameter><Eth_IP1>"));
        const Result<ModbusTarget> target = configuredGateway(m_ws);
        QVERIFY(!target);
        QCOMPARE(target.failure().kind, Failure::Kind::Io);
    }

    void outcomeLines_data() {
        QTest::addColumn<ModbusOutcome>("outcome");
        QTest::addColumn<QString>("line");
        using Kind = ModbusOutcome::Kind;
        // Times are rounded to one decimal: 0.43 gives 0.4 here, 12.06 gives 12.1 below, and a
        // whole 3 is still shown as 3.0.
        QTest::addRow("answered") << ModbusOutcome::answered({7}, 0.43) << "The gateway answered in 0.4 ms";
        QTest::addRow("exception 2")
            << ModbusOutcome::exception(2, 12.06)
            << "The gateway answered with Modbus exception 2 (Illegal data address) in 12.1 ms";
        QTest::addRow("exception 11")
            << ModbusOutcome::exception(11, 3)
            << "The gateway answered with Modbus exception 11 (Gateway target device failed to respond) in 3.0 ms";
        QTest::addRow("exception unknown")
            << ModbusOutcome::exception(99, 3)
            << "The gateway answered with Modbus exception 99 (Unknown exception) in 3.0 ms";
        QTest::addRow("refused") << ModbusOutcome::failed(Kind::Refused, 0.2)
                                 << "The gateway refused the connection (0.2 ms)";
        // The two time-out rows show the limit that outcomeLines() passes, 1500, and not the
        // measured 1500.7. The other rows show the measured time.
        QTest::addRow("no connection: the time-out")
            << ModbusOutcome::failed(Kind::NoConnection, 1500.7) << "No connection to the gateway within 1500 ms";
        QTest::addRow("no answer: the time-out")
            << ModbusOutcome::failed(Kind::NoAnswer, 1500.7) << "Connected, but no answer came within 1500 ms";
        QTest::addRow("not Modbus") << ModbusOutcome::failed(Kind::NotModbus, 5)
                                    << "What came back after 5.0 ms is not valid Modbus TCP";
    }

    void outcomeLines() {
        QFETCH(ModbusOutcome, outcome);
        QFETCH(QString, line);
        QCOMPARE(modbusOutcomeLine(m_ws, outcome, 1500), line);
    }

    // Round trips in the number format of the language's LOCALE line, without group separators; the C
    // locale's when the file names none.
    void roundTripsInTheLanguagesNumbers_data() {
        QTest::addColumn<QString>("file"); // a shipped language, or the lines of a file of one's own
        QTest::addColumn<double>("ms");
        QTest::addColumn<QString>("shown");
        QTest::addRow("English") << "English" << 0.63 << "0.6";
        QTest::addRow("Deutsch") << "Deutsch" << 0.63 << "0,6";
        QTest::addRow("Italiano") << "Italiano" << 0.63 << "0,6";
        QTest::addRow("Español") << "Español" << 0.63 << "0,6";
        // With group separators this would read 1.234,6 in German.
        QTest::addRow("Deutsch, over a second") << "Deutsch" << 1234.56 << "1234,6";
        QTest::addRow("English, over a second") << "English" << 1234.56 << "1234.6";
        QTest::addRow("a file without LOCALE") << "STR0 = Anfang" << 2.26 << "2.3";
        QTest::addRow("a file naming fr_FR") << "LOCALE = fr_FR" << 12.0 << "12,0";
    }

    void roundTripsInTheLanguagesNumbers() {
        QFETCH(QString, file);
        QFETCH(double, ms);
        QFETCH(QString, shown);
        const QString shipped = QStringLiteral(FABRICATOR_LANGUAGE_DATA "/") + file + QStringLiteral(".lng");
        // A value that names no shipped file is taken as the content of a language file and
        // written to Own.lng, as with "STR0 = Anfang". A row for a shipped language must therefore
        // match its file name exactly.
        const QString path = QFileInfo::exists(shipped) ? shipped : m_dir.filePath(QStringLiteral("Own.lng"));
        if (path != shipped)
            QVERIFY(TestFiles::write(path, file.toUtf8()));
        QVERIFY(readLanguageFile(m_ws, path));
        QCOMPARE(millisecondsText(m_ws, ms), shown);
        // The expected line is built from the loaded language's own text, so this holds for each
        // translation and checks only that the number is put in as shown.
        QCOMPARE(modbusOutcomeLine(m_ws, ModbusOutcome::answered({0}, ms), 1500),
                 m_ws.text(TextIndex::ModbusAnswered).arg(shown));
        // The text takes the code, the name and the time in that order. The arg() call with three
        // values fills them in one pass, so a percent sign in a name is not taken for a
        // placeholder.
        QCOMPARE(modbusOutcomeLine(m_ws, ModbusOutcome::exception(2, ms), 1500),
                 m_ws.text(TextIndex::ModbusExceptionAnswer)
                     .arg(QStringLiteral("2"), m_ws.text(TextIndex::ModbusIllegalDataAddress), shown));
    }

    void everyExceptionHasItsName() {
        const QList<int> codes = {1, 2, 3, 4, 5, 6, 8, 10, 11};
        QSet<QString> names;
        for (const int code : codes)
            names.insert(modbusExceptionName(m_ws, code));
        // The set drops duplicates, so equal sizes mean that no two codes share a name.
        QCOMPARE(names.size(), codes.size());
        // Code 7 is not in the list and gets the fallback name. Without this check, one listed
        // code could fall back to it and the names would still all differ.
        QVERIFY(!names.contains(modbusExceptionName(m_ws, 7)));
        QCOMPARE(modbusExceptionName(m_ws, 7), m_ws.text(TextIndex::ModbusUnknownException));
    }

    void sendAndWaitGivesTheOneOutcome() {
        FakeModbusClient client;
        // Register 0 of the holding registers is the one that GatewayTest::request() reads, so
        // 4711 must come back as the single value.
        client.bank[std::size_t(ModbusTable::HoldingRegisters)][0] = 4711;
        ModbusTarget target;
        target.host = QStringLiteral("10.0.0.9");
        const ModbusOutcome outcome = sendAndWait(client, target, GatewayTest::request());
        QCOMPARE(outcome.kind, ModbusOutcome::Kind::Answered);
        QCOMPARE(outcome.values, QList<quint16>{4711});
        // One entry shows that the request went out once, without a retry; target and request must
        // arrive unchanged.
        QCOMPARE(client.sent.size(), 1);
        QCOMPARE(client.sent.first().target, target);
        QCOMPARE(client.sent.first().request, GatewayTest::request());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestGatewayTest)
#include "tst_GatewayTest.moc"
