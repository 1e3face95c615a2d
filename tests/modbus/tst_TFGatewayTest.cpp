/*
 * Drives the gateway test window the way a user does, from the button in the main window to the
 * line that tells the outcome. A fake Modbus client stands in for the network: it records each
 * request in sent and answers with a preset outcome, or holds the answer back until it is
 * released. Most tests write a workspace and show the main window with start(), open the window
 * with openTest(), then fill boxes, click and read L_Outcome. The fixture m_f carries the
 * workspace, prompts, clock and client, and is prepared and torn down around every test. Outcomes
 * are awaited with QTRY macros, since they may need turns of the event loop.
 */
#include "MainWindowFixture.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "modbus/GatewayTest.h"
#include "windows/TFGatewayTest.h"
#include "windows/TFIOMonitor.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The outcome table stores ModbusOutcome values in a QVariant, which needs the type declared to
// Qt's meta-type system. This has to stand at global scope and before the first addColumn or
// QFETCH that uses the type.
Q_DECLARE_METATYPE(ModbusOutcome)

// Test Gateway: from the main window, for the open configuration's gateway, one request and one line.
class TestTFGatewayTest : public QObject {
    Q_OBJECT

    MainWindowFixture m_f;

    template <class T>
    T* child(QWidget* window, const char* name) {
        return Controls::control<T>(window, name);
    }

    // The main window over a workspace whose open configuration "Plant" has the given parameters (none
    // for an empty list); shown.
    void start(const QStringList& parameters = ParGenFixture::savedValues("1")) {
        // The files have to be on disk before m_f.start() below: Fabricator.xml names the last
        // project, and that is how the main window comes up with Plant already open.
        QVERIFY(
            TestFiles::write(m_f.appDir + QStringLiteral("/Fabricator.xml"),
                             "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>"));
        QVERIFY(QDir().mkpath(m_f.appDir + QStringLiteral("/PROJECTS/Plant/bin")));
        // With an empty list ParGen.xml is left out altogether, not written empty. The project
        // still counts as open, which the check at the end holds for both cases.
        if (!parameters.isEmpty())
            QVERIFY(TestFiles::write(m_f.appDir + QStringLiteral("/PROJECTS/Plant/ParGen.xml"),
                                     ParGenFixture::document(parameters)));
        m_f.start()->show();
        // A failed check in this helper returns from start() only, so the calling test runs on
        // although it is already marked as failed.
        QVERIFY(m_f.ws.isProjectOpen());
    }

    // Clicks Test Gateway in the main window; the test window it shows.
    TFGatewayTest* openTest() {
        // The click has to return while the test window is showing; a window that ran its own
        // blocking loop would keep the tests from ever reaching its boxes.
        QTest::mouseClick(child<QPushButton>(m_f.window.get(), "Btn_Test_Gateway"), Qt::LeftButton);
        // The window is a child of the main window and outlives its closing, so finding it does
        // not prove that this click opened it. Hence the check for visibility, and nullptr where
        // the main window refused.
        auto* dialog = m_f.window->findChild<TFGatewayTest*>();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    // QLineEdit::setText emits textChanged but not textEdited, so this fills a box without
    // counting as typing by the user. Tests that need real typing send key clicks instead.
    void type(QWidget* window, const char* box, const QString& text) { child<QLineEdit>(window, box)->setText(text); }

private slots:
    // Qt Test runs init and cleanup around every test function and every data row, so no row sees
    // the requests, prompts or windows of the row before.
    void init() { QVERIFY(m_f.prepare()); }
    void cleanup() { m_f.tearDown(); }

    // The free place in the column of Open Configuration, above the commissioning sheet that sits beside
    // Update Device.
    void nextToUpdateDevice() {
        start();
        auto* test = child<QPushButton>(m_f.window.get(), "Btn_Test_Gateway");
        auto* gsd = child<QPushButton>(m_f.window.get(), "Btn_PROFIBUS_GSD");
        auto* open = child<QPushButton>(m_f.window.get(), "Btn_Open");
        QVERIFY(test->isVisible());
        // The expected place is put together from two neighbours: left edge and size of Open, top
        // edge of PROFIBUS GSD. No pixel numbers are fixed, so the whole form may move without
        // breaking this.
        QCOMPARE(test->geometry(), QRect(open->x(), gsd->y(), open->width(), open->height()));
        // The report button must have the same size and left edge, lower by the distance between
        // the rows of GSD and CreateBin. If those stood at y 100 and 140, it would have to be
        // exactly 40 below the test button.
        QCOMPARE(child<QPushButton>(m_f.window.get(), "Btn_Report")->geometry(),
                 test->geometry().translated(0, child<QPushButton>(m_f.window.get(), "Btn_CreateBin")->y() - gsd->y()));
        QCOMPARE(test->text(), m_f.ws.text(TextIndex::TestGatewayButton));
        QCOMPARE(test->toolTip(), m_f.ws.text(TextIndex::TestGatewayHint));
    }

    void refusedWithoutConfiguration() {
        // No workspace files are written here, so the main window comes up without a project. The
        // click then has to end in exactly one error, no visible window and no request.
        m_f.start()->show();
        QVERIFY(!m_f.ws.isProjectOpen());
        QVERIFY(!openTest());
        QCOMPARE(m_f.prompts.errors, QStringList{m_f.ws.text(TextIndex::ProjectNotValid)});
        QVERIFY(m_f.modbus.sent.isEmpty());
    }

    void offersTheConfiguredGateway() {
        start(ParGenFixture::with(ParGenFixture::with(ParGenFixture::savedValues("1"), QStringLiteral("Eth_IP4=77")),
                                  QStringLiteral("Eth_PORT=1502")));
        TFGatewayTest* dialog = openTest();
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        for (const auto& [box, text] : {std::pair{"E_IP1", "192"},
                                        {"E_IP2", "168"},
                                        {"E_IP3", "0"},
                                        {"E_IP4", "77"},
                                        {"E_Port", "1502"},
                                        {"E_Unit", "1"},
                                        {"E_Timeout", "2000"}})
            QCOMPARE(child<QLineEdit>(dialog, box)->text(), QLatin1String(text));
        QVERIFY(child<QLabel>(dialog, "L_Outcome")->text().isEmpty());
    }

    // Each time it opens, the window starts in the first box of the address, its text selected; not on
    // the button it was left on, where Return would close it.
    void opensInItsFirstBox() {
        start();
        // The second round is the one that matters: the first leaves the focus on Close, and a
        // window that merely kept its focus would come back there.
        for (int opening = 0; opening < 2; ++opening) {
            TFGatewayTest* dialog = openTest();
            QVERIFY(dialog);
            // Keyboard focus belongs to the active window, so the window is activated and waited
            // for before anything is said about focus or selection.
            QApplication::setActiveWindow(dialog);
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            auto* first = child<QLineEdit>(dialog, "E_IP1");
            QCOMPARE(dialog->focusWidget(), first);
            QCOMPARE(first->selectedText(), QStringLiteral("192"));
            child<QPushButton>(dialog, "Btn_Close")->setFocus();
            QTest::mouseClick(child<QPushButton>(dialog, "Btn_Close"), Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        }
    }

    // A number box entered by a click or by Tab selects its text, so that what is typed replaces it.
    void numberBoxesSelectOnEntry_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("before"); // the box that Tab leaves
        QTest::addColumn<bool>("click");
        // Three boxes with two ways in make six rows. The pairs also fix the Tab order from the
        // last address box through port and unit to the time-out.
        for (const auto& [box, before] :
             {std::pair{"E_Port", "E_IP4"}, std::pair{"E_Unit", "E_Port"}, std::pair{"E_Timeout", "E_Unit"}}) {
            QTest::addRow("%s by a click", box) << box << before << true;
            QTest::addRow("%s by Tab", box) << box << before << false;
        }
    }

    void numberBoxesSelectOnEntry() {
        QFETCH(QString, box);
        QFETCH(QString, before);
        QFETCH(bool, click);
        start();
        TFGatewayTest* dialog = openTest();
        QApplication::setActiveWindow(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* number = child<QLineEdit>(dialog, box.toLatin1().constData());
        // The old text tells the two cases apart: if it is selected, typing 200 leaves 200; if
        // not, the 1 stays and the box would read 1200 or 2001, depending on the cursor.
        number->setText(QStringLiteral("1"));
        auto* previous = child<QLineEdit>(dialog, before.toLatin1().constData());
        previous->setFocus();
        // The click lands 4 pixels from the right edge, well past the single digit. A plain line
        // edit only sets the cursor on a click, so the selection has to come from the window
        // itself.
        if (click)
            QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(number->width() - 4, number->height() / 2));
        else
            QTest::keyClick(previous, Qt::Key_Tab);
        QCOMPARE(dialog->focusWidget(), number);
        QTest::keyClicks(number, QStringLiteral("200"));
        QCOMPARE(number->text(), QStringLiteral("200"));
    }

    void withoutParametersTheBoxesAreTypedIn() {
        // Without ParGen.xml the window must still open, and without an error. The four address
        // boxes are then joined with dots, so 10, 0, 3 and 20 become the host 10.0.3.20.
        start({});
        TFGatewayTest* dialog = openTest();
        QVERIFY(dialog);
        QVERIFY(m_f.prompts.errors.isEmpty());
        type(dialog, "E_IP1", QStringLiteral("10"));
        type(dialog, "E_IP2", QStringLiteral("0"));
        type(dialog, "E_IP3", QStringLiteral("3"));
        type(dialog, "E_IP4", QStringLiteral("20"));
        type(dialog, "E_Port", QStringLiteral("502"));
        QTest::mouseClick(child<QPushButton>(dialog, "Btn_Test"), Qt::LeftButton);
        QTRY_COMPARE(m_f.modbus.sent.size(), 1);
        QCOMPARE(m_f.modbus.sent.first().target.host, QStringLiteral("10.0.3.20"));
    }

    void oneLinePerOutcome_data() {
        QTest::addColumn<ModbusOutcome>("outcome");
        QTest::addColumn<QString>("line");
        using Kind = ModbusOutcome::Kind;
        // Round trips are told with one decimal, rounded: 1.26 becomes 1.3 and 2 becomes 2.0. The
        // value 0 in the answer does not show in the line. The two rows that speak of a time limit
        // use 750, the number the test types into E_Timeout.
        QTest::addRow("answered") << ModbusOutcome::answered({0}, 1.26) << "The gateway answered in 1.3 ms";
        QTest::addRow("exception") << ModbusOutcome::exception(2, 0.8)
                                   << "The gateway answered with Modbus exception 2 (Illegal data address) in 0.8 ms";
        QTest::addRow("refused") << ModbusOutcome::failed(Kind::Refused, 0.1)
                                 << "The gateway refused the connection (0.1 ms)";
        QTest::addRow("no connection") << ModbusOutcome::failed(Kind::NoConnection, 750)
                                       << "No connection to the gateway within 750 ms";
        QTest::addRow("no answer") << ModbusOutcome::failed(Kind::NoAnswer, 750)
                                   << "Connected, but no answer came within 750 ms";
        QTest::addRow("not Modbus") << ModbusOutcome::failed(Kind::NotModbus, 2)
                                    << "What came back after 2.0 ms is not valid Modbus TCP";
    }

    void oneLinePerOutcome() {
        QFETCH(ModbusOutcome, outcome);
        QFETCH(QString, line);
        start();
        TFGatewayTest* dialog = openTest();
        QVERIFY(dialog);
        // Unit 9 and 750 ms differ from the 1 and 2000 the window offers, so the target recorded
        // below can only hold them if the boxes are read at the click.
        type(dialog, "E_Unit", QStringLiteral("9"));
        type(dialog, "E_Timeout", QStringLiteral("750"));
        // The outcome is set before the click, since the fake client answers with whatever stands
        // there.
        m_f.modbus.outcome = outcome;
        QTest::mouseClick(child<QPushButton>(dialog, "Btn_Test"), Qt::LeftButton);
        QTRY_COMPARE(child<QLabel>(dialog, "L_Outcome")->text(), line);
        QCOMPARE(m_f.modbus.sent.size(), 1);
        const FakeModbusClient::Sent& sent = m_f.modbus.sent.first();
        QCOMPARE(sent.request, GatewayTest::request());
        QCOMPARE(sent.target.host, QStringLiteral("192.168.0.5"));
        // QCOMPARE wants both sides of one type, and the unit is a quint8 that would be printed as
        // a character on a failure; the casts to int settle both.
        QCOMPARE(int(sent.target.port), 502);
        QCOMPARE(int(sent.target.unit), 9);
        QCOMPARE(sent.target.timeoutMs, 750);
        // The button comes back after every outcome in the table, the failed ones included;
        // otherwise one unreachable gateway would end testing until the window was opened again.
        QVERIFY(child<QPushButton>(dialog, "Btn_Test")->isEnabled());
    }

    void roundTripInTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::addRow("English") << "English"
                                 << "1.3";
        QTest::addRow("Deutsch") << "Deutsch"
                                 << "1,3";
        QTest::addRow("Italiano") << "Italiano"
                                  << "1,3";
        QTest::addRow("Español") << "Español"
                                 << "1,3";
    }

    // The round trip follows the language the windows were switched to.
    void roundTripInTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        start();
        TFGatewayTest* dialog = openTest();
        QVERIFY(dialog);
        // The defaults go in before the language file, so that what the file sets is what stands.
        // The test window is already open, so Change_Language has to reach it through the main
        // window.
        Load_Default_Texts(m_f.ws);
        QVERIFY(
            readLanguageFile(m_f.ws, QStringLiteral(FABRICATOR_LANGUAGE_DATA "/") + language + QStringLiteral(".lng")));
        m_f.window->Change_Language();
        m_f.modbus.outcome = ModbusOutcome::answered({0}, 1.26);
        QTest::mouseClick(child<QPushButton>(dialog, "Btn_Test"), Qt::LeftButton);
        // The expected sentence is taken from the loaded texts, so the table fixes just the
        // decimal sign: 1.26 shows as 1.3 in English and as 1,3 in the other three languages.
        QTRY_COMPARE(child<QLabel>(dialog, "L_Outcome")->text(), m_f.ws.text(TextIndex::ModbusAnswered).arg(shown));
    }

    void waitsWithoutFreezingAndTestsOnceAtATime() {
        start();
        TFGatewayTest* dialog = openTest();
        QVERIFY(dialog);
        // The client has to be told to hold before the click; it then records the request but
        // gives no answer, which keeps the window in its testing state for as long as the checks
        // need.
        m_f.modbus.holdAnswers = true;
        auto* test = child<QPushButton>(dialog, "Btn_Test");
        QTest::mouseClick(test, Qt::LeftButton);
        QVERIFY(dialog->isTesting());
        QVERIFY(!test->isEnabled());
        QCOMPARE(child<QLabel>(dialog, "L_Outcome")->text(), m_f.ws.text(TextIndex::GatewayTesting));
        // The window goes on: events are handled while the test waits, and a second click does nothing.
        bool turned = false;
        QTimer::singleShot(10, dialog, [&] { turned = true; });
        QTRY_VERIFY(turned);
        // Two ways to a second test: click() does nothing on a disabled button, while emitting
        // clicked() passes the button by and reaches the handler. The handler must therefore
        // refuse by itself, and one request in all proves that it does.
        test->click();
        emit test->clicked();
        QCOMPARE(m_f.modbus.sent.size(), 1);
        m_f.modbus.releaseHeld();
        QTRY_COMPARE(child<QLabel>(dialog, "L_Outcome")->text(), QStringLiteral("The gateway answered in 1.0 ms"));
        QVERIFY(test->isEnabled());
        QVERIFY(!dialog->isTesting());
    }

    void closingAbandonsTheTest() {
        start();
        TFGatewayTest* dialog = openTest();
        m_f.modbus.holdAnswers = true;
        QTest::mouseClick(child<QPushButton>(dialog, "Btn_Test"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "Btn_Close"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->isTesting());
        QCOMPARE(m_f.modbus.releaseHeld(), 0); // its receiver is gone: never answered
        // With no outcome delivered, nothing replaces the waiting text, so it is still there after
        // closing. The button is enabled all the same, ready for the next opening.
        QCOMPARE(child<QLabel>(dialog, "L_Outcome")->text(), m_f.ws.text(TextIndex::GatewayTesting));
        QVERIFY(child<QPushButton>(dialog, "Btn_Test")->isEnabled());
    }

    void typedValuesAreChecked_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("refusal");
        // Numbers lie one step outside what is accepted: 256 for an address part or unit, 0 and
        // 65536 for the port, 99 and 60001 for the time-out. Letters count as a wrong address.
        QTest::addRow("address") << "E_IP4"
                                 << "256" << TextIndex::CheckIpAddress;
        QTest::addRow("address, letters") << "E_IP2"
                                          << "x" << TextIndex::CheckIpAddress;
        QTest::addRow("port 0") << "E_Port"
                                << "0" << TextIndex::ModbusPortRange;
        QTest::addRow("port 65536") << "E_Port"
                                    << "65536" << TextIndex::ModbusPortRange;
        QTest::addRow("unit 256") << "E_Unit"
                                  << "256" << TextIndex::ModbusUnitRange;
        QTest::addRow("time-out 99") << "E_Timeout"
                                     << "99" << TextIndex::ModbusTimeoutRange;
        QTest::addRow("time-out 60001") << "E_Timeout"
                                        << "60001" << TextIndex::ModbusTimeoutRange;
    }

    void typedValuesAreChecked() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(int, refusal);
        start();
        TFGatewayTest* dialog = openTest();
        // A test of the values as they were leaves its line.
        QTest::mouseClick(child<QPushButton>(dialog, "Btn_Test"), Qt::LeftButton);
        QTRY_VERIFY(!dialog->isTesting());
        QCOMPARE(child<QLabel>(dialog, "L_Outcome")->text(), QStringLiteral("The gateway answered in 1.0 ms"));
        // The good test above has left a request; it is cleared so that the check for nothing sent
        // speaks of the refused clicks alone.
        m_f.modbus.sent.clear();
        // The boxes are set without typing, so that only the refusal can clear the line.
        type(dialog, box.toLatin1().constData(), text);
        QVERIFY(!child<QLabel>(dialog, "L_Outcome")->text().isEmpty());
        QTest::mouseClick(child<QPushButton>(dialog, "Btn_Test"), Qt::LeftButton);
        QCOMPARE(m_f.prompts.errors, QStringList{m_f.ws.text(refusal)});
        // The line of the test before would speak of other values.
        QVERIFY(child<QLabel>(dialog, "L_Outcome")->text().isEmpty());
        // The monitor button checks the same boxes, so it refuses too: a second error, and the
        // monitor stays hidden.
        QTest::mouseClick(child<QPushButton>(dialog, "Btn_Monitor"), Qt::LeftButton);
        QCOMPARE(m_f.prompts.errors.size(), 2);
        QVERIFY(!dialog->monitor()->isVisible());
        // Nothing sent, and nothing that would send later: no test waits, no poll waits for its turn.
        QVERIFY(m_f.modbus.sent.isEmpty());
        QVERIFY(!dialog->isTesting());
        QVERIFY(!dialog->monitor()->registerMonitor().isRunning());
        QCOMPARE(m_f.clock.activeTimers(), 0);
    }

    void monitorOpensForTheSameGateway() {
        start();
        TFGatewayTest* dialog = openTest();
        // Unit 17 is not what the configuration offers, so finding it in the monitor and in its
        // first request shows that the typed target was handed over.
        type(dialog, "E_Unit", QStringLiteral("17"));
        QTest::mouseClick(child<QPushButton>(dialog, "Btn_Monitor"), Qt::LeftButton);
        TFIOMonitor* monitor = dialog->monitor();
        QVERIFY(monitor->isVisible());
        QCOMPARE(child<QLineEdit>(monitor, "E_Unit")->text(), QStringLiteral("17"));
        QTest::mouseClick(child<QPushButton>(monitor, "Btn_Start"), Qt::LeftButton);
        QTRY_VERIFY(!m_f.modbus.sent.isEmpty());
        QCOMPARE(m_f.modbus.sent.first().target.host, QStringLiteral("192.168.0.5"));
        QCOMPARE(int(m_f.modbus.sent.first().target.unit), 17);
        // Closing ends the polls, so none is left waiting when the fixture is torn down.
        monitor->close();
    }

    // A line that speaks of one gateway goes as soon as a box names another.
    void typingAnotherGatewayClearsTheLine_data() {
        QTest::addColumn<QString>("box");
        QTest::addRow("address") << "E_IP3";
        QTest::addRow("port") << "E_Port";
        QTest::addRow("unit") << "E_Unit";
    }

    void typingAnotherGatewayClearsTheLine() {
        QFETCH(QString, box);
        start();
        TFGatewayTest* dialog = openTest();
        QTest::mouseClick(child<QPushButton>(dialog, "Btn_Test"), Qt::LeftButton);
        QTRY_COMPARE(child<QLabel>(dialog, "L_Outcome")->text(), QStringLiteral("The gateway answered in 1.0 ms"));
        // The time-out does not change the gateway.
        QTest::keyClick(child<QLineEdit>(dialog, "E_Timeout"), Qt::Key_0);
        QVERIFY(!child<QLabel>(dialog, "L_Outcome")->text().isEmpty());
        QTest::keyClick(child<QLineEdit>(dialog, box.toLatin1().constData()), Qt::Key_1);
        QVERIFY(child<QLabel>(dialog, "L_Outcome")->text().isEmpty());
    }

    void captionsFollowTheLanguage() {
        start();
        TFGatewayTest* dialog = openTest();
        // The monitor is fetched before the switch and never shown, so its captions have to follow
        // the language even while it is hidden.
        dialog->monitor();
        // The test's line too is said again in the new language.
        QTest::mouseClick(child<QPushButton>(dialog, "Btn_Test"), Qt::LeftButton);
        QTRY_COMPARE(child<QLabel>(dialog, "L_Outcome")->text(), QStringLiteral("The gateway answered in 1.0 ms"));
        // Added_Texts starts at First_Added_Text, hence the subtraction. Only single texts are
        // replaced and no language file is read, which is why the round trip below keeps its
        // decimal point.
        m_f.ws.Added_Texts[TextIndex::ModbusAnswered - Workspace::First_Added_Text] =
            QStringLiteral("Das Gateway hat in %1 ms geantwortet");
        m_f.ws.Added_Texts[TextIndex::GatewayTestCaption - Workspace::First_Added_Text] = QStringLiteral("Prüfen");
        m_f.ws.Added_Texts[TextIndex::MonitorStartCaption - Workspace::First_Added_Text] = QStringLiteral("Los");
        m_f.ws.Added_Texts[TextIndex::TestGatewayButton - Workspace::First_Added_Text] = QStringLiteral("Gateway?");
        m_f.window->Change_Language();
        QCOMPARE(child<QPushButton>(dialog, "Btn_Test")->text(), QStringLiteral("Prüfen"));
        QCOMPARE(child<QPushButton>(dialog->monitor(), "Btn_Start")->text(), QStringLiteral("Los"));
        QCOMPARE(child<QPushButton>(m_f.window.get(), "Btn_Test_Gateway")->text(), QStringLiteral("Gateway?"));
        QCOMPARE(child<QLabel>(dialog, "L_Outcome")->text(), QStringLiteral("Das Gateway hat in 1.0 ms geantwortet"));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file has to be included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestTFGatewayTest)
#include "tst_TFGatewayTest.moc"
