#include "TextMarks.h"
#include "UpdateDialogFixture.h"
#include "UpdaterProcess.h"
#include "update/TFBootSer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class tst_TFBootSer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStepListsThePortsInNaturalOrder();
    void nextWithoutAPortStaysInTheFirstStep();
    void nextShowsTheOptions();
    void updateStartsTheSerialUpdater_data();
    void updateStartsTheSerialUpdater();
    void refreshingAddsAPortAndSelectsTheFirst();
    void reopeningKeepsTheOptionsAndStartsAgain();
    void texts_data();
    void texts();
    void realUpdaterGetsTheLine();
    void missingUpdaterShowsItsPath();

private:
    template <class T>
    T* child(const char* name) const {
        return m_f.child<T>(name);
    }
    void goToOptions();

    UpdateDialogFixture<TFBootSer> m_f;
};

void tst_TFBootSer::init() {
    QVERIFY(m_f.setUp(QStringLiteral("Plant 1")));
    m_f.ports.ports = QStringList{QStringLiteral("ttyUSB0"), QStringLiteral("ttyS10"), QStringLiteral("ttyS2")};
}

void tst_TFBootSer::cleanup() {
    m_f.tearDown();
}

void tst_TFBootSer::goToOptions() {
    m_f.dialog->show();
    m_f.click("Btn_Next");
}

void tst_TFBootSer::firstStepListsThePortsInNaturalOrder() {
    m_f.dialog->show();
    auto* com = child<QComboBox>("CB_Com");
    QCOMPARE(com->count(), 3);
    QCOMPARE(com->itemText(0), QStringLiteral("ttyS2"));
    QCOMPARE(com->itemText(1), QStringLiteral("ttyS10"));
    QCOMPARE(com->itemText(2), QStringLiteral("ttyUSB0"));
    QCOMPARE(com->currentIndex(), 0);
    QVERIFY(!com->isEditable());

    QCOMPARE(child<QLabel>("L_Steps1")->pos(), QPoint(16, 75));
    QCOMPARE(child<QLabel>("L_Steps2")->pos(), QPoint(36, 93));
    QCOMPARE(child<QLabel>("L_Steps3")->pos(), QPoint(36, 112));
    QCOMPARE(child<QLabel>("L_Steps4")->pos(), QPoint(36, 131));
    QCOMPARE(child<QLabel>("L_Steps5")->pos(), QPoint(36, 176));
    QCOMPARE(com->geometry(), QRect(54, 151, 149, 21));
    QCOMPARE(child<QPushButton>("Btn_COM_List")->geometry(), QRect(209, 148, 34, 28));
    QCOMPARE(child<QPushButton>("Btn_Cancel")->geometry(), QRect(16, 6, 110, 28));
    QCOMPARE(child<QPushButton>("Btn_Next")->geometry(), QRect(134, 6, 110, 28));
    QCOMPARE(child<QWidget>("P_Button")->geometry(), QRect(0, 193, 350, 40));
    QCOMPARE(m_f.dialog->size(), QSize(350, 233));
    for (const char* shown : {"L_Steps1", "L_Steps5", "CB_Com", "Btn_COM_List", "Btn_Cancel", "Btn_Next"})
        QVERIFY2(child<QWidget>(shown)->isVisible(), shown);
    for (const char* hidden : {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"})
        QVERIFY2(!child<QWidget>(hidden)->isVisible(), hidden);
}

void tst_TFBootSer::nextWithoutAPortStaysInTheFirstStep() {
    m_f.ports.ports.clear();
    m_f.dialog->show();
    QCOMPARE(child<QComboBox>("CB_Com")->currentIndex(), -1);
    m_f.click("Btn_Next");
    QCOMPARE(m_f.prompts.errors, QStringList{QStringLiteral("Error! Select the COM port to use for the Update")});
    QVERIFY(child<QWidget>("CB_Com")->isVisible());
    QVERIFY(!child<QWidget>("Btn_Update")->isVisible());
}

void tst_TFBootSer::nextShowsTheOptions() {
    goToOptions();
    QVERIFY(m_f.prompts.errors.isEmpty());
    QCOMPARE(child<QLabel>("L_Options")->pos(), QPoint(16, 75));
    QCOMPARE(child<QCheckBox>("CB_Firmware")->pos(), QPoint(36, 96));
    QCOMPARE(child<QCheckBox>("CB_Read_Firm")->pos(), QPoint(56, 119));
    QCOMPARE(child<QCheckBox>("CB_Conf")->pos(), QPoint(36, 142));
    QCOMPARE(child<QCheckBox>("CB_Read_Conf")->pos(), QPoint(56, 165));
    QCOMPARE(child<QPushButton>("Btn_Update")->geometry(), QRect(16, 6, 228, 28));
    for (const char* shown : {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"})
        QVERIFY2(child<QWidget>(shown)->isVisible(), shown);
    for (const char* hidden : {"L_Steps1", "L_Steps2", "L_Steps3", "L_Steps4", "L_Steps5", "CB_Com", "Btn_COM_List",
                               "Btn_Cancel", "Btn_Next"})
        QVERIFY2(!child<QWidget>(hidden)->isVisible(), hidden);
}

void tst_TFBootSer::updateStartsTheSerialUpdater_data() {
    QTest::addColumn<QStringList>("uncheck");
    QTest::addColumn<QString>("options");
    QTest::addRow("all four") << QStringList() << QStringLiteral("FW FR PW PR");
    QTest::addRow("only configuration") << QStringList{QStringLiteral("CB_Firmware"), QStringLiteral("CB_Read_Firm"),
                                                       QStringLiteral("CB_Read_Conf")}
                                        << QStringLiteral("NO NO PW NO");
    QTest::addRow("none") << QStringList{QStringLiteral("CB_Firmware"), QStringLiteral("CB_Read_Firm"),
                                         QStringLiteral("CB_Conf"), QStringLiteral("CB_Read_Conf")}
                          << QStringLiteral("NO NO NO NO");
    QTest::addRow("firmware without read-back")
        << QStringList{QStringLiteral("CB_Read_Firm")} << QStringLiteral("FW NO PW PR");
}

void tst_TFBootSer::updateStartsTheSerialUpdater() {
    QFETCH(QStringList, uncheck);
    QFETCH(QString, options);
    goToOptions();
    for (const QString& name : uncheck)
        m_f.tick(name);
    m_f.click("Btn_Update");
    m_f.click("Btn_Update"); // can be pressed again

    QCOMPARE(m_f.launcher.calls.size(), 2);
    const FakeLauncher::Call& call = m_f.launcher.calls.first();
    QCOMPARE(call.program, m_f.dir->path() + QStringLiteral("/Ser_41830_Update"));
    QCOMPARE(call.tipo, 0);
    QCOMPARE(call.parameter.text,
             QStringLiteral("/dev/ttyS2 %1 \"%2/MASTER/sim41830.sim\" \"%2/PROJECTS/Plant 1/bin/\"")
                 .arg(options, m_f.dir->path()));
    QVERIFY(m_f.dialog->isVisible());
    QCOMPARE(child<QLabel>("L_Result")->text(), QStringLiteral("Finished, exit code 0"));
}

void tst_TFBootSer::refreshingAddsAPortAndSelectsTheFirst() {
    m_f.dialog->show();
    auto* com = child<QComboBox>("CB_Com");
    com->setCurrentIndex(2);
    m_f.ports.ports.append(QStringLiteral("ttyACM0"));
    m_f.click("Btn_COM_List");
    QCOMPARE(com->count(), 4);
    QCOMPARE(com->itemText(0), QStringLiteral("ttyACM0"));
    QCOMPARE(com->currentIndex(), 0);
}

void tst_TFBootSer::reopeningKeepsTheOptionsAndStartsAgain() {
    goToOptions();
    m_f.tick(QStringLiteral("CB_Read_Firm"));
    QVERIFY(!child<QCheckBox>("CB_Read_Firm")->isChecked());
    m_f.dialog->hide();
    m_f.dialog->show();
    QVERIFY(child<QWidget>("CB_Com")->isVisible());
    QVERIFY(!child<QWidget>("Btn_Update")->isVisible());
    m_f.click("Btn_Next");
    QVERIFY(!child<QCheckBox>("CB_Read_Firm")->isChecked());
    QVERIFY(child<QCheckBox>("CB_Firmware")->isChecked());
}

void tst_TFBootSer::texts_data() {
    TextMarks::addColumns();
    TextMarks::addRow("L_SW_Desc", 74);
    TextMarks::addRow("L_Steps1", 75);
    TextMarks::addRow("L_Steps5", 79);
    TextMarks::addHintRow("Btn_COM_List", 80);
    TextMarks::addRow("L_Options", 81);
    TextMarks::addRow("CB_Firmware", 82);
    TextMarks::addRow("CB_Read_Conf", 85);
    TextMarks::addRow("Btn_Cancel", 86);
    TextMarks::addRow("Btn_Next", 87);
    TextMarks::addRow("Btn_Update", 88);
    TextMarks::addHintRow("CB_Com", 333);
    TextMarks::addHintRow("Btn_Cancel", 334);
    TextMarks::addHintRow("Btn_Next", 335);
    TextMarks::addHintRow("CB_Read_Firm", 337);
    TextMarks::addHintRow("Btn_Update", 340);
}

void tst_TFBootSer::texts() {
    // Texts of another language reach every control.
    TextMarks::checkRow(m_f.ws, *m_f.dialog, 73);
}

void tst_TFBootSer::realUpdaterGetsTheLine() {
    FakeUpdaterRun run{m_f.dir->filePath(QStringLiteral("record.txt"))};
    QVERIFY(!installFakeUpdater(m_f.ws.App_Dir, QStringLiteral("Ser_41830_Update")).isEmpty());
    run.arm(50, 4);
    m_f.useRealLauncher();
    goToOptions();
    m_f.click("Btn_Update");

    QVERIFY(m_f.prompts.errors.isEmpty());
    QCOMPARE(run.arguments(), QStringList({QStringLiteral("/dev/ttyS2"), QStringLiteral("FW"), QStringLiteral("FR"),
                                           QStringLiteral("PW"), QStringLiteral("PR"),
                                           m_f.ws.Master_Dir + QStringLiteral("/sim41830.sim"),
                                           m_f.ws.Project_Dir + QStringLiteral("/bin/")}));
    QCOMPARE(child<QLabel>("L_Result")->text(), QStringLiteral("Finished, exit code 4"));
}

void tst_TFBootSer::missingUpdaterShowsItsPath() {
    m_f.useRealLauncher();
    goToOptions();
    m_f.click("Btn_Update");
    QCOMPARE(m_f.prompts.errors.size(), 1);
    QVERIFY2(m_f.prompts.errors.first().contains(m_f.ws.App_Dir + QStringLiteral("/Ser_41830_Update")),
             qPrintable(m_f.prompts.errors.first()));
    QVERIFY(m_f.dialog->isVisible());
    QVERIFY(child<QLabel>("L_Result")->text().isEmpty());
}

QTEST_MAIN(tst_TFBootSer)
#include "tst_TFBootSer.moc"
