// --json of every command that prints a result: one JSON document on one line of standard output, read
// back with Qt's JSON reader and compared with what the same command prints as text, while refusals and
// errors stay text on standard error with the same status. The examples that the README and the manual
// page show hold too: each has the keys and the kinds of values of the document the command prints.
#include "CliRunner.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "cli/Commands.h"
#include "image/USaveBincc.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The blanks in the name matter: it has to travel as one argument, and a printed command line has
// to quote it for shellWords to give it back whole.
const QString Packaging = QStringLiteral("Line 3 Packaging");

// The words of a command line as a shell splits it: blanks apart, double quotes around a word with
// blanks.
QStringList shellWords(const QString& line) {
    QStringList words;
    static const QRegularExpression word(QStringLiteral(R"re("((?:[^"\\]|\\.)*)"|(\S+))re"));
    // hasCaptured(1) tells which form matched, so a quoted empty word still counts as a word. Only
    // an escaped quote is undone; other backslashes stay, as a path with native separators needs.
    for (const QRegularExpressionMatch& match : word.globalMatch(line))
        words.append(match.hasCaptured(1) ? match.captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\""))
                                          : match.captured(2));
    return words;
}

// Whether the example has the shape of the document: the same keys in every object, values of the same
// kind, and each item an array of the example shows like the document's item at its place.
bool sameShape(const QJsonValue& example, const QJsonValue& document, const QString& where, QString& why) {
    // Integers and fractions are one JSON type here, so 23 and 0.6 match in kind, but null matches
    // only null. An example that shows a checksum does not fit a document whose checksum is null.
    if (example.type() != document.type()) {
        why = QStringLiteral("%1: %2 in the example, %3 printed").arg(where).arg(example.type()).arg(document.type());
        return false;
    }
    if (example.isObject()) {
        const QJsonObject shown = example.toObject();
        const QJsonObject printed = document.toObject();
        // QJsonObject returns its keys sorted, so the order of insertion plays no part. A key
        // missing on either side is a mismatch.
        if (shown.keys() != printed.keys()) {
            why = QStringLiteral("%1: keys %2 in the example, %3 printed")
                      .arg(where, shown.keys().join(QLatin1Char(',')), printed.keys().join(QLatin1Char(',')));
            return false;
        }
        for (const QString& key : shown.keys()) {
            // The path grows on the way down, as in document.elements[0].name, so the reason in
            // why names the exact place. The first mismatch ends the whole comparison.
            if (!sameShape(shown.value(key), printed.value(key), where + QLatin1Char('.') + key, why))
                return false;
        }
    }
    if (example.isArray()) {
        const QJsonArray shown = example.toArray();
        const QJsonArray printed = document.toArray();
        // An example may shorten an array but not lengthen it: 1 item shown of 20 printed passes,
        // 21 shown of 20 does not. An empty array in the example fits an array of any length.
        if (shown.size() > printed.size()) {
            why = QStringLiteral("%1: %2 items in the example, %3 printed")
                      .arg(where)
                      .arg(shown.size())
                      .arg(printed.size());
            return false;
        }
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (!sameShape(shown.at(i), printed.at(i), QStringLiteral("%1[%2]").arg(where).arg(i), why))
                return false;
        }
    }
    return true;
}

} // namespace

// Runs commands through a CliRunner whose echo, HTTP, Modbus and launcher parts are fakes that the
// tests script. Most tests run a command as text and again with --json, then rebuild the text
// lines from the document, so the two forms cannot drift apart unnoticed. Each test function and
// data row gets a new temporary folder, runner and workspace from init.
class TestCliJson : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds the fakes as well as the workspace path. Tests change a fake after init and before the
    // run that should see it.
    std::unique_ptr<CliRunner> m_cli;
    // A subfolder of m_dir, not m_dir itself, so files named relatively on a command line land
    // beside the workspace and not in it.
    QString m_workspace;
    // The working directory from before the test, kept for cleanup to restore.
    QString m_current;
    // The default texts, loaded apart from the runner, so that expected messages are looked up by
    // index and not spelled out in the tests.
    Workspace m_texts;

    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    QString projects(const QString& name) const { return m_workspace + QStringLiteral("/PROJECTS/") + name; }

    // Runs within one test share the workspace on disk: what an earlier run creates is there for
    // the next. The tests of plan and import build on that, and making has to use a second name
    // because of it.
    CliRun run(const QStringList& arguments) { return m_cli->run(arguments); }

    // The one document of a run with --json: one line, which Qt's reader takes whole as an object.
    static QJsonObject document(const CliRun& run) {
        // QVERIFY2 leaves its function with a plain return, which does not compile in a function
        // that returns a value, hence the lambda. A failure is recorded and ends only the lambda;
        // the code after it still runs, and output that does not parse yields an empty object.
        [&] {
            QVERIFY2(run.out.endsWith(QLatin1Char('\n')) && run.out.count(QLatin1Char('\n')) == 1, qPrintable(run.out));
        }();
        QJsonParseError error;
        // Parses the bytes as written, not the decoded string, so the encoding is tested as well.
        const QJsonDocument parsed = QJsonDocument::fromJson(run.outBytes, &error);
        [&] {
            QVERIFY2(error.error == QJsonParseError::NoError,
                     qPrintable(error.errorString() + QLatin1Char(' ') + run.out));
            QVERIFY(parsed.isObject());
        }();
        return parsed.object();
    }

    // The same command as text and with --json: they end alike; the document and the text's lines.
    struct Both {
        // What the --json run printed, already parsed.
        QJsonObject json;
        // What the text run printed, without line ends and without an empty last entry.
        QStringList lines;
        // The status of the text run, which both has compared with that of the JSON run.
        int status = -1;
    };
    // Runs the command twice in the same workspace, text first. It therefore suits only commands
    // that end the same way when repeated; those that create a configuration or a file under a new
    // name are run separately in making and import.
    Both both(const QStringList& arguments) {
        const CliRun text = run(arguments);
        const CliRun json = run(arguments + QStringList{QStringLiteral("--json")});
        Both result;
        // In a lambda for the same reason as in document: the checks return nothing, while this
        // method has a result to give.
        [&] {
            QCOMPARE(json.status, text.status);
            QCOMPARE(json.err, text.err);
        }();
        result.json = document(json);
        // Splitting "a\nb\n" gives a, b and an empty piece after the last newline, which is
        // dropped. Output without any text gives one empty piece and so ends as an empty list,
        // equal to an empty JSON array turned into a list.
        result.lines = text.out.split(QLatin1Char('\n'));
        if (result.lines.last().isEmpty())
            result.lines.removeLast();
        result.status = text.status;
        return result;
    }

    // The configuration the examples speak of: 10.0.3.20 (its first octet written in hexadecimal), a mask
    // that is not contiguous, 100 and 20 bytes; beside it two empty ones.
    void makeWorkspace() {
        using ParGenFixture::with;
        // Starts from a full set of saved values and overrides one element at a time. Eth_SM3=0
        // followed by Eth_SM4=255 puts set bits after a gap, which brings the single warning that
        // check expects. The port, the address and the two byte counts come back in modbusTest and
        // making.
        QStringList elements = ParGenFixture::savedValues("1");
        for (const char* assignment :
             {"Eth_IP1=0x0A", "Eth_IP2=0", "Eth_IP3=3", "Eth_IP4=20", "Eth_SM3=0", "Eth_SM4=255", "Eth_PORT=10001",
              "Profi_ID=7", "Profi_NB_IN=100", "Profi_NB_OUT=20"})
            elements = with(elements, QString::fromUtf8(assignment));
        // The bin folder is made as well, since image writes bin/bank.bin below the configuration.
        QVERIFY(QDir().mkpath(projects(Packaging) + QStringLiteral("/bin")));
        QVERIFY(
            TestFiles::write(projects(Packaging) + QStringLiteral("/ParGen.xml"), ParGenFixture::document(elements)));
        for (const char* name : {"Line 2", "Line 10"})
            QVERIFY(QDir().mkpath(projects(QString::fromUtf8(name))));
        // The second data row leaves Eth_PORT empty on purpose, and plan still has to take it.
        // With the header as row 1, the data are rows 2 and 3, the numbers plan checks.
        QVERIFY(TestFiles::write(path(QStringLiteral("line.csv")),
                                 "Name;Device_Type;Eth_IP4;Eth_PORT;Profi_ID;Profi_NB_IN;Profi_NB_OUT\n"
                                 "Line 4 Filling;1;21;502;8;100;20\n"
                                 "Line 5 Capping;1;22;;9;64;64\n"));
    }

private slots:
    // The order matters: path needs m_dir, the runner needs m_workspace, and the fakes exist only
    // once the runner does. The answers set here are the good case, namely a device that replies,
    // a version that is not newer and three holding registers; tests for other cases override
    // them.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_workspace = path(QStringLiteral("gateways"));
        m_cli = std::make_unique<CliRunner>(m_workspace);
        m_cli->fakeEcho.script = {FakeEchoClient::reply()};
        m_cli->fakeHttp.answer = QByteArray("VER. 2.002");
        // Address and value pairs, for addresses 0 to 2. modbusRead and modbusWatch expect exactly
        // these values.
        m_cli->fakeModbus.bank[std::size_t(ModbusTable::HoldingRegisters)] = {{0, 1}, {1, 230}, {2, 4017}};
        makeWorkspace();
        Load_Default_Texts(m_texts);
        // Files named without a directory are the shell's: here the test's folder.
        m_current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->path()));
    }

    void cleanup() {
        // Left before the folder is deleted: some platforms refuse to remove the current
        // directory, and later relative paths would have nowhere to lead. The runner goes before
        // the folder its workspace lies in.
        QDir::setCurrent(m_current);
        m_cli.reset();
        m_dir.reset();
    }

    void list() {
        const Both result = both({QStringLiteral("list")});
        // A missing key would turn into an empty list here, which would match empty text output.
        // The comparison with the three names below rules that out.
        QCOMPARE(result.json.value(QStringLiteral("configurations")).toVariant().toStringList(), result.lines);
        QCOMPARE(result.lines, (QStringList{QStringLiteral("Line 2"), Packaging, QStringLiteral("Line 10")}));
    }

    // The element's value as stored, and with --values the number it stands for.
    void show() {
        const Both plain = both({QStringLiteral("show"), Packaging});
        const Both numbers = both({QStringLiteral("show"), Packaging, QStringLiteral("--values")});
        QCOMPARE(plain.json.value(QStringLiteral("configuration")).toString(), Packaging);
        const QJsonArray elements = plain.json.value(QStringLiteral("elements")).toArray();
        const QJsonArray withNumbers = numbers.json.value(QStringLiteral("elements")).toArray();
        // The three sizes are checked before the loop, which reads the arrays and the lists of
        // lines by index.
        QCOMPARE(elements.size(), 20);
        QCOMPARE(plain.lines.size(), 20);
        QCOMPARE(withNumbers.size(), 20);
        for (int i = 0; i < 20; ++i) {
            const QJsonObject element = elements.at(i).toObject();
            const QJsonObject withNumber = withNumbers.at(i).toObject();
            // The text line is rebuilt from the document with the value as stored, so Eth_IP1
            // stays 0x0A and is not rewritten as 10.
            const QString line = element.value(QStringLiteral("name")).toString() + QLatin1Char('=') +
                                 element.value(QStringLiteral("value")).toString();
            QCOMPARE(plain.lines.at(i), line);
            // Without --values the key is absent, not null; null is kept for a value that has no
            // number.
            QVERIFY(!element.contains(QStringLiteral("number")));
            QCOMPARE(withNumber.value(QStringLiteral("value")), element.value(QStringLiteral("value")));
            QCOMPARE(numbers.lines.at(i),
                     line + QStringLiteral(" (%1)").arg(withNumber.value(QStringLiteral("number")).toInt()));
        }
        QCOMPARE(numbers.lines.at(1), QStringLiteral("Eth_IP1=0x0A (10)"));
        QCOMPARE(withNumbers.at(1).toObject().value(QStringLiteral("number")).toInt(), 10);

        // A text that is no number: null, and the table's words in the text.
        QVERIFY(TestFiles::write(projects(Packaging) + QStringLiteral("/ParGen.xml"),
                                 ParGenFixture::document(ParGenFixture::with(ParGenFixture::savedValues("1"),
                                                                             QStringLiteral("Eth_GAT3=abc")))));
        const Both odd = both({QStringLiteral("show"), Packaging, QStringLiteral("--values")});
        QVERIFY(odd.lines.contains(QStringLiteral("Eth_GAT3=abc (%1)").arg(m_texts.text(TextIndex::NotANumber))));
        bool found = false;
        for (const QJsonValue value : odd.json.value(QStringLiteral("elements")).toArray()) {
            const QJsonObject element = value.toObject();
            if (element.value(QStringLiteral("name")).toString() == QLatin1String("Eth_GAT3")) {
                // A missing key would be undefined, for which isNull is false, so this asks for a
                // number key that is present and null.
                QVERIFY(element.value(QStringLiteral("number")).isNull());
                found = true;
            }
        }
        // Without this flag the loop would pass even if Eth_GAT3 were not among the elements.
        QVERIFY(found);
    }

    void check() {
        const Both result = both({QStringLiteral("check"), Packaging});
        // A warning alone does not change the status. Only a failing rule does, as the Failing row
        // of errorsStayText shows.
        QCOMPARE(result.status, 0);
        QCOMPARE(result.json.value(QStringLiteral("warnings")).toVariant().toStringList(), result.lines);
        QCOMPARE(result.lines, QStringList{m_texts.text(TextIndex::MaskNotContiguous)});
    }

    // The path, the length and the checksum, in one layout: "PATH LENGTH checksum=N" as text.
    void image_data() {
        QTest::addColumn<QString>("deviceType"); // empty: no ParGen.xml
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("withChecksum");
        QTest::addRow("full bank") << "1" << 2048 << true;
        QTest::addRow("short bank") << "0" << 23 << false;
        QTest::addRow("no parameters") << "" << 4 << false;
    }
    void image() {
        QFETCH(QString, deviceType);
        QFETCH(int, length);
        QFETCH(bool, withChecksum);
        const QString parGen = projects(Packaging) + QStringLiteral("/ParGen.xml");
        // An empty device type stands for a configuration without parameters, so the file made by
        // init has to go. The other rows overwrite it.
        if (deviceType.isEmpty())
            QVERIFY(QFile::remove(parGen));
        else
            QVERIFY(TestFiles::write(parGen, ParGenFixture::document(ParGenFixture::savedValues(deviceType))));
        const Both result = both({QStringLiteral("image"), Packaging});
        const QJsonObject& json = result.json;
        QCOMPARE(json.value(QStringLiteral("length")).toInt(), length);
        // For the short banks the key has to be there with null: a missing key is undefined, not
        // null, and would fail here.
        QCOMPARE(json.value(QStringLiteral("checksum")).isNull(), !withChecksum);
        const QString bank = QDir::toNativeSeparators(projects(Packaging) + QStringLiteral("/bin/bank.bin"));
        QCOMPARE(json.value(QStringLiteral("path")).toString(), bank);
        QString line = bank + QStringLiteral(" %1").arg(length);
        if (withChecksum) {
            // Worked out anew from the bytes on disk, so the printed number is tied to the file
            // and not merely to the text output. The result is dereferenced, which is why only the
            // row with a checksum gets here.
            QCOMPARE(json.value(QStringLiteral("checksum")).toInteger(),
                     qint64(*bankChecksumOf(TestFiles::read(bank))));
            line += QStringLiteral(" checksum=%1").arg(json.value(QStringLiteral("checksum")).toInteger());
        }
        QCOMPARE(result.lines, QStringList{line});
    }

    void updatePrint() {
        const Both result =
            both({QStringLiteral("update"), Packaging, QStringLiteral("--ip"), QStringLiteral("10.0.3.20"),
                  QStringLiteral("--options"), QStringLiteral("FW,PW"), QStringLiteral("--print")});
        // With --print the command writes two lines, the program and its parameters, and the
        // document carries the same two strings plus the parameters split into single arguments.
        QCOMPARE(result.status, 0);
        QCOMPARE(result.lines.size(), 2);
        QCOMPARE(result.json.value(QStringLiteral("program")).toString(), result.lines.at(0));
        QCOMPARE(result.json.value(QStringLiteral("parameters")).toString(), result.lines.at(1));
        QCOMPARE(result.json.value(QStringLiteral("program")).toString(),
                 QDir::toNativeSeparators(m_workspace + QStringLiteral("/TCP_41830_Update")));
        // The arguments are the line's words, the paths without their quotes.
        QCOMPARE(result.json.value(QStringLiteral("arguments")).toVariant().toStringList(),
                 shellWords(result.lines.at(1)));

        // Without --print there is nothing to print as JSON: wrong usage, and nothing starts.
        const CliRun alone = run({QStringLiteral("update"), Packaging, QStringLiteral("--ip"),
                                  QStringLiteral("10.0.3.20"), QStringLiteral("--json")});
        // The same command without --print is refused as wrong usage before anything is launched.
        // The message has to name the missing option and go on with the usage of update.
        QCOMPARE(alone.status, 2);
        QVERIFY2(alone.err.startsWith(QLatin1String("--json goes only with --print. Usage: fabricator-cli update ")),
                 qPrintable(alone.err));
        QCOMPARE(alone.out, QString());
        // Covers the two printing runs above as well: neither of them may start the program.
        QVERIFY(m_cli->fakeLauncher.calls.isEmpty());
    }

    // A device found is the result; one not found, or an address that cannot be pinged, a refusal.
    void ping() {
        const Both found = both({QStringLiteral("ping"), QStringLiteral("10.0.3.20")});
        QCOMPARE(found.status, 0);
        QCOMPARE(found.json.value(QStringLiteral("address")).toString(), QStringLiteral("10.0.3.20"));
        QCOMPARE(found.lines, QStringList{found.json.value(QStringLiteral("text")).toString()});
        // Text 69 is the message for a device that was found; the language file in the test on
        // terminal characters replaces this same entry.
        QCOMPARE(found.lines, QStringList{m_texts.text(69)});

        // From here the device stays silent. The first address is complete but gets no reply, the
        // second has only three parts; both end with status 1, one message on standard error and
        // no document.
        m_cli->fakeEcho.script = {FakeEchoClient::silence()};
        for (const char* address : {"10.0.3.20", "10.0.3"}) {
            const QStringList line{QStringLiteral("ping"), QLatin1String(address)};
            const CliRun text = run(line);
            const CliRun json = run(line + QStringList{QStringLiteral("--json")});
            QCOMPARE(text.status, 1);
            QCOMPARE(json.status, 1);
            QCOMPARE(json.out, QString());
            QCOMPARE(json.err, text.err);
            QVERIFY(!json.err.isEmpty());
        }
    }

    // Texts of a language file from elsewhere with characters the terminal's filter escapes: the
    // document stays JSON and gives them back exactly.
    void charactersATerminalMustNotSeeStayJson() {
        // Holds a C1 control character, a right-to-left override, a delete character and an escape
        // sequence that clears a terminal. The line end belongs to the file format, so it is not
        // part of the text expected back.
        QVERIFY(TestFiles::write(m_workspace + QStringLiteral("/LANGUAGE/Odd.lng"),
                                 "STR69 = Found\xC2\x85 \xE2\x80\xAEx\x7f \x1b[2J\r\n"));
        const CliRun json = run({QStringLiteral("--language"), QStringLiteral("Odd"), QStringLiteral("ping"),
                                 QStringLiteral("10.0.3.20"), QStringLiteral("--json")});
        QCOMPARE(json.status, 0);
        // None of the characters may appear raw. The last entry is a backslash followed by x,
        // which is no JSON escape: finding it would mean that escaping meant for text had been
        // applied to the document and had broken it.
        for (const char* raw : {"\xC2\x85", "\xE2\x80\xAE", "\x7f", "\x1b", "\\x"})
            QVERIFY2(!json.outBytes.contains(raw), raw);
        // Reading the document gives the characters back unchanged, so escaping them costs a
        // consumer nothing.
        QCOMPARE(document(json).value(QStringLiteral("text")).toString(),
                 QString::fromUtf8("Found\xC2\x85 \xE2\x80\xAEx\x7f \x1b[2J"));
    }

    void checkVersion_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("newer");
        // Compared with 2.002, the version for which the row below expects no update.
        QTest::addRow("newer") << QByteArray("VER. 2.003") << true;
        QTest::addRow("the same") << QByteArray("VER. 2.002") << false;
    }
    void checkVersion() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, newer);
        m_cli->fakeHttp.answer = answer;
        const Both result = both({QStringLiteral("check-version")});
        QCOMPARE(result.json.value(QStringLiteral("newer")).toBool(), newer);
        // The text line is printed in both cases. The download address follows as a second line
        // only for a newer version, and otherwise the key is left out of the document altogether.
        QStringList expected{result.json.value(QStringLiteral("text")).toString()};
        if (newer)
            expected.append(result.json.value(QStringLiteral("download")).toString());
        else
            QVERIFY(!result.json.contains(QStringLiteral("download")));
        QCOMPARE(result.lines, expected);
    }

    void modbusTest_data() {
        QTest::addColumn<bool>("exception");
        QTest::addRow("data") << false;
        QTest::addRow("an exception") << true;
    }
    void modbusTest() {
        QFETCH(bool, exception);
        // Replaces the data answer with an exception answer of code 2, the number the document has
        // to repeat.
        if (exception)
            m_cli->fakeModbus.outcome = ModbusOutcome::exception(2, 0.6);
        const Both result = both({QStringLiteral("modbus"), Packaging, QStringLiteral("test")});
        // An exception is still an answer, so the test of the connection succeeds with status 0 in
        // both rows. A gateway that refuses the connection ends with 1, as errorsStayText shows.
        QCOMPARE(result.status, 0);
        const QJsonObject& json = result.json;
        QCOMPARE(result.lines, QStringList{json.value(QStringLiteral("text")).toString()});
        // Taken from the saved parameters, not from the command line: Eth_IP1=0x0A appears as 10,
        // and the port is the Eth_PORT of 10001.
        QCOMPARE(json.value(QStringLiteral("address")).toString(), QStringLiteral("10.0.3.20"));
        QCOMPARE(json.value(QStringLiteral("port")).toInt(), 10001);
        QCOMPARE(json.value(QStringLiteral("unit")).toInt(), 1);
        QCOMPARE(json.value(QStringLiteral("outcome")).toString(),
                 exception ? QStringLiteral("exception") : QStringLiteral("answered"));
        QCOMPARE(json.value(QStringLiteral("exception")).isNull(), !exception);
        if (exception)
            QCOMPARE(json.value(QStringLiteral("exception")).toInt(), 2);
        // The round trip the line tells, with its one decimal.
        QVERIFY2(
            result.lines.first().contains(
                QString::number(json.value(QStringLiteral("roundTripMs")).toDouble(), 'f', 1) + QStringLiteral(" ms")),
            qPrintable(result.lines.first()));
    }

    void modbusRead() {
        const Both result = both({QStringLiteral("modbus"), Packaging, QStringLiteral("read"),
                                  QStringLiteral("holding"), QStringLiteral("0"), QStringLiteral("3")});
        QCOMPARE(result.json.value(QStringLiteral("table")).toString(), QStringLiteral("holding"));
        QStringList lines;
        // Each item becomes an "address value" line, so the pair 1 and 230 has to match the text
        // line "1 230" in the same position.
        for (const QJsonValue item : result.json.value(QStringLiteral("values")).toArray())
            lines.append(QStringLiteral("%1 %2")
                             .arg(item.toObject().value(QStringLiteral("address")).toInt())
                             .arg(item.toObject().value(QStringLiteral("value")).toInt()));
        QCOMPARE(lines, result.lines);
        // The literal lines are needed too: two outputs that were both empty would agree with each
        // other.
        QCOMPARE(result.lines, (QStringList{QStringLiteral("0 1"), QStringLiteral("1 230"), QStringLiteral("2 4017")}));
    }

    // Polling prints a document a line, a line per poll, where text prints a block of lines per poll.
    void modbusWatch() {
        const QStringList watch{
            QStringLiteral("modbus"),  Packaging,           QStringLiteral("read"),    QStringLiteral("holding"),
            QStringLiteral("1"),       QStringLiteral("2"), QStringLiteral("--watch"), QStringLiteral("100"),
            QStringLiteral("--times"), QStringLiteral("2")};
        // Not done through both, whose document accepts a single line only; here --times 2 makes
        // the JSON run print two.
        const CliRun text = run(watch);
        const CliRun json = run(watch + QStringList{QStringLiteral("--json")});
        QCOMPARE(text.status, 0);
        QCOMPARE(json.status, 0);
        // The blank line stands between polls and not after the last one.
        QCOMPARE(text.out, QStringLiteral("1 230\n2 4017\n\n1 230\n2 4017\n"));
        // Skips the empty piece after the final newline, so what remains is one entry per poll.
        const QStringList lines = json.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        for (const QString& line : lines) {
            // Each line is parsed alone, as a program reading the stream line by line would do it.
            // The second value belongs to address 2.
            const QJsonObject poll = QJsonDocument::fromJson(line.toUtf8()).object();
            QCOMPARE(poll.value(QStringLiteral("values")).toArray().size(), 2);
            QCOMPARE(
                poll.value(QStringLiteral("values")).toArray().at(1).toObject().value(QStringLiteral("value")).toInt(),
                4017);
        }
    }

    // The commands that make something: the same result for a second name, the paths absolute.
    void making_data() {
        // Words are separated by a bar, since the configuration's name contains blanks.
        QTest::addColumn<QString>("textLine");      // the text run names A last; the JSON run has B there
        QTest::addColumn<QString>("path");          // the path printed for the name N: W the workspace, D the folder
        QTest::addColumn<QString>("configuration"); // the document's; N the name
        QTest::addRow("new") << "new|A"
                             << "W/PROJECTS/N"
                             << "N";
        QTest::addRow("copy") << "copy|Line 3 Packaging|A"
                              << "W/PROJECTS/N"
                              << "N";
        QTest::addRow("export, named relatively") << "export|Line 3 Packaging|A"
                                                  << "D/N.xml"
                                                  << "Line 3 Packaging";
        QTest::addRow("gsd") << "gsd|Line 3 Packaging|A"
                             << "D/N.gsd"
                             << "Line 3 Packaging";
        QTest::addRow("report") << "report|Line 3 Packaging|A"
                                << "D/N.pdf"
                                << "Line 3 Packaging";
    }
    void making() {
        QFETCH(QString, textLine);
        QFETCH(QString, path);
        QFETCH(QString, configuration);
        const QStringList line = textLine.split(QLatin1Char('|'));
        const CliRun text = run(line);
        // The text run has already made A, so the JSON run asks for B and does not meet an
        // existing name.
        QStringList other = line;
        other.last() = QStringLiteral("B");
        const CliRun json = run(other + QStringList{QStringLiteral("--json")});
        QCOMPARE(text.err, QString());
        QCOMPARE(json.err, QString());
        QCOMPARE(text.status, 0);
        QCOMPARE(json.status, 0);
        // Qualified because the variable has the same name as the method and hides it already in
        // its own initializer.
        const QJsonObject document = TestCliJson::document(json);
        // Turns a pattern into the absolute path for a name: W/PROJECTS/N with B becomes the
        // workspace's PROJECTS/B. N is replaced first; once the folders are filled in, a capital N
        // in the temporary path would be replaced as well.
        const auto expected = [&](const char* name) {
            QString shown = path;
            shown.replace(QLatin1Char('N'), QLatin1String(name))
                .replace(QLatin1String("W/"), m_workspace + QLatin1Char('/'))
                .replace(QLatin1String("D/"), m_dir->path() + QLatin1Char('/'));
            return QDir::toNativeSeparators(shown);
        };
        QCOMPARE(document.value(QStringLiteral("path")).toString(), expected("B"));
        QCOMPARE(document.value(QStringLiteral("configuration")).toString(),
                 configuration == QLatin1String("N") ? QStringLiteral("B") : configuration);
        // The text's first line is the same path for A.
        QCOMPARE(text.out.section(QLatin1Char('\n'), 0, 0), expected("A"));
        if (line.first() == QLatin1String("copy"))
            QCOMPARE(document.value(QStringLiteral("source")).toString(), Packaging);
        if (line.first() == QLatin1String("gsd")) {
            // What the file offers, as the text's second line tells it.
            QCOMPARE(text.out.section(QLatin1Char('\n'), 1, 1), document.value(QStringLiteral("report")).toString());
            // Adds up the modules' bytes by direction; the conditional picks the variable that is
            // added to. The sums have to equal the document's own totals, and these the 100 and 20
            // bytes of Profi_NB_IN and Profi_NB_OUT set in makeWorkspace.
            int in = 0;
            int out = 0;
            for (const QJsonValue module : document.value(QStringLiteral("modules")).toArray())
                (module.toObject().value(QStringLiteral("input")).toBool() ? in : out) +=
                    module.toObject().value(QStringLiteral("bytes")).toInt();
            QCOMPARE(in, document.value(QStringLiteral("inputBytes")).toInt());
            QCOMPARE(out, document.value(QStringLiteral("outputBytes")).toInt());
            QCOMPARE(in, 100);
            QCOMPARE(out, 20);
        }
    }

    void import() {
        // Provides the file to import. It is named without a directory, so it lands in the test's
        // folder, where the two imports look for it.
        QCOMPARE(run({QStringLiteral("export"), Packaging, QStringLiteral("line3.xml")}).status, 0);
        const CliRun text = run({QStringLiteral("import"), QStringLiteral("line3.xml"), QStringLiteral("A")});
        // A second name again, because the text run has already created A.
        const CliRun json =
            run({QStringLiteral("import"), QStringLiteral("line3.xml"), QStringLiteral("B"), QStringLiteral("--json")});
        QCOMPARE(text.status, 0);
        const QJsonObject document = TestCliJson::document(json);
        QCOMPARE(document.value(QStringLiteral("configuration")).toString(), QStringLiteral("B"));
        QCOMPARE(document.value(QStringLiteral("path")).toString(),
                 QDir::toNativeSeparators(projects(QStringLiteral("B"))));
        QCOMPARE(text.out, QDir::toNativeSeparators(projects(QStringLiteral("A"))) + QLatin1Char('\n'));
    }

    // A plan's rows as text lines and as the document's rows, which also say which row and whether new.
    void plan() {
        // The JSON run goes first because the rows have to be reported as new, and after one run
        // the configurations exist. The text run can follow since its lines do not say whether a
        // row is new.
        const CliRun json = run({QStringLiteral("plan"), QStringLiteral("line.csv"), QStringLiteral("--json")});
        QCOMPARE(json.err, QString());
        QCOMPARE(json.status, 0);
        const QJsonArray rows = document(json).value(QStringLiteral("rows")).toArray();
        // Again as text: the same rows, now changed rather than new.
        const CliRun text = run({QStringLiteral("plan"), QStringLiteral("line.csv")});
        QCOMPARE(text.status, 0);
        QStringList lines;
        // Rows are counted as in the file, with the header as 1, so the first configuration is row
        // 2.
        int number = 2;
        for (const QJsonValue value : rows) {
            const QJsonObject row = value.toObject();
            QCOMPARE(row.value(QStringLiteral("row")).toInt(), number++);
            QVERIFY(row.value(QStringLiteral("new")).toBool());
            // Rebuilds the text form, "NAME LENGTH checksum=N", from the document. The comparison
            // below also shows that planning the same table again gives the same lengths and
            // checksums.
            lines.append(QStringLiteral("%1 %2 checksum=%3")
                             .arg(row.value(QStringLiteral("configuration")).toString())
                             .arg(row.value(QStringLiteral("length")).toInt())
                             .arg(row.value(QStringLiteral("checksum")).toInteger()));
        }
        QCOMPARE(text.out, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QCOMPARE(rows.size(), 2);
    }

    // Refusals and errors stay a line of text on standard error, with the same status; a refusal after
    // a result (check's failing rule) leaves the result's document.
    void errorsStayText_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("document"); // whether standard output still holds a document
        // The bars separate arguments as in making. The statuses follow the kind of failure: 1 for
        // a refusal, 2 for wrong usage, 3 for a file or server that gives no usable answer.
        QTest::addRow("no such configuration") << "show|Other" << 1 << false;
        QTest::addRow("a file that cannot be read") << "image|Broken" << 3 << false;
        QTest::addRow("wrong usage") << "show" << 2 << false;
        QTest::addRow("a failing row") << "plan|bad.csv" << 1 << false;
        // The one row that leaves a document: the warnings are printed before the failing rule
        // ends the command, so a reader has to look at the status as well as at the output.
        QTest::addRow("a failing rule after the warnings") << "check|Failing" << 1 << true;
        QTest::addRow("no gateway") << "modbus|Line 3 Packaging|test|--ip|10.0.3.21" << 1 << false;
        QTest::addRow("no answer of the server") << "check-version" << 3 << false;
    }
    void errorsStayText() {
        QFETCH(QString, line);
        QFETCH(int, status);
        QFETCH(bool, document);
        // The two extra configurations are made here and not in makeWorkspace, since list expects
        // exactly three names. They are written for each row, whether or not its command uses
        // them.
        QVERIFY(TestFiles::write(projects(QStringLiteral("Broken")) + QStringLiteral("/ParGen.xml"), "<General"));
        // Two separate things are wrong: the mask with a gap only brings a warning, while
        // Profi_ID=0 makes the check fail. The row needs both, a warning in the document and a
        // status of 1.
        QVERIFY(TestFiles::write(
            projects(QStringLiteral("Failing")) + QStringLiteral("/ParGen.xml"),
            ParGenFixture::document(ParGenFixture::with(
                ParGenFixture::with(ParGenFixture::with(ParGenFixture::savedValues("1"), QStringLiteral("Profi_ID=0")),
                                    QStringLiteral("Eth_SM3=0")),
                QStringLiteral("Eth_SM4=255")))));
        QVERIFY(TestFiles::write(path(QStringLiteral("bad.csv")), "Name;Profi_ID\nX;0\n"));
        // Set after init, so these replace its good answers; the rows that use neither Modbus nor
        // HTTP are not affected.
        m_cli->fakeModbus.outcome = ModbusOutcome::failed(ModbusOutcome::Kind::Refused, 0.3);
        m_cli->fakeHttp.answer.reset();
        const QStringList arguments = line.split(QLatin1Char('|'));
        const CliRun text = run(arguments);
        const CliRun json = run(arguments + QStringList{QStringLiteral("--json")});
        QCOMPARE(text.status, status);
        QCOMPARE(json.status, status);
        QVERIFY(!text.err.isEmpty());
        QCOMPARE(json.err, text.err);
        // The content is checked too: a document with an empty list of warnings would not show
        // that the result was kept.
        if (document)
            QVERIFY(!TestCliJson::document(json).value(QStringLiteral("warnings")).toArray().isEmpty());
        else
            QCOMPARE(json.out, QString());
    }

    // Each example of the README and the manual page, run here, prints a document of its shape.
    void examplesHold_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("output");
        // The command line becomes the row's name, so a failure tells which example is out of
        // date. It goes through "%s" because addRow treats its first argument as a format, in
        // which a percent sign would be misread.
        for (const CliJsonExample& example : cliJsonExamples())
            QTest::addRow("%s", example.line) << QString::fromUtf8(example.line) << QString::fromUtf8(example.output);
    }
    void examplesHold() {
        QFETCH(QString, line);
        QFETCH(QString, output);
        // This example reads a file that an earlier export would have left, so the export is done
        // first. The other examples run straight on what init has set up.
        if (line.startsWith(QLatin1String("import ")))
            QCOMPARE(run({QStringLiteral("export"), Packaging, QStringLiteral("line3.xml")}).status, 0);
        QJsonParseError error;
        const QJsonDocument example = QJsonDocument::fromJson(output.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        // Its keys in the order the program prints them: alphabetical, as Qt writes an object.
        QCOMPARE(QString::fromUtf8(example.toJson(QJsonDocument::Compact)), output);
        // Splits the example the way a shell would, so a quoted name arrives as one argument, and
        // the fakes from init answer for the network.
        const CliRun result = run(shellWords(line));
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        QString why;
        // Only keys and kinds are compared, since values such as paths differ from run to run. The
        // example goes first because sameShape lets that side show fewer array items than were
        // printed.
        QVERIFY2(sameShape(example.object(), document(result), QStringLiteral("document"), why), qPrintable(why));
    }
};

// Unlike the guiless variant, this macro creates a GUI application object when the test is built
// with Qt's GUI modules. The moc file below has to be included because the class with Q_OBJECT is
// declared in a source file and not in a header.
QTEST_MAIN(TestCliJson)
#include "tst_CliJson.moc"
