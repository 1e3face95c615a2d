#include "CliProgram.h"
#include "CliRunner.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// One writer at a time: a command that writes the workspace waits for another program that writes it,
// then gives up without changing anything; one that only reads never waits. Parallel programs that
// write the same configurations (plans, imports, images, updates) leave each one whole, as one of them
// wrote it, and programs that read them meanwhile see each whole.
class TestWorkspaceWriters : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void writersGiveUpWhileAnotherProgramWrites_data();
    void writersGiveUpWhileAnotherProgramWrites();
    void readersNeverWait_data();
    void readersNeverWait();
    void aWriterWaitsForTheOtherToFinish();
    void lockThatIsNoFileIsRefusedAtOnce();
    void parallelPlansLeaveEachConfigurationFromOneWriter();

private:
    QString projects() const { return m_dir->path() + u"/PROJECTS"_s; }
    // Another program holds the workspace's lock until it ends or holdMs have passed.
    bool holdLock(int holdMs);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CliRunner> m_cli;
    // Unlike the directory and the runner, this object is shared by all tests, so it must be idle
    // again before the next holdLock().
    QProcess m_holder;
};

namespace {

// Takes the message from the default texts by its index, so the tests do not repeat its wording.
QString text(int index) {
    Workspace ws;
    Load_Default_Texts(ws);
    return ws.text(index);
}

constexpr int Plans = 10;
constexpr int Names = 6;

// Plan k sets values of its own in four of the six configurations, starting at a different one each.
QByteArray parallelPlan(int k) {
    QByteArray csv = "Name,Eth_IP4,Profi_ID,Profi_NB_IN,Profi_NB_OUT\n";
    for (int j = 0; j < 4; ++j) {
        // Plan 4 names G4, G5, G0 and G1, each with the values 14, 5, 33 and 23. Several plans
        // compete for each configuration: G0 is set by plans 0, 3, 4, 5, 6 and 9. No two plans
        // share a value in any column, so a file can be traced to its writer.
        csv += "G" + QByteArray::number((k + j) % Names) + "," + QByteArray::number(10 + k) + "," +
               QByteArray::number(k + 1) + "," + QByteArray::number(5 + 7 * k) + "," + QByteArray::number(3 + 5 * k) +
               "\n";
    }
    return csv;
}

} // namespace

void TestWorkspaceWriters::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(u"PROJECTS/Alpha/bin"_s));
    m_cli = std::make_unique<CliRunner>(m_dir->path());
    // Short, because each refused writer waits this long; tests that need more patience raise it.
    m_cli->writerWaitMs = 300;
    QCOMPARE(m_cli->run({u"set"_s, u"Alpha"_s, u"Profi_ID=9"_s}).status, 0);
    // With set before it, this leaves Alpha with both its parameter file and its image, so later
    // comparisons cover both.
    QCOMPARE(m_cli->run({u"image"_s, u"Alpha"_s}).status, 0);
    // This plan changes one existing configuration and adds a new one, so a partial run would show
    // either way.
    QVERIFY(TestFiles::write(m_dir->path() + u"/plan.csv"_s, "Name,Profi_ID\nAlpha,12\nBeta,13\n"));
    QCOMPARE(m_cli->run({u"export"_s, u"Alpha"_s, m_dir->path() + u"/alpha.xml"_s}).status, 0);
}

void TestWorkspaceWriters::cleanup() {
    // Most holders would sleep for 30 seconds, far beyond the end of their test, and a QProcess
    // cannot be started again while it runs. The next test locks a file in a new directory, so the
    // old lock cannot delay it.
    if (m_holder.state() != QProcess::NotRunning) {
        m_holder.kill();
        m_holder.waitForFinished();
    }
}

bool TestWorkspaceWriters::holdLock(int holdMs) {
    // flock(1) takes the same lock as the programs, from a process of its own, and says when it has it;
    // on Windows the tests' lock holder does.
    m_holder.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_WIN
    m_holder.start(QStringLiteral(LOCK_HOLDER),
                   {QDir::toNativeSeparators(projects() + u"/.lock"_s), QString::number(holdMs)});
#else
    m_holder.start(u"flock"_s,
                   {projects() + u"/.lock"_s, u"sh"_s, u"-c"_s, u"echo held; sleep %1"_s.arg(double(holdMs) / 1000.0)});
#endif
    return m_holder.waitForReadyRead(10000) && m_holder.readAll() == "held\n";
}

void TestWorkspaceWriters::writersGiveUpWhileAnotherProgramWrites_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("concerned");
    QTest::addRow("new") << QStringList{u"new"_s, u"Beta"_s} << u"Beta"_s;
    QTest::addRow("set") << QStringList{u"set"_s, u"Alpha"_s, u"Profi_ID=10"_s} << u"Alpha"_s;
    QTest::addRow("image") << QStringList{u"image"_s, u"Alpha"_s} << u"Alpha"_s;
    // The message names the configuration to be written, which for a copy is the new one, not the
    // source.
    QTest::addRow("copy") << QStringList{u"copy"_s, u"Alpha"_s, u"Beta"_s} << u"Beta"_s;
    QTest::addRow("import") << QStringList{u"import"_s, u"<dir>/alpha.xml"_s, u"Beta"_s} << u"Beta"_s;
    QTest::addRow("delete") << QStringList{u"delete"_s, u"Alpha"_s, u"--yes"_s} << u"Alpha"_s;
    // A plan concerns several configurations, so its message carries no name.
    QTest::addRow("plan") << QStringList{u"plan"_s, u"<dir>/plan.csv"_s} << QString();
}

void TestWorkspaceWriters::writersGiveUpWhileAnotherProgramWrites() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, concerned);
    arguments.replaceInStrings(u"<dir>"_s, m_dir->path());
    const QStringList before = TestFiles::listing(m_dir->path());
    QVERIFY(holdLock(30000));

    QElapsedTimer waited;
    waited.start();
    const CliRun result = m_cli->run(arguments);
    QVERIFY2(waited.elapsed() >= 300, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    const QString prefix = concerned.isEmpty() ? QString() : concerned + u": "_s;
    QCOMPARE(result.err, prefix + text(TextIndex::AnotherWriter) + u"\n"_s);
    QCOMPARE(TestFiles::listing(m_dir->path()), before);
}

void TestWorkspaceWriters::readersNeverWait_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("list") << QStringList{u"list"_s};
    QTest::addRow("show") << QStringList{u"show"_s, u"Alpha"_s};
    QTest::addRow("check") << QStringList{u"check"_s, u"Alpha"_s};
    // export writes a file, but outside PROJECTS, and so must work without the lock.
    QTest::addRow("export") << QStringList{u"export"_s, u"Alpha"_s, u"<dir>/again.xml"_s};
}

void TestWorkspaceWriters::readersNeverWait() {
    QFETCH(QStringList, arguments);
    arguments.replaceInStrings(u"<dir>"_s, m_dir->path());
    // A reader that did wait would need 20 seconds, well past the limit of 5 checked below, so the
    // two cases cannot be confused.
    m_cli->writerWaitMs = 20000;
    QVERIFY(holdLock(30000));
    QElapsedTimer waited;
    waited.start();
    const CliRun result = m_cli->run(arguments);
    QCOMPARE(result.status, 0);
    QVERIFY2(waited.elapsed() < 5000, qPrintable(QString::number(waited.elapsed())));
}

void TestWorkspaceWriters::aWriterWaitsForTheOtherToFinish() {
    m_cli->writerWaitMs = 20000;
    QVERIFY(holdLock(700));
    QElapsedTimer waited;
    waited.start();
    const CliRun result = m_cli->run({u"set"_s, u"Alpha"_s, u"Profi_ID=10"_s});
    QCOMPARE(result.status, 0);
    // The lock is held for 700 ms, but the clock starts only after "held" has arrived, so part of
    // that time may have passed. The lower bound of 400 leaves room for this.
    QVERIFY2(waited.elapsed() >= 400, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(m_cli->run({u"show"_s, u"Alpha"_s}).out.contains(u"Profi_ID=10\n"_s), true);
}

// A FIFO in place of the lock file, which would hold whoever opens it until someone writes to it:
// readers go on, and a writer is refused at once with a text that names it; nothing waits.
void TestWorkspaceWriters::lockThatIsNoFileIsRefusedAtOnce() {
#ifndef Q_OS_UNIX
    QSKIP("FIFOs are Linux's");
#else
    const QString lock = projects() + u"/.lock"_s;
    QVERIFY(QFile::remove(lock));
    QVERIFY(::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0);
    const QStringList before = TestFiles::listing(m_dir->path());
    const auto runProgram = [this](const QStringList& arguments, CliRun& result) {
        QProcess program;
        program.start(QStringLiteral(FABRICATOR_CLI), QStringList{u"--workspace"_s, m_dir->path()} + arguments);
        QElapsedTimer timer;
        timer.start();
        const bool ended = program.waitForFinished(10000);
        if (!ended)
            program.kill();
        program.waitForFinished();
        result.status = ended ? program.exitCode() : -1;
        result.err = QString::fromUtf8(program.readAllStandardError());
        return timer.elapsed();
    };
    for (const QStringList& reader : {QStringList{u"list"_s}, QStringList{u"show"_s, u"Alpha"_s}}) {
        CliRun result;
        const qint64 ms = runProgram(reader, result);
        QCOMPARE(result.status, 0);
        QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
    }
    CliRun written;
    const qint64 ms = runProgram({u"set"_s, u"Alpha"_s, u"Profi_ID=10"_s}, written);
    QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
    QCOMPARE(written.status, 3);
    QCOMPARE(written.err,
             u"Alpha: "_s + text(TextIndex::LockFileNotUsable).arg(lock, u"it is not a regular file"_s) + u"\n"_s);
    QCOMPARE(TestFiles::listing(m_dir->path()), before);
#endif
}

void TestWorkspaceWriters::parallelPlansLeaveEachConfigurationFromOneWriter() {
    // What each plan alone makes of the six configurations, in a workspace of its own, and what show
    // says of each there.
    QList<QHash<QString, QByteArray>> alone;
    QSet<QString> shownAlone;
    for (int k = 0; k < Plans; ++k) {
        QTemporaryDir own;
        QVERIFY(TestFiles::write(own.path() + u"/plan.csv"_s, parallelPlan(k)));
        CliRunner cli(own.path());
        QCOMPARE(cli.run({u"plan"_s, own.path() + u"/plan.csv"_s}).status, 0);
        QHash<QString, QByteArray> files;
        for (int n = 0; n < Names; ++n) {
            const QString name = u"G"_s + QString::number(n);
            for (const QString& file : {u"/ParGen.xml"_s, u"/bin/bank.bin"_s}) {
                const QString path = own.path() + u"/PROJECTS/"_s + name + file;
                if (QFileInfo::exists(path))
                    files.insert(name + file, TestFiles::read(path));
            }
            const CliRun shown = cli.run({u"show"_s, name});
            if (shown.status == 0)
                shownAlone.insert(name + u"\n"_s + shown.out);
        }
        alone.append(files);
    }
    // What an import alone makes.
    QByteArray importedAlone;
    {
        QTemporaryDir own;
        CliRunner cli(own.path());
        QCOMPARE(cli.run({u"import"_s, m_dir->path() + u"/alpha.xml"_s, u"Imported"_s}).status, 0);
        importedAlone = TestFiles::read(own.path() + u"/PROJECTS/Imported/ParGen.xml"_s);
    }

    for (int round = 0; round < 3; ++round) {
        QTemporaryDir shared;
        QVERIFY(QDir().mkpath(shared.path() + u"/PROJECTS"_s));
        std::vector<std::unique_ptr<QProcess>> programs;
        const auto start = [&](const QStringList& arguments) {
            auto program = std::make_unique<QProcess>();
            program->start(QStringLiteral(FABRICATOR_CLI), QStringList{u"--workspace"_s, shared.path()} + arguments);
            programs.push_back(std::move(program));
        };
        for (int k = 0; k < Plans; ++k) {
            const QString plan = shared.path() + u"/plan%1.csv"_s.arg(k);
            QVERIFY(TestFiles::write(plan, parallelPlan(k)));
            start({u"plan"_s, plan});
            // Among the plans: imports that want the same new configuration, and the image built again
            // of a configuration that the plans change, alone and as an update builds it.
            if (k % 3 == 0)
                start({u"import"_s, m_dir->path() + u"/alpha.xml"_s, u"Imported"_s});
            start({u"image"_s, u"G"_s + QString::number(k % Names)});
            start({u"update"_s, u"G"_s + QString::number((k + 3) % Names), u"--port"_s, u"ttyS1"_s, u"--print"_s});
        }
        // Readers meanwhile: each shows one configuration whole, as one plan left it, or none yet.
        int read = 0;
        // A process's end is seen only when it is waited for.
        const auto writing = [&programs] {
            return std::any_of(programs.cbegin(), programs.cend(), [](const auto& program) {
                return !program->waitForFinished(0) && program->state() != QProcess::NotRunning;
            });
        };
        for (int n = 0; writing() || read < Names; ++n) {
            const QString name = u"G"_s + QString::number(n % Names);
            CliRun shown = runCliProgram({u"--workspace"_s, shared.path(), u"show"_s, name});
            // The lines as the program's own, whose lines end in CR LF on Windows.
            shown.out.remove(u'\r');
            QVERIFY2(shown.status == 0 || shown.status == 1, qPrintable(shown.err));
            QVERIFY2(shown.status != 0 || shownAlone.contains(name + u"\n"_s + shown.out),
                     qPrintable(name + u": "_s + shown.out));
            ++read;
        }
        int imported = 0;
        for (const auto& program : programs) {
            QVERIFY(program->state() == QProcess::NotRunning || program->waitForFinished(120000));
            const QStringList arguments = program->arguments();
            const QString command = arguments.value(2);
            const int status = program->exitCode();
            if (command == u"import"_s)
                imported += status == 0 ? 1 : 0;
            // An image or an update of a configuration no plan has made yet is refused.
            QVERIFY2(status == 0 || (command != u"plan"_s && status == 1),
                     qPrintable(arguments.join(u' ') + u": "_s + QString::fromUtf8(program->readAllStandardError())));
        }
        QCOMPARE(imported, 1);
        QCOMPARE(TestFiles::read(shared.path() + u"/PROJECTS/Imported/ParGen.xml"_s), importedAlone);
        // Every configuration's two files are those of one plan: the same one for both.
        for (int n = 0; n < Names; ++n) {
            const QString name = u"G"_s + QString::number(n);
            const QByteArray parGen = TestFiles::read(shared.path() + u"/PROJECTS/"_s + name + u"/ParGen.xml"_s);
            const QByteArray bank = TestFiles::read(shared.path() + u"/PROJECTS/"_s + name + u"/bin/bank.bin"_s);
            int writer = -1;
            for (int k = 0; k < Plans; ++k) {
                if (alone.at(k).value(name + u"/ParGen.xml"_s) == parGen)
                    writer = k;
            }
            QVERIFY2(writer >= 0, qPrintable(name));
            QVERIFY2(alone.at(writer).value(name + u"/bin/bank.bin"_s) == bank,
                     qPrintable(u"round %1, %2: bank.bin is not that of plan %3"_s.arg(round).arg(name).arg(writer)));
        }
    }
}

QTEST_GUILESS_MAIN(TestWorkspaceWriters)
#include "tst_WorkspaceWriters.moc"
