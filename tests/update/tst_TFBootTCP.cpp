/*
 * Drives the network update dialog through its first step: an address in four boxes, a ping check
 * of it, and Next, which leads to the options only after that address has answered. The fixture
 * supplies the dialog, a scripted echo client, prompts that record errors, and the workspace whose
 * Last_IP_Address the dialog offers. Tests set the workspace and the script before the step that
 * reads them, then show, type, ping and click. One test swaps in the real echo client and clock,
 * and the last two follow the address into the configuration's device memory file.
 */
#include "TestFiles.h"
#include "UpdateDialogFixture.h"
#include "update/DeviceMemory.h"
#include "windows/TFBootTCP.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_TFBootTCP : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStep();
    void prefillsTheRememberedAddress_data();
    void prefillsTheRememberedAddress();
    void dotMovesToTheNextBox_data();
    void dotMovesToTheNextBox();
    void typingReplacesTheRememberedAddress_data();
    void typingReplacesTheRememberedAddress();
    void pingCheck_data();
    void pingCheck();
    void nextNeedsASuccessfulCheckOfThatAddress();
    void nextStoresTheAddressAndShowsTheOptions();
    void reopeningStartsAgainWithoutACheck();
    void realPingFindsLoopback();
    void nextRemembersTheAddressInTheConfiguration();
    void addressThatCannotBeRememberedStillGoesOn();

private:
    template <class T>
    T* child(const char* name) const {
        return m_f.child<T>(name);
    }
    void typeAddress(const QString& a, const QString& b, const QString& c, const QString& d);
    QStringList boxes() const {
        return {child<QLineEdit>("E_IP1")->text(), child<QLineEdit>("E_IP2")->text(), child<QLineEdit>("E_IP3")->text(),
                child<QLineEdit>("E_IP4")->text()};
    }
    void click(const char* button) { m_f.click(button); }

    UpdateDialogFixture<TFBootTCP> m_f;
};

void tst_TFBootTCP::init() {
    QVERIFY(m_f.setUp(QStringLiteral("Plant1")));
    // Defaults for each test: a remembered loopback address and a device that answers every echo.
    // The dialog reads the address when shown, so a test that wants another one sets it before
    // show().
    m_f.ws.Last_IP_Address = QStringLiteral("127.0.0.1");
    m_f.echo->script = {FakeEchoClient::reply()};
}

void tst_TFBootTCP::cleanup() {
    m_f.tearDown();
}

// setText() replaces the content without key events, so the jump on a dot plays no part here and
// parts that are not numbers can be entered as well.
void tst_TFBootTCP::typeAddress(const QString& a, const QString& b, const QString& c, const QString& d) {
    child<QLineEdit>("E_IP1")->setText(a);
    child<QLineEdit>("E_IP2")->setText(b);
    child<QLineEdit>("E_IP3")->setText(c);
    child<QLineEdit>("E_IP4")->setText(d);
}

void tst_TFBootTCP::firstStep() {
    m_f.dialog->show();
    QCOMPARE(child<QLabel>("L_IP_Address")->pos(), QPoint(16, 75));
    // The boxes are 41 wide and start 56 apart, which leaves gaps of 15. The first box ends at 35
    // + 41 = 76 and the second starts at 91, so Label2 at 83 lies between them; Label3 and Label4
    // repeat this 56 further on.
    QCOMPARE(child<QLineEdit>("E_IP1")->geometry(), QRect(35, 97, 41, 21));
    QCOMPARE(child<QLineEdit>("E_IP2")->geometry(), QRect(91, 97, 41, 21));
    QCOMPARE(child<QLineEdit>("E_IP3")->geometry(), QRect(147, 97, 41, 21));
    QCOMPARE(child<QLineEdit>("E_IP4")->geometry(), QRect(203, 97, 41, 21));
    QCOMPARE(child<QLabel>("Label2")->pos(), QPoint(83, 105));
    QCOMPARE(child<QLabel>("Label3")->pos(), QPoint(139, 105));
    QCOMPARE(child<QLabel>("Label4")->pos(), QPoint(195, 105));
    QCOMPARE(child<QLabel>("L_Ping")->pos(), QPoint(16, 136));
    QCOMPARE(child<QPushButton>("Btn_Ping")->geometry(), QRect(35, 155, 110, 28));
    QCOMPARE(child<QLabel>("LPing")->pos(), QPoint(151, 163));
    // The result label is empty but visible: it has its place from the start and receives text
    // only from a check.
    QVERIFY(child<QLabel>("LPing")->text().isEmpty());
    QCOMPARE(m_f.dialog->size(), QSize(350, 233));
    // Text 58 ends in a blank: two blanks separate the words.
    QCOMPARE(child<QLabel>("L_IP_Address")->text(), m_f.ws.text(58) + QStringLiteral(" RO41830"));
    QVERIFY(m_f.ws.text(58).endsWith(QLatin1Char(' ')));
    for (const char* shown : {"E_IP1", "Btn_Ping", "LPing", "Btn_Cancel", "Btn_Next"})
        QVERIFY2(child<QWidget>(shown)->isVisible(), shown);
    for (const char* hidden : {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"})
        QVERIFY2(!child<QWidget>(hidden)->isVisible(), hidden);
    // Set only by a check that found the device, so it has to be false when the dialog opens.
    QVERIFY(!m_f.dialog->Esegui_Ping);
}

void tst_TFBootTCP::prefillsTheRememberedAddress_data() {
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QStringList>("boxes");
    // What the boxes show from the first opening. Rows that expect this list hold an address the
    // dialog must ignore as a whole.
    const QStringList before{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    QTest::addRow("plain") << QStringLiteral("192.168.0.5")
                           << QStringList{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
                                          QStringLiteral("5")};
    // Blanks around a part are dropped before it is read as a number.
    QTest::addRow("blanks around the parts")
        << QStringLiteral("10 . 0 . 0 . 1")
        << QStringList{QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
    // An address needs exactly three dots; this row has one too few and the next one too many.
    QTest::addRow("two dots") << QStringLiteral("192.168.0") << before;
    QTest::addRow("four dots") << QStringLiteral("192.168.0.5.7") << before;
    // One part outside 0 to 255 rejects all four: the three valid ones are not filled in either.
    QTest::addRow("over 255") << QStringLiteral("300.1.1.1") << before;
    QTest::addRow("negative") << QStringLiteral("-1.0.0.0") << before;
    QTest::addRow("empty") << QString() << before;
}

void tst_TFBootTCP::prefillsTheRememberedAddress() {
    QFETCH(QString, remembered);
    QFETCH(QStringList, boxes);
    // The first opening puts 1, 2, 3, 4 into the boxes. A rejected address then shows as unchanged
    // boxes, which could not be told from a cleared or partly filled row if they had started
    // empty.
    m_f.ws.Last_IP_Address = QStringLiteral("1.2.3.4");
    m_f.dialog->show();
    m_f.dialog->hide();
    m_f.ws.Last_IP_Address = remembered;
    m_f.dialog->show();
    QCOMPARE(QStringList({child<QLineEdit>("E_IP1")->text(), child<QLineEdit>("E_IP2")->text(),
                          child<QLineEdit>("E_IP3")->text(), child<QLineEdit>("E_IP4")->text()}),
             boxes);
}

void tst_TFBootTCP::dotMovesToTheNextBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("focus");
    // The dot is not entered: the box keeps 192 and the focus moves on to the second box.
    QTest::newRow("first") << u"E_IP1"_s << u"192."_s << u"192"_s << u"E_IP2"_s;
    QTest::newRow("third") << u"E_IP3"_s << u"0."_s << u"0"_s << u"E_IP4"_s;
    // The boxes behave as those of Set Communication: the last one swallows a dot too, and letters
    // are not filtered.
    QTest::newRow("last") << u"E_IP4"_s << u"5.x"_s << u"5x"_s << u"E_IP4"_s;
}

void tst_TFBootTCP::dotMovesToTheNextBox() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, focus);
    m_f.dialog->show();
    QApplication::setActiveWindow(m_f.dialog.get());
    auto* edit = child<QLineEdit>(box.toLatin1().constData());
    // Starts from an empty box, as the remembered part would otherwise mix with the typed keys.
    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    // Asks the dialog for its focus child, which it knows even if the window system has not made
    // the window active.
    QCOMPARE(m_f.dialog->focusWidget(), child<QLineEdit>(focus.toLatin1().constData()));
}

void tst_TFBootTCP::typingReplacesTheRememberedAddress_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("keys"); // "\t" stands for Tab
    // A dot in one of the first three boxes leads to the next one, so the address can be typed in
    // one go.
    QTest::addRow("as the dialog opens") << u"open"_s << u"10.1.2.3"_s;
    QTest::addRow("by Tab") << u"open"_s << u"10\t1\t2\t3"_s;
    QTest::addRow("by a click") << u"click"_s << u"10.1.2.3"_s;
}

// The dialog opens with the remembered address in the boxes, the first one ready to be typed over;
// a box entered by Tab or a click is too.
void tst_TFBootTCP::typingReplacesTheRememberedAddress() {
    QFETCH(QString, entry);
    QFETCH(QString, keys);
    m_f.ws.Last_IP_Address = QStringLiteral("192.168.2.205");
    m_f.dialog->show();
    QApplication::setActiveWindow(m_f.dialog.get());
    // The focus and the selection checked next belong to an active window, so the test waits until
    // it is one.
    QVERIFY(QTest::qWaitForWindowActive(m_f.dialog.get()));
    auto* first = child<QLineEdit>("E_IP1");
    QCOMPARE(m_f.dialog->focusWidget(), first);
    // The selection is what makes typing replace the old part: without it, 10 would be added to
    // 192.
    QCOMPARE(first->selectedText(), u"192"_s);
    if (entry == u"click"_s) {
        // The first box has the focus since the dialog opened. Moving it away makes the click a
        // real entry into the box.
        child<QPushButton>("Btn_Ping")->setFocus();
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 2, first->height() / 2));
    }
    for (const QChar c : keys) {
        if (c == u'\t')
            QTest::keyClick(m_f.dialog->focusWidget(), Qt::Key_Tab);
        else
            QTest::keyClick(m_f.dialog->focusWidget(), c.toLatin1());
    }
    QCOMPARE(m_f.dialog->typedAddress(), QStringLiteral("10.1.2.3"));
}

using Answer = FakeEchoClient::Answer;
Q_DECLARE_METATYPE(QList<Answer>)

void tst_TFBootTCP::pingCheck_data() {
    QTest::addColumn<QStringList>("address");
    QTest::addColumn<QList<Answer>>("script");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("found");
    const QStringList loopback{QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
    QTest::addRow("answers") << loopback << QList<Answer>{FakeEchoClient::reply()} << QStringLiteral("Device Found!")
                             << QColor(0, 128, 0) << true;
    QTest::addRow("silent") << loopback << QList<Answer>{FakeEchoClient::silence()}
                            << QStringLiteral("Device Not Found!") << QColor(255, 0, 0) << false;
    // The script would answer here and in the next row, so the error can only come from the
    // address and not from a silent device.
    QTest::addRow("letters") << QStringList{QStringLiteral("127"), QStringLiteral("a"), QStringLiteral("0"),
                                            QStringLiteral("1")}
                             << QList<Answer>{FakeEchoClient::reply()}
                             << QStringLiteral("Error!!! Check the Ip Address") << QColor(255, 0, 0) << false;
    QTest::addRow("empty part") << QStringList{QStringLiteral("127"), QString(), QStringLiteral("0"),
                                               QStringLiteral("1")}
                                << QList<Answer>{FakeEchoClient::reply()}
                                << QStringLiteral("Error!!! Check the Ip Address") << QColor(255, 0, 0) << false;
}

void tst_TFBootTCP::pingCheck() {
    QFETCH(QStringList, address);
    QFETCH(QList<Answer>, script);
    QFETCH(QString, result);
    QFETCH(QColor, color);
    QFETCH(bool, found);
    m_f.echo->script = script;
    m_f.dialog->show();
    typeAddress(address[0], address[1], address[2], address[3]);
    // The results are read right after this call, so it must not return before the check has
    // ended.
    m_f.ping();
    auto* label = child<QLabel>("LPing");
    QCOMPARE(label->text(), result);
    QCOMPARE(label->palette().color(QPalette::WindowText), color);
    QCOMPARE(m_f.dialog->Esegui_Ping, found);
    // The client is handed the boxes joined by dots exactly as typed, even when they form no
    // address: an empty second part gives 127..0.1.
    QCOMPARE(m_f.echo->hosts.last(), address.join(QLatin1Char('.')));
    // A failed check is reported in the label alone; the error prompt belongs to Next.
    QVERIFY(m_f.prompts.errors.isEmpty());
}

void tst_TFBootTCP::nextNeedsASuccessfulCheckOfThatAddress() {
    m_f.dialog->show();
    click("Btn_Next"); // no check yet
    QCOMPARE(m_f.prompts.errors, QStringList{QStringLiteral("Device not found in network")});

    // A check that ran but found nothing must not open the way either: the error count goes from 1
    // to 2.
    m_f.echo->script = {FakeEchoClient::silence()};
    m_f.ping();
    click("Btn_Next");
    QCOMPARE(m_f.prompts.errors.size(), 2);

    m_f.echo->script = {FakeEchoClient::reply()};
    m_f.ping();
    QVERIFY(m_f.dialog->Esegui_Ping);
    // The successful check was for 127.0.0.1. With the last box at 2 the address is one nobody has
    // checked, so Next has to refuse it.
    child<QLineEdit>("E_IP4")->setText(QStringLiteral("2")); // edited after the check
    click("Btn_Next");
    QCOMPARE(m_f.prompts.errors.size(), 3);
    QCOMPARE(m_f.prompts.errors.last(), QStringLiteral("Device not found in network"));
    QVERIFY(child<QWidget>("Btn_Ping")->isVisible());
    // A refused Next must not store the edited address.
    QCOMPARE(m_f.ws.Last_IP_Address, QStringLiteral("127.0.0.1"));
}

void tst_TFBootTCP::nextStoresTheAddressAndShowsTheOptions() {
    // Differs from the address typed below, so the value stored by Next can be told from the one
    // the dialog opened with.
    m_f.ws.Last_IP_Address = QStringLiteral("192.168.0.5");
    m_f.dialog->show();
    typeAddress(QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("9"));
    m_f.ping();
    click("Btn_Next");
    QVERIFY(m_f.prompts.errors.isEmpty());
    QCOMPARE(m_f.ws.Last_IP_Address, QStringLiteral("127.0.0.9"));
    QVERIFY(child<QWidget>("Btn_Update")->isVisible());
    // The controls of the first step disappear when the options come up.
    QVERIFY(!child<QWidget>("Btn_Ping")->isVisible());
}

void tst_TFBootTCP::reopeningStartsAgainWithoutACheck() {
    m_f.dialog->show();
    m_f.ping();
    click("Btn_Next");
    // Ticks an option in the second step, so that the last line can show that reopening clears it.
    m_f.tick(QStringLiteral("CB_Conf"));
    m_f.dialog->hide();
    m_f.dialog->show();
    QVERIFY(!m_f.dialog->Esegui_Ping);
    QVERIFY(child<QLabel>("LPing")->text().isEmpty());
    QVERIFY(child<QWidget>("Btn_Ping")->isVisible());
    // The address is still the one that answered before, yet the earlier check no longer counts
    // after reopening.
    click("Btn_Next");
    QCOMPARE(m_f.prompts.errors, QStringList{QStringLiteral("Device not found in network")});
    QVERIFY(!child<QCheckBox>("CB_Conf")->isChecked());
}

void tst_TFBootTCP::realPingFindsLoopback() {
    if (!IcmpEchoClient::socketsAvailable())
        QSKIP("this process may open neither a raw nor a datagram ICMP socket");
    IcmpEchoClient echo;
    SystemClock clock;
    m_f.dialog = m_f.make(&m_f.launcher, &echo, &clock);
    // Locals are destroyed in reverse order, so this guard, declared after echo and clock, runs
    // first. It also runs when a failing check leaves the function early; without it the fixture's
    // dialog would outlive the client and clock it was given.
    const auto release = qScopeGuard([this] { m_f.dialog.reset(); }); // before the client and clock go
    m_f.dialog->show();
    QElapsedTimer timer;
    timer.start();
    m_f.ping();
    QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(child<QLabel>("LPing")->text(), QStringLiteral("Device Found!"));
    // The value that a reply leaves behind.
    QCOMPARE(m_f.dialog->ping_, 1);
    QVERIFY(m_f.dialog->Esegui_Ping);
}

void tst_TFBootTCP::nextRemembersTheAddressInTheConfiguration() {
    // Line A is opened last and is therefore the current configuration; Line B only holds an
    // address that must stay as it is.
    QVERIFY(m_f.openConfiguration(QStringLiteral("Line B"), "<device><ipaddress>10.0.0.2</ipaddress></device>"));
    QVERIFY(m_f.openConfiguration(QStringLiteral("Line A")));
    m_f.dialog->show();
    typeAddress(QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("9"));
    m_f.ping();
    click("Btn_Next");
    QVERIFY(m_f.prompts.errors.isEmpty());
    QCOMPARE(m_f.ws.Last_IP_Address, QStringLiteral("127.0.0.9"));
    // Line A had no file content of its own, so the file holds nothing but the address.
    QCOMPARE(TestFiles::read(DeviceMemoryFile::path(m_f.ws.Project_Dir)),
             QByteArray("<device><ipaddress>127.0.0.9</ipaddress></device>"));

    // Offered again next time, whatever address another configuration used meanwhile; the other
    // configuration keeps its own.
    m_f.dialog->hide();
    // Stands for another configuration having used a different address. The one remembered for
    // Line A has to win over this workspace value.
    m_f.ws.Last_IP_Address = QStringLiteral("192.168.7.7");
    m_f.dialog->show();
    QCOMPARE(boxes(),
             QStringList({QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("9")}));
    // Reads the other configuration's memory by its path, without opening it.
    QCOMPARE(DeviceMemoryFile::remembered(m_f.ws, m_f.ws.projectPath(QStringLiteral("Line B"))).ipAddress,
             QStringLiteral("10.0.0.2"));
}

// Remembering only saves typing: a configuration that cannot keep the file still goes to the options.
void tst_TFBootTCP::addressThatCannotBeRememberedStillGoesOn() {
    QVERIFY(m_f.openConfiguration(QStringLiteral("Line A")));
    // A directory at the file's path makes writing the memory fail, while the rest of the step can
    // go on.
    QVERIFY(QDir().mkdir(DeviceMemoryFile::path(m_f.ws.Project_Dir)));
    m_f.dialog->show();
    m_f.ping();
    click("Btn_Next");
    QVERIFY(m_f.prompts.errors.isEmpty());
    QVERIFY(child<QWidget>("Btn_Update")->isVisible());
    QCOMPARE(m_f.ws.Last_IP_Address, QStringLiteral("127.0.0.1"));
}

// The dialog and the key and mouse events need a full QApplication.
QTEST_MAIN(tst_TFBootTCP)
#include "tst_TFBootTCP.moc"
