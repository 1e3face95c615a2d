#include "EventLoopGaps.h"
#include "TestFiles.h"
#include "TestModbusServer.h"
#include "TextMarks.h"
#include "UpdateDialogFixture.h"
#include "UpdaterProcess.h"
#include "image/USaveBincc.h"
#include "lang/TextIndex.h"
#include "seams/EchoClient.h"
#include "seams/QtModbusClient.h"
#include "update/DeviceMemory.h"
#include "update/PingCheck.h"
#include "windows/TFBootSer.h"
#include "windows/TFBootTCP.h"
#include "windows/UpdateLogViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

namespace {

// Serial ports by the names the system gives them, in their natural order, one that is not listed,
// and the updater's argument for the first.
#ifdef Q_OS_WIN
const QString PortFirst = QStringLiteral("COM2");
const QString PortMiddle = QStringLiteral("COM10");
const QString PortLast = QStringLiteral("COM12");
const QString PortUnlisted = QStringLiteral("COM5");
const QString PortFirstArgument = QStringLiteral("\\\\.\\COM2");
#else
const QString PortFirst = QStringLiteral("ttyS2");
const QString PortMiddle = QStringLiteral("ttyS10");
const QString PortLast = QStringLiteral("ttyUSB0");
const QString PortUnlisted = QStringLiteral("ttyACM5");
const QString PortFirstArgument = QStringLiteral("/dev/ttyS2");
#endif

// A path as the dialogs show it and give it to the updater.
QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The updater's program in dir (a program's name ends in .exe on Windows).
QString updaterProgram(const QString& dir, const QString& name) {
#ifdef Q_OS_WIN
    return shown(dir + QLatin1Char('/') + name + QStringLiteral(".exe"));
#else
    return dir + QLatin1Char('/') + name;
#endif
}

// A result line as shown. On Windows the long path of the temporary directory can make it lose its
// middle: the dialog then shows it whole in its tip.
QString wholeText(const QLabel* label) {
#ifdef Q_OS_WIN
    if (!label->toolTip().isEmpty())
        return label->toolTip();
#endif
    return label->text();
}

// Runs inspect on the update log viewer as soon as it is shown modally, then closes it; the test
// then goes on after the click that opened it.
class LogViewerWatch : public QObject {
public:
    // A timer does the work because the click that opens a modal viewer returns only once the
    // viewer is closed. Code placed after the click would come too late, while timers still fire
    // inside the viewer's own event loop. The watch must therefore exist before the click.
    explicit LogViewerWatch(std::function<void(UpdateLogViewer*)> inspect)
        : m_inspect(std::move(inspect)) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The cast gives null when no modal widget is open or when it is of another class; the
            // next tick, 5 ms later, simply looks again.
            if (auto* viewer = qobject_cast<UpdateLogViewer*>(QApplication::activeModalWidget())) {
                ++shown;
                m_inspect(viewer);
                // Ends the modal loop, without which the test's click would not return. The viewer
                // is then no longer the active modal widget, so later ticks do not count it a
                // second time.
                viewer->accept();
            }
        });
        m_timer.start(5);
    }
    // Lets a test tell a viewer that never opened from one whose contents were wrong.
    int shown = 0;

private:
    // Called from inside the test's own click, so it may hold references to locals of the test
    // that outlive the watch.
    std::function<void(UpdateLogViewer*)> m_inspect;
    QTimer m_timer;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // The filter needs no removal: Qt drops an event filter when either object is destroyed, so
    // widget and counter may go in any order.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    // The base class returns false, which lets the event go on to the widget. Paints are counted,
    // not swallowed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Set inside the network namespace that a test makes for the cases that need one.
constexpr char InNamespace[] = "FABRICATOR_TEST_IN_NAMESPACE";

// Reads the colour from the palette instead of from pixels, so it can be compared exactly,
// whatever the font or the smoothing of the text.
QColor textColor(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// The second step that both update dialogs share: the options, the update button, the updater's line
// and how its run ended. Each row takes one of the two dialogs through its own first step.
class tst_UpdateDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void optionsStep_data() { addDialogRows(); }
    void optionsStep();
    void updateStartsTheUpdater_data();
    void updateStartsTheUpdater();
    void reopeningKeepsTheOptions_data() { addDialogRows(); }
    void reopeningKeepsTheOptions();
    void realUpdaterGetsTheLine_data() { addDialogRows(); }
    void realUpdaterGetsTheLine();
    void outcomes_data();
    void outcomes();
    void runTakesNoInputAndRunsOnce_data() { addDialogRows(); }
    void runTakesNoInputAndRunsOnce();
    void summaryShowsWhatWillBeWritten_data() { addDialogRows(); }
    void summaryShowsWhatWillBeWritten();
    void missingFirmwareStartsNothing_data() { addDialogRows(); }
    void missingFirmwareStartsNothing();
    void addressInUseIsAskedAbout_data();
    void addressInUseIsAskedAbout();
    void addressInUseOnLoopback();
    void checksLeaveTheWindowFree_data();
    void checksLeaveTheWindowFree();
    void gatewayCheckAfterTheUpdate_data();
    void gatewayCheckAfterTheUpdate();
    void gatewayCheckCanBeStopped_data() { addDialogRows(); }
    void gatewayCheckCanBeStopped();
    void gatewayCheckOnLoopback_data();
    void gatewayCheckOnLoopback();
    void texts_data();
    void texts();
    void offersTheConfigurationsOwnDevice_data();
    void offersTheConfigurationsOwnDevice();

private:
    // What distinguishes the two dialogs' updaters.
    struct Path {
        // File name only; the tests expect the program in the workspace's App_Dir.
        QString updater;
        QStringList leading; // the arguments before the four options
        QString firmware;    // in MASTER
        // For the serial updater this ends in a slash and names a directory, for the Ethernet one
        // it names a file. Both are appended to Project_Dir as they stand.
        QString image;       // below the configuration
        int generation;      // the text of the hardware generation
        // Object names of the controls that must be hidden once the options step is shown. Cancel
        // and Next are not listed, since both dialogs have them; optionsStep() adds them.
        QList<const char*> firstStep;
        int title;
        // What each configuration remembers about its device: the element of Device.xml, the other
        // dialog's element, and what the dialog offers when nothing usable is remembered.
        const char* remembered;
        // Used to write a Device.xml that holds only the other dialog's value, which this dialog
        // must not take for its own.
        const char* otherRemembered;
        // Also the target that the summary shows after an untouched first step.
        QString fallback;
    };
    static Path serialPath() {
        return {QStringLiteral("Ser_41830_Update"),
                {PortFirstArgument},
                QStringLiteral("sim41830.sim"),
                QStringLiteral("bin/"),
                TextIndex::GenerationWithJumper,
                {"L_Steps1", "L_Steps2", "L_Steps3", "L_Steps4", "L_Steps5", "CB_Com", "Btn_COM_List"},
                73,
                "serialport",
                "ipaddress",
                PortFirst};
    }
    static Path ethernetPath() {
        return {QStringLiteral("TCP_41830_Update"),
                {QStringLiteral("127.0.0.1"), QStringLiteral("2007")},
                QStringLiteral("sim41830K.sim"),
                QStringLiteral("bin/bank.bin"),
                TextIndex::GenerationWithDipSwitch,
                {"L_IP_Address", "E_IP1", "E_IP2", "E_IP3", "E_IP4", "Label2", "Label3", "Label4", "L_Ping", "Btn_Ping",
                 "LPing"},
                57,
                "ipaddress",
                "serialport",
                QStringLiteral("127.0.0.1")};
    }

    // Kept apart from the rows, so that a test with further columns can add them before its first
    // row. Qt Test wants all columns first, and a row's values are streamed in the order of the
    // columns.
    static void addDialogColumn() { QTest::addColumn<bool>("serial"); }
    static void addDialogRows() {
        addDialogColumn();
        QTest::addRow("serial") << true;
        QTest::addRow("ethernet") << false;
    }

    // Runs body with the fixture of the row's dialog and what distinguishes its updater.
    template <class Body>
    void onRowsDialog(Body body) {
        // Only one branch runs for a row, but body is compiled for both fixture types, so it may
        // use only what both offer. The type of f is dependent there, hence the "f.template child"
        // spelling. A failing QVERIFY leaves body and not the test function, which is why the
        // tests make this call their last statement.
        QFETCH(bool, serial);
        if (serial)
            body(m_serial, serialPath());
        else
            body(m_ethernet, ethernetPath());
    }

    // What the first step offers: the port chosen, or the address in the boxes.
    static QString offered(const UpdateDialogFixture<TFBootSer>& f) {
        // The two overloads let a generic body ask either dialog the same question, although one
        // keeps its target in a combo box and the other in four edit fields.
        return f.child<QComboBox>("CB_Com")->currentText();
    }
    static QString offered(const UpdateDialogFixture<TFBootTCP>& f) { return f.dialog->typedAddress(); }

    // Clicks the update button and lets the event loop run until the dialog shows how the run ended,
    // and whether the gateway answers after a successful one.
    template <class Fixture>
    static bool update(Fixture& f, int timeoutMs = 10000) {
        f.click("Btn_Update");
        QElapsedTimer waited;
        waited.start();
        // Both states are asked because a successful run passes over into the gateway check.
        // Waiting for the run alone would return before the check's line is there. If the click
        // started nothing, neither state is set and the loop is not entered.
        while ((f.dialog->isUpdating() || f.dialog->isCheckingGateway()) && waited.elapsed() < timeoutMs)
            QTest::qWait(10);
        // Asks the dialog again instead of looking at the time, so a run that ended just at the
        // limit still counts as ended. False means that the limit passed first.
        return !f.dialog->isUpdating() && !f.dialog->isCheckingGateway();
    }

    // Shows the dialog and leaves its first step as a user would.
    static void passFirstStep(UpdateDialogFixture<TFBootSer>& f) {
        f.dialog->show();
        f.click("Btn_Next");
    }
    static void passFirstStep(UpdateDialogFixture<TFBootTCP>& f) {
        f.dialog->show();
        f.ping();
        f.click("Btn_Next");
    }

    // Members and not locals, so that cleanup() can tear them down even when a test left early at
    // a failed check.
    UpdateDialogFixture<TFBootSer> m_serial;
    UpdateDialogFixture<TFBootTCP> m_ethernet;
};

void tst_UpdateDialog::initTestCase() {
    // Set once, before the first test, so that Qt also looks in this directory when a plugin is
    // needed. The macro has to expand to a string literal, since QStringLiteral builds its data at
    // compile time.
    QCoreApplication::addLibraryPath(QStringLiteral(FABRICATOR_MODBUS_MODULE_DIR));
}

void tst_UpdateDialog::init() {
    QVERIFY(m_serial.setUp(QStringLiteral("Plant 1")));
    m_serial.ports.ports = QStringList{PortLast, PortMiddle, PortFirst};
    QVERIFY(m_ethernet.setUp(QStringLiteral("Plant 1")));
    m_ethernet.ws.Last_IP_Address = QStringLiteral("127.0.0.1");
    m_ethernet.echo->script = {FakeEchoClient::reply()};
}

void tst_UpdateDialog::cleanup() {
    m_serial.tearDown();
    m_ethernet.tearDown();
}

void tst_UpdateDialog::optionsStep() {
    onRowsDialog([](auto& f, const Path& path) {
        passFirstStep(f);
        QVERIFY(f.prompts.errors.isEmpty());
        // Pins the layout in pixels. The check boxes stand 23 apart (96, 119, 142, 165), and each
        // read-back box is indented by 20 from the box it belongs to (36 to 56). A layout change
        // has to be made here too.
        QCOMPARE(f.template child<QLabel>("L_Options")->pos(), QPoint(16, 75));
        QCOMPARE(f.template child<QCheckBox>("CB_Firmware")->pos(), QPoint(36, 96));
        QCOMPARE(f.template child<QCheckBox>("CB_Read_Firm")->pos(), QPoint(56, 119));
        QCOMPARE(f.template child<QCheckBox>("CB_Conf")->pos(), QPoint(36, 142));
        QCOMPARE(f.template child<QCheckBox>("CB_Read_Conf")->pos(), QPoint(56, 165));
        QCOMPARE(f.template child<QPushButton>("Btn_Update")->geometry(), QRect(16, 6, 228, 28));
        for (const char* shown : {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"})
            QVERIFY2(f.template child<QWidget>(shown)->isVisible(), shown);
        // All four options are on by default. Other tests build on this: one click on a box
        // switches it off.
        for (const char* box : {"CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf"})
            QVERIFY2(f.template child<QCheckBox>(box)->isChecked(), box);
        // The list holds what belongs to this dialog's first step plus the two buttons that both
        // dialogs share. The control's name is the failure message, so a failing check says which
        // one stayed visible.
        for (const char* hidden : path.firstStep + QList<const char*>{"Btn_Cancel", "Btn_Next"})
            QVERIFY2(!f.template child<QWidget>(hidden)->isVisible(), hidden);
    });
}

void tst_UpdateDialog::updateStartsTheUpdater_data() {
    addDialogColumn();
    QTest::addColumn<QStringList>("uncheck");
    QTest::addColumn<QString>("options");
    // The updater always gets four option words in a fixed order, and NO holds the place of one
    // that is off. Switching off only the firmware read-back thus gives "FW NO PW PR", not a
    // shorter list.
    for (const bool serial : {true, false}) {
        const char* dialog = serial ? "serial" : "ethernet";
        QTest::addRow("%s, all four", dialog) << serial << QStringList() << QStringLiteral("FW FR PW PR");
        QTest::addRow("%s, only firmware", dialog)
            << serial
            << QStringList{QStringLiteral("CB_Read_Firm"), QStringLiteral("CB_Conf"), QStringLiteral("CB_Read_Conf")}
            << QStringLiteral("FW NO NO NO");
        QTest::addRow("%s, only configuration", dialog)
            << serial
            << QStringList{QStringLiteral("CB_Firmware"), QStringLiteral("CB_Read_Firm"),
                           QStringLiteral("CB_Read_Conf")}
            << QStringLiteral("NO NO PW NO");
        QTest::addRow("%s, firmware without read-back", dialog)
            << serial << QStringList{QStringLiteral("CB_Read_Firm")} << QStringLiteral("FW NO PW PR");
        // With every option off the updater is still started, with four times NO; the dialog does
        // not refuse this case.
        QTest::addRow("%s, none", dialog) << serial
                                          << QStringList{QStringLiteral("CB_Firmware"), QStringLiteral("CB_Read_Firm"),
                                                         QStringLiteral("CB_Conf"), QStringLiteral("CB_Read_Conf")}
                                          << QStringLiteral("NO NO NO NO");
    }
}

void tst_UpdateDialog::updateStartsTheUpdater() {
    QFETCH(QStringList, uncheck);
    QFETCH(QString, options);
    onRowsDialog([&](auto& f, const Path& path) {
        passFirstStep(f);
        for (const QString& name : uncheck)
            f.tick(name);
        QVERIFY(update(f));
        QVERIFY(update(f)); // can be pressed again once the run has ended

        QCOMPARE(f.launcher.calls.size(), 2);
        const FakeLauncher::Call& call = f.launcher.calls.first();
        QCOMPARE(call.program, updaterProgram(f.ws.App_Dir, path.updater));
        QCOMPARE(call.tipo, 0);
        QCOMPARE(call.parameter.text, QStringLiteral("%1 %2 \"%3\" \"%4\"")
                                          .arg(path.leading.join(QLatin1Char(' ')), options,
                                               shown(f.ws.Master_Dir + QLatin1Char('/') + path.firmware),
                                               shown(f.ws.Project_Dir + QLatin1Char('/') + path.image)));
        QCOMPARE(call.logFile, f.ws.updateLogFile());
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.template child<QLabel>("L_Result")->text(),
                 QStringLiteral("Update done: the updater ended with exit code 0"));
        QCOMPARE(textColor(f.template child<QLabel>("L_Result")), QColor(0, 128, 0));
        QVERIFY(!f.template child<QWidget>("Btn_Show_Log")->isVisible());
    });
}

void tst_UpdateDialog::reopeningKeepsTheOptions() {
    onRowsDialog([](auto& f, const Path&) {
        passFirstStep(f);
        // Leaves a mixture of two boxes on and two off, so that neither resetting all of them nor
        // clearing all of them on reopening would pass.
        f.tick(QStringLiteral("CB_Read_Firm"));
        f.tick(QStringLiteral("CB_Conf"));
        f.dialog->hide();
        f.dialog->show();
        // Showing the dialog again starts at the first step, even though it was hidden during the
        // second. Only the choice of options survives.
        QVERIFY(f.template child<QWidget>("Btn_Next")->isVisible());
        QVERIFY(!f.template child<QWidget>("Btn_Update")->isVisible());
        passFirstStep(f);
        QVERIFY(f.prompts.errors.isEmpty());
        QVERIFY(f.template child<QCheckBox>("CB_Firmware")->isChecked());
        QVERIFY(!f.template child<QCheckBox>("CB_Read_Firm")->isChecked());
        QVERIFY(!f.template child<QCheckBox>("CB_Conf")->isChecked());
        QVERIFY(f.template child<QCheckBox>("CB_Read_Conf")->isChecked());
        QVERIFY(f.template child<QLabel>("L_Result")->text().isEmpty());
    });
}

void tst_UpdateDialog::realUpdaterGetsTheLine() {
    onRowsDialog([](auto& f, const Path& path) {
        FakeUpdaterRun run{f.dir->filePath(QStringLiteral("record.txt"))};
        QVERIFY(!installFakeUpdater(f.ws.App_Dir, path.updater).isEmpty());
        run.arm(50, 4);
        f.useRealLauncher();
        passFirstStep(f);
        QVERIFY(update(f));

        QVERIFY(f.prompts.errors.isEmpty());
        const QString firmware = f.ws.Master_Dir + QLatin1Char('/') + path.firmware;
        const QString image = f.ws.Project_Dir + QLatin1Char('/') + path.image;
        const QStringList options{QStringLiteral("FW"), QStringLiteral("FR"), QStringLiteral("PW"),
                                  QStringLiteral("PR")};
        const QString parameters = QStringLiteral("%1 %2 \"%3\" \"%4\"")
                                       .arg(path.leading.join(QLatin1Char(' ')), options.join(QLatin1Char(' ')),
                                            shown(firmware), shown(image));
#ifdef Q_OS_WIN
        // Windows hands a program one command line, which the updater splits itself: the parameter
        // line follows the program's name unchanged.
        QVERIFY2(run.commandLine().endsWith(QLatin1Char(' ') + parameters), qPrintable(run.commandLine()));
#else
        const QStringList arguments = path.leading + options + QStringList{firmware, image};
        QCOMPARE(run.arguments(), arguments);
#endif
        QCOMPARE(f.template child<QLabel>("L_Result")->text(),
                 QStringLiteral("Update failed: the updater ended with exit code 4"));

        // What the updater said is in the configuration's log, between the command line and the result.
        const QStringList log = QString::fromUtf8(TestFiles::read(f.ws.updateLogFile())).split(QLatin1Char('\n'));
#ifdef Q_OS_WIN
        // There the shown console updater, started by a program without a console, writes to a console
        // of its own.
        QCOMPARE(log.size(), 3);
#else
        QCOMPARE(log.size(), 5);
#endif
        const QString line = updaterProgram(f.ws.App_Dir, path.updater) + QLatin1Char(' ') + parameters;
        QVERIFY2(log.at(0).startsWith(QStringLiteral("==== ")) && log.at(0).endsWith(QLatin1Char(' ') + line),
                 qPrintable(log.at(0)));
#ifdef Q_OS_WIN
        QCOMPARE(log.mid(1),
                 QStringList({QStringLiteral("==== Update failed: the updater ended with exit code 4"), QString()}));
#else
        const int argumentCount = int(path.leading.size()) + 6;
        const QStringList said{QStringLiteral("fake updater: %1 arguments").arg(argumentCount),
                               QStringLiteral("fake updater: exit code 4"),
                               QStringLiteral("==== Update failed: the updater ended with exit code 4"), QString()};
        QCOMPARE(log.mid(1), said);
#endif
    });
}

void tst_UpdateDialog::outcomes_data() {
    addDialogColumn();
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("line"); // how the result line starts; %1: the updater
    QTest::addColumn<QColor>("color");
    const QColor green(0, 128, 0);
    const QColor red(255, 0, 0);
    for (const bool serial : {true, false}) {
        const char* dialog = serial ? "serial" : "ethernet";
        QTest::addRow("%s, exit 0", dialog)
            << serial << QStringLiteral("exit 0") << QStringLiteral("Update done: the updater ended with exit code 0")
            << green;
        QTest::addRow("%s, exit 2", dialog)
            << serial << QStringLiteral("exit 2") << QStringLiteral("Update failed: the updater ended with exit code 2")
            << red;
        QTest::addRow("%s, crash", dialog) << serial << QStringLiteral("crash")
                                           << QStringLiteral("Update failed: the updater stopped abnormally") << red;
        QTest::addRow("%s, not executable", dialog)
            << serial << QStringLiteral("not executable")
            << QStringLiteral("Update failed: the updater %1 could not be started (") << red;
        QTest::addRow("%s, missing", dialog) << serial << QStringLiteral("missing")
                                             << QStringLiteral("Update failed: the updater %1 does not exist") << red;
        // Past the limit the user is asked whether to stop it: here, yes.
        QTest::addRow("%s, stopped past the limit", dialog)
            << serial << QStringLiteral("still running")
            << QStringLiteral("Update stopped: the updater was ended after ") << red;
    }
}

// Each way a real updater's run ends has a line of its own in its colour; all but success offer the
// log, which opens at its end, where this run's lines are.
void tst_UpdateDialog::outcomes() {
    QFETCH(QString, how);
    QFETCH(QString, line);
    QFETCH(QColor, color);
    onRowsDialog([&](auto& f, const Path& path) {
        FakeUpdaterRun run{f.dir->filePath(QStringLiteral("record.txt"))};
        const QString program = installFakeUpdater(f.ws.App_Dir, path.updater);
        QVERIFY(!program.isEmpty());
        if (how == QLatin1String("exit 0"))
            run.arm(0, 0);
        else if (how == QLatin1String("exit 2"))
            run.arm(0, 2);
        else if (how == QLatin1String("crash"))
            run.armCrash();
        else if (how == QLatin1String("still running"))
            run.arm(-1);
        else if (how == QLatin1String("not executable"))
            QVERIFY(makeUnstartable(program));
        else if (how == QLatin1String("missing"))
            QVERIFY(QFile::remove(program));
        f.useRealLauncher(WaitLimitMs);
        passFirstStep(f);
        f.prompts.answers = {true};
        QVERIFY(update(f));
        if (how == QLatin1String("still running")) {
            QCOMPARE(f.prompts.questions.size(), 1);
            QVERIFY(!processRunning(run.pid()));
        }

        auto* result = f.template child<QLabel>("L_Result");
        const QString expected = line.contains(QLatin1String("%1")) ? line.arg(shown(program)) : line;
        QVERIFY2(result->isVisible() && wholeText(result).startsWith(expected), qPrintable(wholeText(result)));
        QCOMPARE(textColor(result), color);
        QVERIFY(f.prompts.errors.isEmpty());
        const bool succeeded = how == QLatin1String("exit 0");
        QCOMPARE(f.template child<QWidget>("Btn_Show_Log")->isVisible(), !succeeded);
        if (succeeded)
            return;

        QString log;
        bool atEnd = false;
        bool readOnly = false;
        LogViewerWatch watch([&](UpdateLogViewer* viewer) {
            auto* edit = Controls::control<QPlainTextEdit>(viewer, "E_Log");
            log = edit->toPlainText();
            readOnly = edit->isReadOnly();
            atEnd = edit->verticalScrollBar()->value() == edit->verticalScrollBar()->maximum();
        });
        f.click("Btn_Show_Log");
        QCOMPARE(watch.shown, 1);
        QVERIFY(readOnly);
        QVERIFY(atEnd);
        QVERIFY2(log.endsWith(QStringLiteral("==== ") + wholeText(result) + QLatin1Char('\n')), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral(" %1 ").arg(shown(program))));
    });
}

// While a real updater runs, the dialog is drawn and says how long it has run and what the updater
// wrote last; nothing clicked or typed in any window meanwhile is carried out, then or afterwards:
// a second click on the update button does not update the device twice.
void tst_UpdateDialog::runTakesNoInputAndRunsOnce() {
    onRowsDialog([&](auto& f, const Path& path) {
        FakeUpdaterRun run{f.dir->filePath(QStringLiteral("record.txt"))};
        QVERIFY(!installFakeUpdater(f.ws.App_Dir, path.updater).isEmpty());
        run.arm(1500, 0, 3);
        SystemClock clock;
        f.dialog.reset();
        f.processLauncher = std::make_unique<QProcessLauncher>();
        f.dialog = f.make(f.processLauncher.get(), nullptr, &clock);
        passFirstStep(f);

        // Another window of the configurator, which must take no click either.
        QPushButton other(QStringLiteral("other window"));
        int otherClicks = 0;
        connect(&other, &QPushButton::clicked, this, [&otherClicks] { ++otherClicks; });
        other.show();

        auto* progress = f.template child<QLabel>("L_Progress");
        PaintCounter paints(progress);
        EventLoopGaps gaps;

        f.click("Btn_Update");
        QVERIFY(f.dialog->isUpdating());
        gaps.start();
        QTest::qWait(300);
        f.click("Btn_Update");
        f.tick(QStringLiteral("CB_Conf"));
        QTest::mouseClick(&other, Qt::LeftButton);
        QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
        f.dialog->close();
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.template child<QLabel>("L_Note")->text(), f.ws.text(TextIndex::UpdateRunningNote));
#ifndef Q_OS_WIN
        // On Windows the shown console updater writes to a console of its own, not to the log.
        QTRY_VERIFY_WITH_TIMEOUT(
            f.template child<QLabel>("L_Log_Line")->text().startsWith(QStringLiteral("fake updater: block")), 5000);
#endif
        QTRY_VERIFY_WITH_TIMEOUT(!f.dialog->isUpdating(), 10000);
        gaps.stop();
        // Whatever was kept back would be carried out now.
        QTest::qWait(200);

        QCOMPARE(runsInLog(f.ws.updateLogFile()), 1);
        QCOMPARE(f.launcher.calls.size(), 0);
        QVERIFY(f.template child<QCheckBox>("CB_Conf")->isChecked());
        QCOMPARE(otherClicks, 0);
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.template child<QLabel>("L_Result")->text(),
                 QStringLiteral("Update done: the updater ended with exit code 0"));
        // A loop that waited for the updater would stand still for its whole 1.5 s block; the margin
        // below that is for a loaded or instrumented build, not for the code.
        QVERIFY2(gaps.longestMs() < 400, qPrintable(QString::number(gaps.longestMs())));
        QVERIFY2(paints.paints >= 2, qPrintable(QString::number(paints.paints)));
        // Input reaches the windows again.
        QTest::mouseClick(&other, Qt::LeftButton);
        QCOMPARE(otherClicks, 1);
        f.tick(QStringLiteral("CB_Conf"));
        QVERIFY(!f.template child<QCheckBox>("CB_Conf")->isChecked());
        f.dialog.reset(); // before the clock it was given
    });
}

// Before the update button is pressed, the options step says what will be written to which device,
// and follows the options.
void tst_UpdateDialog::summaryShowsWhatWillBeWritten() {
    onRowsDialog([&](auto& f, const Path& path) {
        passFirstStep(f);
        // The size is checked after the first step, since OptionsStepSize belongs to the second
        // one.
        QCOMPARE(f.dialog->size(), UpdateDialog::OptionsStepSize);
        // Reads the labels anew at each call, so the same lambda serves before and after the
        // options change. Caption and value of a row are joined with a space.
        const auto summary = [&f] {
            QStringList rows;
            for (int row = 1; row <= 6; ++row) {
                rows.append(
                    f.template child<QLabel>(qPrintable(QStringLiteral("L_Summary_Caption%1").arg(row)))->text() +
                    QLatin1Char(' ') +
                    f.template child<QLabel>(qPrintable(QStringLiteral("L_Summary_Value%1").arg(row)))->text());
            }
            return rows;
        };
        // Worked out from the bank file that the fixture wrote, so the expected text follows the
        // file. The dereference requires that a checksum could be found in it.
        const quint32 checksum = *bankChecksumOf(TestFiles::read(f.ws.bankFile()));
        QCOMPARE(summary(),
                 QStringList({QStringLiteral("Configuration: Plant 1"),
                              QStringLiteral("Device generation: ") + f.ws.text(path.generation),
                              QStringLiteral("Firmware file: %1, 1000 bytes").arg(path.firmware),
                              QStringLiteral("Configuration image: bank.bin, 2048 bytes, checksum %1").arg(checksum),
                              QStringLiteral("Target: ") + path.fallback, QStringLiteral("Options: FW, FR, PW, PR")}));
        // Unlike on the command line, options that are off are left out here and not shown as NO:
        // two clicks turn "FW, FR, PW, PR" into "FW, PW".
        f.tick(QStringLiteral("CB_Read_Firm"));
        f.tick(QStringLiteral("CB_Read_Conf"));
        QCOMPARE(summary().last(), QStringLiteral("Options: FW, PW"));
        for (const char* box : {"CB_Firmware", "CB_Conf"})
            f.tick(QString::fromLatin1(box));
        QCOMPARE(summary().last(), QStringLiteral("Options: none"));
        // Removing the file does not change the summary by itself; the next click on an option
        // makes the dialog build it again and look at the file. Row 3 is at index 2.
        QVERIFY(QFile::remove(f.ws.Master_Dir + QLatin1Char('/') + path.firmware));
        f.tick(QStringLiteral("CB_Conf"));
        QCOMPARE(summary().at(2), QStringLiteral("Firmware file: %1 is missing").arg(path.firmware));
    });
}

void tst_UpdateDialog::missingFirmwareStartsNothing() {
    onRowsDialog([&](auto& f, const Path& path) {
        passFirstStep(f);
        const QString firmware = f.ws.Master_Dir + QLatin1Char('/') + path.firmware;
        QVERIFY(QFile::remove(firmware));
        f.click("Btn_Update");
        QCOMPARE(
            f.prompts.errors,
            QStringList{QStringLiteral("The update is not started: the file %1 does not exist").arg(shown(firmware))});
        QVERIFY(!f.dialog->isUpdating());
        QTest::qWait(20);
        QVERIFY(f.launcher.calls.isEmpty());
        QVERIFY(!QFileInfo::exists(f.ws.updateLogFile()));
        QVERIFY(f.template child<QWidget>("Btn_Update")->isEnabled());
    });
}

void tst_UpdateDialog::addressInUseIsAskedAbout_data() {
    addDialogColumn();
    QTest::addColumn<QString>("configured"); // the address the configuration gives the gateway
    QTest::addColumn<bool>("answers");       // whether something answers there
    QTest::addColumn<QList<bool>>("answersToQuestion");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("started");
    for (const bool serial : {true, false}) {
        const char* dialog = serial ? "serial" : "ethernet";
        // Only the Ethernet dialog asks, so the serial rows expect no question whatever answers at
        // the address.
        const bool asked = !serial;
        // The last value is whether the run starts. With the answer No this equals serial: the
        // Ethernet dialog gives up, while the serial one was not asked and starts.
        QTest::addRow("%s, taken, No", dialog)
            << serial << QStringLiteral("127.0.0.2") << true << QList<bool>{false} << asked << serial;
        QTest::addRow("%s, taken, Yes", dialog)
            << serial << QStringLiteral("127.0.0.2") << true << QList<bool>{true} << asked << true;
        QTest::addRow("%s, free", dialog)
            << serial << QStringLiteral("127.0.0.2") << false << QList<bool>{} << false << true;
    }
    // The configuration keeps the address at which the device is already reached, so an answer
    // there is the device itself and no reason to ask.
    QTest::addRow("ethernet, the device's own address")
        << false << QStringLiteral("127.0.0.1") << true << QList<bool>{} << false << true;
}

// When the configuration moves the gateway to another address, that address is pinged first: if
// something answers there, the user decides, and No is the default.
void tst_UpdateDialog::addressInUseIsAskedAbout() {
    QFETCH(QString, configured);
    QFETCH(bool, answers);
    QFETCH(QList<bool>, answersToQuestion);
    QFETCH(bool, asked);
    QFETCH(bool, started);
    onRowsDialog([&](auto& f, const Path& path) {
        const bool ethernet = path.updater == QLatin1String("TCP_41830_Update");
        QVERIFY(f.writeParameters(configured));
        passFirstStep(f);
        f.echo->hosts.clear();
        f.echo->script = {answers ? FakeEchoClient::reply() : FakeEchoClient::silence()};
        f.prompts.answers = answersToQuestion;
        // The run is held open, so that the pings are those before the start.
        f.launcher.holdRuns = true;
        f.click("Btn_Update");
        QTRY_VERIFY(!f.dialog->isCheckingAddress());
        const QString question = QStringLiteral("%1, the address this configuration gives the gateway, already "
                                                "answers: another device may be using it\nUpdate anyway?")
                                     .arg(configured);
        QCOMPARE(f.prompts.questionsDefaultNo(), asked ? QStringList{question} : QStringList());
        QCOMPARE(f.prompts.questions, f.prompts.questionsDefaultNo());
        QCOMPARE(f.echo->hosts.contains(configured), ethernet && configured != QLatin1String("127.0.0.1"));
        QCOMPARE(f.launcher.calls.size(), started ? 1 : 0);
        QCOMPARE(f.dialog->isUpdating(), started);
        f.launcher.endHeldRuns();
        QVERIFY(!f.dialog->isUpdating());
    });
}

void tst_UpdateDialog::texts_data() {
    addDialogColumn();
    // Added after the dialog column, so each row streams serial first, then name, hint and index.
    TextMarks::addColumns();
    // The shared step's captions and hints, numbered differently in each dialog.
    struct Row {
        const char* name;
        bool hint;
        int serial;
        int ethernet;
    };
    // A control may appear twice, once for its caption and once for its hint, each with its own
    // number. In the serial dialog, Btn_Next takes its caption from 87 and its hint from 335.
    const Row rows[] = {
        {"L_SW_Desc", false, 74, 57},     {"L_Options", false, 81, 63}, {"CB_Firmware", false, 82, 64},
        {"CB_Read_Firm", false, 83, 65},  {"CB_Conf", false, 84, 66},   {"CB_Read_Conf", false, 85, 67},
        {"Btn_Cancel", false, 86, 61},    {"Btn_Next", false, 87, 62},  {"Btn_Update", false, 88, 68},
        {"Btn_Cancel", true, 334, 346},   {"Btn_Next", true, 335, 347}, {"CB_Firmware", true, 336, 348},
        {"CB_Read_Firm", true, 337, 349}, {"CB_Conf", true, 338, 350},  {"CB_Read_Conf", true, 339, 351},
        {"Btn_Update", true, 340, 352},
    };
    for (const bool serial : {true, false}) {
        for (const Row& row : rows) {
            // The suffix keeps the two rows of one control apart, as in "serial, Btn_Next" and
            // "serial, Btn_Next hint".
            QTest::addRow("%s, %s%s", serial ? "serial" : "ethernet", row.name, row.hint ? " hint" : "")
                << serial << QString::fromLatin1(row.name) << row.hint << (serial ? row.serial : row.ethernet);
        }
    }
    // Each first step's own controls.
    struct OwnRow {
        bool serial;
        const char* name;
        bool hint;
        int index;
    };
    // These controls exist in one dialog only, so each row names its dialog instead of being added
    // for both.
    const OwnRow ownRows[] = {
        {true, "L_Steps1", false, 75}, {true, "L_Steps5", false, 79}, {true, "Btn_COM_List", true, 80},
        {true, "CB_Com", true, 333},   {false, "L_Ping", false, 59},  {false, "Btn_Ping", false, 60},
        {false, "E_IP1", true, 341},   {false, "E_IP4", true, 344},   {false, "Btn_Ping", true, 345},
    };
    for (const OwnRow& row : ownRows) {
        QTest::addRow("%s, %s%s", row.serial ? "serial" : "ethernet", row.name, row.hint ? " hint" : "")
            << row.serial << QString::fromLatin1(row.name) << row.hint << row.index;
    }
}

void tst_UpdateDialog::texts() {
    // Texts of another language reach every control.
    onRowsDialog([](auto& f, const Path& path) { TextMarks::checkRow(f.ws, *f.dialog, path.title); });
}

void tst_UpdateDialog::offersTheConfigurationsOwnDevice_data() {
    addDialogColumn();
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("ownValue"); // empty: the dialog's fallback
    const QString serialOwn = PortMiddle;
    const QString ethernetOwn = QStringLiteral("10.0.0.1");
    for (const bool serial : {true, false}) {
        const char* dialog = serial ? "serial" : "ethernet";
        QTest::addRow("%s, its own", dialog)
            << serial << QStringLiteral("Line A") << (serial ? serialOwn : ethernetOwn);
        QTest::addRow("%s, another one's own", dialog)
            << serial << QStringLiteral("Line B") << (serial ? PortLast : QStringLiteral("10.0.0.2"));
        QTest::addRow("%s, none yet", dialog) << serial << QStringLiteral("Line C") << QString();
        QTest::addRow("%s, damaged", dialog) << serial << QStringLiteral("Line D") << QString();
        QTest::addRow("%s, only the other dialog's", dialog) << serial << QStringLiteral("Line E") << QString();
        QTest::addRow("%s, not usable here", dialog) << serial << QStringLiteral("Line F") << QString();
    }
}

void tst_UpdateDialog::offersTheConfigurationsOwnDevice() {
    QFETCH(QString, configuration);
    QFETCH(QString, ownValue);
    onRowsDialog([&](auto& f, const Path& path) {
        const auto device = [&](const char* element, const QString& value, const char* end = nullptr) {
            return QByteArray("<device><") + element + ">" + value.toLatin1() + "</" + element + ">" +
                   (end ? end : "</device>");
        };
        const bool serial = path.remembered == QByteArray("serialport");
        QVERIFY(f.openConfiguration(QStringLiteral("Line C")));
        QVERIFY(f.openConfiguration(QStringLiteral("Line D"),
                                    device(path.remembered, serial ? PortMiddle : QStringLiteral("10.0.0.1"), "")));
        QVERIFY(f.openConfiguration(QStringLiteral("Line E"),
                                    device(path.otherRemembered, serial ? QStringLiteral("10.0.0.1") : PortMiddle)));
        QVERIFY(f.openConfiguration(QStringLiteral("Line F"),
                                    device(path.remembered, serial ? PortUnlisted : QStringLiteral("300.0.0.1"))));
        QVERIFY(f.openConfiguration(QStringLiteral("Line B"),
                                    device(path.remembered, serial ? PortLast : QStringLiteral("10.0.0.2"))));
        QVERIFY(f.openConfiguration(QStringLiteral("Line A"),
                                    device(path.remembered, serial ? PortMiddle : QStringLiteral("10.0.0.1"))));
        f.dialog->show();
        f.dialog->hide();

        QVERIFY(f.openConfiguration(configuration));
        f.dialog->show();
        QCOMPARE(offered(f), ownValue.isEmpty() ? path.fallback : ownValue);
        QVERIFY(f.prompts.errors.isEmpty());
    });
}

// The same with real ICMP on loopback: the device is reached at 127.0.0.2, and 127.0.0.1, where the
// configuration puts the gateway, answers too.
void tst_UpdateDialog::addressInUseOnLoopback() {
    // ICMP sockets need rights that not every account or container has. The test is then skipped
    // and not failed, as the dialog is not to blame.
    if (!IcmpEchoClient::socketsAvailable())
        QSKIP("this process may open neither a raw nor a datagram ICMP socket");
    UpdateDialogFixture<TFBootTCP>& f = m_ethernet;
    IcmpEchoClient echo;
    SystemClock clock;
    // The old dialog is destroyed before a new one is made on the real ping client and clock. The
    // launcher stays the fake one, so no updater can start.
    f.dialog.reset();
    f.dialog = f.make(&f.launcher, &echo, &clock);
    f.ws.Last_IP_Address = QStringLiteral("127.0.0.2");
    passFirstStep(f);
    QVERIFY(f.prompts.errors.isEmpty());
    // True here although nothing was started: the question got no Yes, so the dialog is neither
    // updating nor checking and the wait ends at once.
    QVERIFY(update(f));
    QCOMPARE(f.prompts.questionsDefaultNo(),
             QStringList{QStringLiteral("127.0.0.1, the address this configuration gives the gateway, already answers: "
                                        "another device may be using it\nUpdate anyway?")});
    QVERIFY(f.launcher.calls.isEmpty());
    f.dialog.reset(); // before the seams it was given
}

void tst_UpdateDialog::checksLeaveTheWindowFree_data() {
    QTest::addColumn<bool>("addressCheck");
    QTest::addRow("ping check of an address that never answers") << false;
    QTest::addRow("address check before the update") << true;
}

// With the real echo client, in a network namespace of the test's own where 10.99.0.0/24 is routed into
// loopback and nothing there answers: the ping check (10 s) and the address check before the update
// (three attempts of 400 ms) leave the event loop turning, so that the window repaints, while every
// click meanwhile is dropped. The address check is the shared step's, made only on the Ethernet path:
// a serial update reaches its device by the port and checks no address.
void tst_UpdateDialog::checksLeaveTheWindowFree() {
#ifdef Q_OS_WIN
    QSKIP("network namespaces (unshare) are Linux's");
#endif
    QFETCH(bool, addressCheck);
    if (!qEnvironmentVariableIsSet(InNamespace)) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(InNamespace), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("unshare"),
                      {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("ip link set lo up && ip route add 10.99.0.0/24 dev lo || exit 99; exec \"$0\" "
                                      "\"$1\""),
                       QCoreApplication::applicationFilePath(),
                       QStringLiteral("checksLeaveTheWindowFree:") + QLatin1String(QTest::currentDataTag())});
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() == 99 || process.readAllStandardError().startsWith("unshare:"))
            QSKIP("cannot run in a network namespace of its own here (needs root and unshare)");
        const QByteArray out = process.readAllStandardOutput();
        QVERIFY2(process.exitCode() == 0, out.constData());
        for (const QByteArray& line : out.split('\n')) {
            if (line.contains("longest gap") || line.startsWith("SKIP"))
                qInfo("in the namespace: %s", line.constData());
        }
        return;
    }
    if (!IcmpEchoClient::socketsAvailable())
        QSKIP("this process may open neither a raw nor a datagram ICMP socket");
    UpdateDialogFixture<TFBootTCP>& f = m_ethernet;
    IcmpEchoClient echo;
    SystemClock clock;
    f.dialog.reset();
    f.dialog = f.make(&f.launcher, &echo, &clock);
    const auto release = qScopeGuard([&f] { f.dialog.reset(); }); // before the client and clock go
    if (addressCheck) {
        QVERIFY(f.writeParameters(QStringLiteral("10.99.0.3")));
        passFirstStep(f); // 127.0.0.1 answers
        QVERIFY(f.prompts.errors.isEmpty());
    } else {
        f.ws.Last_IP_Address = QStringLiteral("10.99.0.2");
        f.dialog->show();
    }

    EventLoopGaps gaps;
    QElapsedTimer timer;
    gaps.start();
    timer.start();
    f.click(addressCheck ? "Btn_Update" : "Btn_Ping");
    const auto checking = [&f, addressCheck] {
        return addressCheck ? f.dialog->isCheckingAddress() : f.dialog->isPinging();
    };
    QVERIFY(checking());
    QTest::qWait(200);
    // Taken and dropped: neither the next step's refusal nor a second update.
    f.click(addressCheck ? "Btn_Update" : "Btn_Next");
    while (checking() && timer.elapsed() < 20000)
        QTest::qWait(5);
    gaps.stop();
    const qint64 elapsed = timer.elapsed();
    QVERIFY(f.prompts.errors.isEmpty());
    if (addressCheck) {
        // Free: the updater starts, once.
        QVERIFY2(elapsed >= qint64(3) * PingCheck::AttemptWaitMs, qPrintable(QString::number(elapsed)));
        QVERIFY(f.prompts.questions.isEmpty());
        QCOMPARE(f.launcher.calls.size(), 1);
    } else {
        QCOMPARE(f.template child<QLabel>("LPing")->text(), QStringLiteral("Device Not Found!"));
        QVERIFY2(elapsed >= PingCheck::CheckLimitMs && elapsed < PingCheck::CheckLimitMs + 1500,
                 qPrintable(QString::number(elapsed)));
    }
    // An idle machine shows no gap longer than a few of the watch's 20 ms turns; a held loop would show
    // one of a whole attempt (400 ms). The bound leaves room for a loaded machine of two cores in CI.
    qInfo("longest gap of the event loop: %lld ms", gaps.longestMs());
    QVERIFY2(gaps.longestMs() < 150, qPrintable(QString::number(gaps.longestMs())));
}

void tst_UpdateDialog::gatewayCheckAfterTheUpdate_data() {
    addDialogColumn();
    QTest::addColumn<QString>("gateway"); // answers, exception, refused, no ping
    QTest::addColumn<int>("exitCode");    // the updater's
    QTest::addColumn<QString>("line");    // empty: no check
    QTest::addColumn<QColor>("color");
    // The shared beginning of every line in which the ping was answered; the Modbus part is added
    // to it.
    const QString pinged = QStringLiteral("Gateway check at 127.0.0.1, port 502: ping answered in 1 ms. ");
    const QColor green(0, 128, 0);
    const QColor amber(176, 104, 0);
    for (const bool serial : {true, false}) {
        const char* dialog = serial ? "serial" : "ethernet";
        QTest::addRow("%s, answers", dialog) << serial << QStringLiteral("answers") << 0
                                             << pinged + QStringLiteral("The gateway answered in 1.0 ms") << green;
        // Green like a plain answer: an exception reply also proves that a gateway is there and
        // speaks Modbus.
        QTest::addRow("%s, Modbus exception", dialog)
            << serial << QStringLiteral("exception") << 0
            << pinged + QStringLiteral("The gateway answered with Modbus exception 2 (Illegal data address) in 1.0 ms")
            << green;
        QTest::addRow("%s, Modbus refused", dialog)
            << serial << QStringLiteral("refused") << 0
            << pinged + QStringLiteral("The gateway refused the connection (1.0 ms)") << amber;
        QTest::addRow("%s, no ping", dialog)
            << serial << QStringLiteral("no ping") << 0
            << QStringLiteral("Gateway check at 127.0.0.1: no answer to a ping within 30 s") << amber;
        // A failed run is followed by no check. The colour only fills the column, as the test
        // returns before it would be compared.
        QTest::addRow("%s, updater failed", dialog) << serial << QStringLiteral("answers") << 2 << QString() << green;
    }
}

// After an update that ended with exit code 0, a second line says whether the gateway answers at the
// configuration's address and Modbus TCP port; the update's own line stays as it was.
void tst_UpdateDialog::gatewayCheckAfterTheUpdate() {
    QFETCH(QString, gateway);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    QFETCH(QColor, color);
    onRowsDialog([&](auto& f, const Path&) {
        passFirstStep(f);
        f.launcher.result.exitCode = exitCode;
        // Replaced after the first step, so that silence affects the check alone and not the ping
        // needed to get past that step.
        f.echo->script = {gateway == QLatin1String("no ping") ? FakeEchoClient::silence() : FakeEchoClient::reply()};
        if (gateway == QLatin1String("exception"))
            f.modbus.outcome = ModbusOutcome::exception(2);
        if (gateway == QLatin1String("refused")) {
            // Each refusal takes a second of the device's clock, so that the check's time runs out.
            f.modbus.respond = [&f](const ModbusRequest&) {
                f.clock.now += 1000;
                return ModbusOutcome::failed(ModbusOutcome::Kind::Refused);
            };
            // At 1000 for each refusal, two refusals bring the clock to this limit, and the test
            // need not wait for it in real time.
            f.dialog->setGatewayCheckLimitMs(2000);
        }
        QVERIFY(update(f));
        const QString result = exitCode == 0 ? QStringLiteral("Update done: the updater ended with exit code 0")
                                             : QStringLiteral("Update failed: the updater ended with exit code 2");
        QCOMPARE(f.template child<QLabel>("L_Result")->text(), result);
        auto* check = f.template child<QLabel>("L_Check");
        QCOMPARE(check->isVisible(), !line.isEmpty());
        QVERIFY(!f.template child<QWidget>("Btn_Stop_Check")->isVisible());
        QVERIFY(f.template child<QWidget>("Btn_Update")->isEnabled());
        if (line.isEmpty()) {
            // After a failed run not even a request may go out; a hidden label alone would not
            // show that.
            QVERIFY(f.modbus.sent.isEmpty());
            return;
        }
        QCOMPARE(check->text(), line);
        QCOMPARE(textColor(check), color);
    });
}

// The check can be stopped, with its button or by closing the dialog; the update's line stays.
void tst_UpdateDialog::gatewayCheckCanBeStopped() {
    onRowsDialog([&](auto& f, const Path&) {
        passFirstStep(f);
        f.echo->script = {FakeEchoClient::reply()};
        // Keeps the Modbus request unanswered, so the check stays under way until the test stops
        // it.
        f.modbus.holdAnswers = true;
        f.click("Btn_Update");
        QTRY_VERIFY(f.dialog->isCheckingGateway());
        auto* check = f.template child<QLabel>("L_Check");
        // A held request means that the ping is done and the check is in its Modbus part, so the
        // stop comes while an answer is outstanding.
        QTRY_VERIFY(!f.modbus.held.isEmpty());
        // The count stays at 0 s because the fixture's clock moves only when a test moves it.
        QCOMPARE(check->text(), QStringLiteral("Checking the gateway at 127.0.0.1: 0 s of 30 s"));
        QVERIFY(f.template child<QWidget>("Btn_Stop_Check")->isVisible());
        QVERIFY(!f.template child<QWidget>("Btn_Update")->isEnabled());
        f.click("Btn_Stop_Check");
        QVERIFY(!f.dialog->isCheckingGateway());
        QCOMPARE(check->text(), QStringLiteral("Gateway check at 127.0.0.1 stopped"));
        QCOMPARE(f.template child<QLabel>("L_Result")->text(),
                 QStringLiteral("Update done: the updater ended with exit code 0"));
        QVERIFY(f.template child<QWidget>("Btn_Update")->isEnabled());
        // Lets the answer arrive late, when its check has already been stopped and before the next
        // run begins.
        f.modbus.releaseHeld();

        // Closing the dialog during a check ends it too.
        f.click("Btn_Update");
        QTRY_VERIFY(f.dialog->isCheckingGateway());
        // Escape closes the dialog here, whereas during the update itself it has no effect, as
        // runTakesNoInputAndRunsOnce() shows. Breaking off a check does no harm to the device.
        QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
        QVERIFY(!f.dialog->isVisible());
        QVERIFY(!f.dialog->isCheckingGateway());
    });
}

void tst_UpdateDialog::gatewayCheckOnLoopback_data() {
    // No dialog column: this test uses the Ethernet dialog only. The expected texts stop before
    // the measured times, which are real here.
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("modbus"); // how the Modbus part of the line starts
    QTest::addRow("Modbus TCP server") << QStringLiteral("server") << QStringLiteral("The gateway answered in ");
    QTest::addRow("closed port") << QStringLiteral("closed") << QStringLiteral("The gateway refused the connection (");
    QTest::addRow("accepts, never answers")
        << QStringLiteral("silent") << QStringLiteral("Connected, but no answer came within ");
}

// Real ICMP and a real Modbus TCP client after the update, against a server of this test on loopback,
// a closed port and a server that never answers: the window goes on working and each ends with its
// line within the check's time.
void tst_UpdateDialog::gatewayCheckOnLoopback() {
    QFETCH(QString, peer);
    QFETCH(QString, modbus);
    if (!IcmpEchoClient::socketsAvailable())
        QSKIP("this process may open neither a raw nor a datagram ICMP socket");
    TestModbusServer server;
    // Listening is enough for the system to complete a connection. As nothing ever takes it up or
    // writes to it, the client connects and then waits in vain.
    QTcpServer silent;
    quint16 port = 0;
    if (peer == QLatin1String("server")) {
        QVERIFY(server.isListening());
        port = server.port();
    } else if (peer == QLatin1String("silent")) {
        // Port 0 lets the system choose a free port, so tests running side by side do not collide.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        port = silent.serverPort();
    } else {
        // Borrows a free port from the system and gives it back at the end of this block, where
        // the server is destroyed. A connection to that port is then refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    UpdateDialogFixture<TFBootTCP>& f = m_ethernet;
    // Written before the dialog is made and shown, because the check takes address and port from
    // the configuration.
    QVERIFY(f.writeParameters(QStringLiteral("127.0.0.1"), port));
    IcmpEchoClient echo;
    SystemClock clock;
    QtModbusClient client;
    f.dialog.reset();
    f.dialog = f.make(&f.launcher, &echo, &clock, &client);
    // Shortens the check from its usual 30 s, so that the peer that never answers does not hold up
    // the test.
    f.dialog->setGatewayCheckLimitMs(1500);
    passFirstStep(f);

    // Measured only from here on, so the ping of the first step counts neither as a gap nor
    // towards the total time.
    EventLoopGaps gaps;
    QElapsedTimer timer;
    timer.start();
    gaps.start();
    QVERIFY(update(f));
    gaps.stop();
    const QString line = f.template child<QLabel>("L_Check")->text();
    QVERIFY2(line.startsWith(QStringLiteral("Gateway check at 127.0.0.1, port %1: ping answered in ").arg(port)) &&
                 line.contains(QStringLiteral(" ms. ") + modbus),
             qPrintable(line));
    // The check's own limit plus one second for starting, drawing and a busy machine, 2500 ms in
    // all.
    QVERIFY2(timer.elapsed() < 1500 + 1000, qPrintable(QString::number(timer.elapsed())));
    // Well below one ping's wait for its reply (400 ms), which a blocked event loop would show.
    QVERIFY2(gaps.longestMs() < 200, qPrintable(QString::number(gaps.longestMs())));
    f.dialog.reset(); // before the seams it was given
}

// The generated .moc file is included below because a class with Q_OBJECT that is defined in a
// source file has its meta-object code compiled as part of that same file.
QTEST_MAIN(tst_UpdateDialog)
#include "tst_UpdateDialog.moc"
