#include "FakeServices.h"
#include "ParGenFixture.h"
#include "Processes.h"
#include "TestFiles.h"
#include "UpdateDialogFixture.h"
#include "UpdaterProcess.h"
#include "lang/TextIndex.h"
#include "shell/StartUp.h"
#include "update/UpdateLock.h"
#include "windows/TFBootSer.h"
#include "windows/TFBootTCP.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

// Set in a child of this test that holds an update the way the configurator does, to the workspace it
// updates in; the child is then killed.
constexpr char HolderWorkspace[] = "FABRICATOR_TEST_HOLD_UPDATE";

#ifdef Q_OS_WIN
const QString Port = QStringLiteral("COM2");
#else
const QString Port = QStringLiteral("ttyS2");
#endif

// The configurator's part in the child: the serial update dialog over the workspace, its update
// clicked, with the real launcher, and then nothing but the event loop until it is killed. Says
// "updating" on its standard output once the updater is being started.
int holdAnUpdate(const QString& dir) {
    Workspace ws;
    (void)startWorkspace(ws, dir);
    ws.Project_Name = QStringLiteral("Plant 1");
    ws.Project_Dir = ws.projectPath(ws.Project_Name);
    ws.Set_Files();
    FakeServices fakes;
    fakes.ports.ports = {Port};
    QProcessLauncher launcher;
    SystemClock clock;
    Services services = fakes.services();
    services.launcher = &launcher;
    services.clock = &clock;
    TFBootSer dialog(ws, services, nullptr);
    dialog.show();
    QTest::mouseClick(Controls::control<QPushButton>(&dialog, "Btn_Next"), Qt::LeftButton);
    QTest::mouseClick(Controls::control<QPushButton>(&dialog, "Btn_Update"), Qt::LeftButton);
    if (!dialog.isUpdating()) {
        QTextStream(stderr) << fakes.prompts.errors.join(QLatin1Char('\n')) << Qt::endl;
        return 2;
    }
    QTextStream(stdout) << "updating" << Qt::endl;
    return QApplication::exec();
}

// What the command-line program printed and its exit status.
struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

} // namespace

// One updater at a time in a workspace, with real processes: a dialog's updater that outlives the wait
// and another program's update meanwhile, the choice to keep waiting or to stop it, and an updater left
// behind by a configurator that was killed.
class tst_OneUpdater : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void updaterOutlivesTheLimit_data();
    void updaterOutlivesTheLimit();
    void killedConfiguratorLeavesItsUpdaterInCharge();

private:
    // Updates the other configuration, "Plant 2", with the command-line program, over its serial port.
    ProgramRun updateOther() const {
        QProcess process;
        process.start(QStringLiteral(FABRICATOR_CLI),
                      {QStringLiteral("--workspace"), m_f.dir->path(), QStringLiteral("update"),
                       QStringLiteral("Plant 2"), QStringLiteral("--port"), Port, QStringLiteral("--no-verify")});
        ProgramRun run;
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.status = process.exitCode();
        // The C runtime ends the lines of text in CR LF on Windows.
        run.out = QString::fromUtf8(process.readAllStandardOutput()).remove(QLatin1Char('\r'));
        run.err = QString::fromUtf8(process.readAllStandardError()).remove(QLatin1Char('\r'));
        return run;
    }
    QString recordFile() const { return m_f.ws.Projects_Dir + QLatin1Char('/') + QString(UpdateLock::RecordName); }
    QString otherLog() const {
        return m_f.ws.projectPath(QStringLiteral("Plant 2")) + QStringLiteral("/bin/update.log");
    }
    // The refusal of the other update while the first configuration's updater runs as processId.
    static bool refusedFor(const ProgramRun& run, qint64 processId) {
        const QString start = QStringLiteral("Plant 2: An updater for configuration \"Plant 1\" is already running "
                                             "(process %1, since ")
                                  .arg(processId);
        return run.status == 1 && run.err.startsWith(start) &&
               run.err.endsWith(QStringLiteral("); no second one is started until it has ended\n"));
    }

    UpdateDialogFixture<TFBootSer> m_f;
    UpdateDialogFixture<TFBootTCP> m_tcp;
    QList<qint64> m_toKill;
};

void tst_OneUpdater::init() {
    QVERIFY(m_f.setUp(QStringLiteral("Plant 1")));
    m_f.ports.ports = {Port};
    // The gateway answers after a successful update.
    m_f.echo->script = {FakeEchoClient::reply()};
    // The Ethernet dialog updates in the same workspace.
    m_tcp.prepare();
    m_tcp.ws = m_f.ws;
    m_tcp.echo->script = {FakeEchoClient::reply()};
    m_tcp.ws.Last_IP_Address = QStringLiteral("127.0.0.1");
    // The other configuration, of the older generation, updated over a serial port.
    const QString other = m_f.ws.projectPath(QStringLiteral("Plant 2"));
    QVERIFY(QDir().mkpath(other + QStringLiteral("/bin")));
    QVERIFY(TestFiles::write(other + QStringLiteral("/ParGen.xml"),
                             ParGenFixture::document(ParGenFixture::savedValues("0"))));
    for (const QString& updater : {UpdaterFiles::SerialUpdater, UpdaterFiles::EthernetUpdater})
        QVERIFY(!installFakeUpdater(m_f.ws.App_Dir, updater).isEmpty());
}

void tst_OneUpdater::cleanup() {
    for (qint64 pid : std::as_const(m_toKill))
        killProcess(pid);
    m_toKill.clear();
    m_tcp.tearDown();
    m_f.tearDown();
}

void tst_OneUpdater::updaterOutlivesTheLimit_data() {
    QTest::addColumn<bool>("serial");
    QTest::addColumn<bool>("stop"); // the second question is answered with Yes: the updater is stopped
    QTest::addRow("serial, keep waiting") << true << false;
    QTest::addRow("serial, stopped") << true << true;
    QTest::addRow("ethernet, keep waiting") << false << false;
    QTest::addRow("ethernet, stopped") << false << true;
}

// The updater runs past the wait's limit: the dialog asks, after each limit, whether to stop it (No by
// default) and keeps its update button off while it lives; another program's update meanwhile, of
// another configuration, starts no second updater. Waited for, the updater ends as it would have;
// stopped, it is gone at once. Either way the lock is free again for the next update.
void tst_OneUpdater::updaterOutlivesTheLimit() {
    QFETCH(bool, serial);
    QFETCH(bool, stop);
    FakeUpdaterRun run{m_f.dir->filePath(QStringLiteral("record.txt"))};
    // Waited for, it ends by itself after some limits; to be stopped, it would run until killed.
    run.arm(stop ? -1 : 4 * WaitLimitMs);
    QProcessLauncher launcher(WaitLimitMs);
    SystemClock clock;
    FakePrompts& prompts = serial ? m_f.prompts : m_tcp.prompts;
    prompts.answers = {false, stop};
    std::unique_ptr<UpdateDialog> dialog;
    if (serial)
        dialog = m_f.make(&launcher, nullptr, &clock);
    else
        dialog = m_tcp.make(&launcher, nullptr, &clock);
    dialog->show();
    if (!serial) {
        QTest::mouseClick(Controls::control<QPushButton>(dialog.get(), "Btn_Ping"), Qt::LeftButton);
        QTRY_VERIFY(static_cast<TFBootTCP*>(dialog.get())->Esegui_Ping);
    }
    QTest::mouseClick(Controls::control<QPushButton>(dialog.get(), "Btn_Next"), Qt::LeftButton);
    auto* update = Controls::control<QPushButton>(dialog.get(), "Btn_Update");
    QTest::mouseClick(update, Qt::LeftButton);
    QVERIFY(dialog->isUpdating());
    QTRY_VERIFY(run.pid() > 0);
    const qint64 pid = run.pid();
    m_toKill.append(pid);

    QTRY_VERIFY_WITH_TIMEOUT(!prompts.questions.isEmpty(), 5000);
    QCOMPARE(prompts.questionDefaults.first(), Prompts::Default::No);
    const QString question = prompts.questions.first();
    QVERIFY2(question.startsWith(QStringLiteral("The updater is still running after ")) &&
                 question.contains(QStringLiteral(" s (process %1)\n").arg(pid)) &&
                 question.endsWith(QStringLiteral("Stop the updater? No goes on waiting")),
             qPrintable(question));
    // Still waiting: the button stays off, and another program starts no second updater.
    QVERIFY(dialog->isUpdating());
    QVERIFY(!update->isEnabled());
    const ProgramRun other = updateOther();
    QVERIFY2(refusedFor(other, pid), qPrintable(other.err));
    QVERIFY(!QFile::exists(otherLog()));
    QTest::mouseClick(update, Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isUpdating() && !dialog->isCheckingGateway(), 10000);
    auto* result = Controls::control<QLabel>(dialog.get(), "L_Result");
    QVERIFY(!processRunning(pid));
    if (stop) {
        QCOMPARE(prompts.questions.size(), 2);
        QVERIFY2(result->text().startsWith(QStringLiteral("Update stopped: the updater was ended after ")),
                 qPrintable(result->text()));
    } else {
        QVERIFY(prompts.questions.size() >= 2);
        QCOMPARE(result->text(), QStringLiteral("Update done: the updater ended with exit code 0"));
        QVERIFY(run.exitTimeMs() > 0);
    }
    // One run, one child.
    QCOMPARE(run.pid(), pid);
    QCOMPARE(runsInLog(m_f.ws.updateLogFile()), 1);
    QVERIFY(update->isEnabled());

    // The lock has gone with the updater: the next update starts.
    QVERIFY(!QFile::exists(recordFile()));
    FakeUpdaterRun next{m_f.dir->filePath(QStringLiteral("next.txt"))};
    next.arm(0);
    const ProgramRun after = updateOther();
    QVERIFY2(after.status == 0, qPrintable(after.err));
    QVERIFY(after.out.endsWith(QStringLiteral("Update done: the updater ended with exit code 0\n")));
    QVERIFY(next.pid() > 0);
    QVERIFY(!QFile::exists(recordFile()));
}

// kill -9 of the configurator while its updater runs: the updater goes on, its record keeps every other
// update away while it runs, and is taken over once it has gone.
void tst_OneUpdater::killedConfiguratorLeavesItsUpdaterInCharge() {
    FakeUpdaterRun run{m_f.dir->filePath(QStringLiteral("record.txt"))};
    run.arm(-1);
    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(HolderWorkspace), m_f.dir->path());
    holder.setProcessEnvironment(environment);
    holder.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(holder.waitForStarted(10000));
    m_toKill.append(holder.processId());
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT(
        (said += holder.readAllStandardOutput()).contains("updating") || holder.state() != QProcess::Running, 10000);
    QVERIFY2(holder.state() == QProcess::Running, holder.readAllStandardError().constData());
    QTRY_VERIFY(run.pid() > 0);
    const qint64 pid = run.pid();
    m_toKill.append(pid);
    // Once the updater runs, the record names it.
    QTRY_COMPARE(UpdateLock::recordOf(TestFiles::read(recordFile())).value_or(UpdateLock::Record()).processId, pid);

    killProcess(holder.processId());
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(processRunning(pid));

    const ProgramRun refused = updateOther();
    QVERIFY2(refusedFor(refused, pid), qPrintable(refused.err));
    QVERIFY(!QFile::exists(otherLog()));
    // And a dialog of this process, for the same configuration: refused before any check.
    QProcessLauncher launcher;
    m_f.dialog = m_f.make(&launcher);
    m_f.dialog->show();
    m_f.click("Btn_Next");
    m_f.click("Btn_Update");
    QVERIFY(!m_f.dialog->isUpdating());
    QCOMPARE(m_f.prompts.errors.size(), 1);
    QVERIFY2(
        m_f.prompts.errors.first().startsWith(
            QStringLiteral("An updater for configuration \"Plant 1\" is already running (process %1, since ").arg(pid)),
        qPrintable(m_f.prompts.errors.first()));
    m_f.dialog.reset();
    QCOMPARE(run.pid(), pid);
    QVERIFY(processRunning(pid));

    killProcess(pid);
    QTRY_VERIFY(!processRunning(pid));
    FakeUpdaterRun next{m_f.dir->filePath(QStringLiteral("next.txt"))};
    next.arm(0);
    const ProgramRun after = updateOther();
    QVERIFY2(after.status == 0, qPrintable(after.err));
    QVERIFY(next.pid() > 0);
    QCOMPARE(runsInLog(otherLog()), 1);
    QVERIFY(!QFile::exists(recordFile()));
}

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (const QString dir = qEnvironmentVariable(HolderWorkspace); !dir.isEmpty())
        return holdAnUpdate(dir);
    tst_OneUpdater test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_OneUpdater.moc"
