#include "UpdaterProcess.h"
#include "seams/ProgramLauncher.h"
#include "seams/UpdateLog.h"
#include "update/UpdateCommand.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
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
    void logFramesEachRun();
    void logKeepsItsLatestMegabyte();
    void logThatIsALinkRefusesTheStart();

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
    const LaunchResult result = launcher.Start_Program(m_program, ParameterLine{}, 0, QString());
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
    QCOMPARE(launcher.Start_Program(m_program, line, 0, QString()).outcome, LaunchResult::Outcome::Finished);
    QCOMPARE(m_run.arguments(),
             QStringList({QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FW"), QStringLiteral("NO"),
                          QStringLiteral("PW"), QStringLiteral("NO"), QStringLiteral("/opt/a b/MASTER/sim41830.sim"),
                          QStringLiteral("/opt/a b/PROJECTS/x;echo \"$HOME\"/bin/")}));
}

void tst_UpdaterLaunch::reportsTheExitCode() {
    m_run.arm(0, 3);
    QProcessLauncher launcher;
    const LaunchResult result = launcher.Start_Program(m_program, ParameterLine{}, 1, QString());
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
        const LaunchResult result = launcher.Start_Program(m_program, ParameterLine{}, 0, QString());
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
    QCOMPARE(launcher.Start_Program(m_program, ParameterLine{}, 0, QString()).outcome, LaunchResult::Outcome::Finished);
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
}

void tst_UpdaterLaunch::missingUpdaterIsNotStarted() {
    QProcessLauncher launcher;
    QElapsedTimer timer;
    timer.start();
    const LaunchResult result =
        launcher.Start_Program(m_dir->filePath(QStringLiteral("TCP_41830_Update")), ParameterLine{}, 0, QString());
    QCOMPARE(result.outcome, LaunchResult::Outcome::NotStarted);
    QVERIFY(!result.errorText.isEmpty());
    QVERIFY(timer.elapsed() < 1000);
}

void tst_UpdaterLaunch::logFramesEachRun() {
    const QString log = m_dir->filePath(QStringLiteral("update.log"));
    QProcessLauncher launcher(300);
    m_run.arm(0, 2);
    QCOMPARE(launcher.Start_Program(m_program, ParameterLine{QStringLiteral("COM1 FW"), {}}, 0, log).exitCode, 2);
    m_run.arm(-1);
    QCOMPARE(launcher.Start_Program(m_program, ParameterLine{}, 0, log).outcome, LaunchResult::Outcome::StillRunning);
    QTRY_VERIFY(m_run.pid() > 0);
    m_toKill.append(m_run.pid());
    QVERIFY(launcher.Start_Program(m_dir->filePath(QStringLiteral("missing")), ParameterLine{}, 0, log).outcome ==
            LaunchResult::Outcome::NotStarted);

    const QStringList lines = QString::fromUtf8(TestFiles::read(log)).split(QLatin1Char('\n'));
    const QRegularExpression opening(QStringLiteral("^==== \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d (.*)$"));
    QCOMPARE(lines.size(), 10);
    QCOMPARE(opening.match(lines.at(0)).captured(1), m_program + QStringLiteral(" COM1 FW"));
    QCOMPARE(lines.mid(1, 3),
             QStringList({QStringLiteral("fake updater: 0 arguments"), QStringLiteral("fake updater: exit code 2"),
                          QStringLiteral("==== Updater finished, exit code 2")}));
    QCOMPARE(opening.match(lines.at(4)).captured(1), m_program + QLatin1Char(' '));
    QCOMPARE(lines.mid(5, 2), QStringList({QStringLiteral("fake updater: 0 arguments"),
                                           QStringLiteral("==== Updater still running after 150 s")}));
    QVERIFY(opening.match(lines.at(7)).hasMatch());
    QVERIFY2(lines.at(8).startsWith(
                 QStringLiteral("==== Cannot start the updater %1 ").arg(m_dir->filePath(QStringLiteral("missing")))),
             qPrintable(lines.at(8)));
    QCOMPARE(lines.at(9), QString());
}

void tst_UpdaterLaunch::logKeepsItsLatestMegabyte() {
    const QString log = m_dir->filePath(QStringLiteral("update.log"));
    QByteArray earlier;
    for (int i = 0; earlier.size() < 2 * UpdateLog::KeptBytes; ++i)
        earlier += "earlier line " + QByteArray::number(i) + '\n';
    QVERIFY(TestFiles::write(log, earlier));
    m_run.arm(0);
    QProcessLauncher launcher;
    QCOMPARE(launcher.Start_Program(m_program, ParameterLine{}, 0, log).outcome, LaunchResult::Outcome::Finished);

    const QByteArray kept = TestFiles::read(log);
    QVERIFY(kept.size() <= UpdateLog::KeptBytes);
    QVERIFY(kept.size() > UpdateLog::KeptBytes - 200);
    // Whole lines only, the latest ones, then this run.
    QVERIFY(kept.startsWith("earlier line "));
    QVERIFY(earlier.contains(kept.left(kept.indexOf("===="))));
    QVERIFY(kept.endsWith("==== Updater finished, exit code 0\n"));
}

void tst_UpdaterLaunch::logThatIsALinkRefusesTheStart() {
    const QString outside = m_dir->filePath(QStringLiteral("outside.txt"));
    QVERIFY(TestFiles::write(outside, "kept\n"));
    const QString log = m_dir->filePath(QStringLiteral("update.log"));
    QVERIFY(QFile::link(outside, log));
    m_run.arm(0);
    QProcessLauncher launcher;
    const LaunchResult result = launcher.Start_Program(m_program, ParameterLine{}, 0, log);
    QCOMPARE(result.outcome, LaunchResult::Outcome::NotStarted);
    QCOMPARE(result.errorText, QStringLiteral("Cannot write \"%1\": it is a symbolic link").arg(log));
    QCOMPARE(m_run.pid(), pid_t(-1));
    QCOMPARE(TestFiles::read(outside), QByteArray("kept\n"));
}

QTEST_GUILESS_MAIN(tst_UpdaterLaunch)
#include "tst_UpdaterLaunch.moc"
