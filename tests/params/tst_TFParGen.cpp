/*
 * Drives the communication dialog TFParGen through a fixture that owns a temporary workspace, the
 * dialog and recorded prompts. A test typically writes a parameter file, shows the dialog, acts on
 * its widgets by object name and then compares the file, the prompts and the dialog's state. The
 * file is read when the dialog is shown and written on OK, so whatever a test wants loaded must be
 * on disk before showDialog(). Two tests drop the fixture's dialog and use the one that the main
 * window creates. Pixel positions are part of what is checked, and the numbers in several tests
 * derive from one another.
 */
#include "Controls.h"
#include "DialogFixture.h"
#include "SaveFailure.h"
#include "TestFiles.h"
#include "TextMarks.h"
#include "lang/TextIndex.h"
#include "params/GeneralParameters.h"
#include "shell/StartUp.h"
#include "windows/TFParGen.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// init() and cleanup() run around each test and each data row, so no row sees a file, prompt or
// collapsed box left by another.
class TestTFParGen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutWithEverythingExpanded();
    void protocolRowFollowsHardware_data();
    void protocolRowFollowsHardware();
    void collapseAndExpand_data();
    void collapseAndExpand();
    void collapsedStateSurvivesTheNextShowing();
    void fillsFromTheFileAndSavesOnOk();
    void missingFileShowsDefaults();
    void unknownHardwareSelectsNoEntryAndSavesMinusOne();
    void failedRuleShowsItsTextAndKeepsTheDialogOpen();
    void refusedValueTakesTheFocus_data();
    void refusedValueTakesTheFocus();
    void typedLetterIsAcceptedThenRejected();
    void failedSaveKeepsTheDialogOpenAndTheOldFile();
    void changeMadeMeanwhileIsReplacedOnlyWhenSaid_data();
    void changeMadeMeanwhileIsReplacedOnlyWhenSaid();
    void unparsableFileIsReportedAndValuesStay();
    void dotsWalkThroughTheOctets();
    void dotInTheLastOctetIsSwallowed();
    void typingReplacesTheSavedAddress_data();
    void typingReplacesTheSavedAddress();
    void typingReplacesANumber_data();
    void typingReplacesANumber();
    void cancelWithoutChangeDoesNotAsk();
    void cancelAfterChangeAsks_data();
    void cancelAfterChangeAsks();
    void closeBoxNeverAsks();
    void escapeAsksLikeCancel();
    void texts_data();
    void texts();
    void activationMovesTheWindowOnScreen();
    void mainWindowShowsTheDialogModally();
    void languageChangeReachesTheDialog();
    void warningsFollowTheTyping();
    void warningsLineElidesAndKeepsEveryWarningInItsHint();
    void okSavesDespiteWarnings();
    void warningsFollowTheLanguage();

private:
    TFParGen* dialog();
    void showDialog();
    void typeIntoFocus(const QString& text);
    // Finds a control of the fixture's dialog by object name. Names known just at run time, as in
    // the data rows, go through findChild directly.
    template <class T>
    T* child(const char* name) {
        return m_f.child<T>(name);
    }
    // Asked from the workspace on each call, since the path belongs to the open project.
    QString parGen() const { return m_f.ws.File_ParGen; }

    // Shared by the helpers and tests: ws is the workspace behind the dialog, dir the temporary
    // folder, and prompts collects errors and questions and supplies the answers.
    DialogFixture<TFParGen> m_f;
};

// The order matters: the project folder and the settings naming Alpha as last project must exist
// before start(), which is expected to leave that project open. Without an open project there
// would be no parameter file to test.
void TestTFParGen::init() {
    QVERIFY(m_f.prepare());
    QVERIFY(QDir(m_f.dir->path()).mkpath(QStringLiteral("PROJECTS/Alpha/bin")));
    QVERIFY(TestFiles::write(m_f.dir->filePath(QStringLiteral("Fabricator.xml")),
                             "<Conf_Settings><lastproj><projectname>Alpha</projectname></lastproj></Conf_Settings>"));
    m_f.start();
    QVERIFY(m_f.ws.isProjectOpen());
}

void TestTFParGen::cleanup() {
    m_f.tearDown();
}

TFParGen* TestTFParGen::dialog() {
    return m_f.dialog.get();
}

// Waits until the window is really active, because focus, and with it the target of typed keys,
// depends on that.
void TestTFParGen::showDialog() {
    m_f.dialog->show();
    QApplication::setActiveWindow(m_f.dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(m_f.dialog.get()));
}

// Keys go where a user's keys go: to the widget that has the focus at that moment.
void TestTFParGen::typeIntoFocus(const QString& text) {
    // The focus is asked for anew before each character. A dot may move it, and the next digit
    // must then land in the next box.
    for (const QChar c : text)
        QTest::keyClick(m_f.dialog->focusWidget(), c.toLatin1());
}

// The reference layout that the other position checks build on. Each box starts 6 below the end of
// the one above: 70 + 58 + 6 = 134, then 134 + 159 + 6 = 299. The buttons start 13 below the last
// box, 299 + 259 + 13 = 571, and the window ends 41 below that, at 612.
void TestTFParGen::layoutWithEverythingExpanded() {
    showDialog();
    QCOMPARE(child<QGroupBox>("GB_select_Device")->geometry(), QRect(8, 70, 296, 58));
    QCOMPARE(child<QGroupBox>("GB_PROFIBUS_Slave")->geometry(), QRect(8, 134, 296, 159));
    QCOMPARE(child<QGroupBox>("GB_Modbus_TCP_Slave")->geometry(), QRect(8, 299, 296, 259));
    QCOMPARE(child<QPushButton>("Btn_OK")->geometry(), QRect(74, 571, 110, 28));
    QCOMPARE(child<QPushButton>("Btn_Cancel")->geometry(), QRect(192, 571, 110, 28));
    QCOMPARE(dialog()->size(), QSize(312, 612));
    // Positions of controls inside a group box are relative to that box, not to the window.
    QCOMPARE(child<QLineEdit>("E_IP1")->geometry().top(), 43);
    QCOMPARE(child<QLineEdit>("E_SM4")->geometry().top(), 98);
    QCOMPARE(child<QLineEdit>("E_GAT2")->geometry().top(), 154);
    QCOMPARE(child<QLineEdit>("E_GAT2")->width(), 60);
    QCOMPARE(child<QCheckBox>("CB_ModTCPs_EN_GAT")->y(), 134);
    QCOMPARE(child<QToolButton>("Btn_PROFIBUS_Slave_Collapse")->geometry(), QRect(280, 10, 11, 11));
    // Of the collapse and expand buttons one is shown at a time, depending on the state of the
    // box.
    QVERIFY(child<QToolButton>("Btn_PROFIBUS_Slave_Collapse")->isVisible());
    QVERIFY(!child<QToolButton>("Btn_PROFIBUS_Slave_Expande")->isVisible());
    // The baud rate is shown but cannot be chosen.
    QVERIFY(!child<QComboBox>("CB_Baud_PROFI_Slave")->isEnabled());
    QCOMPARE(child<QComboBox>("CB_Baud_PROFI_Slave")->currentText(), QStringLiteral("Auto Baudrate"));
}

void TestTFParGen::protocolRowFollowsHardware_data() {
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("protocolShown");
    QTest::addColumn<int>("ethernetHeight");
    // The protocol row takes 35 pixels: 259 with it, 224 without.
    QTest::addRow("with jumper") << 0 << true << 259;
    QTest::addRow("with dip-switch") << 1 << false << 224;
    // Index -1 means that no device is selected; it is laid out like the dip-switch device.
    QTest::addRow("no entry") << -1 << false << 224;
}

// Choosing a device shows or hides the protocol row, and what lies below must follow. For index 1
// the buttons go to 299 + 224 + 13 = 536 and the window height to 299 + 224 + 54 = 577.
void TestTFParGen::protocolRowFollowsHardware() {
    QFETCH(int, device);
    QFETCH(bool, protocolShown);
    QFETCH(int, ethernetHeight);
    showDialog();
    child<QComboBox>("CB_Select_Device")->setCurrentIndex(device);

    QCOMPARE(child<QLabel>("L_Eth_Protocol")->isVisible(), protocolShown);
    QCOMPARE(child<QComboBox>("CB_Eth_Protocol")->isVisible(), protocolShown);
    QCOMPARE(child<QGroupBox>("GB_Modbus_TCP_Slave")->height(), ethernetHeight);
    QCOMPARE(child<QPushButton>("Btn_OK")->y(), 299 + ethernetHeight + 13);
    QCOMPARE(child<QPushButton>("Btn_Cancel")->y(), 299 + ethernetHeight + 13);
    QCOMPARE(dialog()->height(), 299 + ethernetHeight + 54);

    // Back to the first entry, to see that the row returns and that heights do not drift after a
    // change in both directions.
    child<QComboBox>("CB_Select_Device")->setCurrentIndex(0);
    QCOMPARE(child<QGroupBox>("GB_Modbus_TCP_Slave")->height(), 259);
    QCOMPARE(child<QPushButton>("Btn_OK")->y(), 571);
    QVERIFY(child<QComboBox>("CB_Eth_Protocol")->isVisible());
}

void TestTFParGen::collapseAndExpand_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("hiddenOnCollapse");
    QTest::addColumn<QList<int>>("tops"); // boxes, then buttons, then client height, when collapsed

    // Collapsing takes 58 - 26 = 32 from this box, so everything below moves up by 32: 134 to 102,
    // 299 to 267, 571 to 539, and the height from 612 to 580.
    QTest::addRow("select device") << "GB_select_Device"
                                   << "Btn_Select_Device" << QStringList{QStringLiteral("CB_Select_Device")}
                                   << QList<int>{70, 102, 267, 539, 580};
    // Here 159 - 26 = 133 is taken away. The device box above stays at 70 while the Ethernet box
    // goes from 299 to 166.
    QTest::addRow("PROFIBUS") << "GB_PROFIBUS_Slave"
                              << "Btn_PROFIBUS_Slave"
                              << QStringList{QStringLiteral("L_PROFIBUS_Slave_ID_Dev"),
                                             QStringLiteral("E_ID_DEV_PROFI_Slave")}
                              << QList<int>{70, 134, 166, 438, 479};
    // This is the lowest box, so no box moves. The buttons and the height lose 259 - 26 = 233,
    // giving 338 and 379.
    QTest::addRow("Ethernet") << "GB_Modbus_TCP_Slave"
                              << "Btn_Modbus_TCP_Slave" << QStringList{QStringLiteral("L_ModTCPs_IP")}
                              << QList<int>{70, 134, 299, 338, 379};
}

// Collapses one box with its button, checks what is hidden and how the rest moves up, then expands
// it and expects the full layout again.
void TestTFParGen::collapseAndExpand() {
    QFETCH(QString, box);
    QFETCH(QString, prefix);
    QFETCH(QStringList, hiddenOnCollapse);
    QFETCH(QList<int>, tops);
    showDialog();
    auto* group = m_f.dialog->findChild<QGroupBox*>(box);
    auto* collapse = m_f.dialog->findChild<QToolButton*>(prefix + QStringLiteral("_Collapse"));
    auto* expand = m_f.dialog->findChild<QToolButton*>(prefix + QStringLiteral("_Expande"));
    // Measured rather than written down, since the three boxes differ in height.
    const int expandedHeight = group->height();

    QTest::mouseClick(collapse, Qt::LeftButton);
    QCOMPARE(group->height(), 26);
    QVERIFY(!collapse->isVisible());
    QVERIFY(expand->isVisible());
    // The expand button appears exactly where the collapse button was, so the mouse need not move
    // to undo a click.
    QCOMPARE(expand->geometry(), QRect(280, 10, 11, 11));
    for (const QString& name : hiddenOnCollapse)
        QVERIFY2(!m_f.dialog->findChild<QWidget*>(name)->isVisible(), qPrintable(name));
    // Must list the values in the order of the tops column: three boxes, button, height.
    const QList<int> actual = {child<QGroupBox>("GB_select_Device")->y(), child<QGroupBox>("GB_PROFIBUS_Slave")->y(),
                               child<QGroupBox>("GB_Modbus_TCP_Slave")->y(), child<QPushButton>("Btn_OK")->y(),
                               dialog()->height()};
    QCOMPARE(actual, tops);

    QTest::mouseClick(expand, Qt::LeftButton);
    QCOMPARE(group->height(), expandedHeight);
    QVERIFY(collapse->isVisible());
    QVERIFY(!expand->isVisible());
    for (const QString& name : hiddenOnCollapse)
        QVERIFY2(m_f.dialog->findChild<QWidget*>(name)->isVisible(), qPrintable(name));
    // These are the fully expanded values again, whichever box was collapsed.
    QCOMPARE(child<QPushButton>("Btn_OK")->y(), 571);
    QCOMPARE(dialog()->height(), 612);
}

// The same dialog object is shown twice. Refilling the values from the file on the second showing
// must not reset the layout.
void TestTFParGen::collapsedStateSurvivesTheNextShowing() {
    showDialog();
    QTest::mouseClick(child<QToolButton>("Btn_PROFIBUS_Slave_Collapse"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("Btn_Cancel"), Qt::LeftButton);
    QVERIFY(!dialog()->isVisible());

    showDialog();
    QCOMPARE(child<QGroupBox>("GB_PROFIBUS_Slave")->height(), 26);
    // 133 is what the collapsed box gives up, 159 - 26.
    QCOMPARE(child<QGroupBox>("GB_Modbus_TCP_Slave")->y(), 299 - 133);
    QCOMPARE(child<QPushButton>("Btn_OK")->y(), 571 - 133);
    QCOMPARE(dialog()->height(), 612 - 133);
    QVERIFY(child<QToolButton>("Btn_PROFIBUS_Slave_Expande")->isVisible());
    QVERIFY(!child<QLineEdit>("E_ID_DEV_PROFI_Slave")->isVisible());

    // The device choice still resizes the Ethernet box below a collapsed box.
    child<QComboBox>("CB_Select_Device")->setCurrentIndex(1);
    // Both reductions add up: 133 for the collapsed box and 35 for the hidden protocol row, so the
    // button is at 403.
    QCOMPARE(child<QPushButton>("Btn_OK")->y(), 571 - 133 - 35);
}

// A full round trip: file to controls, edits, then OK back to the file. Values are texts and must
// survive as written, which is why odd spellings are stored.
void TestTFParGen::fillsFromTheFileAndSavesOnOk() {
    General_Parameters stored;
    stored.Device_Type = 1;
    // Hexadecimal, with a leading space and not a number at all: the dialog must show each
    // unchanged instead of normalizing or dropping it on load.
    stored.Eth_IP1 = QStringLiteral("$0A");
    stored.Eth_SM3 = QStringLiteral(" 0");
    stored.Eth_GAT1 = QStringLiteral("abc");
    stored.Eth_PORT = QStringLiteral("502");
    stored.Eth_PROTO = 1;
    stored.Profi_ID = QStringLiteral("17");
    QVERIFY(Write_ParGen_File(parGen(), stored));

    showDialog();
    QCOMPARE(child<QComboBox>("CB_Select_Device")->currentIndex(), 1);
    QCOMPARE(child<QLineEdit>("E_IP1")->text(), QStringLiteral("$0A"));
    QCOMPARE(child<QLineEdit>("E_SM3")->text(), QStringLiteral(" 0"));
    QCOMPARE(child<QLineEdit>("E_GAT1")->text(), QStringLiteral("abc"));
    QCOMPARE(child<QLineEdit>("E_PORT")->text(), QStringLiteral("502"));
    QCOMPARE(child<QComboBox>("CB_Eth_Protocol")->currentIndex(), 1);
    QCOMPARE(child<QLineEdit>("E_ID_DEV_PROFI_Slave")->text(), QStringLiteral("17"));
    // Never set above, so this is the default, and it shows that untouched elements are filled in
    // as well.
    QCOMPARE(child<QLineEdit>("E_B_OUT_PROFI_Slave")->text(), QStringLiteral("244"));
    QVERIFY(!child<QCheckBox>("CB_ModTCPs_EN_GAT")->isChecked());
    // Reading the controls back before an edit must give exactly what was loaded; otherwise an
    // untouched dialog would look changed.
    QVERIFY(dialog()->parameters() == stored);

    // Three edits through different controls; the gateway's first octet becomes a number in place
    // of abc as the gateway is switched on.
    child<QLineEdit>("E_B_IN_PROFI_Slave")->setText(QStringLiteral("12"));
    child<QCheckBox>("CB_ModTCPs_EN_GAT")->setChecked(true);
    child<QLineEdit>("E_GAT1")->setText(QStringLiteral("10"));
    QTest::mouseClick(child<QPushButton>("Btn_OK"), Qt::LeftButton);

    QCOMPARE(m_f.prompts.errors, QStringList());
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(dialog()->result(), int(QDialog::Accepted));
    // Starts from the stored values, so the comparison also proves that OK left the other elements
    // alone, $0A and the leading space included.
    General_Parameters expected = stored;
    expected.Profi_NB_IN = QStringLiteral("12");
    expected.Eth_En_Gateway = true;
    expected.Eth_GAT1 = QStringLiteral("10");
    // Compares the whole document, not single elements, so formatting and element order count too.
    QCOMPARE(TestFiles::read(parGen()), parGenDocument(expected));
}

void TestTFParGen::missingFileShowsDefaults() {
    // Put in before the first showing: the defaults must overwrite it, not merely be there because
    // nobody touched the box.
    child<QLineEdit>("E_IP1")->setText(QStringLiteral("1"));
    showDialog();
    QVERIFY(dialog()->parameters() == General_Parameters());
    // Showing the dialog creates no file; that is left to OK.
    QVERIFY(!QFile::exists(parGen()));
}

void TestTFParGen::unknownHardwareSelectsNoEntryAndSavesMinusOne() {
    // 7 matches no entry of the device list. The other elements are absent from this file, which
    // is still accepted.
    QVERIFY(TestFiles::write(parGen(), "<GeneralParameter><Device_Type>7</Device_Type></GeneralParameter>"));
    showDialog();
    QCOMPARE(child<QComboBox>("CB_Select_Device")->currentIndex(), -1);
    QVERIFY(!child<QComboBox>("CB_Eth_Protocol")->isVisible());
    QCOMPARE(child<QGroupBox>("GB_Modbus_TCP_Slave")->height(), 224);

    // OK does not object to a missing device choice. The file's 7 is lost, as what is saved is the
    // list's index.
    QTest::mouseClick(child<QPushButton>("Btn_OK"), Qt::LeftButton);
    QVERIFY(!dialog()->isVisible());
    QVERIFY(TestFiles::read(parGen()).contains("<Device_Type>-1</Device_Type>"));
    // The saved -1 must also be readable, so that the next showing selects no entry again.
    QCOMPARE(Read_ParGen_File(parGen())->Device_Type, -1);
}

// A refused value stops OK before anything is written, and the user keeps what was typed.
void TestTFParGen::failedRuleShowsItsTextAndKeepsTheDialogOpen() {
    showDialog();
    child<QLineEdit>("E_IP1")->setText(QStringLiteral("256"));
    // Two rules are broken on purpose. The list of errors below has one entry, so checking stops
    // at the first failure, and the address comes before the station.
    child<QLineEdit>("E_ID_DEV_PROFI_Slave")->setText(QStringLiteral("0"));
    QTest::mouseClick(child<QPushButton>("Btn_OK"), Qt::LeftButton);
    QCOMPARE(m_f.prompts.errors,
             QStringList{QStringLiteral("Error Ethernet!! IP Address 1 must be between 0 and 255")});
    QVERIFY(dialog()->isVisible());
    QVERIFY(!QFile::exists(parGen()));
    QCOMPARE(child<QLineEdit>("E_IP1")->text(), QStringLiteral("256"));

    // The message is the current language's text.
    m_f.ws.Lang_Texts[157] = QStringLiteral("IP 1 falsch");
    // The station is put right while the address stays at 256, so the second OK fails on the
    // address again, now in the replaced text.
    child<QLineEdit>("E_ID_DEV_PROFI_Slave")->setText(QStringLiteral("1"));
    QTest::mouseClick(child<QPushButton>("Btn_OK"), Qt::LeftButton);
    // The fixture collects errors without clearing them, so the new one is the last.
    QCOMPARE(m_f.prompts.errors.last(), QStringLiteral("IP 1 falsch"));
    QVERIFY(dialog()->isVisible());
}

void TestTFParGen::refusedValueTakesTheFocus_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    // A collapsed row also demands that the refused box be brought back into view, since focus in
    // a hidden box would help nobody.
    QTest::addColumn<QString>("collapsed"); // the collapse button of the box's group, clicked first; or none
    QTest::addRow("an address octet") << "E_IP3"
                                      << "300"
                                      << "";
    QTest::addRow("a mask octet") << "E_SM4"
                                  << "x"
                                  << "";
    // 10000 is refused, while 502 and the default 10001 are accepted in other tests.
    QTest::addRow("the port") << "E_PORT"
                              << "10000"
                              << "";
    QTest::addRow("the station") << "E_ID_DEV_PROFI_Slave"
                                 << "0"
                                 << "";
    // One more than the default of 244, which is accepted.
    QTest::addRow("input bytes in a collapsed box") << "E_B_IN_PROFI_Slave"
                                                    << "245"
                                                    << "Btn_PROFIBUS_Slave_Collapse";
    QTest::addRow("the port in a collapsed box") << "E_PORT"
                                                 << "65536"
                                                 << "Btn_Modbus_TCP_Slave_Collapse";
}

// After the message about a refused value, the focus is in its box, its text selected for typing over.
void TestTFParGen::refusedValueTakesTheFocus() {
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QString, collapsed);
    showDialog();
    auto* refused = m_f.dialog->findChild<QLineEdit*>(box);
    QVERIFY(refused);
    refused->setText(value);
    // Clicked after the value is set, so that the bad value sits in a box the user can no longer
    // see.
    if (!collapsed.isEmpty())
        QTest::mouseClick(m_f.dialog->findChild<QToolButton*>(collapsed), Qt::LeftButton);
    // A collapsed group clips its boxes away.
    QCOMPARE(refused->visibleRegion().isEmpty(), !collapsed.isEmpty());
    QTest::mouseClick(child<QPushButton>("Btn_OK"), Qt::LeftButton);
    QCOMPARE(m_f.prompts.errors.size(), 1);
    QVERIFY(dialog()->isVisible());
    QCOMPARE(dialog()->focusWidget(), refused);
    // For the collapsed rows this means that the refusal opened the group again.
    QVERIFY(!refused->visibleRegion().isEmpty());
    QCOMPARE(refused->selectedText(), value);
    // One key replaces the whole refused value; without the selection 300 would turn into 3007 or
    // similar.
    typeIntoFocus(QStringLiteral("7"));
    QCOMPARE(refused->text(), QStringLiteral("7"));
}

// The box does not filter keys: a letter can be typed, and the rule speaks up on OK.
void TestTFParGen::typedLetterIsAcceptedThenRejected() {
    showDialog();
    auto* octet = child<QLineEdit>("E_SM2");
    octet->setFocus();
    // Selects the default octet so that the typed text replaces it instead of being added to it.
    octet->selectAll();
    typeIntoFocus(QStringLiteral("2a"));
    QCOMPARE(octet->text(), QStringLiteral("2a"));
    QTest::mouseClick(child<QPushButton>("Btn_OK"), Qt::LeftButton);
    QCOMPARE(m_f.prompts.errors,
             QStringList{QStringLiteral("Error Ethernet!! SUBNET Mask 2 must be between 0 and 255")});
    QVERIFY(dialog()->isVisible());
}

// A save that fails must lose neither side: the old file stays byte for byte, and the typed values
// stay in the open dialog for another try.
void TestTFParGen::failedSaveKeepsTheDialogOpenAndTheOldFile() {
    QVERIFY(Write_ParGen_File(parGen(), General_Parameters()));
    const QByteArray before = TestFiles::read(parGen());
    showDialog();
    child<QLineEdit>("E_PORT")->setText(QStringLiteral("502"));
    {
        // Saving fails for as long as this object lives. The braces end that before the second OK,
        // which must succeed.
        FAIL_SAVES_IN(failure, m_f.ws.Project_Dir);
        QTest::mouseClick(child<QPushButton>("Btn_OK"), Qt::LeftButton);
    }
    QCOMPARE(m_f.prompts.errors.size(), 1);
    // The message has to name the file, so that the user knows what could not be written.
    QVERIFY2(m_f.prompts.errors.first().contains(QLatin1String("ParGen.xml")), qPrintable(m_f.prompts.errors.first()));
    QVERIFY(dialog()->isVisible());
    QCOMPARE(child<QLineEdit>("E_PORT")->text(), QStringLiteral("502"));
    QCOMPARE(TestFiles::read(parGen()), before);

    // Once the directory can be written again, OK saves.
    QTest::mouseClick(child<QPushButton>("Btn_OK"), Qt::LeftButton);
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(Read_ParGen_File(parGen())->Eth_PORT, QStringLiteral("502"));
}

void TestTFParGen::changeMadeMeanwhileIsReplacedOnlyWhenSaid_data() {
    QTest::addColumn<bool>("replace"); // the answer to the question
    QTest::addRow("No reloads") << false;
    QTest::addRow("Yes replaces") << true;
}

// The command line changes the configuration while Set Communication is open: OK asks before it writes
// the dialog's older values over that change, Return keeping the change. No shows the parameters as
// they are now and keeps the dialog open; Yes writes the values shown.
void TestTFParGen::changeMadeMeanwhileIsReplacedOnlyWhenSaid() {
    QFETCH(bool, replace);
    General_Parameters stored;
    stored.Profi_ID = QStringLiteral("17");
    QVERIFY(Write_ParGen_File(parGen(), stored));
    showDialog();
    child<QLineEdit>("E_PORT")->setText(QStringLiteral("502"));

    // A real second process makes the change, so the dialog can learn of it from the file alone
    // and not from shared state.
    QProcess other;
    other.start(QStringLiteral(FABRICATOR_CLI), {QStringLiteral("--workspace"), m_f.dir->path(), QStringLiteral("set"),
                                                 QStringLiteral("Alpha"), QStringLiteral("Profi_ID=42")});
    // Waits for the end of the process; only then is the change sure to be on disk before OK is
    // clicked.
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(other.exitCode(), 0);
    // Kept to show later that answering No leaves the other side's file exactly as it was.
    const QByteArray changed = TestFiles::read(parGen());

    // The answer must be in place before the click, because the question is asked while OK is
    // being handled.
    m_f.prompts.answers = {replace};
    QTest::mouseClick(child<QPushButton>("Btn_OK"), Qt::LeftButton);
    QCOMPARE(m_f.prompts.questions, QStringList{m_f.ws.text(TextIndex::ParGenChangedMeanwhile)});
    // Both lists being equal means that the question was put with No as its default.
    QCOMPARE(m_f.prompts.questionsDefaultNo(), m_f.prompts.questions);
    QCOMPARE(m_f.prompts.errors, QStringList());
    if (replace) {
        QVERIFY(!dialog()->isVisible());
        // Yes writes all values shown, not just the edited port: the station goes back to 17 and
        // the 42 set meanwhile is gone.
        General_Parameters shown = stored;
        shown.Eth_PORT = QStringLiteral("502");
        QCOMPARE(TestFiles::read(parGen()), parGenDocument(shown));
        return;
    }
    QVERIFY(dialog()->isVisible());
    QCOMPARE(TestFiles::read(parGen()), changed);
    QCOMPARE(child<QLineEdit>("E_ID_DEV_PROFI_Slave")->text(), QStringLiteral("42"));
    // Reloading drops the typed 502 and shows the port from the file, which was never changed from
    // its default.
    QCOMPARE(child<QLineEdit>("E_PORT")->text(), QStringLiteral("10001"));
    // Now the dialog shows what the file holds: OK writes without asking again.
    child<QLineEdit>("E_PORT")->setText(QStringLiteral("503"));
    QTest::mouseClick(child<QPushButton>("Btn_OK"), Qt::LeftButton);
    // Still the one question from before: the reload also renewed the state that OK compares the
    // file with.
    QCOMPARE(m_f.prompts.questions.size(), 1);
    QVERIFY(!dialog()->isVisible());
    // Both changes are in the file: the station from the command line and the port from the
    // dialog.
    QCOMPARE(Read_ParGen_File(parGen())->Profi_ID, QStringLiteral("42"));
    QCOMPARE(Read_ParGen_File(parGen())->Eth_PORT, QStringLiteral("503"));
}

// A file that cannot be parsed is reported, and the dialog opens with the values of its last
// showing instead of defaults or half-read ones.
void TestTFParGen::unparsableFileIsReportedAndValuesStay() {
    General_Parameters stored;
    stored.Eth_IP4 = QStringLiteral("77");
    QVERIFY(Write_ParGen_File(parGen(), stored));
    showDialog();
    // Closes the dialog but keeps the object, whose controls still hold 77 for the next showing.
    dialog()->reject();

    // Eth_IP4 is never closed, so the XML is not well-formed; the 9 in it must not be taken over.
    QVERIFY(TestFiles::write(parGen(), "<GeneralParameter><Eth_IP4>9</GeneralParameter>"));
    showDialog();
    QCOMPARE(m_f.prompts.errors.size(), 1);
    QVERIFY(m_f.prompts.errors.first().contains(QLatin1String("ParGen.xml")));
    QVERIFY(dialog()->isVisible());
    QCOMPARE(child<QLineEdit>("E_IP4")->text(), QStringLiteral("77"));
    // The values kept from before do not count as an edit, so Cancel asks nothing.
    QTest::mouseClick(child<QPushButton>("Btn_Cancel"), Qt::LeftButton);
    QCOMPARE(m_f.prompts.questions, QStringList());
}

// An address can be typed in one go: a dot moves on to the next box, whose old text the next digit
// replaces, and the dot itself is not entered.
void TestTFParGen::dotsWalkThroughTheOctets() {
    showDialog();
    auto* first = child<QLineEdit>("E_IP1");
    first->setFocus();
    first->selectAll();
    typeIntoFocus(QStringLiteral("192.168.1.20"));
    QCOMPARE(child<QLineEdit>("E_IP1")->text(), QStringLiteral("192"));
    QCOMPARE(child<QLineEdit>("E_IP2")->text(), QStringLiteral("168"));
    QCOMPARE(child<QLineEdit>("E_IP3")->text(), QStringLiteral("1"));
    QCOMPARE(child<QLineEdit>("E_IP4")->text(), QStringLiteral("20"));
    // The last octet was not followed by a dot, so the focus is still there and the text typed
    // next has to begin with one.
    QCOMPARE(dialog()->focusWidget(), child<QLineEdit>("E_IP4"));

    // The chain goes on from the address to the mask and from the mask to the gateway.
    typeIntoFocus(QStringLiteral(".255.255.255.128.10.0.0.1"));
    // The boxes take the twelve numbers in order, IP1 to IP4, SM1 to SM4 and GAT1 to GAT4. The
    // gateway's boxes can be typed into although its check box is off.
    QCOMPARE(dialog()->parameters().Eth_SM4, QStringLiteral("128"));
    QCOMPARE(dialog()->parameters().Eth_GAT1, QStringLiteral("10"));
    QCOMPARE(dialog()->parameters().Eth_GAT4, QStringLiteral("1"));
    QCOMPARE(dialog()->focusWidget(), child<QLineEdit>("E_GAT4"));
}

void TestTFParGen::dotInTheLastOctetIsSwallowed() {
    showDialog();
    auto* last = child<QLineEdit>("E_GAT4");
    last->setFocus();
    // Moves the cursor behind the default 1 without selecting it, so that the keys are added to
    // the text.
    last->end(false);
    typeIntoFocus(QStringLiteral("2.3"));
    // 1, then 2, then 3. The dot between them is neither entered nor does it move the focus, as no
    // octet follows.
    QCOMPARE(last->text(), QStringLiteral("123"));
    QCOMPARE(dialog()->focusWidget(), last);
    QVERIFY(!child<QLineEdit>("E_PORT")->text().contains(QLatin1Char('.')));
}

void TestTFParGen::typingReplacesTheSavedAddress_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("keys"); // "\t" stands for Tab
    QTest::addRow("as the dialog opens") << QStringLiteral("open") << QStringLiteral("10.1.2.3");
    // With Tab as separator the result must be the same as with dots, so both ways of leaving a
    // box select the next one's text.
    QTest::addRow("by Tab") << QStringLiteral("open") << QStringLiteral("10\t1\t2\t3");
    QTest::addRow("by a click") << QStringLiteral("click") << QStringLiteral("10.1.2.3");
}

// The dialog opens with the saved address's first box ready to be typed over; a box entered by Tab or
// a click is too.
void TestTFParGen::typingReplacesTheSavedAddress() {
    QFETCH(QString, entry);
    QFETCH(QString, keys);
    General_Parameters stored;
    stored.Eth_IP1 = QStringLiteral("192");
    stored.Eth_IP2 = QStringLiteral("168");
    stored.Eth_IP3 = QStringLiteral("2");
    stored.Eth_IP4 = QStringLiteral("205");
    QVERIFY(Write_ParGen_File(parGen(), stored));
    // Nothing is focused by the test here: opening the dialog must itself put the focus in the
    // first octet with its text selected.
    showDialog();
    auto* first = child<QLineEdit>("E_IP1");
    QCOMPARE(dialog()->focusWidget(), first);
    QCOMPARE(first->selectedText(), QStringLiteral("192"));
    // The focus goes to the port first, so that the click really enters the box rather than
    // hitting one that is focused and selected already.
    if (entry == QLatin1String("click")) {
        child<QLineEdit>("E_PORT")->setFocus();
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 2, first->height() / 2));
    }
    // Like typeIntoFocus, but a tab character becomes a press of the Tab key, sent to whichever
    // box has the focus then.
    for (const QChar c : keys) {
        if (c == QLatin1Char('\t'))
            QTest::keyClick(dialog()->focusWidget(), Qt::Key_Tab);
        else
            QTest::keyClick(dialog()->focusWidget(), c.toLatin1());
    }
    // Had a box not been selected on entry, old digits would remain, such as 16 1 or 1681 in the
    // second octet.
    const General_Parameters typed = dialog()->parameters();
    QCOMPARE(QStringList({typed.Eth_IP1, typed.Eth_IP2, typed.Eth_IP3, typed.Eth_IP4}),
             QStringList({QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

void TestTFParGen::typingReplacesANumber_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("entry"); // "click", or "tab" from the control before it
    QTest::addColumn<QString>("before");
    // Each number box is paired with the control just before it in the tab order. A change of that
    // order breaks the Tab rows here.
    for (const auto& [box, before] : {std::pair{"E_ID_DEV_PROFI_Slave", "CB_Select_Device"},
                                      {"E_B_IN_PROFI_Slave", "E_ID_DEV_PROFI_Slave"},
                                      {"E_B_OUT_PROFI_Slave", "E_B_IN_PROFI_Slave"},
                                      {"E_PORT", "E_GAT4"}}) {
        QTest::addRow("%s by a click", box) << box << "click" << before;
        QTest::addRow("%s by Tab", box) << box << "tab" << before;
    }
}

// A number box entered by a click or by Tab selects its text: 200 typed over 1 gives 200, not 1200.
void TestTFParGen::typingReplacesANumber() {
    QFETCH(QString, box);
    QFETCH(QString, entry);
    QFETCH(QString, before);
    showDialog();
    child<QCheckBox>("CB_ModTCPs_EN_GAT")->setChecked(true);
    auto* number = m_f.dialog->findChild<QLineEdit*>(box);
    // A known short text; left unselected it would show up in the result as 1200 or 2001.
    number->setText(QStringLiteral("1"));
    auto* previous = m_f.dialog->findChild<QWidget*>(before);
    previous->setFocus();
    // Makes sure the start is right: from another control, Tab would lead elsewhere.
    QCOMPARE(dialog()->focusWidget(), previous);
    // The click lands near the right edge, past the short text, where a plain line edit would just
    // set the cursor behind the 1.
    if (entry == QLatin1String("click"))
        QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(number->width() - 4, number->height() / 2));
    else
        QTest::keyClick(previous, Qt::Key_Tab);
    QCOMPARE(dialog()->focusWidget(), number);
    typeIntoFocus(QStringLiteral("200"));
    QCOMPARE(number->text(), QStringLiteral("200"));
}

// The stored values differ from the defaults on purpose: what counts as a change is measured
// against the loaded file, not against a fresh General_Parameters.
void TestTFParGen::cancelWithoutChangeDoesNotAsk() {
    General_Parameters stored;
    stored.Device_Type = 1;
    stored.Eth_En_Gateway = true;
    QVERIFY(Write_ParGen_File(parGen(), stored));
    showDialog();
    QTest::mouseClick(child<QPushButton>("Btn_Cancel"), Qt::LeftButton);
    QCOMPARE(m_f.prompts.questions, QStringList());
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(dialog()->result(), int(QDialog::Rejected));
}

void TestTFParGen::cancelAfterChangeAsks_data() {
    QTest::addColumn<QString>("control");
    // One row for each kind of control and for both lists, since each has to be noticed as a
    // change.
    QTest::addRow("edit") << "E_B_OUT_PROFI_Slave";
    QTest::addRow("gateway check box") << "CB_ModTCPs_EN_GAT";
    QTest::addRow("device choice") << "CB_Select_Device";
    QTest::addRow("protocol choice") << "CB_Eth_Protocol";
}

// Changes one control, answers the question with No and then with Yes, and expects the dialog to
// stay with its values first and to close without saving afterwards.
void TestTFParGen::cancelAfterChangeAsks() {
    QFETCH(QString, control);
    showDialog();
    QWidget* widget = m_f.dialog->findChild<QWidget*>(control);
    // The kind of control decides how it is changed: text for an edit, a click on the box itself
    // for a check box, the second entry for a list.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(QStringLiteral("7"));
    else if (auto* check = qobject_cast<QCheckBox*>(widget))
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    else
        qobject_cast<QComboBox*>(widget)->setCurrentIndex(1);
    const General_Parameters changed = dialog()->parameters();
    // Guards the test itself: if the step above changed nothing, there would be nothing to ask
    // about.
    QVERIFY(!(changed == General_Parameters()));

    m_f.prompts.answers = {false};
    QTest::mouseClick(child<QPushButton>("Btn_Cancel"), Qt::LeftButton);
    QCOMPARE(m_f.prompts.questions, QStringList{QStringLiteral("Do you want to exit without saving changes?")});
    // Return keeps the changes (tst_DefaultAnswers presses it).
    QCOMPARE(m_f.prompts.questionDefaults, QList<Prompts::Default>{Prompts::Default::No});
    QVERIFY(dialog()->isVisible());
    // No must leave the edit in place as well as the window open.
    QVERIFY(dialog()->parameters() == changed);

    m_f.prompts.answers = {true};
    QTest::mouseClick(child<QPushButton>("Btn_Cancel"), Qt::LeftButton);
    // The question is put again on the second Cancel; the earlier No is not remembered.
    QCOMPARE(m_f.prompts.questions.size(), 2);
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(dialog()->result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(parGen()));
}

// Closing the window drops an edit without a question, unlike Cancel and Escape, and ends with the
// same rejected result and no file.
void TestTFParGen::closeBoxNeverAsks() {
    showDialog();
    child<QLineEdit>("E_PORT")->setText(QStringLiteral("1"));
    dialog()->close();
    QCOMPARE(m_f.prompts.questions, QStringList());
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(dialog()->result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(parGen()));
}

// Escape takes the way of Cancel: it closes at once when nothing was changed and asks when
// something was.
void TestTFParGen::escapeAsksLikeCancel() {
    showDialog();
    QTest::keyClick(dialog()->focusWidget(), Qt::Key_Escape);
    QCOMPARE(m_f.prompts.questions, QStringList());
    QVERIFY(!dialog()->isVisible());

    // The first Escape closed the dialog, so it is shown again, which also refills it before the
    // edit.
    showDialog();
    auto* port = child<QLineEdit>("E_PORT");
    port->setFocus();
    port->setText(QStringLiteral("1"));
    QTest::keyClick(dialog()->focusWidget(), Qt::Key_Escape);
    QCOMPARE(m_f.prompts.questions, QStringList{QStringLiteral("Do you want to exit without saving changes?")});
    // No answer was supplied for this question, and the dialog stays open with its edit.
    QVERIFY(dialog()->isVisible());
    QCOMPARE(port->text(), QStringLiteral("1"));
}

void TestTFParGen::texts_data() {
    QTest::addColumn<QString>("control"); // empty for the window itself
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("text");

    // Names each row after control and property, so that a failure tells which text is wrong.
    auto row = [](const char* control, const char* property, int text) {
        QTest::addRow("%s %s", control, property)
            << QString::fromLatin1(control) << QString::fromLatin1(property) << text;
    };
    row("", "windowTitle", 90);
    row("L_SW_Desc", "text", 91);
    row("Btn_OK", "text", 92);
    row("Btn_OK", "toolTip", 233);
    row("Btn_Cancel", "text", 93);
    row("Btn_Cancel", "toolTip", 234);
    row("GB_select_Device", "title", 94);
    // The list's entries are texts too; the current text is that of entry 0, selected by default.
    row("CB_Select_Device", "currentText", 95);
    row("CB_Select_Device", "toolTip", 194);
    row("GB_PROFIBUS_Slave", "title", 97);
    row("L_PROFIBUS_Slave_ID_Dev", "text", 98);
    row("E_ID_DEV_PROFI_Slave", "toolTip", 195);
    row("L_PROFIBUS_Slave_Baud", "text", 99);
    row("CB_Baud_PROFI_Slave", "toolTip", 196);
    row("L_PROFIBUS_Slave_NByteIn", "text", 100);
    row("E_B_IN_PROFI_Slave", "toolTip", 197);
    row("L_PROFIBUS_Slave_NByteOut", "text", 101);
    row("E_B_OUT_PROFI_Slave", "toolTip", 198);
    row("GB_Modbus_TCP_Slave", "title", 156);
    row("L_ModTCPs_IP", "text", 103);
    row("E_IP1", "toolTip", 199);
    row("E_IP4", "toolTip", 202);
    row("L_ModTCPs_SM", "text", 104);
    row("E_SM1", "toolTip", 203);
    row("E_SM4", "toolTip", 206);
    row("CB_ModTCPs_EN_GAT", "text", 105);
    row("CB_ModTCPs_EN_GAT", "toolTip", 207);
    row("E_GAT1", "toolTip", 208);
    row("E_GAT4", "toolTip", 211);
    row("L_ModTCPs_Port", "text", 106);
    row("E_PORT", "toolTip", 212);
    row("CB_Eth_Protocol", "toolTip", 214);
    // The three collapse buttons share one hint, as do the three expand buttons below.
    row("Btn_Select_Device_Collapse", "toolTip", 108);
    row("Btn_PROFIBUS_Slave_Collapse", "toolTip", 108);
    row("Btn_Modbus_TCP_Slave_Collapse", "toolTip", 108);
    row("Btn_Select_Device_Expande", "toolTip", 109);
    row("Btn_PROFIBUS_Slave_Expande", "toolTip", 109);
    row("Btn_Modbus_TCP_Slave_Expande", "toolTip", 109);
}

// Checks one property twice: with the built-in texts, and after the texts were replaced and
// Set_Lang() called.
void TestTFParGen::texts() {
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(int, text);
    QObject* object = control.isEmpty() ? static_cast<QObject*>(dialog()) : m_f.dialog->findChild<QObject*>(control);
    QVERIFY(object);
    QCOMPARE(object->property(property.toLatin1()).toString(), m_f.ws.text(text));

    // Gives each text a mark that tells its index. Two indices with the same built-in wording
    // would pass the first comparison, but not this one.
    TextMarks::markAll(m_f.ws);
    dialog()->Set_Lang();
    QCOMPARE(object->property(property.toLatin1()).toString(), TextMarks::mark(text));
}

// When activated, a window whose top is above the screen is moved down to y = 0 with x unchanged,
// while one already on screen is left where it is.
void TestTFParGen::activationMovesTheWindowOnScreen() {
    showDialog();
    dialog()->move(40, -30);
    QEvent activate(QEvent::WindowActivate);
    // Sent directly, so the handler has run by the next line and the test does not depend on the
    // window system.
    QApplication::sendEvent(dialog(), &activate);
    QCOMPARE(dialog()->pos(), QPoint(40, 0));
    dialog()->move(40, 25);
    QApplication::sendEvent(dialog(), &activate);
    QCOMPARE(dialog()->pos(), QPoint(40, 25));
}

// The way from the main window's button to the dialog: it must open modally and show what the file
// holds at that moment.
void TestTFParGen::mainWindowShowsTheDialogModally() {
    // The window creates its own dialog on its own workspace, so the fixture's is removed first to
    // leave one.
    m_f.dialog.reset();
    Workspace ws;
    TFVedivuvadazFirmWare window(ws, m_f.services(), m_f.dir->path());
    window.createDialogs();
    window.show();
    General_Parameters stored;
    stored.Profi_ID = QStringLiteral("42");
    // Written after createDialogs(), so finding 42 in the dialog proves that the file is read on
    // showing and not on creation.
    QVERIFY(Write_ParGen_File(ws.File_ParGen, stored));

    QString shown;
    QString station;
    bool modal = false;
    // Queued before the click, because the click does not return until the modal dialog closes.
    // The function then runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* active = QApplication::activeModalWidget();
        // With no dialog open the variables keep their initial values and the comparisons after
        // the click fail.
        if (!active)
            return;
        shown = active->objectName();
        modal = active->isModal();
        if (auto* edit = active->findChild<QLineEdit*>(QStringLiteral("E_ID_DEV_PROFI_Slave")))
            station = edit->text();
        // Ends the dialog's event loop; without this the click on the main window's button would
        // never return.
        if (auto* cancel = active->findChild<QPushButton*>(QStringLiteral("Btn_Cancel")))
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Btn_Prm_Gen")), Qt::LeftButton);
    QCOMPARE(shown, QStringLiteral("TFParGen"));
    QVERIFY(modal);
    QCOMPARE(station, QStringLiteral("42"));
    // After Cancel nothing modal may be left that would block the main window.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(m_f.prompts.errors, QStringList());
}

// A language change in the main window reaches a dialog that was created but never shown.
void TestTFParGen::languageChangeReachesTheDialog() {
    m_f.dialog.reset();
    Workspace ws;
    TFVedivuvadazFirmWare window(ws, m_f.services(), m_f.dir->path());
    window.createDialogs();
    // Hides the helper of the same name within this test; here it is the window's dialog, not a
    // path.
    auto* parGen = window.findChild<TFParGen*>(QStringLiteral("TFParGen"));
    QVERIFY(parGen);
    QCOMPARE(parGen->windowTitle(), QStringLiteral("Set Communication"));
    QCOMPARE(parGen->findChild<QLabel*>(QStringLiteral("L_SW_Code"))->text(), QStringLiteral("RI41830"));

    // Replacing the texts alone changes no control; Change_Language() carries them to the window
    // and its dialogs.
    ws.Lang_Texts[90] = QStringLiteral("Kommunikation");
    ws.Lang_Texts[95] = QStringLiteral("Mit Jumper");
    window.Change_Language();
    QCOMPARE(parGen->windowTitle(), QStringLiteral("Kommunikation"));
    // The entry is renamed in place: the device stays selected and its visible text changes.
    QCOMPARE(parGen->findChild<QComboBox*>(QStringLiteral("CB_Select_Device"))->currentText(),
             QStringLiteral("Mit Jumper"));
}

void TestTFParGen::warningsFollowTheTyping() {
    showDialog();
    auto* line = child<QLabel>("L_Warnings");
    // The line fills the 13 pixels between the last box, which ends at 299 + 259 = 558, and the
    // buttons at 571. With the defaults it is empty.
    QCOMPARE(line->geometry(), QRect(8, 558, 296, 13));
    QCOMPARE(line->text(), QString());

    // Typed keys, as a user types them, change the line at once.
    child<QLineEdit>("E_IP4")->setFocus();
    child<QLineEdit>("E_IP4")->selectAll();
    typeIntoFocus(QStringLiteral("255"));
    QCOMPARE(line->text(), m_f.ws.text(TextIndex::IpIsBroadcastAddress));
    QVERIFY(line->isVisible());

    child<QLineEdit>("E_IP4")->selectAll();
    typeIntoFocus(QStringLiteral("7"));
    // A warning goes away as soon as its cause does, without OK or a change of focus.
    QCOMPARE(line->text(), QString());

    // The check box alone is enough for the gateway's warning.
    child<QLineEdit>("E_GAT4")->setText(QStringLiteral("7"));
    QCOMPARE(line->text(), QString());
    // The point lies on the box at the left, where a click is sure to toggle it.
    QTest::mouseClick(child<QCheckBox>("CB_ModTCPs_EN_GAT"), Qt::LeftButton, {}, QPoint(5, 8));
    QVERIFY(child<QCheckBox>("CB_ModTCPs_EN_GAT")->isChecked());
    QCOMPARE(line->text(), m_f.ws.text(TextIndex::GatewayIsIp));
}

// The line has room for about one warning, so it is cut with an ellipsis while its hint lists each
// warning in full on a line of its own.
void TestTFParGen::warningsLineElidesAndKeepsEveryWarningInItsHint() {
    showDialog();
    auto* line = child<QLabel>("L_Warnings");
    child<QLineEdit>("E_SM3")->setText(QStringLiteral("1"));
    child<QLineEdit>("E_IP4")->setText(QStringLiteral("0"));
    child<QLineEdit>("E_B_IN_PROFI_Slave")->setText(QStringLiteral("0"));
    child<QLineEdit>("E_B_OUT_PROFI_Slave")->setText(QStringLiteral("0"));

    const QString mask = m_f.ws.text(TextIndex::MaskNotContiguous);
    const QString bytes = m_f.ws.text(TextIndex::NoDataBytes);
    QCOMPARE(line->toolTip(), mask + QLatin1Char('\n') + bytes);
    // Both do not fit: the line starts with the first and ends in an ellipsis, within its width.
    QVERIFY2(line->text().startsWith(mask + QStringLiteral("; ")), qPrintable(line->text()));
    QVERIFY2(line->text().endsWith(QChar(0x2026)), qPrintable(line->text()));
    // Measured in the label's own font: the cut text must fit the width, and the next check does
    // the same for the height.
    QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width());
    QVERIFY(line->fontMetrics().height() <= line->height());
    // The line ends where the buttons start.
    QCOMPARE(line->geometry().bottom() + 1, child<QPushButton>("Btn_OK")->y());

    // It moves with the boxes.
    QTest::mouseClick(child<QToolButton>("Btn_PROFIBUS_Slave_Collapse"), Qt::LeftButton);
    // After the collapse the line must still close the gap between the last box and the buttons
    // exactly, at its new place.
    QCOMPARE(line->y(), child<QGroupBox>("GB_Modbus_TCP_Slave")->geometry().bottom() + 1);
    QCOMPARE(line->geometry().bottom() + 1, child<QPushButton>("Btn_OK")->y());
    QTest::mouseClick(child<QToolButton>("Btn_PROFIBUS_Slave_Expande"), Qt::LeftButton);
}

// Warnings inform but do not block: values that are merely doubtful are saved without an error
// message, unlike those a rule refuses.
void TestTFParGen::okSavesDespiteWarnings() {
    showDialog();
    child<QLineEdit>("E_IP4")->setText(QStringLiteral("255"));
    child<QLineEdit>("E_B_IN_PROFI_Slave")->setText(QStringLiteral("0"));
    child<QLineEdit>("E_B_OUT_PROFI_Slave")->setText(QStringLiteral("0"));
    // Makes sure that warnings are really showing, since otherwise the save below would prove
    // nothing.
    QVERIFY(!child<QLabel>("L_Warnings")->text().isEmpty());
    QTest::mouseClick(child<QPushButton>("Btn_OK"), Qt::LeftButton);

    QCOMPARE(m_f.prompts.errors, QStringList());
    QCOMPARE(dialog()->result(), int(QDialog::Accepted));
    // Defaults plus the three edits: the doubtful values are written exactly as entered.
    General_Parameters expected;
    expected.Eth_IP4 = QStringLiteral("255");
    expected.Profi_NB_IN = QStringLiteral("0");
    expected.Profi_NB_OUT = QStringLiteral("0");
    QCOMPARE(TestFiles::read(parGen()), parGenDocument(expected));
}

void TestTFParGen::warningsFollowTheLanguage() {
    General_Parameters stored;
    stored.Eth_IP4 = QStringLiteral("0");
    QVERIFY(Write_ParGen_File(parGen(), stored));
    showDialog();
    auto* line = child<QLabel>("L_Warnings");
    // The warning is there right after showing, from the loaded file alone and without a key
    // typed.
    QCOMPARE(line->text(), QStringLiteral("IP address is the subnet's network address"));

    // Texts from First_Added_Text on are kept in a list of their own that starts at 0, so the
    // index is reduced by that number.
    m_f.ws.Added_Texts[TextIndex::IpIsNetworkAddress - Workspace::First_Added_Text] = QStringLiteral("Netzadresse");
    // Set_Lang() has to build the warning line again, both text and hint, though no parameter has
    // changed.
    dialog()->Set_Lang();
    QCOMPARE(line->text(), QStringLiteral("Netzadresse"));
    QCOMPARE(line->toolTip(), QStringLiteral("Netzadresse"));
}

// The widgets need a QApplication, which this main creates.
QTEST_MAIN(TestTFParGen)
#include "tst_TFParGen.moc"
