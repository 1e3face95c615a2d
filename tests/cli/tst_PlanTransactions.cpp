#include "CliProgram.h"
#include "CliRunner.h"
#include "ParGenFixture.h"
#include "Processes.h"
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

// A plan changes the workspace and the GSD directory all or nothing: a failure while it writes leaves
// both byte for byte as they were; a plan killed at any moment leaves them, after the next start, as
// they were or as the whole plan makes them. A GSD file that is a link is replaced, never written
// through.
class TestPlanTransactions : public QObject {
    Q_OBJECT
private slots:
    void init();

    void readOnlyGsdDirectoryChangesNothing();
    void gsdLinksAreReplacedNotFollowed();
    void killedAnywhereIsAllOrNothing();

private:
    QString path(const QString& relative) const { return m_dir->path() + u"/"_s + relative; }
    // Every entry of the workspace's PROJECTS and of the GSD directory with a digest of its bytes.
    QStringList state(const QString& root) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

constexpr int Rows = 120;

// A plan of new and existing configurations; every third one exists before.
QByteArray largePlan() {
    QByteArray csv = "Name,Eth_IP4,Profi_ID,Profi_NB_IN,Profi_NB_OUT\n";
    for (int i = 0; i < Rows; ++i)
        csv += "Gw" + QByteArray::number(i) + "," + QByteArray::number(1 + i % 250) + "," +
               QByteArray::number(1 + i % 125) + "," + QByteArray::number(i % 200) + "," +
               QByteArray::number((i * 3) % 200) + "\n";
    return csv;
}

bool prepare(const QString& workspace) {
    for (int i = 0; i < Rows; i += 3) {
        const QString dir = workspace + u"/PROJECTS/Gw"_s + QString::number(i);
        if (!TestFiles::write(dir + u"/ParGen.xml"_s, ParGenFixture::document(ParGenFixture::savedValues("1"))) ||
            !TestFiles::write(dir + u"/bin/bank.bin"_s, "earlier image") ||
            !TestFiles::write(dir + u"/Device.xml"_s, "<device/>"))
            return false;
    }
    return TestFiles::write(workspace + u"/gsd/Gw0.gsd"_s, "earlier GSD") &&
           TestFiles::write(workspace + u"/plan.csv"_s, largePlan());
}

bool copyTree(const QString& from, const QString& to) {
    QProcess cp;
    cp.start(u"cp"_s, {u"-a"_s, from + u"/."_s, to});
    return cp.waitForFinished(60000) && cp.exitCode() == 0;
}

CliRun runIn(const QString& workspace, const QStringList& arguments) {
    return runCliProgram(QStringList{u"--workspace"_s, workspace} + arguments);
}

QStringList planArguments(const QString& workspace) {
    return {u"plan"_s, workspace + u"/plan.csv"_s, u"--gsd"_s, workspace + u"/gsd"_s};
}

// TinyFileSystem-like read-only mount of a small tmpfs, for root only.
bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

QStringList TestPlanTransactions::state(const QString& root) const {
    QStringList entries;
    for (const QString& sub : {u"/PROJECTS"_s, u"/gsd"_s}) {
        for (const QString& entry : TestFiles::everything(root + sub)) {
            const QByteArray digest =
                QCryptographicHash::hash(TestFiles::read(entry), QCryptographicHash::Sha1).toHex();
            entries.append(entry.mid(root.size()) + u" "_s + QString::fromLatin1(digest));
        }
    }
    return entries;
}

void TestPlanTransactions::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPlanTransactions::readOnlyGsdDirectoryChangesNothing() {
    if (!runsAsRoot())
        QSKIP("mounting a read-only file system needs root");
    const QString workspace = path(u"ws"_s);
    QVERIFY(prepare(workspace));
    QVERIFY(run(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=256k"_s, u"tmpfs"_s, workspace + u"/gsd"_s}));
    QVERIFY(TestFiles::write(workspace + u"/gsd/Gw0.gsd"_s, "earlier GSD"));
    QVERIFY(run(u"mount"_s, {u"-o"_s, u"remount,ro"_s, workspace + u"/gsd"_s}));
    QCOMPARE(runIn(workspace, {u"list"_s}).status, 0);
    const QStringList before = state(workspace);

    const CliRun result = runIn(workspace, planArguments(workspace));
    run(u"umount"_s, {workspace + u"/gsd"_s});
    QCOMPARE(result.status, 3);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.contains(u"Read-only file system"_s), qPrintable(result.err));
    QVERIFY2(result.err.endsWith(u"0\n"_s), qPrintable(result.err));
    QVERIFY(TestFiles::write(workspace + u"/gsd/Gw0.gsd"_s, "earlier GSD")); // the mount hid it
    QCOMPARE(state(workspace), before);
}

void TestPlanTransactions::gsdLinksAreReplacedNotFollowed() {
    const QString workspace = path(u"ws"_s);
    QVERIFY(TestFiles::write(path(u"outside/kept.gsd"_s), "outside"));
    QVERIFY(TestFiles::write(workspace + u"/plan.csv"_s, "Name,Profi_NB_IN\nA,4\nB,5\n"));
    QVERIFY(QDir().mkpath(workspace + u"/gsd"_s));
    QVERIFY(QFile::link(path(u"outside/kept.gsd"_s), workspace + u"/gsd/A.gsd"_s));
    QVERIFY(QFile::link(path(u"outside/new.gsd"_s), workspace + u"/gsd/B.gsd"_s));

    const CliRun result = runIn(workspace, planArguments(workspace));
    QCOMPARE(result.status, 0);
    QCOMPARE(TestFiles::read(path(u"outside/kept.gsd"_s)), QByteArray("outside"));
    QVERIFY(!QFileInfo::exists(path(u"outside/new.gsd"_s)));
    for (const QString& name : {u"A.gsd"_s, u"B.gsd"_s}) {
        const QFileInfo gsd(workspace + u"/gsd/"_s + name);
        QVERIFY(!gsd.isSymLink());
        QVERIFY(gsd.isFile());
    }
}

void TestPlanTransactions::killedAnywhereIsAllOrNothing() {
    // The states before and after the whole plan.
    const QString original = path(u"original"_s);
    QVERIFY(prepare(original));
    QCOMPARE(runIn(original, {u"list"_s}).status, 0);
    const QStringList before = state(original);
    const QString whole = path(u"whole"_s);
    QVERIFY(QDir().mkpath(whole));
    QVERIFY(copyTree(original, whole));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(runIn(whole, planArguments(whole)).status, 0);
    const qint64 planMs = std::max<qint64>(timer.elapsed(), 20);
    const QStringList after = state(whole);

    int killedMidway = 0;
    for (int moment = 0; moment < 12; ++moment) {
        const QString workspace = path(u"run%1"_s.arg(moment));
        QVERIFY(QDir().mkpath(workspace));
        QVERIFY(copyTree(original, workspace));
        QProcess program;
        program.start(QStringLiteral(FABRICATOR_CLI),
                      QStringList{u"--workspace"_s, workspace} + planArguments(workspace));
        QVERIFY(program.waitForStarted());
        // From the start of the program to just after the end of a whole plan.
        QThread::msleep(static_cast<unsigned long>(planMs * moment / 10));
        const bool wasRunning = program.state() == QProcess::Running;
        killProcess(program.processId());
        QVERIFY(program.waitForFinished(30000));
        killedMidway += wasRunning ? 1 : 0;
        // The next start completes or rolls back what the killed run left.
        QCOMPARE(runIn(workspace, {u"list"_s}).status, 0);
        const QStringList now = state(workspace);
        qDebug("moment %d: %s", moment, now == before ? "before" : now == after ? "after" : "other");
        QVERIFY2(now == before || now == after,
                 qPrintable(u"moment %1 (%2 ms): %3"_s.arg(moment).arg(planMs * moment / 10).arg(now.join(u"\n"_s))));
    }
    QVERIFY(killedMidway > 0);
}

QTEST_GUILESS_MAIN(TestPlanTransactions)
#include "tst_PlanTransactions.moc"
