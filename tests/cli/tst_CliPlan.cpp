#include "CliRunner.h"
#include "ParGenFixture.h"
#include "Processes.h"
#include "TestFiles.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "workspace/Configurations.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>

// Series commissioning on the command line: every row checked before the first write, every applied
// configuration as set and image would have left it.
class TestCliPlan : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesByteExactFiles();
    void thousandRowsAsSetWritesThem();
    void oneBadRowInAThousandChangesNothing();
    void failingRowsAreAllNamed();
    void refusesTheWholePlan_data();
    void refusesTheWholePlan();
    void stopsAtAFailedWrite();
    void failedStagingLeavesNothingBehind();
    void afterItsMarkEveryRowIsTriedAndTold();
    void longestNamesWorkWithGsd();
    void usage_data();
    void usage();

private:
    CliRun run(const QStringList& arguments) { return m_cli->run(arguments); }
    QString path(const char* relative) const { return m_dir->filePath(QLatin1String(relative)); }
    QString writePlan(const QByteArray& csv) const;
    // Every file below PROJECTS with a digest of its bytes.
    QStringList projectsState() const;

    // Declared before the runner, so at destruction the runner goes first and the directory it
    // works in is removed after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CliRunner> m_cli;
};

namespace {

QStringList args(std::initializer_list<QString> list) {
    return QStringList(list);
}

const QString Plan = QStringLiteral("plan");

// Looks a message up in the default texts, so that the expected errors follow the wording by index
// and do not repeat it. The workspace serves only for this lookup.
QString text(int index) {
    Workspace ws;
    Load_Default_Texts(ws);
    return ws.text(index);
}

// A temporary directory in memory where there is one: each whole-file save waits for the disk to hold
// the file, and a thousand configurations are three thousand saves. What is written is the same.
std::unique_ptr<QTemporaryDir> temporaryDir() {
    // Found on Linux; elsewhere, or if it is not writable, the usual temporary directory is used.
    // QTemporaryDir replaces the XXXXXX with a unique ending.
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (memory.isDir() && memory.isWritable())
        return std::make_unique<QTemporaryDir>(memory.filePath() + QStringLiteral("/tst_CliPlan-XXXXXX"));
    return std::make_unique<QTemporaryDir>();
}

// The name of configuration i of the large plan; every fourth already exists, saved with Device_Type 1.
QString gatewayName(int i) {
    return QStringLiteral("Line %1").arg(i, 4, 10, QLatin1Char('0'));
}

bool exists(int i) {
    return i % 4 == 0;
}

// A plan of 1,000 gateways with varied values and empty cells, semicolons as a German spreadsheet
// writes them, and a byte-order mark. The values of each row also come as set assignments.
QByteArray largePlan(QList<QStringList>* assignments, int badRow = -1) {
    // With badRow set, that index gets 256 in Eth_IP4 and all other rows stay good; -1 matches no
    // row. The column order must be that of the values below, as both lists are joined by
    // position.
    const QStringList columns = {QStringLiteral("Device_Type"), QStringLiteral("Eth_IP3"),
                                 QStringLiteral("Eth_IP4"),     QStringLiteral("Eth_PORT"),
                                 QStringLiteral("Eth_PROTO"),   QStringLiteral("Eth_En_Gateway"),
                                 QStringLiteral("Eth_GAT4"),    QStringLiteral("Profi_ID"),
                                 QStringLiteral("Profi_NB_IN"), QStringLiteral("Profi_NB_OUT")};
    QString csv = QStringLiteral("\uFEFFName;") + columns.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (int i = 0; i < 1000; ++i) {
        // Row 1 becomes 1, 0, 2, 503, 1, empty, 253, 2, 1 and 7. The ranges stay valid up to row
        // 999: Eth_IP3 runs from 0 to 3, Eth_IP4 from 1 to 250 and the port up to 1501. The
        // different divisors spread the empty cells over new and existing configurations.
        const QStringList values = {
            i % 3 == 0 ? QString() : QString::number(i % 2),
            QString::number(i / 250),
            i == badRow ? QStringLiteral("256") : QString::number(1 + i % 250),
            i % 5 == 0 ? QString() : QString::number(502 + i),
            QString::number(i % 2),
            i % 7 == 0 ? QStringLiteral("1") : QString(),
            QString::number(254 - i % 3),
            QString::number(1 + i % 125),
            QString::number(i % 245),
            i % 6 == 0 ? QString() : QString::number((i * 7) % 245),
        };
        // The name is quoted and the values are not, so both ways of writing a cell occur in each
        // row.
        csv += QStringLiteral("\"%1\";").arg(gatewayName(i)) + values.join(QLatin1Char(';')) + QStringLiteral("\r\n");
        QStringList rowAssignments;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            // An empty cell means no change, so it yields no assignment; "Eth_PORT=" with nothing
            // after it would be a different request.
            if (!values.at(c).isEmpty())
                rowAssignments.append(columns.at(c) + QLatin1Char('=') + values.at(c));
        }
        // Null when the caller needs only the CSV.
        if (assignments)
            assignments->append(rowAssignments);
    }
    return csv.toUtf8();
}

// Creates the configurations of the large plan that already exist.
bool prepareLargePlan(const QString& projectsDir) {
    // The step of 4 has to match exists(); otherwise the reference run would create a
    // configuration that is already there or miss one.
    for (int i = 0; i < 1000; i += 4) {
        const QString parGen = projectsDir + QLatin1Char('/') + gatewayName(i) + QStringLiteral("/ParGen.xml");
        // Creating bin also creates the configuration's directory above it, which the write that
        // follows needs.
        if (!QDir().mkpath(QFileInfo(parGen).path() + QStringLiteral("/bin")) ||
            !TestFiles::write(parGen, ParGenFixture::document(ParGenFixture::savedValues("1"))))
            return false;
    }
    return true;
}

} // namespace

void TestCliPlan::init() {
    m_dir = temporaryDir();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(path("PROJECTS")));
    m_cli = std::make_unique<CliRunner>(m_dir->path());
}

QString TestCliPlan::writePlan(const QByteArray& csv) const {
    QString file = path("plan.csv");
    if (!TestFiles::write(file, csv))
        qFatal("cannot write the plan");
    return file;
}

QStringList TestCliPlan::projectsState() const {
    QStringList state;
    for (const QString& entry : TestFiles::everything(path("PROJECTS"))) {
        // Lock files are left out, so that one left by a run does not count as a change to the
        // configurations.
        if (entry.endsWith(QLatin1String("/.lock")))
            continue;
        const QByteArray digest = QCryptographicHash::hash(TestFiles::read(entry), QCryptographicHash::Sha1).toHex();
        state.append(entry + QLatin1Char(' ') + QLatin1String(digest));
    }
    return state;
}

void TestCliPlan::writesByteExactFiles() {
    // New configurations start from the defaults: with these cells they are the saved fixtures.
    const QString plan = writePlan("Name,Device_Type,Eth_PORT,Eth_En_Gateway\n"
                                   "Gw,1,502,1\n"
                                   "\"Short\",0,502,\n");
    QVERIFY(TestFiles::write(path("gsd/Gw.gsd"), "an older file"));
    const CliRun result = run(args({Plan, plan, QStringLiteral("--gsd"), path("gsd")}));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    // One line per row: name, bank size and, for the full bank only, the checksum.
    QCOMPARE(result.out, QStringLiteral("Gw 2048 checksum=3865\nShort 23\n"));
    QCOMPARE(TestFiles::read(path("PROJECTS/Gw/bin/bank.bin")), TestFiles::imageFixture("full_gateway_enabled.bin"));
    QCOMPARE(TestFiles::read(path("PROJECTS/Short/bin/bank.bin")), TestFiles::imageFixture("short_bank.bin"));
    QCOMPARE(run(args({QStringLiteral("show"), QStringLiteral("Short")})).out,
             ParGenFixture::savedValues("0").join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // The GSD files as the gsd command writes them; the older one is replaced.
    QCOMPARE(TestFiles::read(path("gsd/Gw.gsd")), TestFiles::imageFixture("gsd_244_244.gsd"));
    // The rows do not differ in anything that goes into a GSD file, so both match the same
    // fixture.
    QCOMPARE(TestFiles::read(path("gsd/Short.gsd")), TestFiles::imageFixture("gsd_244_244.gsd"));
    QCOMPARE(TestFiles::read(path("gsd/DPV0_1N.bmp")), TestFiles::imageFixture("DPV0_1N.bmp"));
    QCOMPARE(TestFiles::read(path("gsd/DPV0_1S.bmp")), TestFiles::imageFixture("DPV0_1S.bmp"));
}

void TestCliPlan::thousandRowsAsSetWritesThem() {
#ifdef Q_OS_WIN
    if (runsUnderWine())
        QSKIP("under wine each of the two thousand commands of the comparison takes about half a second (each start "
              "reads every configuration's directory): together longer than a test may run");
#endif
    QList<QStringList> assignments;
    const QString plan = writePlan(largePlan(&assignments));
    QVERIFY(prepareLargePlan(path("PROJECTS")));
    const CliRun result = run(args({Plan, plan}));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1000);

    // The same changes through new, set and image in a second workspace.
    const std::unique_ptr<QTemporaryDir> otherDir = temporaryDir();
    const QTemporaryDir& other = *otherDir;
    QVERIFY(QDir().mkpath(other.filePath(QStringLiteral("PROJECTS"))));
    QVERIFY(prepareLargePlan(other.filePath(QStringLiteral("PROJECTS"))));
    CliRunner reference(other.path());
    for (int i = 0; i < 1000; ++i) {
        const QString name = gatewayName(i);
        if (!exists(i))
            QCOMPARE(reference.run(args({QStringLiteral("new"), name})).status, 0);
        const CliRun set = reference.run(QStringList{QStringLiteral("set"), name} + assignments.at(i));
        QVERIFY2(set.status == 0, qPrintable(name + QLatin1Char(' ') + set.err));
        const QString parGen = QStringLiteral("/PROJECTS/%1/ParGen.xml").arg(name);
        QVERIFY2(TestFiles::read(m_dir->path() + parGen) == TestFiles::read(other.path() + parGen), qPrintable(name));
        // The image step for a sample: the plan's line carries what image prints, in one line.
        if (i % 50 == 0 || i % 50 == 1) {
            const CliRun image = reference.run(args({QStringLiteral("image"), name}));
            QCOMPARE(image.status, 0);
            QString expected = image.out.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(' '), -1);
            if (const QString checksum = image.out.section(QLatin1Char('\n'), 1, 1); !checksum.isEmpty())
                expected += QLatin1Char(' ') + checksum;
            QCOMPARE(lines.at(i), name + QLatin1Char(' ') + expected);
            const QString bank = QStringLiteral("/PROJECTS/%1/bin/bank.bin").arg(name);
            QCOMPARE(TestFiles::read(m_dir->path() + bank), TestFiles::read(other.path() + bank));
        }
    }
}

void TestCliPlan::oneBadRowInAThousandChangesNothing() {
    // 733 rows come before the bad one, so a command that wrote while it was still checking would
    // have changed many files by then.
    const QString plan = writePlan(largePlan(nullptr, 733));
    QVERIFY(prepareLargePlan(path("PROJECTS")));
    const QStringList before = projectsState();
    const CliRun result = run(args({Plan, plan, QStringLiteral("--gsd"), path("gsd")}));
    QCOMPARE(result.status, 1);
    // The header is row 1, so configuration 733 is on row 735.
    QCOMPARE(result.err, QStringLiteral("row 735: ") + text(160) + QLatin1Char('\n'));
    QCOMPARE(result.out, QString());
    // The digests also reveal changed contents in the existing configurations, not just added or
    // missing files.
    QCOMPARE(projectsState(), before);
    // Even the target directory of --gsd must not be created for a refused plan.
    QVERIFY(!QFileInfo::exists(path("gsd")));
}

void TestCliPlan::failingRowsAreAllNamed() {
    // Row 4 is empty: it is skipped but still counted, so C is on row 5. The last name differs
    // from the first only in case and counts as the same. B on row 3 is good and must not be
    // written either.
    const QString plan = writePlan("Name;Profi_ID;Eth_PROTO\n"
                                   "A;0;\n"
                                   "B;5;1\n"
                                   "\n"
                                   "C;5;TCP\n"
                                   "a;5;0\n");
    const CliRun result = run(args({Plan, plan}));
    QCOMPARE(result.status, 1);
    // Both texts go into one arg call, so a percent sign in the first is not taken for a place
    // marker.
    QCOMPARE(result.err, QStringLiteral("row 2: %1\nrow 5: Eth_PROTO takes the index of an entry: 0 or 1\nrow 6: %2\n")
                             .arg(text(123), text(TextIndex::PlanNameTwice)));
    QCOMPARE(result.out, QString());
    QCOMPARE(TestFiles::everything(path("PROJECTS")), QStringList());
}

// These faults concern the file as a whole, so the message starts with its path. Wrong columns
// give status 1; a quote that is never closed makes the CSV unreadable and gives status 3.
void TestCliPlan::refusesTheWholePlan_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("ending");

    QTest::addRow("unknown column") << QByteArray("Name,Eth_IP4,Colour\nA,1,red\n") << 1
                                    << text(TextIndex::PlanUnknownColumn) + QStringLiteral("Colour");
    QTest::addRow("column twice") << QByteArray("Name,Profi_ID,Profi_ID\nA,1,2\n") << 1
                                  << text(TextIndex::PlanColumnTwice) + QStringLiteral("Profi_ID");
    QTest::addRow("no Name first") << QByteArray("Profi_ID,Name\n1,A\n") << 1
                                   << text(TextIndex::PlanFirstColumnNotName);
    QTest::addRow("quote not closed") << QByteArray("Name\nA\n\"B\n") << 3
                                      << QStringLiteral("row 3: ") + text(TextIndex::PlanQuoteNotClosed);
}

void TestCliPlan::refusesTheWholePlan() {
    QFETCH(QByteArray, csv);
    QFETCH(int, status);
    QFETCH(QString, ending);
    const CliRun result = run(args({Plan, writePlan(csv)}));
    QCOMPARE(result.status, status);
    QCOMPARE(result.err, QStringLiteral("\"%1\": %2\n").arg(QDir::toNativeSeparators(path("plan.csv")), ending));
    QCOMPARE(TestFiles::everything(path("PROJECTS")), QStringList());
}

void TestCliPlan::stopsAtAFailedWrite() {
    // B's GSD file cannot replace a directory: the plan changes nothing at all, A included.
    QVERIFY(QDir().mkpath(path("gsd/B.gsd")));
    // All three rows are valid, so the run gets past the checks and fails only over the GSD file
    // of B.
    const QString plan = writePlan("Name,Device_Type\nA,0\nB,0\nC,0\n");
    QCOMPARE(run(args({QStringLiteral("list")})).status, 0); // the workspace's directories are made
    // Taken after the list command, or the directories made by that first run would look like a
    // change made by the plan.
    const QStringList before = TestFiles::everything(m_dir->path());
    const CliRun result = run(args({Plan, plan, QStringLiteral("--gsd"), path("gsd")}));
    QCOMPARE(result.status, 3);
    QCOMPARE(result.out, QString());
    // The header is row 1 and A is row 2, so B is row 3.
    QVERIFY2(result.err.startsWith(QStringLiteral("row 3: ")), qPrintable(result.err));
    // The last line counts the rows applied before the failure. It is 0 although A comes before B.
    QVERIFY2(result.err.endsWith(QLatin1Char('\n') + text(TextIndex::PlanAppliedBefore) + QStringLiteral("0\n")),
             qPrintable(result.err));
    QCOMPARE(TestFiles::everything(m_dir->path()), before);
}

// A plan that fails while it stages, after some rows' GSD files and the pictures were staged beside
// the GSD files already there: nothing of it stays, in PROJECTS or in the GSD directory.
void TestCliPlan::failedStagingLeavesNothingBehind() {
    QVERIFY(TestFiles::write(path("gsd/A.gsd"), "earlier"));
    const QString plan = writePlan("Name,Profi_NB_IN\nA,3\nB,4\nC,5\n");
    QCOMPARE(run(args({QStringLiteral("list")})).status, 0); // the workspace's directories are made
    const QStringList before = TestFiles::listing(m_dir->path());
    // Another program makes an entry where C is about to be staged.
    bool blocked = false;
    DirHandle::beforeStep() = [&](const QString& reached) {
        if (!blocked && reached.contains(QLatin1String("/.building-")) && reached.endsWith(QLatin1String("/C")))
            blocked = QDir().mkdir(reached);
    };
    const CliRun result = run(args({Plan, plan, QStringLiteral("--gsd"), path("gsd")}));
    DirHandle::beforeStep() = nullptr;
    QVERIFY(blocked);
    QCOMPARE(result.status, 3);
    QVERIFY2(result.err.startsWith(QStringLiteral("row 4: ")), qPrintable(result.err));
    QVERIFY2(result.err.endsWith(text(TextIndex::PlanAppliedBefore) + QStringLiteral("0\n")), qPrintable(result.err));
    QCOMPARE(TestFiles::listing(m_dir->path()), before);
}

// Once the plan has marked its journal for commit, a rename that fails does not stop it: every other
// row is put in place, the plan says which were and which row failed, and the journal keeps the rest
// for the next writer, which puts it in place.
void TestCliPlan::afterItsMarkEveryRowIsTriedAndTold() {
    const QString plan = writePlan("Name,Profi_ID\nA,3\nB,4\nC,5\n");
    QCOMPARE(run(args({QStringLiteral("new"), QStringLiteral("B")})).status, 0);
    // B's ParGen.xml cannot be replaced as the plan puts it in place: a directory with a file in it
    // has taken its name.
    const QString blocker = path("PROJECTS/B/ParGen.xml");
    bool blocked = false;
    DirHandle::beforeStep() = [&](const QString& reached) {
        if (!blocked && reached.contains(QLatin1String("/.building-")) &&
            reached.endsWith(QLatin1String("/B/ParGen.xml")))
            blocked = TestFiles::write(blocker + QStringLiteral("/in-the-way"), "x");
    };
    const CliRun result = run(args({Plan, plan}));
    DirHandle::beforeStep() = nullptr;
    QVERIFY(blocked);
    QCOMPARE(result.status, 3);
    // The rows applied, each as it was put in place; B's is not among them.
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("A ")) && lines.at(1).startsWith(QStringLiteral("C ")));
    QVERIFY2(result.err.startsWith(QStringLiteral("row 3: ")), qPrintable(result.err));
    const QStringList journals =
        QDir(path("PROJECTS")).entryList({QStringLiteral(".journal-*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(journals.size(), 1);
    QVERIFY2(result.err.contains(QLatin1Char('\n') + text(TextIndex::PlanAppliedBefore) + QStringLiteral("2\n")),
             qPrintable(result.err));
    QVERIFY2(result.err.endsWith(
                 text(TextIndex::PlanRestKept).arg(QDir::toNativeSeparators(path("PROJECTS/") + journals.first())) +
                 QLatin1Char('\n')),
             qPrintable(result.err));
    for (const char* name : {"A", "C"})
        QVERIFY(run(args({QStringLiteral("show"), QLatin1String(name)})).status == 0);
    QVERIFY(run(args({QStringLiteral("show"), QStringLiteral("C")})).out.contains(QStringLiteral("Profi_ID=5\n")));

    // Once the way is free, the next writer puts B's in place before its own change.
    QVERIFY(QDir(blocker).removeRecursively());
    QCOMPARE(run(args({QStringLiteral("new"), QStringLiteral("D")})).status, 0);
    QVERIFY(run(args({QStringLiteral("show"), QStringLiteral("B")})).out.contains(QStringLiteral("Profi_ID=4\n")));
    QCOMPARE(QDir(path("PROJECTS")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral(".lock"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                          QStringLiteral("D")}));
}

// A name as long as a configuration's may be, but for room for ".gsd": the plan stages nothing under a
// longer name, so it writes the GSD file as gsd alone does.
void TestCliPlan::longestNamesWorkWithGsd() {
#ifdef Q_OS_WIN
    QSKIP("a path is at most 260 characters long there");
#endif
    const QString name = QString(Configurations::MaxNameBytes - 4, QLatin1Char('n'));
    const QString plan = writePlan("Name,Profi_NB_IN\n" + name.toUtf8() + ",4\n");
    const CliRun result = run(args({Plan, plan, QStringLiteral("--gsd"), path("gsd")}));
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QVERIFY(QFileInfo(path("gsd/") + name + QStringLiteral(".gsd")).isFile());
    QVERIFY(QDir().mkpath(path("alone")));
    const CliRun alone = run(args({QStringLiteral("gsd"), name, path("alone/") + name + QStringLiteral(".gsd")}));
    QVERIFY2(alone.status == 0, qPrintable(alone.err));
    QCOMPARE(TestFiles::read(path("alone/") + name + QStringLiteral(".gsd")),
             TestFiles::read(path("gsd/") + name + QStringLiteral(".gsd")));
}

void TestCliPlan::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("no file") << QStringList{Plan};
    QTest::addRow("two files") << QStringList{Plan, QStringLiteral("a.csv"), QStringLiteral("b.csv")};
    QTest::addRow("--gsd without a directory") << QStringList{Plan, QStringLiteral("a.csv"), QStringLiteral("--gsd")};
    QTest::addRow("unknown option") << QStringList{Plan, QStringLiteral("a.csv"), QStringLiteral("--force")};
}

// No a.csv is written for these rows; status 2 shows that the arguments are judged before a file
// is opened.
void TestCliPlan::usage() {
    QFETCH(QStringList, arguments);
    const CliRun result = run(arguments);
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.contains(QStringLiteral("usage: fabricator-cli plan FILE.csv [--gsd DIR]")),
             qPrintable(result.err));
}

QTEST_GUILESS_MAIN(TestCliPlan)
#include "tst_CliPlan.moc"
