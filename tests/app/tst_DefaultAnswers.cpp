/*
 * Checks that questions raised from the main window and its dialogs default to No, and that this
 * answer leaves files and typed values as they were. Each test starts the window with the
 * configuration "Plant" open, creates a NextMessageBox, clicks the button that raises the
 * question, and then examines what the box recorded and what is left on disk. The NextMessageBox
 * has to exist before the click, because the question is asked and answered while the click is
 * still running.
 */
#include "Controls.h"
#include "MainWindowFixture.h"
#include "MessageBoxKeys.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "windows/TFOpenConf.h"
#include "windows/TFParGen.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Workspace.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Every question whose Yes deletes, throws away or replaces something, in its real message box: a
// hurried Return answers No, and nothing is lost.

namespace {

// Gives the project name alone; Load_Setting fills in the defaults for the rest.
const QByteArray RememberPlant = "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>";
const QString FileExists = u"File already exists! Do you want to overwrite the file?"_s;

} // namespace

class tst_DefaultAnswers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deleteKeepsTheConfiguration();
    void cancelKeepsTheTypedValues();
    void gsdKeepsTheExistingFile();
    void gsdWithoutDataIsNotWritten();
    void sheetKeepsTheExistingFile();
    void exportKeepsTheExistingFile();

private:
    // The window with "Plant" open, its parameters saved with the given byte counts.
    void startWithPlant(const char* bytesIn = "244", const char* bytesOut = "244") {
        // The settings and the configuration have to be on disk before start(), which reopens the
        // remembered name.
        QVERIFY(TestFiles::write(m_f.root->filePath(u"Fabricator.xml"_s), RememberPlant));
        QVERIFY(QDir().mkpath(m_f.root->filePath(u"PROJECTS/Plant/bin"_s)));
        QStringList values = ParGenFixture::savedValues("1");
        // Nonzero byte counts keep the question about missing data out of the other tests;
        // gsdWithoutDataIsNotWritten passes "0" for both to raise it.
        values = ParGenFixture::with(values, u"Profi_NB_IN="_s + QLatin1String(bytesIn));
        values = ParGenFixture::with(values, u"Profi_NB_OUT="_s + QLatin1String(bytesOut));
        QVERIFY(TestFiles::write(m_f.root->filePath(u"PROJECTS/Plant/ParGen.xml"_s), ParGenFixture::document(values)));
        m_f.start();
        QVERIFY(m_f.ws.isProjectOpen());
        m_f.window->show();
        m_f.prompts.realQuestionBox = true;
    }
    void clickMain(const char* button) { Controls::control<QPushButton>(m_f.window.get(), button)->click(); }
    // The box was shown with No as its default, and Return answered it.
    static void answeredNo(const NextMessageBox& box, const QString& text) {
        // A failed check returns from this helper alone; the calling test goes on with its own
        // checks.
        QVERIFY(box.shown);
        QCOMPARE(box.text, text);
        QCOMPARE(box.defaultButton, QMessageBox::No);
    }

    MainWindowFixture m_f;
};

void tst_DefaultAnswers::init() {
    QVERIFY(m_f.prepare());
}

void tst_DefaultAnswers::cleanup() {
    m_f.tearDown();
}

void tst_DefaultAnswers::deleteKeepsTheConfiguration() {
    startWithPlant();
    clickMain("Btn_Open");
    auto* open = m_f.dialog<TFOpenConf>("TFOpenConf");
    // The dialog has to have the open configuration selected, or Delete would ask about another
    // one.
    QCOMPARE(open->Name_Conf, u"Plant"_s);
    NextMessageBox box;
    Controls::control<QPushButton>(open, "Btn_Delete")->click();
    answeredNo(box, u"Delete the configuration \"Plant\" and all its files?"_s);
    QVERIFY(QFileInfo::exists(m_f.ws.File_ParGen));
    QVERIFY(m_f.ws.isProjectOpen());
}

void tst_DefaultAnswers::cancelKeepsTheTypedValues() {
    startWithPlant();
    auto* parGen = m_f.dialog<TFParGen>("TFParGen");
    // The dialog is modal: the test works in it once it is open, then closes it.
    bool stillOpen = false;
    QString port;
    // Queued before the click that opens the dialog, and run by the dialog's own event loop, since
    // that click does not return until the dialog closes.
    QTimer::singleShot(0, this, [&] {
        Controls::control<QLineEdit>(parGen, "E_PORT")->setText(u"503"_s);
        NextMessageBox box;
        Controls::control<QPushButton>(parGen, "Btn_Cancel")->click();
        answeredNo(box, u"Do you want to exit without saving changes?"_s);
        // The results are copied out and compared after the click: a failed check placed directly
        // in this lambda would leave it before reject(), and the modal dialog would stay open. A
        // failure inside answeredNo ends just that helper, so reject() is still reached.
        stillOpen = parGen->isVisible();
        port = parGen->parameters().Eth_PORT;
        parGen->reject();
    });
    clickMain("Btn_Prm_Gen");
    QVERIFY(stillOpen);
    QCOMPARE(port, u"503"_s);
}

void tst_DefaultAnswers::gsdKeepsTheExistingFile() {
    startWithPlant();
    const QString file = m_f.root->filePath(u"Plant.gsd"_s);
    QVERIFY(TestFiles::write(file, "earlier description"));
    m_f.prompts.fileNames = {file};
    NextMessageBox box;
    clickMain("Btn_PROFIBUS_GSD");
    QVERIFY(box.shown);
    // Only the beginning is compared, so the question may go on after the usual text; answeredNo
    // would demand an exact match.
    QVERIFY2(box.text.startsWith(FileExists), qPrintable(box.text));
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QCOMPARE(TestFiles::read(file), QByteArray("earlier description"));
    // No has to stop the whole step, so the picture beside the description must not appear either.
    QVERIFY(!QFileInfo::exists(m_f.root->filePath(u"DPV0_1N.bmp"_s)));
    QVERIFY(m_f.prompts.notes.isEmpty());
}

void tst_DefaultAnswers::gsdWithoutDataIsNotWritten() {
    startWithPlant("0", "0");
    // A file name is on offer all the same, so that a step which wrongly went on would write the
    // file and fail the last check.
    m_f.prompts.fileNames = {m_f.root->filePath(u"Plant.gsd"_s)};
    NextMessageBox box;
    clickMain("Btn_PROFIBUS_GSD");
    answeredNo(box, u"No input and no output bytes: the GSD file would offer no module, so no PROFIBUS master "
                    "could exchange data with the gateway. Write it all the same?"_s);
    // Not even asked where.
    QVERIFY(m_f.prompts.saveDialogs.isEmpty());
    QVERIFY(!QFileInfo::exists(m_f.root->filePath(u"Plant.gsd"_s)));
}

void tst_DefaultAnswers::sheetKeepsTheExistingFile() {
    startWithPlant();
    const QString file = m_f.root->filePath(u"Plant.pdf"_s);
    QVERIFY(TestFiles::write(file, "earlier sheet"));
    // The chosen name has no suffix: "Plant" has to become "Plant.pdf" before the step looks for
    // an existing file, or no question would come.
    m_f.prompts.fileNames = {m_f.root->filePath(u"Plant"_s)};
    NextMessageBox box;
    clickMain("Btn_Report");
    answeredNo(box, FileExists);
    QCOMPARE(TestFiles::read(file), QByteArray("earlier sheet"));
    QCOMPARE(m_f.prompts.errors, QStringList());
}

void tst_DefaultAnswers::exportKeepsTheExistingFile() {
    startWithPlant();
    const QString file = m_f.root->filePath(u"plant.xml"_s);
    QVERIFY(TestFiles::write(file, "earlier export"));
    clickMain("Btn_Open");
    auto* open = m_f.dialog<TFOpenConf>("TFOpenConf");
    // As with the sheet, the suffix is left out: "plant" has to be completed to "plant.xml" before
    // the check for an existing file.
    m_f.prompts.fileNames = {m_f.root->filePath(u"plant"_s)};
    NextMessageBox box;
    Controls::control<QPushButton>(open, "Btn_Export")->click();
    answeredNo(box, FileExists);
    QCOMPARE(TestFiles::read(file), QByteArray("earlier export"));
}

QTEST_MAIN(tst_DefaultAnswers)
#include "tst_DefaultAnswers.moc"
