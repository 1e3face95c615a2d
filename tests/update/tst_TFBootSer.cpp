/*
 * Drives the serial update dialog through its first step: listing the ports, refreshing the list,
 * and moving on with Next. The fixture supplies the dialog, a port list the tests can change, and
 * prompts that record errors. Tests set up ports and configuration before show(), because the
 * dialog fills its controls when it is shown. The chosen port is then followed into the
 * configuration's device memory file and back.
 */
#include "TestFiles.h"
#include "UpdateDialogFixture.h"
#include "update/DeviceMemory.h"
#include "windows/TFBootSer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Serial ports by the names the system gives them, in their natural order, and one that comes before
// them all.
#ifdef Q_OS_WIN
const QString First = QStringLiteral("COM2");
// Plain text order would put the 10 before the 2, so these two names tell natural order from it.
const QString Second = QStringLiteral("COM10");
const QString Third = QStringLiteral("COM12");
const QString Before = QStringLiteral("COM1");
#else
const QString First = QStringLiteral("ttyS2");
const QString Second = QStringLiteral("ttyS10");
const QString Third = QStringLiteral("ttyUSB0");
const QString Before = QStringLiteral("ttyACM0");
#endif

} // namespace

class tst_TFBootSer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStepListsThePortsInNaturalOrder();
    void nextWithoutAPortStaysInTheFirstStep();
    void refreshingAddsAPortAndSelectsTheFirst();
    void nextRemembersThePortInTheConfiguration();
    void portThatCannotBeRememberedStillGoesOn();

private:
    template <class T>
    T* child(const char* name) const {
        return m_f.child<T>(name);
    }

    UpdateDialogFixture<TFBootSer> m_f;
};

void tst_TFBootSer::init() {
    QVERIFY(m_f.setUp(QStringLiteral("Plant 1")));
    // Handed over in reverse, so that the expected order can only come from the dialog's own
    // sorting.
    m_f.ports.ports = QStringList{Third, Second, First};
}

void tst_TFBootSer::cleanup() {
    m_f.tearDown();
}

void tst_TFBootSer::firstStepListsThePortsInNaturalOrder() {
    m_f.dialog->show();
    auto* com = child<QComboBox>("CB_Com");
    QCOMPARE(com->count(), 3);
    QCOMPARE(com->itemText(0), First);
    QCOMPARE(com->itemText(1), Second);
    QCOMPARE(com->itemText(2), Third);
    // No port has been remembered, so the first one is preselected.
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
    // The button panel closes the dialog at the bottom: 193 + 40 = 233, the height checked next.
    QCOMPARE(child<QWidget>("P_Button")->geometry(), QRect(0, 193, 350, 40));
    QCOMPARE(m_f.dialog->size(), QSize(350, 233));
    // A child counts as visible only while its window is shown, so these checks depend on the
    // show() above.
    for (const char* shown : {"L_Steps1", "L_Steps5", "CB_Com", "Btn_COM_List", "Btn_Cancel", "Btn_Next"})
        QVERIFY2(child<QWidget>(shown)->isVisible(), shown);
    for (const char* hidden : {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"})
        QVERIFY2(!child<QWidget>(hidden)->isVisible(), hidden);
}

void tst_TFBootSer::nextWithoutAPortStaysInTheFirstStep() {
    m_f.ports.ports.clear();
    m_f.dialog->show();
    // An empty combo box has index -1, the state Next has to refuse.
    QCOMPARE(child<QComboBox>("CB_Com")->currentIndex(), -1);
    m_f.click("Btn_Next");
    QCOMPARE(m_f.prompts.errors, QStringList{QStringLiteral("Error! Select the COM port to use for the Update")});
    QVERIFY(child<QWidget>("CB_Com")->isVisible());
    QVERIFY(!child<QWidget>("Btn_Update")->isVisible());
}

void tst_TFBootSer::refreshingAddsAPortAndSelectsTheFirst() {
    m_f.dialog->show();
    auto* com = child<QComboBox>("CB_Com");
    // Selects Third, so that the return to index 0 after the refresh is a real change of
    // selection.
    com->setCurrentIndex(2);
    m_f.ports.ports.append(Before);
    m_f.click("Btn_COM_List");
    QCOMPARE(com->count(), 4);
    QCOMPARE(com->itemText(0), Before);
    QCOMPARE(com->currentIndex(), 0);
}

void tst_TFBootSer::nextRemembersThePortInTheConfiguration() {
    // The file already holds an address, which has to survive when the port is added.
    QVERIFY(m_f.openConfiguration(QStringLiteral("Line A"), "<device><ipaddress>10.0.0.1</ipaddress></device>"));
    m_f.dialog->show();
    child<QComboBox>("CB_Com")->setCurrentIndex(2);
    m_f.click("Btn_Next");
    QVERIFY(m_f.prompts.errors.isEmpty());
    QCOMPARE(TestFiles::read(DeviceMemoryFile::path(m_f.ws.Project_Dir)),
             "<device><ipaddress>10.0.0.1</ipaddress><serialport>" + Third.toLatin1() + "</serialport></device>");

    // Showing the dialog again reads the memory back: Third is selected, where index 0 would
    // otherwise be the default.
    m_f.dialog->hide();
    m_f.dialog->show();
    QCOMPARE(child<QComboBox>("CB_Com")->currentText(), Third);
}

// Remembering only saves typing: a configuration that cannot keep the file still goes to the options.
void tst_TFBootSer::portThatCannotBeRememberedStillGoesOn() {
    QVERIFY(m_f.openConfiguration(QStringLiteral("Line A")));
    // A directory where the file belongs makes writing it fail.
    QVERIFY(QDir().mkdir(DeviceMemoryFile::path(m_f.ws.Project_Dir)));
    m_f.dialog->show();
    m_f.click("Btn_Next");
    QVERIFY(m_f.prompts.errors.isEmpty());
    QVERIFY(child<QWidget>("Btn_Update")->isVisible());
}

// The tests create widgets, so they need a full QApplication.
QTEST_MAIN(tst_TFBootSer)
#include "tst_TFBootSer.moc"
