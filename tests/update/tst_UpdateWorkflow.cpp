/*
 * Clicks Btn_CreateBin in the main window and checks what follows: the bank file written, the
 * dialog opened or the error shown. Before the click a test puts the workspace into the state it
 * needs, by writing ParGen values, removing a directory or clearing the project path. A
 * DialogCloser must already be running at the click, because a modal dialog holds the click until
 * it is closed. The tests share one fixture, which init() sets up and cleanup() tears down.
 */
#include "MainWindowFixture.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "update/UpdateWorkflow.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using ParGenFixture::savedValues;

namespace {

// Closes every modal dialog that opens while it runs and notes which one it was and whether it
// opened at its first step.
class DialogCloser : public QObject {
public:
    DialogCloser() {
        // A modal dialog runs its own event loop inside the click, so the test body can do nothing
        // until it closes. The timer still fires in that loop, finds the dialog and rejects it,
        // which lets the click return.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened.append(dialog->objectName());
                auto* next = dialog->findChild<QPushButton*>(QStringLiteral("Btn_Next"));
                // A dialog without Btn_Next, or with the button hidden, is noted as not being at
                // its first step. This is read before the click below, which may move the dialog
                // on.
                atFirstStep.append(next && next->isVisible());
                if (next && advanceBeforeClosing)
                    next->click();
                dialog->reject();
            }
        });
        m_timer.start(5);
    }
    QStringList opened;
    QList<bool> atFirstStep;
    bool advanceBeforeClosing = false;

private:
    QTimer m_timer;
};

} // namespace

class tst_UpdateWorkflow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deviceTypeChoosesDialogAndImage_data();
    void deviceTypeChoosesDialogAndImage();
    void buildErrorOpensNoDialog();
    void writeErrorIsShownAndStops();
    void twoClicksShowTheDialogTwiceAtItsFirstStep();
    void needsAnOpenConfiguration();

private:
    // A failed QVERIFY here leaves just this helper: the test is marked as failed, but its body
    // goes on after the call.
    void writeParGen(const QStringList& values) {
        QVERIFY(TestFiles::write(m_f.ws.File_ParGen, ParGenFixture::document(values)));
    }

    MainWindowFixture m_f;
};

void tst_UpdateWorkflow::init() {
    QVERIFY(m_f.setUp());
    ParGenFixture::openConfiguration(m_f.ws, *m_f.root);
}

void tst_UpdateWorkflow::cleanup() {
    m_f.tearDown();
}

void tst_UpdateWorkflow::deviceTypeChoosesDialogAndImage_data() {
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QString>("deviceType"); // null: no Device_Type element
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("bankLength");
    QTest::addRow("1") << true << QStringLiteral("1") << 1 << QStringLiteral("TFBootTCP") << 2048;
    QTest::addRow("0") << true << QStringLiteral("0") << 0 << QStringLiteral("TFBootSer") << 23;
    // The dialog goes by the number, so 01 counts as 1 and opens TFBootTCP, yet the bank has 23
    // bytes and not the 2048 of the row with the text 1.
    QTest::addRow("01: numeric choice, short bank")
        << true << QStringLiteral("01") << 1 << QStringLiteral("TFBootTCP") << 23;
    QTest::addRow("not a number") << true << QStringLiteral("one") << 0 << QStringLiteral("TFBootSer") << 23;
    QTest::addRow("missing element") << true << QString() << 0 << QStringLiteral("TFBootSer") << 23;
    // Without the file the choice falls back to 0 and the click still succeeds, with a bank of 4
    // bytes.
    QTest::addRow("missing file") << false << QString() << 0 << QStringLiteral("TFBootSer") << 4;
}

void tst_UpdateWorkflow::deviceTypeChoosesDialogAndImage() {
    QFETCH(bool, hasFile);
    QFETCH(QString, deviceType);
    QFETCH(int, selected);
    QFETCH(QString, dialog);
    QFETCH(int, bankLength);
    if (hasFile)
        writeParGen(savedValues(deviceType));
    QCOMPARE(Select_Type_832(m_f.ws), selected);

    DialogCloser closer;
    QTest::mouseClick(m_f.window->findChild<QPushButton*>(QStringLiteral("Btn_CreateBin")), Qt::LeftButton);
    QCOMPARE(closer.opened, QStringList{dialog});
    QVERIFY(m_f.prompts.errors.isEmpty());
    QCOMPARE(TestFiles::read(m_f.ws.bankFile()).size(), bankLength);
}

void tst_UpdateWorkflow::buildErrorOpensNoDialog() {
    const QByteArray earlier("earlier image");
    // The earlier image makes an untouched bank file visible: had the failed build emptied or
    // replaced it, the last comparison would differ.
    QVERIFY(TestFiles::write(m_f.ws.bankFile(), earlier));
    writeParGen(ParGenFixture::without(savedValues(QStringLiteral("0")), {QStringLiteral("Eth_IP3")}));
    DialogCloser closer;
    QTest::mouseClick(m_f.window->findChild<QPushButton*>(QStringLiteral("Btn_CreateBin")), Qt::LeftButton);
    QCOMPARE(m_f.prompts.errors.size(), 1);
    QVERIFY(closer.opened.isEmpty());
    QCOMPARE(TestFiles::read(m_f.ws.bankFile()), earlier);
}

void tst_UpdateWorkflow::writeErrorIsShownAndStops() {
    writeParGen(savedValues(QStringLiteral("1")));
    // The values are complete, so the build itself passes; the missing bin directory then makes
    // the write fail.
    QVERIFY(QDir(m_f.ws.Project_Dir + QStringLiteral("/bin")).removeRecursively());
    DialogCloser closer;
    QTest::mouseClick(m_f.window->findChild<QPushButton*>(QStringLiteral("Btn_CreateBin")), Qt::LeftButton);
    QCOMPARE(m_f.prompts.errors.size(), 1);
    QVERIFY(!m_f.prompts.errors.first().isEmpty());
    QVERIFY(closer.opened.isEmpty());
}

void tst_UpdateWorkflow::twoClicksShowTheDialogTwiceAtItsFirstStep() {
    writeParGen(savedValues(QStringLiteral("0")));
    m_f.ports.ports = {QStringLiteral("ttyS0")};
    DialogCloser closer;
    // Leaving the first dialog at a later step gives the second opening something to prove: a
    // dialog that kept its step would make atFirstStep {true, false}.
    closer.advanceBeforeClosing = true;
    QTest::mouseClick(m_f.window->findChild<QPushButton*>(QStringLiteral("Btn_CreateBin")), Qt::LeftButton);
    const QByteArray first = TestFiles::read(m_f.ws.bankFile());
    QTest::mouseClick(m_f.window->findChild<QPushButton*>(QStringLiteral("Btn_CreateBin")), Qt::LeftButton);
    QCOMPARE(TestFiles::read(m_f.ws.bankFile()), first);
    QCOMPARE(closer.opened, QStringList({QStringLiteral("TFBootSer"), QStringLiteral("TFBootSer")}));
    QCOMPARE(closer.atFirstStep, QList<bool>({true, true}));
}

void tst_UpdateWorkflow::needsAnOpenConfiguration() {
    m_f.ws.Project_Dir.clear();
    DialogCloser closer;
    QTest::mouseClick(m_f.window->findChild<QPushButton*>(QStringLiteral("Btn_CreateBin")), Qt::LeftButton);
    QCOMPARE(m_f.prompts.errors, QStringList{m_f.ws.text(18)});
    QVERIFY(closer.opened.isEmpty());
}

QTEST_MAIN(tst_UpdateWorkflow)
#include "tst_UpdateWorkflow.moc"
