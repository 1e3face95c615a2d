#include "FakeEcho.h"
#include "FakeLauncher.h"
#include "ParGenFixture.h"
#include "UpdaterProcess.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "update/UpdateLog.h"
#include "update/UpdateRun.h"
#include "update/UpdateWorkflow.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// A second name of the file `existing` (a hard link).
bool linkHard(const QString& existing, const QString& name) {
#ifdef Q_OS_WIN
    // CreateHardLinkW takes the new name first and the existing file second, the reverse of ::link
    // below, and reports success as nonzero where ::link returns 0.
    return CreateHardLinkW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(name).utf16()),
                           reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(existing).utf16()), nullptr);
#else
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) == 0;
#endif
}

} // namespace

// The update sequence's run of an updater, with a real child process: the files it needs, the log
// that frames it, its progress, and the outcome with its line in every shipped language.
class tst_UpdateRun : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void outcomes_data();
    void outcomes();
    void outcomeLinesDifferInEveryLanguage_data();
    void outcomeLinesDifferInEveryLanguage();
    void missingFileStartsNothing_data();
    void missingFileStartsNothing();
    void progressTellsTimeAndLatestLine();
    void logKeepsItsLatestMegabyte();
    void logThatIsALinkRefusesTheStart();
    void logWithAnotherNameStartsAfresh();

private:
    // The updater of the serial path, for a configuration whose files are all there.
    UpdaterCommand command() const { return serialUpdaterCommand(m_ws, QStringLiteral("ttyS0"), UpdateOptions{}); }
    QString log() const { return m_ws.updateLogFile(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    Workspace m_ws;
    FakeClock m_clock;
    FakeUpdaterRun m_run;
    // Updaters that outlive their test on purpose; cleanup kills them even when the test failed
    // halfway.
    QList<qint64> m_toKill;
};

// Each row gets its own directory, workspace and clock, so no log or removed file carries over.
// Only the record file of m_run is set anew, so a test that lets the updater start arms it first.
void tst_UpdateRun::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_ws = Workspace();
    Load_Default_Texts(m_ws);
    ParGenFixture::openConfiguration(m_ws, *m_dir);
    // Firmware and image must both exist, or start() refuses before it launches anything, as
    // missingFileStartsNothing shows.
    QVERIFY(TestFiles::write(m_ws.Master_Dir + QStringLiteral("/sim41830.sim"), QByteArray(1000, 'F')));
    QVERIFY(TestFiles::write(m_ws.bankFile(), QByteArray(23, 'B')));
    QVERIFY(!installFakeUpdater(m_ws.App_Dir, UpdaterFiles::SerialUpdater).isEmpty());
    m_run.recordFile = m_dir->filePath(QStringLiteral("record.txt"));
    m_clock = FakeClock();
}

// The order matters: a running updater's program lies in the temporary directory, and Windows does
// not delete the file of a running program, so the processes go first.
void tst_UpdateRun::cleanup() {
    for (qint64 pid : std::as_const(m_toKill))
        killProcess(pid);
    m_toKill.clear();
    m_dir.reset();
}

void tst_UpdateRun::outcomes_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("kind"); // UpdateOutcome::Kind
    // The beginning of the expected line, as the system's own reason may follow the open bracket.
    // %1 stands for the updater's path, which is unknown here because Qt Test calls this function
    // before init has made the row's directory.
    QTest::addColumn<QString>("line");
    using Kind = UpdateOutcome::Kind;
    QTest::addRow("exit 0") << QStringLiteral("exit 0") << int(Kind::Succeeded)
                            << QStringLiteral("Update done: the updater ended with exit code 0");
    QTest::addRow("exit 2") << QStringLiteral("exit 2") << int(Kind::Failed)
                            << QStringLiteral("Update failed: the updater ended with exit code 2");
    QTest::addRow("crash") << QStringLiteral("crash") << int(Kind::Failed)
                           << QStringLiteral("Update failed: the updater stopped abnormally");
    QTest::addRow("not executable") << QStringLiteral("not executable") << int(Kind::Failed)
                                    << QStringLiteral("Update failed: the updater %1 could not be started (");
    QTest::addRow("missing") << QStringLiteral("missing") << int(Kind::Failed)
                             << QStringLiteral("Update failed: the updater %1 does not exist");
    // The limit is filled in here already, so no %1 is left and outcomes() compares this line as
    // it stands.
    QTest::addRow("still running at the limit")
        << QStringLiteral("still running") << int(Kind::NoEnd)
        << QStringLiteral("No end within %1 s: the updater is still running, leave the device switched on")
               .arg(WaitLimitSeconds);
}

// Each way an updater run can end: its kind, its line, and the log that frames it, with the start
// time from the clock.
void tst_UpdateRun::outcomes() {
    QFETCH(QString, how);
    QFETCH(int, kind);
    QFETCH(QString, line);
    const QString program = command().program;
    if (how == QLatin1String("exit 0"))
        m_run.arm(0, 0);
    else if (how == QLatin1String("exit 2"))
        m_run.arm(0, 2);
    else if (how == QLatin1String("crash"))
        m_run.armCrash();
    else if (how == QLatin1String("still running"))
        m_run.arm(-1);
    else if (how == QLatin1String("not executable"))
        QVERIFY(makeUnstartable(program));
    else if (how == QLatin1String("missing"))
        QVERIFY(QFile::remove(program));

    // The wait limit belongs to the launcher; the run only reports it, in seconds.
    QProcessLauncher launcher(WaitLimitMs);
    UpdateRun run(m_ws, launcher, m_clock);
    QCOMPARE(run.limitSeconds(), WaitLimitSeconds);
    const Result<UpdateOutcome> outcome = run.runAndWait(command());
    if (how == QLatin1String("still running")) {
        // The updater may not have recorded its process id yet, so this polls for it. It comes
        // before the checks below because a failing check leaves the function, and cleanup could
        // not kill a process it was never told of.
        QTRY_VERIFY(m_run.pid() > 0);
        m_toKill.append(m_run.pid());
    }
    // A failed update is still a result with an outcome: even a missing updater gives kind Failed
    // here, whereas a missing firmware or image file makes start() itself fail.
    QVERIFY(outcome);
    QCOMPARE(int(outcome->kind), kind);
    // QString::arg warns when the text has no place marker, so only the lines with one are filled
    // in.
    const QString expected = line.contains(QLatin1String("%1")) ? line.arg(program) : line;
    QVERIFY2(outcome->line.startsWith(expected), qPrintable(outcome->line));
    // Holds for the row that reaches the limit too: the run has given up waiting although its
    // updater lives on.
    QVERIFY(!run.isRunning());

    // The log: the start time and the command line, what the updater said, and the outcome's line.
    const QStringList lines = QString::fromUtf8(TestFiles::read(log())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // With a single line, first() and last() would be the same one. Two are enough, since an
    // updater that never started says nothing between the frames.
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines.first(), QStringLiteral("==== 2026-03-14T09:26:53 %1 %2").arg(program, command().parameter.text));
    QCOMPARE(lines.last(), QStringLiteral("==== ") + outcome->line);
}

void tst_UpdateRun::outcomeLinesDifferInEveryLanguage_data() {
    QTest::addColumn<QString>("language");
    // Every shipped language file becomes a row, so a new one is tested without a change here;
    // chopped(4) takes off ".lng".
    for (const QString& file : QDir(QStringLiteral(FABRICATOR_LANGUAGE_DATA)).entryList({QStringLiteral("*.lng")}))
        QTest::newRow(qPrintable(file)) << file.chopped(4);
}

// The six ways a run ends read differently in each language, and come from its own table.
void tst_UpdateRun::outcomeLinesDifferInEveryLanguage() {
    QFETCH(QString, language);
    Workspace ws;
    ws.Language_Dir = QStringLiteral(FABRICATOR_LANGUAGE_DATA);
    ws.Language_Name = language;
    Init_Language(ws);
    // Had loading ended with another language's name, the lines below would be checked against the
    // wrong table.
    QCOMPARE(ws.Language_Name, language);

    const QString present = command().program;
    const QString missing = m_dir->filePath(QStringLiteral("no such updater"));
    using Outcome = LaunchResult::Outcome;
    // The crash has exit code 0 like the success, so only its flag tells the two apart. Both ends
    // that did not start differ in whether a file exists at the program's path.
    const QList<std::pair<QString, LaunchResult>> ends = {
        {present, {Outcome::Finished, 0, false, {}}},
        {present, {Outcome::Finished, 2, false, {}}},
        {present, {Outcome::Finished, 0, true, {}}},
        {present, {Outcome::NotStarted, 0, false, QStringLiteral("Permission denied")}},
        {missing, {Outcome::NotStarted, 0, false, QStringLiteral("No such file or directory")}},
        {present, {Outcome::StillRunning, 0, false, {}}},
    };
    QSet<QString> lines;
    QSet<UpdateOutcome::Kind> kinds;
    for (const auto& [program, end] : ends) {
        const UpdateOutcome outcome = updateOutcomeOf(ws, program, end, 150000);
        QVERIFY(!outcome.line.isEmpty());
        // A percent sign left over would be a place marker that nothing filled in.
        QVERIFY2(!outcome.line.contains(QLatin1Char('%')), qPrintable(outcome.line));
        lines.insert(outcome.line);
        kinds.insert(outcome.kind);
    }
    // Equal lines fall together in the set, so six entries mean six different lines. The kinds are
    // three: one end succeeded, four failed, one saw no end.
    QCOMPARE(lines.size(), ends.size());
    QCOMPARE(kinds.size(), 3);
    const int textOfSuccess = TextIndex::UpdateSucceeded;
    // The success text has no place marker, so its line must equal the entry of the language just
    // loaded.
    QVERIFY(lines.contains(ws.text(textOfSuccess)));
}

void tst_UpdateRun::missingFileStartsNothing_data() {
    QTest::addColumn<QString>("file"); // below the workspace
    QTest::addRow("firmware") << QStringLiteral("MASTER/sim41830.sim");
    QTest::addRow("image") << QStringLiteral("PROJECTS/Cfg/bin/bank.bin");
}

void tst_UpdateRun::missingFileStartsNothing() {
    QFETCH(QString, file);
    const QString path = m_ws.App_Dir + QLatin1Char('/') + file;
    // Also fails if the row's path no longer matches what init writes; otherwise the refusal would
    // be tested with all files in place.
    QVERIFY(QFile::remove(path));
    m_run.arm(0);
    FakeLauncher launcher;
    UpdateRun run(m_ws, launcher, m_clock);
    const Result<void> started = run.start(command());
    QVERIFY(!started);
    QCOMPARE(started.failure().kind, Failure::Kind::Refused);
    QCOMPARE(
        started.error(),
        QStringLiteral("The update is not started: the file %1 does not exist").arg(QDir::toNativeSeparators(path)));
    QVERIFY(launcher.calls.isEmpty());
    QVERIFY(!run.isRunning());
    // The files are checked before the log is opened, so a refused start leaves no frame behind.
    QVERIFY(!QFileInfo::exists(log()));
}

// While the updater runs: the seconds from the clock, and the updater's latest line (never a frame).
void tst_UpdateRun::progressTellsTimeAndLatestLine() {
    m_run.arm(1600, 0, 2);
    // The system's clock instead of m_clock, as the seconds must follow the real time the child
    // process takes.
    SystemClock clock;
    QProcessLauncher launcher;
    UpdateRun run(m_ws, launcher, clock);
    // Both spies are in place before the start, so that no early tick is missed.
    QSignalSpy progress(&run, &UpdateRun::progress);
    QSignalSpy ended(&run, &UpdateRun::ended);
    QVERIFY(run.start(command()));
    QVERIFY(run.isRunning());
    QVERIFY(ended.wait(10000));
    QStringList latest;
    int lastSeconds = -1;
    for (const QList<QVariant>& tick : std::as_const(progress)) {
        QVERIFY(tick.at(0).toInt() >= lastSeconds);
        lastSeconds = tick.at(0).toInt();
        // Repeats in a row are dropped: ticks showing A, A, B leave A, B.
        if (latest.isEmpty() || latest.last() != tick.at(1).toString())
            latest.append(tick.at(1).toString());
    }
    QVERIFY(lastSeconds >= 1);
    QVERIFY(progress.size() >= 4);
#ifdef Q_OS_WIN
    // QSKIP leaves the function, so the checks of time and tick count above still count on
    // Windows.
    QSKIP("a console updater started by a program without a console (this test) writes to a console of its "
          "own on Windows, not to the log");
#endif
    // Each tick shows the last line written by then; the frame lines never show.
    QVERIFY2(latest.contains(QStringLiteral("fake updater: block 1 of 2 written")),
             qPrintable(latest.join(QLatin1Char('|'))));
    // The outcome's frame is the last line of the log by the end, yet the last tick still shows
    // the updater's own line.
    QCOMPARE(latest.last(), QStringLiteral("fake updater: block 2 of 2 written"));
}

void tst_UpdateRun::logKeepsItsLatestMegabyte() {
    QByteArray earlier;
    // Twice the kept size forces a cut, and the numbers make each line unique, so a gap or a
    // changed order shows in the contains() check below.
    for (int i = 0; earlier.size() < 2 * UpdateLog::KeptBytes; ++i)
        earlier += "earlier line " + QByteArray::number(i) + '\n';
    QVERIFY(TestFiles::write(log(), earlier));
    m_run.arm(0);
    QProcessLauncher launcher;
    UpdateRun run(m_ws, launcher, m_clock);
    QCOMPARE(run.runAndWait(command())->kind, UpdateOutcome::Kind::Succeeded);

    const QByteArray kept = TestFiles::read(log());
    QVERIFY(kept.size() <= UpdateLog::KeptBytes);
    // Cutting at a line's start may drop part of a line's worth more than needed; 200 bytes leave
    // room for that, but not for a log cut far too short.
    QVERIFY(kept.size() > UpdateLog::KeptBytes - 200);
    // Whole lines only, the latest ones, then this run.
    QVERIFY(kept.startsWith("earlier line "));
    QVERIFY(earlier.contains(kept.left(kept.indexOf("===="))));
    QVERIFY(kept.endsWith("==== Update done: the updater ended with exit code 0\n"));
    QCOMPARE(*UpdateLog::latest(m_ws, log()), QString::fromUtf8(kept));
}

void tst_UpdateRun::logThatIsALinkRefusesTheStart() {
#ifdef Q_OS_WIN
    QSKIP("wine makes no symbolic links, and QFile::link makes a shortcut (.lnk), a file of its own, on Windows");
#endif
    const QString outside = m_dir->filePath(QStringLiteral("outside.txt"));
    QVERIFY(TestFiles::write(outside, "kept\n"));
    QVERIFY(QFile::link(outside, log()));
    m_run.arm(0);
    QProcessLauncher launcher;
    UpdateRun run(m_ws, launcher, m_clock);
    const Result<void> started = run.start(command());
    QVERIFY(!started);
    QCOMPARE(started.failure().kind, Failure::Kind::Io);
    QCOMPARE(started.error(), QStringLiteral("Cannot write \"%1\": it is a symbolic link").arg(log()));
    QVERIFY(!run.isRunning());
    // Gives an updater started by mistake time to record its process id; checked at once, the -1
    // would prove little.
    QTest::qWait(100);
    QCOMPARE(m_run.pid(), qint64(-1));
    QCOMPARE(TestFiles::read(outside), QByteArray("kept\n"));
    // Reading refuses the link as well, so the outside file's text is not shown as a log.
    QVERIFY(!UpdateLog::latest(m_ws, log()));
}

void tst_UpdateRun::logWithAnotherNameStartsAfresh() {
    // bin/update.log is a second name of a file outside the configuration.
    const QString outside = m_dir->filePath(QStringLiteral("outside.txt"));
    QVERIFY(TestFiles::write(outside, "kept\n"));
    // A hard link looks like an ordinary file, so the symbolic link check does not catch it, and
    // writing in place would change the outside file.
    QVERIFY(linkHard(outside, log()));
    m_run.arm(0, 0, 2);
    QProcessLauncher launcher;
    UpdateRun run(m_ws, launcher, m_clock);
    QCOMPARE(run.runAndWait(command())->kind, UpdateOutcome::Kind::Succeeded);

    QCOMPARE(TestFiles::read(outside), QByteArray("kept\n"));
    const QByteArray own = TestFiles::read(log());
    // The frame comes first, so "kept" was not carried over, unlike the earlier lines in
    // logKeepsItsLatestMegabyte.
    QVERIFY2(own.startsWith("==== "), own.constData());
    QVERIFY(own.endsWith("==== Update done: the updater ended with exit code 0\n"));
#ifndef Q_OS_WIN
    // On Windows the updater, started by a program without a console, writes to a console of its own.
    QVERIFY2(own.contains("fake updater: block 2 of 2 written"), own.constData());
#endif
}

// Needs no display, but still has the application object whose event loop the child process and
// the signal waits rely on.
QTEST_GUILESS_MAIN(tst_UpdateRun)
#include "tst_UpdateRun.moc"
