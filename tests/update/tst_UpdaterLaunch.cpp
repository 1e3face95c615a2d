#include "UpdaterProcess.h"
#include "seams/ProgramLauncher.h"
#include "update/UpdateCommand.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

// The launcher seam with a real child process: it starts, watches from the event loop and says how
// the program ended; what the run means is the update sequence's (tst_UpdateRun).
class tst_UpdaterLaunch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void endsSoonAfterTheUpdater();
    void passesTheTokensAsSeparateArguments();
    void reportsTheExitCodeOrACrash_data();
    void reportsTheExitCodeOrACrash();
    void eventLoopRunsMeanwhile();
    void leavesAnUpdaterThatOutlastsTheWaitRunning();
    void tellsEachLimitAndGoesOnWaiting();
    void stopsTheProgram();
    void knowsWhetherAProcessRuns();
    void receiverGoneLeavesTheUpdaterRunning();
    void missingUpdaterIsNotStarted();
    void outputGoesToTheFile();

private:
    // Starts the program and runs the event loop until the launcher tells how it ended (at most 20 s).
    std::optional<LaunchResult> launch(ProgramLauncher& launcher, const QString& program,
                                       const ParameterLine& line = {}, const QString& output = {}, int tipo = 0) {
        QObject receiver;
        std::optional<LaunchResult> result;
        QEventLoop loop;
        launcher.Start_Program(program, line, tipo, output, &receiver, [&](const LaunchResult& end) {
            result = end;
            loop.quit();
        });
        if (!result) {
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return result;
    }

    QTemporaryDir* m_dir = nullptr;
    FakeUpdaterRun m_run;
    QString m_program;
    QList<qint64> m_toKill;
};

void tst_UpdaterLaunch::init() {
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_run.recordFile = m_dir->filePath(QStringLiteral("record.txt"));
    m_program = installFakeUpdater(m_dir->path(), UpdaterFiles::SerialUpdater);
    QVERIFY(!m_program.isEmpty());
}

void tst_UpdaterLaunch::cleanup() {
    for (qint64 pid : std::as_const(m_toKill))
        killProcess(pid);
    m_toKill.clear();
    delete m_dir;
    m_dir = nullptr;
}

void tst_UpdaterLaunch::endsSoonAfterTheUpdater() {
    m_run.arm(600);
    QProcessLauncher launcher;
    QCOMPARE(launcher.waitLimitMs(), 150000);
    QElapsedTimer timer;
    timer.start();
    const std::optional<LaunchResult> result = launch(launcher, m_program);
    // The updater's exit time comes from another process, so the two are compared by wall clock.
    // An exit at 5600 and a report at 5640 give a delay of 40 ms, which passes; 100 ms fails.
    const qint64 endedAt = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(result);
    QCOMPARE(result->outcome, LaunchResult::Outcome::Finished);
    QVERIFY(timer.elapsed() >= 600);
    const qint64 exitedAt = m_run.exitTimeMs();
    QVERIFY(exitedAt > 0);
    QVERIFY2(endedAt - exitedAt < 100, qPrintable(QString::number(endedAt - exitedAt)));
}

void tst_UpdaterLaunch::passesTheTokensAsSeparateArguments() {
    m_run.arm(0);
    const ParameterLine line =
        serialUpdaterLine(QStringLiteral("/dev/ttyUSB0"), UpdateOptions{true, false, true, false},
                          QStringLiteral("/opt/a b/MASTER"), QStringLiteral("/opt/a b/PROJECTS/x;echo \"$HOME\""));
    QProcessLauncher launcher;
    QCOMPARE(launch(launcher, m_program, line)->outcome, LaunchResult::Outcome::Finished);
#ifdef Q_OS_WIN
    // Windows hands a program one command line, which the updater splits itself: the parameter line
    // follows the program's name unchanged.
    QVERIFY2(m_run.commandLine().endsWith(QLatin1Char(' ') + line.text), qPrintable(m_run.commandLine()));
#else
    QCOMPARE(m_run.arguments(),
             QStringList({QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FW"), QStringLiteral("NO"),
                          QStringLiteral("PW"), QStringLiteral("NO"), QStringLiteral("/opt/a b/MASTER/sim41830.sim"),
                          QStringLiteral("/opt/a b/PROJECTS/x;echo \"$HOME\"/bin/")}));
#endif
}

void tst_UpdaterLaunch::reportsTheExitCodeOrACrash_data() {
    QTest::addColumn<bool>("crash");
    QTest::addColumn<int>("exitCode");
    QTest::addRow("exit code 3") << false << 3;
    QTest::addRow("crash") << true << 0;
}

void tst_UpdaterLaunch::reportsTheExitCodeOrACrash() {
    QFETCH(bool, crash);
    QFETCH(int, exitCode);
    // A crash still counts as Finished, since the program did end; the crashed flag tells the two
    // apart, and the exit code is compared just for a normal end.
    if (crash)
        m_run.armCrash();
    else
        m_run.arm(0, exitCode);
    QProcessLauncher launcher;
    const std::optional<LaunchResult> result = launch(launcher, m_program);
    QVERIFY(result);
    QCOMPARE(result->outcome, LaunchResult::Outcome::Finished);
    QCOMPARE(result->crashed, crash);
    if (!crash)
        QCOMPARE(result->exitCode, exitCode);
}

// The windows are not held while the updater runs: the event loop turns as usual.
void tst_UpdaterLaunch::eventLoopRunsMeanwhile() {
    m_run.arm(400);
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
    timer.start();
    QProcessLauncher launcher;
    QCOMPARE(launch(launcher, m_program)->outcome, LaunchResult::Outcome::Finished);
    // A run of 400 ms has room for about 20 ticks of 20 ms; asking for 10 allows for a busy
    // machine, while a blocking wait would fall short.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
}

void tst_UpdaterLaunch::leavesAnUpdaterThatOutlastsTheWaitRunning() {
    m_run.arm(-1);
    qint64 pid = 0;
    {
        QProcessLauncher launcher(300);
        QElapsedTimer timer;
        timer.start();
        const std::optional<LaunchResult> result = launch(launcher, m_program);
        const qint64 waited = timer.elapsed();
        QTRY_VERIFY(m_run.pid() > 0);
        pid = m_run.pid();
        m_toKill.append(pid);
        QVERIFY(result);
        QCOMPARE(result->outcome, LaunchResult::Outcome::StillRunning);
        QVERIFY(waited >= 300);
        QVERIFY2(waited < 300 + 100, qPrintable(QString::number(waited)));
        QVERIFY(processRunning(pid));
    }
    // The launcher is gone, as it is when the configurator exits; the updater goes on.
    QTest::qWait(100);
    QVERIFY(processRunning(pid));
}

// A watch that is told of each limit keeps watching: the program's start with its id first, then each
// limit that passes, then its end.
void tst_UpdaterLaunch::tellsEachLimitAndGoesOnWaiting() {
    m_run.arm(WaitLimitMs * 3 + WaitLimitMs / 2);
    QProcessLauncher launcher(WaitLimitMs);
    QObject receiver;
    QStringList told;
    std::optional<LaunchResult> result;
    LaunchWatch watch([&](const LaunchResult& end) {
        told.append(QStringLiteral("ended"));
        result = end;
    });
    watch.started = [&](qint64 processId) { told.append(QStringLiteral("started %1").arg(processId)); };
    watch.limitPassed = [&] { told.append(QStringLiteral("limit")); };
    launcher.Start_Program(m_program, ParameterLine{}, 0, QString(), &receiver, std::move(watch));
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);
    QCOMPARE(result->outcome, LaunchResult::Outcome::Finished);
    QCOMPARE(result->exitCode, 0);
    QVERIFY(!result->stopped);
    QCOMPARE(told, (QStringList{QStringLiteral("started %1").arg(m_run.pid()), QStringLiteral("limit"),
                                QStringLiteral("limit"), QStringLiteral("limit"), QStringLiteral("ended")}));
}

void tst_UpdaterLaunch::stopsTheProgram() {
    m_run.arm(-1);
    QProcessLauncher launcher(WaitLimitMs);
    QObject receiver;
    std::optional<LaunchResult> result;
    LaunchWatch watch([&](const LaunchResult& end) { result = end; });
    watch.limitPassed = [&] { launcher.stopProgram(&receiver); };
    launcher.Start_Program(m_program, ParameterLine{}, 0, QString(), &receiver, std::move(watch));
    QTRY_VERIFY(m_run.pid() > 0);
    m_toKill.append(m_run.pid());
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);
    QCOMPARE(result->outcome, LaunchResult::Outcome::Finished);
    QVERIFY(result->stopped);
    QVERIFY(result->crashed);
    QVERIFY(!processRunning(m_run.pid()));
}

// Whether a process of an id runs, and the same one: its beginning stays as it was while it runs.
void tst_UpdaterLaunch::knowsWhetherAProcessRuns() {
    QProcessLauncher launcher;
    const std::optional<qint64> own = launcher.processBegan(QCoreApplication::applicationPid());
    QVERIFY(own);
    QCOMPARE(launcher.processBegan(QCoreApplication::applicationPid()), own);

    QProcess running;
    startRunningProgram(running);
    QVERIFY(running.waitForStarted());
    const std::optional<qint64> began = launcher.processBegan(running.processId());
    QVERIFY(began);
#ifdef Q_OS_LINUX
    // Started after this process, so later on the system's clock.
    QVERIFY(*began > *own);
#endif
    const qint64 id = running.processId();
    running.kill();
    QVERIFY(running.waitForFinished());
    QVERIFY(!launcher.processBegan(id));
    QVERIFY(!launcher.processBegan(0));
    QVERIFY(!launcher.processBegan(-1));
}

// A window closed while its updater runs: nothing is told any more, and the updater goes on.
void tst_UpdaterLaunch::receiverGoneLeavesTheUpdaterRunning() {
    m_run.arm(-1);
    // The limit long enough for the start and its record under wine, so that only the receiver's end counts.
    QProcessLauncher launcher(WaitLimitMs);
    bool told = false;
    auto* receiver = new QObject;
    launcher.Start_Program(m_program, ParameterLine{}, 0, QString(), receiver,
                           [&told](const LaunchResult&) { told = true; });
    QTRY_VERIFY(m_run.pid() > 0);
    const qint64 pid = m_run.pid();
    m_toKill.append(pid);
    delete receiver;
    QTest::qWait(400);
    QVERIFY(!told);
    QVERIFY(processRunning(pid));
}

void tst_UpdaterLaunch::missingUpdaterIsNotStarted() {
    QProcessLauncher launcher;
    QElapsedTimer timer;
    timer.start();
    const std::optional<LaunchResult> result = launch(launcher, m_dir->filePath(QStringLiteral("TCP_41830_Update")));
    QVERIFY(result);
    QCOMPARE(result->outcome, LaunchResult::Outcome::NotStarted);
    QVERIFY(!result->errorText.isEmpty());
    QVERIFY(timer.elapsed() < 1000);
}

void tst_UpdaterLaunch::outputGoesToTheFile() {
    const QString output = m_dir->filePath(QStringLiteral("output.txt"));
    QVERIFY(TestFiles::write(output, "before\n"));
    m_run.arm(0, 2);
    QProcessLauncher launcher;
#ifdef Q_OS_WIN
    // A console updater shown there (type 0) gets a console of its own when this program has none, and
    // writes there: the hidden one's output goes to the file, its lines ended in CR LF.
    QCOMPARE(launch(launcher, m_program, ParameterLine{QStringLiteral("COM1"), {}}, output, 1)->exitCode, 2);
    QCOMPARE(TestFiles::read(output), QByteArray("before\nfake updater: 1 arguments\r\nfake updater: exit code 2\r\n"));
#else
    QCOMPARE(launch(launcher, m_program, ParameterLine{QString(), {QStringLiteral("COM1")}}, output)->exitCode, 2);
    QCOMPARE(TestFiles::read(output), QByteArray("before\nfake updater: 1 arguments\nfake updater: exit code 2\n"));
#endif
}

QTEST_GUILESS_MAIN(tst_UpdaterLaunch)
#include "tst_UpdaterLaunch.moc"
