/*
 * Checks CSV plans against projects in a temporary directory: a test writes a small CSV text as
 * plan.csv and has readPlan() look it up in the workspace. The table-driven tests compare a short
 * text form of the rows, or the kind and ending of a failure, with what is expected. Others
 * compare the parameters a row would save, apply a passing plan to disk, or time a long one.
 * init() renews the shared directory and workspace before each test and data row, so a test may
 * change both. Failure texts are looked up by number in the workspace's loaded texts.
 */
#include "plan/Plan.h"

#include "ParGenFixture.h"
#include "Processes.h"
#include "Sanitized.h"
#include "TestFiles.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "workspace/Configurations.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

// Reading and checking a plan: which rows pass, what each would save, and the plans refused whole.
class TestPlan : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name: init() runs before each test and each data row, and a
    // slot ending in _data fills the table for the test named before that ending.
    void init();
    void checksEveryRow_data();
    void checksEveryRow();
    void rowStartsFromTheCurrentValues();
    void refusesTheHeader_data();
    void refusesTheHeader();
    void cannotReadTheFile_data();
    void cannotReadTheFile();
    void applyLeavesTheOpenConfiguration();
    void checkGrowsLinearly();

private:
    Result<Plan> read(const QByteArray& csv);
    // Each row as "N name new|changed" or "N name: failure".
    QStringList describe(const Plan& plan) const;

    // Assigning the next directory in init() deletes the previous one with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    Workspace m_ws;
};

namespace {

QStringList lines(std::initializer_list<const char*> texts) {
    QStringList result;
    for (const char* text : texts)
        result.append(QString::fromUtf8(text));
    return result;
}

QString projectFile(const Workspace& ws, const char* relative) {
    return ws.Projects_Dir + QLatin1Char('/') + QLatin1String(relative);
}

} // namespace

void TestPlan::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A new workspace drops what the previous test opened. setAppDir() must come before the first
    // projectFile() call, which reads Projects_Dir.
    m_ws = Workspace();
    m_ws.setAppDir(m_dir->path());
    Load_Default_Texts(m_ws);
    // "Old" is saved with Device_Type 1 and port 502, "Bad" holds a file that is no XML, "Plain" is a file
    // and "Link" a link to a configuration: neither of the last two is one.
    QVERIFY(QDir().mkpath(projectFile(m_ws, "Old/bin")));
    QVERIFY(TestFiles::write(projectFile(m_ws, "Old/ParGen.xml"),
                             ParGenFixture::document(ParGenFixture::savedValues("1"))));
    // The element is never closed, so parsing fails before a value is looked at. Nothing else here
    // makes the directory Bad, so the write has to.
    QVERIFY(TestFiles::write(projectFile(m_ws, "Bad/ParGen.xml"), "<GeneralParameter>"));
    QVERIFY(TestFiles::write(projectFile(m_ws, "Plain"), "x"));
    QVERIFY(QFile::link(projectFile(m_ws, "Old"), projectFile(m_ws, "Link")));
}

Result<Plan> TestPlan::read(const QByteArray& csv) {
    const QString path = m_dir->filePath(QStringLiteral("plan.csv"));
    // Ends the run, because QVERIFY returns without a value and so cannot be used in a function
    // that returns a Result.
    if (!TestFiles::write(path, csv))
        qFatal("cannot write the plan");
    return readPlan(m_ws, path);
}

QStringList TestPlan::describe(const Plan& plan) const {
    QStringList lines;
    for (const PlanRow& row : plan.rows) {
        // A failure takes the place of new or changed. Name and failure go into one arg() call, so
        // a "%3" inside a name is not replaced by the failure.
        if (row.failure.isEmpty())
            lines.append(QStringLiteral("%1 %2 %3")
                             .arg(row.number)
                             .arg(row.name, row.isNew ? QStringLiteral("new") : QStringLiteral("changed")));
        else
            lines.append(QStringLiteral("%1 %2: %3").arg(row.number).arg(row.name, row.failure));
    }
    return lines;
}

void TestPlan::checksEveryRow_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("rows"); // failures as text numbers: "N name: #160"

    // The header is row 1, so the first row of values is row 2.
    QTest::addRow("new and existing") << QByteArray("Name,Eth_IP4\nNew,9\nOld,7\n")
                                      << lines({"2 New new", "3 Old changed"});
    QTest::addRow("header only") << QByteArray("Name,Eth_IP4\r\n") << QStringList();
    // Row 2 is blank: it gives no entry but is counted, which makes A row 3. The blank line at the
    // end gives nothing either.
    QTest::addRow("blank lines count") << QByteArray("Name\n\nA\n\n") << lines({"3 A new"});
    // The first name spans two lines yet takes one number, so C is row 3 and not 4.
    QTest::addRow("a quoted line end is one row")
        << QByteArray("Name,Profi_ID\n\"A\nB\",1\nC,0\n") << lines({"2 A\nB: #30", "3 C: #123"});
    // The mark has to be dropped before the first column is compared with Name, or the header
    // would be refused.
    QTest::addRow("semicolon and byte-order mark")
        << QByteArray("\xEF\xBB\xBFName;Eth_IP4\r\nA;1\r\n") << lines({"2 A new"});
    QTest::addRow("empty name") << QByteArray("Name,Eth_IP4\n,5\n") << lines({"2 : #32"});
    QTest::addRow("unsafe names") << QByteArray("Name\na/b\n..\n") << lines({"2 a/b: #30", "3 ..: #30"});
    // Both names are taken in the projects directory, so they are neither new nor configurations
    // that could be changed.
    QTest::addRow("no configuration of that name")
        << QByteArray("Name\nPlain\nLink\n") << lines({"2 Plain: #30", "3 Link: #30"});
    // Only the later row fails; A in row 2 still passes, and B between them does not hide the
    // match.
    QTest::addRow("name twice, A to Z without case")
        << QByteArray("Name\nA\nB\na\n")
        << (lines({"2 A new", "3 B new"}) << QStringLiteral("4 a: #%1").arg(TextIndex::PlanNameTwice));
    // With a wrong number of fields the name is not taken over either, so it is empty in the
    // result. C after them is still checked.
    QTest::addRow("fields fewer or more than the header")
        << QByteArray("Name,Eth_IP4\nA\nB,1,2\nC,3\n")
        << QStringList{QStringLiteral("2 : #%1").arg(TextIndex::PlanFieldCount),
                       QStringLiteral("3 : #%1").arg(TextIndex::PlanFieldCount), QStringLiteral("4 C new")};
    QTest::addRow("value the dialog cannot show")
        << QByteArray("Name,Device_Type\nA,2\n") << lines({"2 A: Device_Type takes the index of an entry: 0 or 1"});
    QTest::addRow("first failing rule") << QByteArray("Name,Profi_NB_OUT,Eth_IP4\nA,245,256\n") << lines({"2 A: #160"});
    // In row 2 the empty cell leaves the gateway at a new configuration's default, and 300 is not
    // objected to. Enabling it in row 3 makes the same 300 fail.
    QTest::addRow("gateway checked once enabled")
        << QByteArray("Name,Eth_GAT1,Eth_En_Gateway\nA,300,\nB,300,1\n") << lines({"2 A new", "3 B: #165"});
    QTest::addRow("unreadable current file") << QByteArray("Name\nBad\n") << lines({"2 Bad: file"});
}

void TestPlan::checksEveryRow() {
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, rows);
    const Result<Plan> plan = read(csv);
    QVERIFY2(plan, qPrintable(plan.error()));
    QStringList expected;
    for (QString row : rows) {
        // For "3 C: #123" mark is 3: left(5) keeps "3 C: " and mid(6) gives 123, the number of the
        // text to put there. Rows without "#" are compared as written.
        const qsizetype mark = row.indexOf(QLatin1String(": #"));
        if (mark >= 0)
            row = row.left(mark + 2) + m_ws.text(row.mid(mark + 3).toInt());
        expected.append(row);
    }
    QStringList actual = describe(*plan);
    // A file that cannot be parsed fails with the reader's own text, which names it.
    for (QString& row : actual) {
        if (row.startsWith(QLatin1String("2 Bad: ")) &&
            row.contains(QDir::toNativeSeparators(QStringLiteral("Bad/ParGen.xml"))))
            row = QStringLiteral("2 Bad: file");
    }
    QCOMPARE(actual, expected);
    // An expected row holds ": " exactly when it fails. With the header only there are no rows,
    // none_of is true, and the empty plan passes.
    QCOMPARE(plan->passes(), std::none_of(rows.cbegin(), rows.cend(),
                                          [](const QString& row) { return row.contains(QLatin1String(": ")); }));
}

void TestPlan::rowStartsFromTheCurrentValues() {
    // An empty cell keeps the current value; a new configuration starts from the defaults.
    const Result<Plan> plan = read("Name;Eth_IP4;Eth_PORT;Eth_PROTO\nOld;;10002;1\nNew;\"\";;\n");
    QVERIFY2(plan && plan->passes(), qPrintable(plan.error()));
    // The expected values come from the same elements init() saved. Each is split at its first
    // equals sign, so a value containing another one would stay whole.
    General_Parameters old;
    for (const QString& element : ParGenFixture::savedValues("1"))
        QVERIFY(
            setParGenElement(m_ws, old, element.section(QLatin1Char('='), 0, 0), element.section(QLatin1Char('='), 1))
                .isEmpty());
    old.Eth_PORT = QStringLiteral("10002");
    old.Eth_PROTO = 1;
    QCOMPARE(plan->parameters(plan->rows.at(0)), old);
    // New's cells are all empty, the quoted one included, so nothing differs from the defaults.
    QCOMPARE(plan->parameters(plan->rows.at(1)), General_Parameters());
}

void TestPlan::refusesTheHeader_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("text");
    QTest::addColumn<QString>("column");

    QTest::addRow("empty file") << QByteArray() << TextIndex::PlanFirstColumnNotName << QString();
    QTest::addRow("Name not first") << QByteArray("Eth_IP4,Name\n") << TextIndex::PlanFirstColumnNotName << QString();
    // Column names are compared with case, unlike the configuration names in the rows.
    QTest::addRow("Name in other case") << QByteArray("name\nA\n") << TextIndex::PlanFirstColumnNotName << QString();
    QTest::addRow("unknown element") << QByteArray("Name,Eth_IP4,Eth_IP5\n") << TextIndex::PlanUnknownColumn
                                     << QStringLiteral("Eth_IP5");
    // Name is a column in first place only; a second one counts as unknown, not as given twice.
    QTest::addRow("Name again") << QByteArray("Name,Name\n") << TextIndex::PlanUnknownColumn << QStringLiteral("Name");
    QTest::addRow("element twice") << QByteArray("Name;Eth_IP4;Profi_ID;Eth_IP4\n") << TextIndex::PlanColumnTwice
                                   << QStringLiteral("Eth_IP4");
}

void TestPlan::refusesTheHeader() {
    QFETCH(QByteArray, csv);
    QFETCH(int, text);
    QFETCH(QString, column);
    const Result<Plan> plan = read(csv);
    QVERIFY(!plan);
    QCOMPARE(plan.failure().kind, Failure::Kind::Refused);
    // The message starts with a path that changes with each run, so only its end, from the file
    // name on, is compared.
    QVERIFY2(plan.error().endsWith(QStringLiteral("plan.csv\": ") + m_ws.text(text) + column),
             qPrintable(plan.error()));
}

void TestPlan::cannotReadTheFile_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("ending");

    QTest::addRow("quote not closed") << QByteArray("Name\nA\n\"B\n")
                                      << QStringLiteral("row 3: A quoted field is not closed");
    QTest::addRow("text after a quote") << QByteArray("Name\n\"A\"B\n")
                                        << QStringLiteral("row 2: Text follows the closing quote of a field");
    // The byte F6 cannot occur in UTF-8. This message carries no row number, unlike the two above.
    QTest::addRow("not UTF-8") << QByteArray("Name\nK\xF6ln\n") << QStringLiteral("The plan is not UTF-8 text");
}

// Text that cannot be split into fields is an Io failure like a missing file; a header that reads
// well but is wrong is Refused.
void TestPlan::cannotReadTheFile() {
    QFETCH(QByteArray, csv);
    QFETCH(QString, ending);
    const Result<Plan> plan = read(csv);
    QVERIFY(!plan);
    QCOMPARE(plan.failure().kind, Failure::Kind::Io);
    QVERIFY2(plan.error().endsWith(QStringLiteral("plan.csv\": ") + ending), qPrintable(plan.error()));

    const Result<Plan> missing = readPlan(m_ws, m_dir->filePath(QStringLiteral("none.csv")));
    QVERIFY(!missing);
    QCOMPARE(missing.failure().kind, Failure::Kind::Io);
}

void TestPlan::applyLeavesTheOpenConfiguration() {
    Configurations::open(m_ws, QStringLiteral("Old"));
    // Old is both open and changed by the plan, so this copy shows whether applying moved the
    // workspace to another configuration.
    const Workspace before = m_ws;
    const Result<Plan> plan = read("Name,Device_Type\nNew,1\nOld,0\n");
    QVERIFY(plan && plan->passes());
    QStringList heard;
    // The GSD directory is made when missing.
    const QString gsdDir = m_dir->filePath(QStringLiteral("gsd/line"));
    const PlanOutcome outcome =
        applyPlan(m_ws, *plan, gsdDir, [&heard](const AppliedRow& row) { heard.append(planResultLine(row)); });
    QVERIFY2(!outcome.failure, qPrintable(outcome.failure ? outcome.failure->text : QString()));
    QCOMPARE(outcome.applied.size(), 2);
    QCOMPARE(heard.size(), 2);
    // The callback hears the rows in plan order. Only the start of New's line is fixed, as its
    // checksum is not known here; Old, with Device_Type 0, reports none.
    QVERIFY2(heard.at(0).startsWith(QLatin1String("New 2048 checksum=")), qPrintable(heard.at(0)));
    QCOMPARE(heard.at(1), QStringLiteral("Old 23"));
    QVERIFY(QFileInfo(projectFile(m_ws, "New/bin")).isDir());
    // Each GSD file, and the device pictures they name beside them.
    QCOMPARE(QDir(gsdDir).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("DPV0_1N.bmp"), QStringLiteral("DPV0_1S.bmp"), QStringLiteral("New.gsd"),
                          QStringLiteral("Old.gsd")}));
    QCOMPARE(m_ws.Project_Dir, before.Project_Dir);
    QCOMPARE(m_ws.File_ParGen, before.File_ParGen);
}

// Names once were compared with every name before them: 20,000 rows are checked in well under a
// second, and a name that differs from an earlier one only in the case of its letters is still found.
void TestPlan::checkGrowsLinearly() {
    QByteArray csv = "Name,Eth_IP4,Profi_ID\n";
    // The last address part runs from 1 to 250, so no row fails for its value.
    for (int i = 0; i < 20000; ++i)
        csv += "Line " + QByteArray::number(i) + "," + QByteArray::number(1 + i % 250) + ",3\n";
    csv += "LINE 17,9,3\n";
    QElapsedTimer timer;
    timer.start();
    const Result<Plan> plan = read(csv);
    // Under wine every look at a file is many times slower than on Windows or Linux.
    QVERIFY2(timer.elapsed() < timeLimitMs(runsUnderWine() ? 4000 : 1000),
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(plan);
    QCOMPARE(plan->rows.size(), 20001);
    QCOMPARE(plan->rows.last().failure, m_ws.text(TextIndex::PlanNameTwice));
    QCOMPARE(plan->rows.last().number, 20002);
    // Leaves out the last row. Without this check, a run that was quick because it rejected rows
    // early would pass.
    QVERIFY(std::all_of(plan->rows.cbegin(), plan->rows.cend() - 1,
                        [](const PlanRow& row) { return row.failure.isEmpty() && row.isNew; }));
}

QTEST_GUILESS_MAIN(TestPlan)
#include "tst_Plan.moc"
