#include "CliProgram.h"
#include "CliRunner.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// One writer at a time: a command that writes the workspace waits for another program that writes it,
// then gives up without changing anything; one that only reads never waits. Parallel programs that
// write the same configurations leave each one whole, as one of them wrote it.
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
    void parallelPlansLeaveEachConfigurationFromOneWriter();

private:
    QString projects() const { return m_dir->path() + u"/PROJECTS"_s; }
    // Another program holds the workspace's lock until it ends or holdMs have passed.
    bool holdLock(int holdMs);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CliRunner> m_cli;
    QProcess m_holder;
};

namespace {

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
    m_cli->writerWaitMs = 300;
    QCOMPARE(m_cli->run({u"set"_s, u"Alpha"_s, u"Profi_ID=9"_s}).status, 0);
    QCOMPARE(m_cli->run({u"image"_s, u"Alpha"_s}).status, 0);
    QVERIFY(TestFiles::write(m_dir->path() + u"/plan.csv"_s, "Name,Profi_ID\nAlpha,12\nBeta,13\n"));
    QCOMPARE(m_cli->run({u"export"_s, u"Alpha"_s, m_dir->path() + u"/alpha.xml"_s}).status, 0);
}

void TestWorkspaceWriters::cleanup() {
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
    QTest::addRow("copy") << QStringList{u"copy"_s, u"Alpha"_s, u"Beta"_s} << u"Beta"_s;
    QTest::addRow("import") << QStringList{u"import"_s, u"<dir>/alpha.xml"_s, u"Beta"_s} << u"Beta"_s;
    QTest::addRow("delete") << QStringList{u"delete"_s, u"Alpha"_s, u"--yes"_s} << u"Alpha"_s;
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
    QTest::addRow("export") << QStringList{u"export"_s, u"Alpha"_s, u"<dir>/again.xml"_s};
}

void TestWorkspaceWriters::readersNeverWait() {
    QFETCH(QStringList, arguments);
    arguments.replaceInStrings(u"<dir>"_s, m_dir->path());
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
    QVERIFY2(waited.elapsed() >= 400, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(m_cli->run({u"show"_s, u"Alpha"_s}).out.contains(u"Profi_ID=10\n"_s), true);
}

void TestWorkspaceWriters::parallelPlansLeaveEachConfigurationFromOneWriter() {
    // What each plan alone makes of the six configurations, in a workspace of its own.
    QList<QHash<QString, QByteArray>> alone;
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
        }
        alone.append(files);
    }

    for (int round = 0; round < 3; ++round) {
        QTemporaryDir shared;
        QVERIFY(QDir().mkpath(shared.path() + u"/PROJECTS"_s));
        std::vector<std::unique_ptr<QProcess>> programs;
        for (int k = 0; k < Plans; ++k) {
            const QString plan = shared.path() + u"/plan%1.csv"_s.arg(k);
            QVERIFY(TestFiles::write(plan, parallelPlan(k)));
            auto program = std::make_unique<QProcess>();
            program->start(QStringLiteral(FABRICATOR_CLI), {u"--workspace"_s, shared.path(), u"plan"_s, plan});
            programs.push_back(std::move(program));
        }
        for (const auto& program : programs) {
            QVERIFY(program->waitForFinished(120000));
            QVERIFY2(program->exitCode() == 0, program->readAllStandardError().constData());
        }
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
