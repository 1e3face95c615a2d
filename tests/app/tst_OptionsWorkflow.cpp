#include "EventLoopGaps.h"
#include "shell/VersionCheck.h"
#include "widgets/LinkLabel.h"
#include "windows/TFSoftOptions.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Settings.h"
#include "workspace/Workspace.h"

#include "MainWindowFixture.h"
#include "SaveFailure.h"
#include "TestFiles.h"
#include "TestHttpServer.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Holds just the three texts the tests look at: STR15 is on the New button, STR38 is the title of
// the options dialog and STR50 is on its OK button.
const QByteArray GermanFile = "STR15 = Neue Konfiguration\r\n"
                              "STR38 = Optionen\r\n"
                              "STR50 = Annehmen\r\n";

} // namespace

// The options dialog as the main window opens it: the language of every window, the settings file
// and the version check timer, which runs on the fake clock.
class tst_OptionsWorkflow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void choosingALanguageChangesEveryWindowAtOnce();
    void cancelKeepsTheLanguageAppliedButNotStored();
    void okStoresTheLanguageAndSavesTheSettings();
    void failedSaveIsReported();
    void timerAfterOk_data();
    void timerAfterOk();
    void cancelTouchesNeitherSettingsNorTimer();
    void timerTicks_data();
    void timerTicks();
    void okKeepsTheIntervalOfARunningCheck();
    void timerCheckLeavesTheWindowWorking();
    void tickDuringACheckStartsNoSecondRequest();
    void checkSwitchedOffWhileRunningStaysOff();
    void closingDuringACheckIsSafe();
    void checkFromTheOptionsWaitsForTheAnswer();

private:
    void start(bool internet = false, bool update = false);
    // Moves the clock to the version check timer's next tick, not a millisecond earlier; the check
    // asks the server.
    void tick() {
        QVERIFY(timer()->isActive());
        const qsizetype requests = m_f.http.requested.size();
        m_f.clock.advance(timer()->interval() - 1);
        QCOMPARE(m_f.http.requested.size(), requests);
        m_f.clock.advance(1);
        QCOMPARE(m_f.http.requested.size(), requests + 1);
    }
    // One tick of the version check timer; returns once the check has answered and the timer runs again.
    void tickAndWait() {
        tick();
        QTRY_VERIFY(timer()->isActive());
    }
    LinkLabel* updateLink() const { return m_f.window->findChild<LinkLabel*>(QStringLiteral("LL_Update")); }
    // Opens the options from the main window's button; the action runs in the open dialog and must end it.
    void runOptions(const std::function<void(TFSoftOptions*)>& action);
    static void chooseFirstLanguage(TFSoftOptions* dialog) {
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("L_L1")), Qt::LeftButton, {}, QPoint(2, 2));
    }
    static void setConnection(TFSoftOptions* dialog, bool internet, bool update) {
        dialog->findChild<QCheckBox*>(QStringLiteral("CB_En_Con"))->setChecked(internet);
        dialog->findChild<QCheckBox*>(QStringLiteral("CB_Update"))->setChecked(update);
    }
    static void press(TFSoftOptions* dialog, const char* button) {
        dialog->findChild<QPushButton*>(QLatin1String(button))->click();
    }
    QString settingsFile() const { return m_f.appDir + QStringLiteral("/Fabricator.xml"); }
    ClockTimer* timer() const { return m_f.window->Timer_Update; }
    QString newButtonText() const { return m_f.window->findChild<QPushButton*>(QStringLiteral("Btn_New"))->text(); }

    MainWindowFixture m_f;
};

void tst_OptionsWorkflow::initTestCase() {
    // The HTTP module is loaded from the library paths, as the programs beside it find it.
    QCoreApplication::addLibraryPath(QStringLiteral(FABRICATOR_HTTP_MODULE_DIR));
}

void tst_OptionsWorkflow::init() {
    QVERIFY(m_f.prepare());
    // Must be written before a test starts the window, so that the language is there to be chosen.
    QVERIFY(TestFiles::write(m_f.appDir + QStringLiteral("/LANGUAGE/Deutsch.lng"), GermanFile));
}

void tst_OptionsWorkflow::cleanup() {
    m_f.tearDown();
}

// Saves a fresh Workspace through the program's own Save_Setting, then restarts so that the window
// reads the switches from the file as in a normal start. Everything not set here keeps its
// default, which is why the tests begin in English.
void tst_OptionsWorkflow::start(bool internet, bool update) {
    Workspace stored;
    stored.setAppDir(m_f.appDir);
    stored.Enable_Internet = internet;
    stored.Enable_Update = update;
    QVERIFY(Save_Setting(stored).ok());
    m_f.restart();
}

void tst_OptionsWorkflow::runOptions(const std::function<void(TFSoftOptions*)>& action) {
    auto* dialog = m_f.window->findChild<TFSoftOptions*>(QStringLiteral("TFSoftOptions"));
    QVERIFY(dialog);
    bool ran = false;
    // The click on Btn_Opz returns only when the dialog has ended, so the action has to be queued
    // before it. The zero timer fires as soon as the dialog's own event loop runs.
    QTimer::singleShot(0, dialog, [&] {
        ran = true;
        action(dialog);
        if (dialog->isVisible()) // a broken action must not leave the test waiting
            dialog->reject();
    });
    m_f.window->findChild<QPushButton*>(QStringLiteral("Btn_Opz"))->click();
    // Proves that the dialog was really opened; without this, an action that was not run would let
    // its checks pass unnoticed.
    QVERIFY(ran);
    QVERIFY(!dialog->isVisible());
}

void tst_OptionsWorkflow::choosingALanguageChangesEveryWindowAtOnce() {
    start();
    auto* dialog = m_f.window->findChild<TFSoftOptions*>(QStringLiteral("TFSoftOptions"));
    // Shown directly instead of through runOptions(), so that the texts can be compared while the
    // dialog is still open and before OK or Cancel.
    dialog->show();
    m_f.prompts.answers = {true};
    chooseFirstLanguage(dialog);

    QCOMPARE(newButtonText(), QStringLiteral("Neue Konfiguration"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Optionen"));
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->text(), QStringLiteral("Annehmen"));
    dialog->reject();
}

void tst_OptionsWorkflow::cancelKeepsTheLanguageAppliedButNotStored() {
    start();
    const QByteArray settings = TestFiles::read(settingsFile());
    m_f.prompts.answers = {true};
    runOptions([](TFSoftOptions* dialog) {
        chooseFirstLanguage(dialog);
        press(dialog, "Btn_Cancel");
    });
    QCOMPARE(newButtonText(), QStringLiteral("Neue Konfiguration"));
    // The two differ on purpose: the windows already show German, while the workspace, from which
    // the settings are saved, still says English.
    QCOMPARE(m_f.ws.Language_Name, QStringLiteral("English"));
    QCOMPARE(TestFiles::read(settingsFile()), settings);

    // The end of the run saves the settings, with the old language, and the next start uses it.
    m_f.window->show();
    QVERIFY(m_f.window->close());
    m_f.restart();
    QCOMPARE(m_f.ws.Language_Name, QStringLiteral("English"));
    QCOMPARE(newButtonText(), QStringLiteral("New Configuration"));
    QVERIFY(m_f.prompts.errors.isEmpty());
}

void tst_OptionsWorkflow::okStoresTheLanguageAndSavesTheSettings() {
    start();
    m_f.prompts.answers = {true};
    runOptions([](TFSoftOptions* dialog) {
        chooseFirstLanguage(dialog);
        // The switches get different values so that a mix-up of the two would show in the saved
        // file.
        setConnection(dialog, true, false);
        press(dialog, "Btn_OK");
    });
    QCOMPARE(m_f.ws.Language_Name, QStringLiteral("Deutsch"));
    QVERIFY(m_f.prompts.errors.isEmpty());

    // A second workspace read from the file shows what was stored, independent of what the running
    // window holds in memory.
    Workspace saved;
    saved.setAppDir(m_f.appDir);
    (void)Load_Setting(saved);
    QCOMPARE(saved.Language_Name, QStringLiteral("Deutsch"));
    QVERIFY(saved.Enable_Internet);
    QVERIFY(!saved.Enable_Update);
    // The file matches the document made from the workspace byte for byte, so the workspace and
    // the file agree in the other settings too.
    QCOMPARE(TestFiles::read(settingsFile()), settingsDocument(m_f.ws));

    // Without closing: a crash now would still find the choice stored.
    m_f.restart();
    QCOMPARE(newButtonText(), QStringLiteral("Neue Konfiguration"));
}

void tst_OptionsWorkflow::failedSaveIsReported() {
    start();
    FAIL_SAVES_IN(failure, m_f.appDir);
    runOptions([](TFSoftOptions* dialog) {
        setConnection(dialog, true, true);
        press(dialog, "Btn_OK");
    });
    QCOMPARE(m_f.prompts.errors.size(), 1);
    QVERIFY(!m_f.prompts.errors.first().isEmpty());
    QVERIFY(m_f.ws.Enable_Internet && m_f.ws.Enable_Update);
    QVERIFY(timer()->isActive()); // the choice holds for this run all the same
}

// The timer runs only when both switches are set; either one alone leaves it off.
void tst_OptionsWorkflow::timerAfterOk_data() {
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("active");
    QTest::addRow("both set") << true << true << true;
    QTest::addRow("internet only") << true << false << false;
    QTest::addRow("update only") << false << true << false;
    QTest::addRow("both cleared") << false << false << false;
}

void tst_OptionsWorkflow::timerAfterOk() {
    QFETCH(bool, internet);
    QFETCH(bool, update);
    QFETCH(bool, active);
    // Each row is reached from both earlier states. With "both set", for example, the first pass
    // switches the timer on and the second finds it running and must leave it so.
    for (const bool before : {false, true}) {
        start(before, before);
        QCOMPARE(timer()->isActive(), before);
        runOptions([&](TFSoftOptions* dialog) {
            setConnection(dialog, internet, update);
            press(dialog, "Btn_OK");
        });
        QCOMPARE(timer()->isActive(), active);
        // The interval is 60000 ms, one minute, even while the timer is off, since no check has
        // been made in this window yet.
        QCOMPARE(timer()->interval(), 60000);
    }
}

void tst_OptionsWorkflow::cancelTouchesNeitherSettingsNorTimer() {
    for (const bool before : {false, true}) {
        start(before, before);
        const QByteArray settings = TestFiles::read(settingsFile());
        runOptions([&](TFSoftOptions* dialog) {
            // Both boxes are turned to the opposite of the stored state, so anything that Cancel
            // let through would change one of the values compared below.
            setConnection(dialog, !before, !before);
            press(dialog, "Btn_Cancel");
        });
        QCOMPARE(timer()->isActive(), before);
        QCOMPARE(m_f.ws.Enable_Internet, before);
        QCOMPARE(m_f.ws.Enable_Update, before);
        QCOMPARE(TestFiles::read(settingsFile()), settings);
    }
}

// An empty optional stands for a request that failed. The answer 2.002 counts as the same version,
// 2.003 as a newer one.
void tst_OptionsWorkflow::timerTicks_data() {
    QTest::addColumn<std::optional<QByteArray>>("answer");
    QTest::addColumn<bool>("newer");
    QTest::addRow("newer") << std::optional<QByteArray>("VER. 2.003") << true;
    QTest::addRow("same") << std::optional<QByteArray>("VER. 2.002") << false;
    QTest::addRow("request failed") << std::optional<QByteArray>() << false;
}

void tst_OptionsWorkflow::timerTicks() {
    QFETCH(std::optional<QByteArray>, answer);
    QFETCH(bool, newer);
    start(true, true);
    QCOMPARE(timer()->interval(), 60000);
    auto* link = m_f.window->findChild<LinkLabel*>(QStringLiteral("LL_Update"));
    // The window is not shown in this test, so isVisible() would be false in any case;
    // isVisibleTo() tells whether the link would appear with the window.
    QVERIFY(!link->isVisibleTo(m_f.window.get()));

    // A shown link from an earlier tick goes away when the next one finds nothing newer.
    m_f.http.answer = QByteArray("VER. 2.003");
    tickAndWait();
    QVERIFY(link->isVisibleTo(m_f.window.get()));

    m_f.http.answer = answer;
    tickAndWait();
    // One request for each of the two ticks, both to the query address.
    QCOMPARE(m_f.http.requested, QList<QUrl>({VersionCheck::queryUrl(), VersionCheck::queryUrl()}));
    QVERIFY(timer()->isActive());
    // After a check the interval grows from 60000 ms to 7200000 ms, that is from one minute to two
    // hours. This holds for a failed request as well, which also raises no error message.
    QCOMPARE(timer()->interval(), 7200000);
    QCOMPARE(link->isVisibleTo(m_f.window.get()), newer);
    QVERIFY(m_f.prompts.errors.isEmpty());
    if (newer) {
        QCOMPARE(link->text(), m_f.ws.text(19));
        // A click on the link must open the download page; the fixture records the address instead
        // of starting a browser.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(m_f.urlOpener.opened, QList<QUrl>({VersionCheck::downloadUrl()}));
    }
}

void tst_OptionsWorkflow::okKeepsTheIntervalOfARunningCheck() {
    start(true, true);
    m_f.http.answer = QByteArray("VER. 2.002");
    tickAndWait();
    QCOMPARE(timer()->interval(), 7200000);

    // OK without a change must not set the interval back to 60000 ms, or the next check would come
    // after a minute instead of two hours.
    runOptions([](TFSoftOptions* dialog) { press(dialog, "Btn_OK"); });
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->interval(), 7200000);

    // Switched off and on again, it keeps its interval too.
    runOptions([](TFSoftOptions* dialog) {
        setConnection(dialog, false, true);
        press(dialog, "Btn_OK");
    });
    QVERIFY(!timer()->isActive());
    runOptions([](TFSoftOptions* dialog) {
        setConnection(dialog, true, true);
        press(dialog, "Btn_OK");
    });
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->interval(), 7200000);
}

// The timer's check goes to a real server that answers late: the window takes clicks meanwhile.
void tst_OptionsWorkflow::timerCheckLeavesTheWindowWorking() {
    start(true, true);
    TestHttpServer server;
    server.respondWith(TestHttpServer::response("VER. 2.003"));
    server.setDelay(1500);
    m_f.http.relayTo(server.url());
    m_f.window->show();
    QPushButton probe(QStringLiteral("probe"), m_f.window.get());
    probe.setGeometry(0, 0, 60, 20);
    probe.show();
    bool clickedBeforeTheAnswer = false;
    connect(&probe, &QPushButton::clicked, this, [&] { clickedBeforeTheAnswer = !updateLink()->isVisible(); });

    tick();
    QVERIFY(!timer()->isActive()); // the check runs
    QVERIFY(!updateLink()->isVisible());
    // A click by the user, handled by the window's own event loop while the answer is awaited.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(&probe, new QMouseEvent(type, QPointF(5, 5), probe.mapToGlobal(QPointF(5, 5)),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    }
    QTRY_VERIFY(clickedBeforeTheAnswer);

    QTRY_VERIFY_WITH_TIMEOUT(updateLink()->isVisible(), 10000);
    QCOMPARE(server.requests.size(), 1);
    QVERIFY2(server.requests.first().startsWith("GET /home/download/GetversionSW.asp?nomesw=RI41830 "),
             server.requests.first().constData());
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->interval(), 7200000);
}

void tst_OptionsWorkflow::tickDuringACheckStartsNoSecondRequest() {
    start(true, true);
    m_f.http.holdAnswers = true;
    m_f.http.answer = QByteArray("VER. 2.003");
    tick();
    QVERIFY(!timer()->isActive());
    // A tick that slips through while the check runs.
    QVERIFY(QMetaObject::invokeMethod(m_f.window.get(), "Timer_UpdateTimer"));
    QCOMPARE(m_f.http.requested.size(), 1);
    QVERIFY(!timer()->isActive());

    m_f.http.releaseHeld();
    QVERIFY(updateLink()->isVisibleTo(m_f.window.get()));
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->interval(), 7200000);
    // Answered, the next tick checks again.
    tick();
    QCOMPARE(m_f.http.requested.size(), 2);
}

void tst_OptionsWorkflow::checkSwitchedOffWhileRunningStaysOff() {
    start(true, true);
    m_f.http.holdAnswers = true;
    m_f.http.answer = QByteArray("VER. 2.003");
    tick();
    runOptions([](TFSoftOptions* dialog) {
        setConnection(dialog, false, false);
        press(dialog, "Btn_OK");
    });
    m_f.http.releaseHeld();
    // The answer is shown, as any answer, but the timer stays off as the options say.
    QVERIFY(updateLink()->isVisibleTo(m_f.window.get()));
    QVERIFY(!timer()->isActive());
}

// The window goes while its request waits for a late answer: the request goes with it.
void tst_OptionsWorkflow::closingDuringACheckIsSafe() {
    start(true, true);
    TestHttpServer server;
    server.respondWith(TestHttpServer::response("VER. 2.003"));
    server.setDelay(300);
    m_f.http.relayTo(server.url());
    tick();
    QTRY_COMPARE(server.requests.size(), 1);
    m_f.window.reset();
    // A window made again checks afresh. The server answers it as late, after it has answered the
    // first request: when the answer is shown, the first one, which nothing may receive, is past.
    m_f.restart();
    tick();
    QTRY_VERIFY_WITH_TIMEOUT(updateLink()->isVisibleTo(m_f.window.get()), 10000);
    QCOMPARE(server.requests.size(), 2);
    QVERIFY(m_f.prompts.errors.isEmpty());
}

// The check the user starts in the options waits for its answer on the event loop: the window is drawn
// meanwhile, and what is clicked is dropped, then and afterwards.
void tst_OptionsWorkflow::checkFromTheOptionsWaitsForTheAnswer() {
    start(true, true);
    TestHttpServer server;
    server.respondWith(TestHttpServer::response("VER. 2.003"));
    server.setDelay(500);
    m_f.http.relayTo(server.url());
    QString shown;
    bool stillOpen = false;
    runOptions([&](TFSoftOptions* dialog) {
        press(dialog, "Btn_Check_Update");
        QVERIFY(dialog->isCheckingVersion());
        EventLoopGaps gaps;
        gaps.start();
        QTest::qWait(100);
        // Clicks as the user makes them: they are taken and dropped.
        for (const char* button : {"Btn_Check_Update", "Btn_Cancel"})
            QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isCheckingVersion(), 5000);
        gaps.stop();
        QVERIFY2(gaps.longestMs() < 150, qPrintable(QString::number(gaps.longestMs())));
        QTest::qWait(50);
        stillOpen = dialog->isVisible();
        shown = dialog->findChild<LinkLabel*>(QStringLiteral("LL_Check_Update"))->text();
        press(dialog, "Btn_Cancel");
    });
    QVERIFY(stillOpen);
    QCOMPARE(shown, m_f.ws.text(52));
    QCOMPARE(server.requests.size(), 1);
}

QTEST_MAIN(tst_OptionsWorkflow)
#include "tst_OptionsWorkflow.moc"
