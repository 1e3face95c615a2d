#include "CliProgram.h"
#include "CliRunner.h"
#include "ParGenFixture.h"
#include "Processes.h"
#include "TestFiles.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

using namespace Qt::StringLiterals;

// A plan changes the workspace and the GSD directory all or nothing: a failure while it writes (a
// read-only directory, a full file system, no inodes left) leaves both byte for byte as they were; a
// plan killed at any moment leaves them, after the next writer, as they were or as the whole plan
// makes them, and so does a copy or an import. A GSD file that is a link is replaced, never written
// through.
class TestPlanTransactions : public QObject {
    Q_OBJECT
private slots:
    void init();

    void readOnlyGsdDirectoryChangesNothing();
    void nameTheFileSystemRefusesChangesNothing();
    void fullFileSystemChangesNothing_data();
    void fullFileSystemChangesNothing();
    void gsdLinksAreReplacedNotFollowed();
    void killedAnywhereIsAllOrNothing();
    void copiesAndImportsKilledAnywhereAreAllOrNothing_data();
    void copiesAndImportsKilledAnywhereAreAllOrNothing();

private:
    QString path(const QString& relative) const { return m_dir->path() + u"/"_s + relative; }
    // Every entry of the workspace's PROJECTS and of the GSD directory with a digest of its bytes.
    QStringList state(const QString& root) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

constexpr int Rows = 200;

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
#ifdef Q_OS_WIN
    // Windows has no cp(1): every file and directory below from, hidden ones too, copied by hand.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = to + entry.filePath().mid(from.size());
        if (entry.isDir() ? !QDir().mkpath(target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
#else
    QProcess cp;
    cp.start(u"cp"_s, {u"-a"_s, from + u"/."_s, to});
    return cp.waitForFinished(60000) && cp.exitCode() == 0;
#endif
}

CliRun runIn(const QString& workspace, const QStringList& arguments) {
    return runCliProgram(QStringList{u"--workspace"_s, workspace} + arguments);
}

// The next writer, which changes nothing of its own: a plan without rows. It puts in order what a
// killed run left, as every writer does before it writes.
CliRun nextWriter(const QString& workspace) {
    if (!TestFiles::write(workspace + u"/tidy.csv"_s, "Name\n"))
        return {};
    return runIn(workspace, {u"plan"_s, workspace + u"/tidy.csv"_s});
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

// Runs script with sh in a mount namespace of its own; nothing when this process may not make one.
std::optional<QString> runInMountNamespace(const QString& script, const QStringList& arguments) {
    if (!runsAsRoot())
        return std::nullopt;
    QProcess process;
    process.start(u"unshare"_s, QStringList{u"-m"_s, u"sh"_s, u"-c"_s, script, u"sh"_s} + arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() == 99)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardError());
}

// Kills the program started with arguments after waitMs; whether it was still running then.
bool killAfter(const QStringList& arguments, qint64 waitMs) {
    QProcess program;
    program.start(QStringLiteral(FABRICATOR_CLI), arguments);
    if (!program.waitForStarted())
        return false;
    QThread::msleep(static_cast<unsigned long>(waitMs));
    const bool wasRunning = program.state() == QProcess::Running;
    killProcess(program.processId());
    program.waitForFinished(30000);
    return wasRunning;
}

} // namespace

QStringList TestPlanTransactions::state(const QString& root) const {
    QStringList entries;
    for (const QString& sub : {u"/PROJECTS"_s, u"/gsd"_s}) {
        for (const QString& entry : TestFiles::listing(root + sub))
            entries.append(sub + entry);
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

// A workspace on a FAT file system (a stick), which refuses names that the name rule lets through
// (this FAT's names are of one code page): the row with such a name fails the plan before anything is
// in place, the plan says that no row was applied, and nothing changes, neither then nor at the next
// command. A file system image mounted through FUSE (fusefat), in a mount namespace of its own. Only a
// plan that fails runs there: fusefat loses what a directory holds when the directory is renamed.
void TestPlanTransactions::nameTheFileSystemRefusesChangesNothing() {
    const QString out = path(u"out"_s);
    QVERIFY(QDir().mkpath(out));
    QVERIFY(TestFiles::write(out + u"/plan.csv"_s,
                             QStringLiteral("Name,Profi_ID\nok1,3\n\u00dcn\u00efcode,4\nok2,5\n").toUtf8()));
    const QString script =
        uR"sh(command -v mkfs.vfat >/dev/null && command -v fusefat >/dev/null && [ -c /dev/fuse ] || exit 99
truncate -s 32M "$2/fat.img" && mkfs.vfat "$2/fat.img" >/dev/null || exit 99
fusefat -o rw+ "$2/fat.img" "$1" 2>/dev/null || exit 99
trap 'fusermount -u "$1"' EXIT
mkdir "$1/gsd" && echo "earlier GSD" >"$1/gsd/ok1.gsd" || exit 98
"$3" --workspace "$1" new Kept >/dev/null || exit 98
mkdir -p "$2/before" && cp -a "$1/." "$2/before/"
"$3" --workspace "$1" plan "$2/plan.csv" --gsd "$1/gsd" >"$2/out" 2>"$2/err"
echo $? >"$2/status"
"$3" --workspace "$1" list >"$2/list" 2>>"$2/err"
mkdir -p "$2/after" && cp -a "$1/." "$2/after/")sh"_s;
    const QString mounted = path(u"fat"_s);
    QVERIFY(QDir().mkpath(mounted));
    const std::optional<QString> failed = runInMountNamespace(script, {mounted, out, QStringLiteral(FABRICATOR_CLI)});
    if (!failed)
        QSKIP("a FAT file system needs root, a mount namespace, FUSE, mkfs.vfat and fusefat");
    QVERIFY2(failed->isEmpty(), qPrintable(*failed));
    const QString err = QString::fromUtf8(TestFiles::read(out + u"/err"_s));
    QCOMPARE(TestFiles::read(out + u"/status"_s), QByteArray("3\n"));
    QCOMPARE(TestFiles::read(out + u"/out"_s), QByteArray());
    QVERIFY2(err.startsWith(u"row 3: "_s) && err.endsWith(u"0\n"_s), qPrintable(err));
    QCOMPARE(TestFiles::read(out + u"/list"_s), QByteArray("Kept\n"));
    QCOMPARE(TestFiles::listing(out + u"/after"_s), TestFiles::listing(out + u"/before"_s));
}

void TestPlanTransactions::fullFileSystemChangesNothing_data() {
    // What the file system has room for beyond the workspace: kilobytes and inodes.
    QTest::addColumn<int>("freeKilobytes");
    QTest::addColumn<int>("freeInodes");
    QTest::addRow("full") << 96 << 100000;
    QTest::addRow("no inodes") << 100000 << 40;
}

void TestPlanTransactions::fullFileSystemChangesNothing() {
    QFETCH(int, freeKilobytes);
    QFETCH(int, freeInodes);
    const QString original = path(u"original"_s);
    QVERIFY(prepare(original));
    QCOMPARE(runIn(original, {u"list"_s}).status, 0);
    const QStringList before = state(original);
    const QString mounted = path(u"mounted"_s);
    const QString out = path(u"out"_s);
    QVERIFY(QDir().mkpath(mounted));
    QVERIFY(QDir().mkpath(out + u"/ws"_s));

    // The workspace on a small file system of its own, shrunk to what it holds and a little more; the
    // plan, then the next writer; then what is there is copied out of the namespace.
    const QString script = uR"sh(mount -t tmpfs -o size=64m,nr_inodes=200000 tmpfs "$1" || exit 99
cp -a "$2/." "$1/" || exit 99
used=$(df -k --output=used "$1" | tail -n 1); inodes=$(df --output=iused "$1" | tail -n 1)
mount -o "remount,size=$((used + $5))k,nr_inodes=$((inodes + $6))" "$1" || exit 99
"$4" --workspace "$1" plan "$1/plan.csv" --gsd "$1/gsd" >"$3/out" 2>"$3/err"
echo $? >"$3/status"
mkdir -p "$3/plan" && cp -a "$1/." "$3/plan/"
printf 'Name\n' >"$1/tidy.csv"
"$4" --workspace "$1" plan "$1/tidy.csv" >/dev/null 2>&1
cp -a "$1/." "$3/ws/")sh"_s;
    const std::optional<QString> failed =
        runInMountNamespace(script, {mounted, original, out, QStringLiteral(FABRICATOR_CLI),
                                     QString::number(freeKilobytes), QString::number(freeInodes)});
    if (!failed)
        QSKIP("mounting a small file system needs root and a mount namespace of its own");
    QVERIFY2(failed->isEmpty(), qPrintable(*failed));
    const QString err = QString::fromUtf8(TestFiles::read(out + u"/err"_s));
    QCOMPARE(TestFiles::read(out + u"/status"_s), QByteArray("3\n"));
    QCOMPARE(TestFiles::read(out + u"/out"_s), QByteArray());
    qDebug("%s", qPrintable(err.trimmed()));
    QVERIFY2(err.contains(u"No space left on device"_s), qPrintable(err));
    // Some rows were staged before the file system was full; none of them counts as applied.
    QVERIFY2(err.endsWith(u"0\n"_s), qPrintable(err));
    QCOMPARE(state(out + u"/plan"_s), before);
    QCOMPARE(state(out + u"/ws"_s), before);
}

void TestPlanTransactions::gsdLinksAreReplacedNotFollowed() {
#ifdef Q_OS_WIN
    QSKIP("wine makes no symbolic links, and QFile::link makes a shortcut (.lnk), a file of its own, on Windows");
#endif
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
    for (int moment = 0; moment < 20; ++moment) {
        const QString workspace = path(u"run%1"_s.arg(moment));
        QVERIFY(QDir().mkpath(workspace));
        QVERIFY(copyTree(original, workspace));
        QProcess program;
        program.start(QStringLiteral(FABRICATOR_CLI),
                      QStringList{u"--workspace"_s, workspace} + planArguments(workspace));
        QVERIFY(program.waitForStarted());
        // From the start of the program to just after the end of a whole plan.
        QThread::msleep(static_cast<unsigned long>(planMs * moment / 18));
        const bool wasRunning = program.state() == QProcess::Running;
        killProcess(program.processId());
        QVERIFY(program.waitForFinished(30000));
        killedMidway += wasRunning ? 1 : 0;
        // The next writer completes or rolls back what the killed run left.
        QCOMPARE(nextWriter(workspace).status, 0);
        const QStringList now = state(workspace);
        qDebug("moment %d: %s", moment, now == before ? "before" : now == after ? "after" : "other");
        QVERIFY2(now == before || now == after,
                 qPrintable(u"moment %1 (%2 ms): %3"_s.arg(moment).arg(planMs * moment / 18).arg(now.join(u"\n"_s))));
    }
    QVERIFY(killedMidway > 0);
}

void TestPlanTransactions::copiesAndImportsKilledAnywhereAreAllOrNothing_data() {
    QTest::addColumn<QStringList>("arguments"); // <ws>: the workspace
    QTest::addRow("copy") << QStringList{u"copy"_s, u"Gw0"_s, u"Copied"_s};
    QTest::addRow("import") << QStringList{u"import"_s, u"<ws>/Gw3.xml"_s, u"Imported"_s};
}

void TestPlanTransactions::copiesAndImportsKilledAnywhereAreAllOrNothing() {
    QFETCH(QStringList, arguments);
    const QString original = path(u"original"_s);
    QVERIFY(prepare(original));
    // A large image, so that there is a moment while it is copied.
    QVERIFY(TestFiles::write(original + u"/PROJECTS/Gw0/bin/bank.bin"_s, QByteArray(qsizetype(4) * 1024 * 1024, 'B')));
    QCOMPARE(runIn(original, {u"export"_s, u"Gw3"_s, original + u"/Gw3.xml"_s}).status, 0);
    const QStringList before = state(original);
    const auto argumentsIn = [&arguments](const QString& workspace) {
        QStringList in = arguments;
        in.replaceInStrings(u"<ws>"_s, workspace);
        return QStringList{u"--workspace"_s, workspace} + in;
    };
    const QString whole = path(u"whole"_s);
    QVERIFY(QDir().mkpath(whole));
    QVERIFY(copyTree(original, whole));
    QElapsedTimer timer;
    timer.start();
    const CliRun done = runCliProgram(argumentsIn(whole));
    QCOMPARE(done.status, 0);
    const qint64 runMs = std::max<qint64>(timer.elapsed(), 20);
    const QStringList after = state(whole);
    QVERIFY(after != before);

    int killedMidway = 0;
    for (int moment = 0; moment < 20; ++moment) {
        const QString workspace = path(u"run%1"_s.arg(moment));
        QVERIFY(QDir().mkpath(workspace));
        QVERIFY(copyTree(original, workspace));
        // From the start of the program to just after the end of a whole run.
        killedMidway += killAfter(argumentsIn(workspace), runMs * moment / 18) ? 1 : 0;
        // The next writer removes what the killed run left.
        QCOMPARE(nextWriter(workspace).status, 0);
        const QStringList now = state(workspace);
        qDebug("moment %d: %s", moment, now == before ? "before" : now == after ? "after" : "other");
        QVERIFY2(now == before || now == after,
                 qPrintable(u"moment %1 (%2 ms): %3"_s.arg(moment).arg(runMs * moment / 18).arg(now.join(u"\n"_s))));
    }
    QVERIFY(killedMidway > 0);
}

QTEST_GUILESS_MAIN(TestPlanTransactions)
#include "tst_PlanTransactions.moc"
