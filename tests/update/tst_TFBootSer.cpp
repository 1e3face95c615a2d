#include "FakeLauncher.h"
#include "FakePrompts.h"
#include "FakeSerialPorts.h"
#include "UpdaterProcess.h"
#include "app/StartUp.h"
#include "app/Workspace.h"
#include "update/TFBootSer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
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
        T* widget = m_dialog->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    void goToOptions();

    QTemporaryDir* m_dir = nullptr;
    Workspace m_ws;
    FakePrompts m_prompts;
    FakeLauncher m_launcher;
    FakeSerialPorts m_ports;
    TFBootSer* m_dialog = nullptr;
};

void tst_TFBootSer::init() {
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_ws = Workspace();
    (void)startWorkspace(m_ws, m_dir->path());
    m_ws.Project_Name = QStringLiteral("Plant 1");
    m_ws.Project_Dir = m_ws.projectPath(m_ws.Project_Name);
    m_ws.Set_Files();
    QVERIFY(QDir().mkpath(m_ws.Project_Dir + QStringLiteral("/bin")));
    m_prompts = FakePrompts();
    m_launcher = FakeLauncher();
    m_ports.ports = QStringList{QStringLiteral("ttyUSB0"), QStringLiteral("ttyS10"), QStringLiteral("ttyS2")};
    Services services;
    services.prompts = &m_prompts;
    services.launcher = &m_launcher;
    services.serialPorts = &m_ports;
    m_dialog = new TFBootSer(m_ws, services, nullptr);
}

void tst_TFBootSer::cleanup() {
    delete m_dialog;
    m_dialog = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

void tst_TFBootSer::goToOptions() {
    m_dialog->show();
    QTest::mouseClick(child<QPushButton>("Btn_Next"), Qt::LeftButton);
}

void tst_TFBootSer::firstStepListsThePortsInNaturalOrder() {
    m_dialog->show();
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
    QCOMPARE(m_dialog->size(), QSize(350, 233));
    for (const char* shown : {"L_Steps1", "L_Steps5", "CB_Com", "Btn_COM_List", "Btn_Cancel", "Btn_Next"})
        QVERIFY2(child<QWidget>(shown)->isVisible(), shown);
    for (const char* hidden : {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"})
        QVERIFY2(!child<QWidget>(hidden)->isVisible(), hidden);
}

void tst_TFBootSer::nextWithoutAPortStaysInTheFirstStep() {
    m_ports.ports.clear();
    m_dialog->show();
    QCOMPARE(child<QComboBox>("CB_Com")->currentIndex(), -1);
    QTest::mouseClick(child<QPushButton>("Btn_Next"), Qt::LeftButton);
    QCOMPARE(m_prompts.errors, QStringList{QStringLiteral("Error! Select the COM port to use for the Update")});
    QVERIFY(child<QWidget>("CB_Com")->isVisible());
    QVERIFY(!child<QWidget>("Btn_Update")->isVisible());
}

void tst_TFBootSer::nextShowsTheOptions() {
    goToOptions();
    QVERIFY(m_prompts.errors.isEmpty());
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
        QTest::mouseClick(m_dialog->findChild<QCheckBox*>(name), Qt::LeftButton, {}, QPoint(4, 8));
    QTest::mouseClick(child<QPushButton>("Btn_Update"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("Btn_Update"), Qt::LeftButton); // can be pressed again

    QCOMPARE(m_launcher.calls.size(), 2);
    const FakeLauncher::Call& call = m_launcher.calls.first();
    QCOMPARE(call.program, m_dir->path() + QStringLiteral("/Ser_41830_Update"));
    QCOMPARE(call.tipo, 0);
    QCOMPARE(call.parameter.text,
             QStringLiteral("/dev/ttyS2 %1 \"%2/MASTER/sim41830.sim\" \"%2/PROJECTS/Plant 1/bin/\"")
                 .arg(options, m_dir->path()));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(child<QLabel>("L_Result")->text(), QStringLiteral("Finished, exit code 0"));
}

void tst_TFBootSer::refreshingAddsAPortAndSelectsTheFirst() {
    m_dialog->show();
    auto* com = child<QComboBox>("CB_Com");
    com->setCurrentIndex(2);
    m_ports.ports.append(QStringLiteral("ttyACM0"));
    QTest::mouseClick(child<QPushButton>("Btn_COM_List"), Qt::LeftButton);
    QCOMPARE(com->count(), 4);
    QCOMPARE(com->itemText(0), QStringLiteral("ttyACM0"));
    QCOMPARE(com->currentIndex(), 0);
}

void tst_TFBootSer::reopeningKeepsTheOptionsAndStartsAgain() {
    goToOptions();
    QTest::mouseClick(child<QCheckBox>("CB_Read_Firm"), Qt::LeftButton, {}, QPoint(4, 8));
    QVERIFY(!child<QCheckBox>("CB_Read_Firm")->isChecked());
    m_dialog->hide();
    m_dialog->show();
    QVERIFY(child<QWidget>("CB_Com")->isVisible());
    QVERIFY(!child<QWidget>("Btn_Update")->isVisible());
    QTest::mouseClick(child<QPushButton>("Btn_Next"), Qt::LeftButton);
    QVERIFY(!child<QCheckBox>("CB_Read_Firm")->isChecked());
    QVERIFY(child<QCheckBox>("CB_Firmware")->isChecked());
}

void tst_TFBootSer::texts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hint");
    QTest::addColumn<int>("index");
    QTest::addRow("L_SW_Desc") << QStringLiteral("L_SW_Desc") << false << 74;
    QTest::addRow("L_Steps1") << QStringLiteral("L_Steps1") << false << 75;
    QTest::addRow("L_Steps5") << QStringLiteral("L_Steps5") << false << 79;
    QTest::addRow("Btn_COM_List hint") << QStringLiteral("Btn_COM_List") << true << 80;
    QTest::addRow("L_Options") << QStringLiteral("L_Options") << false << 81;
    QTest::addRow("CB_Firmware") << QStringLiteral("CB_Firmware") << false << 82;
    QTest::addRow("CB_Read_Conf") << QStringLiteral("CB_Read_Conf") << false << 85;
    QTest::addRow("Btn_Cancel") << QStringLiteral("Btn_Cancel") << false << 86;
    QTest::addRow("Btn_Next") << QStringLiteral("Btn_Next") << false << 87;
    QTest::addRow("Btn_Update") << QStringLiteral("Btn_Update") << false << 88;
    QTest::addRow("CB_Com hint") << QStringLiteral("CB_Com") << true << 333;
    QTest::addRow("Btn_Cancel hint") << QStringLiteral("Btn_Cancel") << true << 334;
    QTest::addRow("Btn_Next hint") << QStringLiteral("Btn_Next") << true << 335;
    QTest::addRow("CB_Read_Firm hint") << QStringLiteral("CB_Read_Firm") << true << 337;
    QTest::addRow("Btn_Update hint") << QStringLiteral("Btn_Update") << true << 340;
}

void tst_TFBootSer::texts() {
    QFETCH(QString, name);
    QFETCH(bool, hint);
    QFETCH(int, index);
    // Texts of another language reach every control.
    for (int i = 0; i < m_ws.Lang_Texts.size(); ++i)
        m_ws.Lang_Texts[i] = QStringLiteral("T%1").arg(i);
    m_dialog->Set_Lang();
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("T73"));
    QWidget* widget = m_dialog->findChild<QWidget*>(name);
    QVERIFY(widget);
    QString actual = widget->toolTip();
    if (!hint) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            actual = label->text();
        else
            actual = static_cast<QAbstractButton*>(widget)->text();
    }
    QCOMPARE(actual, QStringLiteral("T%1").arg(index));
}

void tst_TFBootSer::realUpdaterGetsTheLine() {
    FakeUpdaterRun run{m_dir->filePath(QStringLiteral("record.txt"))};
    QVERIFY(!installFakeUpdater(m_ws.App_Dir, QStringLiteral("Ser_41830_Update")).isEmpty());
    run.arm(50, 4);
    QProcessLauncher launcher;
    Services services;
    services.prompts = &m_prompts;
    services.launcher = &launcher;
    services.serialPorts = &m_ports;
    TFBootSer dialog(m_ws, services, nullptr);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_Next")), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_Update")), Qt::LeftButton);

    QVERIFY(m_prompts.errors.isEmpty());
    QCOMPARE(run.arguments(),
             QStringList({QStringLiteral("/dev/ttyS2"), QStringLiteral("FW"), QStringLiteral("FR"),
                          QStringLiteral("PW"), QStringLiteral("PR"), m_ws.Master_Dir + QStringLiteral("/sim41830.sim"),
                          m_ws.Project_Dir + QStringLiteral("/bin/")}));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("L_Result"))->text(), QStringLiteral("Finished, exit code 4"));
}

void tst_TFBootSer::missingUpdaterShowsItsPath() {
    QProcessLauncher launcher;
    Services services;
    services.prompts = &m_prompts;
    services.launcher = &launcher;
    services.serialPorts = &m_ports;
    TFBootSer dialog(m_ws, services, nullptr);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_Next")), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_Update")), Qt::LeftButton);
    QCOMPARE(m_prompts.errors.size(), 1);
    QVERIFY2(m_prompts.errors.first().contains(m_ws.App_Dir + QStringLiteral("/Ser_41830_Update")),
             qPrintable(m_prompts.errors.first()));
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("L_Result"))->text().isEmpty());
}

QTEST_MAIN(tst_TFBootSer)
#include "tst_TFBootSer.moc"
