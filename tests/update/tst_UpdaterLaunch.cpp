#include "UpdaterProcess.h"
#include "update/UpdateCommand.h"
#include "update/UpdaterLaunch.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class tst_UpdaterLaunch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void returnsSoonAfterTheUpdaterEnds();
    void passesTheTokensAsSeparateArguments();
    void reportsTheExitCode();
    void leavesAnUpdaterThatOutlastsTheWaitRunning();
    void timersRunWhileItWaits();
    void missingUpdaterIsNotStarted();

private:
    QTemporaryDir* m_dir = nullptr;
    FakeUpdaterRun m_run;
    QString m_program;
    QList<pid_t> m_toKill;
};

void tst_UpdaterLaunch::init() {
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_run.recordFile = m_dir->filePath(QStringLiteral("record.txt"));
    m_program = installFakeUpdater(m_dir->path(), UpdaterFiles::SerialUpdater);
    QVERIFY(!m_program.isEmpty());
}

void tst_UpdaterLaunch::cleanup() {
    for (pid_t pid : std::as_const(m_toKill))
        ::kill(pid, SIGKILL);
    m_toKill.clear();
    delete m_dir;
    m_dir = nullptr;
}

void tst_UpdaterLaunch::returnsSoonAfterTheUpdaterEnds() {
    m_run.arm(600);
    QProcessLauncher launcher;
    QCOMPARE(launcher.waitLimitMs(), 150000);
    QElapsedTimer timer;
    timer.start();
    const LaunchResult result = launcher.Start_Program(m_program, ParameterLine{}, 0);
    const qint64 returnedAt = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(result.outcome, LaunchResult::Outcome::Finished);
    QVERIFY(timer.elapsed() >= 600);
    const qint64 exitedAt = m_run.exitTimeMs();
    QVERIFY(exitedAt > 0);
    // Within a few 10 ms polls of the updater's end.
    QVERIFY2(returnedAt - exitedAt < 100, qPrintable(QString::number(returnedAt - exitedAt)));
}

void tst_UpdaterLaunch::passesTheTokensAsSeparateArguments() {
    m_run.arm(0);
    const ParameterLine line =
        serialUpdaterLine(QStringLiteral("/dev/ttyUSB0"), UpdateOptions{true, false, true, false},
                          QStringLiteral("/opt/a b/MASTER"), QStringLiteral("/opt/a b/PROJECTS/x;echo \"$HOME\""));
    QProcessLauncher launcher;
    QCOMPARE(launcher.Start_Program(m_program, line, 0).outcome, LaunchResult::Outcome::Finished);
    QCOMPARE(m_run.arguments(),
             QStringList({QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FW"), QStringLiteral("NO"),
                          QStringLiteral("PW"), QStringLiteral("NO"), QStringLiteral("/opt/a b/MASTER/sim41830.sim"),
                          QStringLiteral("/opt/a b/PROJECTS/x;echo \"$HOME\"/bin/")}));
}

void tst_UpdaterLaunch::reportsTheExitCode() {
    m_run.arm(0, 3);
    QProcessLauncher launcher;
    const LaunchResult result = launcher.Start_Program(m_program, ParameterLine{}, 1);
    QCOMPARE(result.outcome, LaunchResult::Outcome::Finished);
    QCOMPARE(result.exitCode, 3);
    QVERIFY(!result.crashed);
}

void tst_UpdaterLaunch::leavesAnUpdaterThatOutlastsTheWaitRunning() {
    m_run.arm(-1);
    pid_t pid = 0;
    {
        QProcessLauncher launcher(300);
        QElapsedTimer timer;
        timer.start();
        const LaunchResult result = launcher.Start_Program(m_program, ParameterLine{}, 0);
        const qint64 waited = timer.elapsed();
        QTRY_VERIFY(m_run.pid() > 0);
        pid = m_run.pid();
        m_toKill.append(pid);
        QCOMPARE(result.outcome, LaunchResult::Outcome::StillRunning);
        QVERIFY(waited >= 300);
        QVERIFY2(waited < 300 + 100, qPrintable(QString::number(waited)));
        QVERIFY(processRunning(pid));
    }
    // The launcher is gone, as it is when the configurator exits; the updater goes on.
    QTest::qWait(100);
    QVERIFY(processRunning(pid));
}

void tst_UpdaterLaunch::timersRunWhileItWaits() {
    m_run.arm(300);
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
    timer.start();
    QProcessLauncher launcher;
    QCOMPARE(launcher.Start_Program(m_program, ParameterLine{}, 0).outcome, LaunchResult::Outcome::Finished);
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
}

void tst_UpdaterLaunch::missingUpdaterIsNotStarted() {
    QProcessLauncher launcher;
    QElapsedTimer timer;
    timer.start();
    const LaunchResult result =
        launcher.Start_Program(m_dir->filePath(QStringLiteral("TCP_41830_Update")), ParameterLine{}, 0);
    QCOMPARE(result.outcome, LaunchResult::Outcome::NotStarted);
    QVERIFY(!result.errorText.isEmpty());
    QVERIFY(timer.elapsed() < 1000);
}

QTEST_GUILESS_MAIN(tst_UpdaterLaunch)
#include "tst_UpdaterLaunch.moc"
