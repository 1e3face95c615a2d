/*
 * Clicks the report button of the main window and compares what follows: the prompts shown, the
 * files under a test root and the text of L_Result. init prepares the fixture without starting the
 * window, so that each test can lay down settings and project files before m_f.start();
 * startWithPlant does this for the tests that need an open configuration. File names and answers
 * for the dialogs are queued in m_f.prompts before the click, and what was asked is read from
 * there afterwards. A refusal must come before the save dialog, and L_Result must follow the saved
 * file, the language and the open configuration.
 */
#include "Controls.h"
#include "MainWindowFixture.h"
#include "ParGenFixture.h"
#include "PdfText.h"
#include "TestFiles.h"
#include "lang/TextIndex.h"
#include "windows/TFNew_Project.h"
#include "windows/TFOpenConf.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Workspace.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// The main window's Commissioning Sheet button: its place beside Update Device, its refusals, and the
// sheet saved where the user chooses.

namespace {

// Names Plant as the last project, so that the window opens it while starting and the tests need
// not go through the Open dialog.
const QByteArray RememberPlant = "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>";

} // namespace

class TestMainWindowReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void besideUpdateDevice();
    void refusedWithoutConfiguration();
    void refusedWithoutParameters();
    void savedWhereChosen_data();
    void savedWhereChosen();
    void cancelWritesNothing();
    void existingFileIsReplacedOnlyAfterAsking_data();
    void existingFileIsReplacedOnlyAfterAsking();
    void failedSaveIsReported();
    void resultLineSpeaksOfTheOpenConfiguration_data();
    void resultLineSpeaksOfTheOpenConfiguration();

private:
    // The window with the configuration "Plant" open, with saved parameters when asked.
    void startWithPlant(bool withParameters) {
        // The settings and the project directory must be on disk before m_f.start(), which opens
        // the remembered project; written later, they would leave isProjectOpen() false below.
        QVERIFY(TestFiles::write(m_f.root->filePath(QStringLiteral("Fabricator.xml")), RememberPlant));
        QVERIFY(QDir().mkpath(m_f.root->filePath(QStringLiteral("PROJECTS/Plant/bin"))));
        // Without ParGen.xml the configuration still opens but has no parameters to print, the
        // state refusedWithoutParameters needs.
        if (withParameters) {
            QVERIFY(TestFiles::write(m_f.root->filePath(QStringLiteral("PROJECTS/Plant/ParGen.xml")),
                                     ParGenFixture::document(ParGenFixture::savedValues("1"))));
        }
        m_f.start();
        QVERIFY(m_f.ws.isProjectOpen());
        m_f.window->show();
    }
    // Looked up at each call, so it can be used once the test has started the window.
    QPushButton* button() { return Controls::control<QPushButton>(m_f.window.get(), "Btn_Report"); }

    MainWindowFixture m_f;
};

void TestMainWindowReport::init() {
    // Qt Test runs this before each test function and again before each data row.
    QVERIFY(m_f.prepare());
}

void TestMainWindowReport::cleanup() {
    m_f.tearDown();
}

// In the column of Open Configuration, on the row of Update Device; the steps keep their places.
void TestMainWindowReport::besideUpdateDevice() {
    m_f.start();
    m_f.window->show();
    // The button shares x 268 with Btn_Open and y 244 with Btn_CreateBin. The latter ends at 80 +
    // 180 = 260, which leaves a gap of 8 between the two. It is visible although no configuration
    // is open.
    QCOMPARE(button()->geometry(), QRect(268, 244, 180, 36));
    QVERIFY(button()->isVisible());
    QCOMPARE(button()->text(), QStringLiteral("Commissioning Sheet…"));
    QCOMPARE(button()->toolTip(),
             QStringLiteral("Write the commissioning sheet of the configuration as a PDF document"));
    QCOMPARE(Controls::control<QPushButton>(m_f.window.get(), "Btn_Open")->geometry(), QRect(268, 112, 180, 36));
    QCOMPARE(Controls::control<QPushButton>(m_f.window.get(), "Btn_CreateBin")->geometry(), QRect(80, 244, 180, 36));
    QCOMPARE(m_f.window->size(), QSize(694, 396));
}

void TestMainWindowReport::refusedWithoutConfiguration() {
    // No settings file is written first, so the window starts with no project to reopen.
    m_f.start();
    m_f.window->show();
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(m_f.prompts.errors, QStringList{QStringLiteral("Error! Project not Valid")});
    QVERIFY(m_f.prompts.saveDialogs.isEmpty());
}

void TestMainWindowReport::refusedWithoutParameters() {
    startWithPlant(false);
    // A file name is queued although no dialog should ask for it: if the refusal failed, the sheet
    // would land here and the last check would find it.
    m_f.prompts.fileNames = {m_f.root->filePath(QStringLiteral("sheet.pdf"))};
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(m_f.prompts.errors,
             QStringList{QStringLiteral(
                 "Error! Please set the Set Communication Parameter before creating the commissioning sheet")});
    QVERIFY(m_f.prompts.saveDialogs.isEmpty());
    QVERIFY(!QFileInfo::exists(m_f.root->filePath(QStringLiteral("sheet.pdf"))));
}

void TestMainWindowReport::savedWhereChosen_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addRow("named .pdf") << "Plant.pdf"
                                << "Plant.pdf";
    // The chosen name has no ending, so the file must appear under the longer name and not under
    // the one typed.
    QTest::addRow(".pdf added") << "Plant sheet"
                                << "Plant sheet.pdf";
}

void TestMainWindowReport::savedWhereChosen() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    startWithPlant(true);
    // A fixed time makes the printed date comparable. The one-digit month, day and minute show the
    // padding, and 17 the 24-hour form: 2027-01-02 17:05.
    m_f.clock.dateTime = QDateTime(QDate(2027, 1, 2), QTime(17, 5));
    m_f.prompts.fileNames = {m_f.root->filePath(chosen)};
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(m_f.prompts.errors, QStringList());
    // Asked once, starting in the project directory. The chosen file lies in the test root
    // instead, so the sheet must go by the user's choice and not by the directory offered.
    QCOMPARE(m_f.prompts.saveDialogs,
             (QList<QPair<QString, QString>>{{m_f.ws.Project_Dir, QStringLiteral("PDF document (*.pdf)")}}));
    const QString path = m_f.root->filePath(written);
    QVERIFY(TestFiles::read(path).startsWith("%PDF-"));
    // The line under the steps names the file written.
    QCOMPARE(m_f.label("L_Result"), QStringLiteral("Commissioning sheet written:\n") + QDir::toNativeSeparators(path));
    // Nothing existed under the final name, so there was nothing to ask about.
    QVERIFY(m_f.prompts.questions.isEmpty());
    // The checks above have already run by now; without the tool just the reading of the text is
    // left out, and the row is reported as skipped.
    if (!PdfText::available())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // A failed extraction becomes an empty text, which fails the next check instead of being read
    // as a missing value.
    const QString text = PdfText::simplified(PdfText::of(path).value_or(QString()));
    QVERIFY2(text.contains(QLatin1String("Configuration Plant")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Date and time 2027-01-02 17:05")), qPrintable(text));
}

void TestMainWindowReport::cancelWritesNothing() {
    startWithPlant(true);
    // Taken after the window has started, so that files made by the start itself do not count as
    // changes.
    const QStringList before = TestFiles::everything(m_f.root->path());
    // No file name is queued, which stands for Cancel in the save dialog: it is asked once and no
    // error follows.
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(m_f.prompts.saveDialogs.size(), 1);
    QCOMPARE(m_f.prompts.errors, QStringList());
    QCOMPARE(TestFiles::everything(m_f.root->path()), before);
}

void TestMainWindowReport::existingFileIsReplacedOnlyAfterAsking_data() {
    QTest::addColumn<bool>("answer");
    QTest::addRow("yes") << true;
    QTest::addRow("no") << false;
}

void TestMainWindowReport::existingFileIsReplacedOnlyAfterAsking() {
    QFETCH(bool, answer);
    startWithPlant(true);
    const QString path = m_f.root->filePath(QStringLiteral("Plant.pdf"));
    QVERIFY(TestFiles::write(path, "earlier sheet"));
    // Chosen without the ending while Plant.pdf exists: the question must be asked for the name
    // after .pdf is added, or the earlier sheet would be overwritten unasked.
    m_f.prompts.fileNames = {m_f.root->filePath(QStringLiteral("Plant"))};
    m_f.prompts.answers = {answer};
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(m_f.prompts.questions,
             QStringList{QStringLiteral("File already exists! Do you want to overwrite the file?")});
    // No is the default, so a hasty Enter keeps the earlier file.
    QCOMPARE(m_f.prompts.questionDefaults, QList<Prompts::Default>{Prompts::Default::No});
    // After No the file still begins with "earlier sheet", so the PDF mark is found exactly when
    // the answer was yes. L_Result likewise stays empty after No, as nothing was written.
    QCOMPARE(TestFiles::read(path).startsWith("%PDF-"), answer);
    QCOMPARE(m_f.label("L_Result").isEmpty(), !answer);
}

void TestMainWindowReport::failedSaveIsReported() {
    startWithPlant(true);
    // The directory "missing" is never created, so the file cannot be opened for writing.
    const QString path = m_f.root->filePath(QStringLiteral("missing/sheet.pdf"));
    m_f.prompts.fileNames = {path};
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(m_f.prompts.errors.size(), 1);
    // Either form of the path will do, as the separators differ between the two on Windows.
    QVERIFY2(m_f.prompts.errors.first().contains(QDir::toNativeSeparators(path)) ||
                 m_f.prompts.errors.first().contains(path),
             qPrintable(m_f.prompts.errors.first()));
    QVERIFY(!QFileInfo::exists(path));
}

// The line under the steps says what was written in the language of the moment, and goes when another
// configuration is open.
void TestMainWindowReport::resultLineSpeaksOfTheOpenConfiguration_data() {
    // The step picks a branch in the test. "reopen" has no branch of its own: it presses OK on the
    // configuration already selected.
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("kept");
    QTest::addRow("the same configuration opened again") << "reopen" << true;
    QTest::addRow("Cancel in the Open dialog") << "cancel" << true;
    QTest::addRow("another configuration opened") << "other" << false;
    QTest::addRow("a new configuration") << "new" << false;
    QTest::addRow("the configuration deleted") << "delete" << false;
}

void TestMainWindowReport::resultLineSpeaksOfTheOpenConfiguration() {
    QFETCH(QString, step);
    QFETCH(bool, kept);
    // The second configuration must exist before the Open dialog is shown, so that "other" finds
    // it in the list.
    QVERIFY(QDir().mkpath(m_f.root->filePath(QStringLiteral("PROJECTS/Other/bin"))));
    startWithPlant(true);
    const QString path = m_f.root->filePath(QStringLiteral("Plant.pdf"));
    m_f.prompts.fileNames = {path};
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(m_f.label("L_Result"), QStringLiteral("Commissioning sheet written:\n") + QDir::toNativeSeparators(path));

    // Another language: the same line in its words.
    m_f.ws.Added_Texts[TextIndex::SheetWritten - Workspace::First_Added_Text] =
        QStringLiteral("Inbetriebnahmeprotokoll geschrieben:");
    // Nothing is saved again here. The words change while the path stays, so the line has to be
    // put together anew from both.
    m_f.window->Change_Language();
    const QString german = QStringLiteral("Inbetriebnahmeprotokoll geschrieben:\n") + QDir::toNativeSeparators(path);
    QCOMPARE(m_f.label("L_Result"), german);

    if (step == QLatin1String("new")) {
        QTest::mouseClick(Controls::control<QPushButton>(m_f.window.get(), "Btn_New"), Qt::LeftButton);
        // A new configuration comes from a different dialog than the other steps, but must clear
        // the line just as opening another one does.
        auto* dialog = m_f.dialog<TFNew_Project>("TFNew_Project");
        Controls::control<QLineEdit>(dialog, "E_New_Proj")->setText(QStringLiteral("Third"));
        QTest::mouseClick(Controls::control<QPushButton>(dialog, "Btn_OK"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(m_f.ws.Project_Name, QStringLiteral("Third"));
    } else {
        QTest::mouseClick(Controls::control<QPushButton>(m_f.window.get(), "Btn_Open"), Qt::LeftButton);
        auto* dialog = m_f.dialog<TFOpenConf>("TFOpenConf");
        QVERIFY(dialog->isVisible());
        auto* list = Controls::control<QListWidget>(dialog, "ListBox1");
        // The open configuration is preselected; "reopen" relies on this when it presses OK at
        // once.
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Plant"));
        if (step == QLatin1String("other"))
            list->setCurrentRow(int(dialog->SL.indexOf(QStringLiteral("Other"))));
        if (step == QLatin1String("delete")) {
            // Answers the question asked before deleting.
            m_f.prompts.answers = {true};
            QTest::mouseClick(Controls::control<QPushButton>(dialog, "Btn_Delete"), Qt::LeftButton);
            QVERIFY(!m_f.ws.isProjectOpen());
        }
        // Deleting leaves the dialog open, so it is closed with Cancel as in the "cancel" step.
        // The outcomes differ all the same: the line goes after a deletion and stays after a plain
        // Cancel.
        const char* close =
            step == QLatin1String("cancel") || step == QLatin1String("delete") ? "Btn_Cancel" : "Btn_OK";
        QTest::mouseClick(Controls::control<QPushButton>(dialog, close), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }
    QVERIFY(m_f.prompts.errors.isEmpty());
    // A kept line is still the German one, as the language was not changed back.
    QCOMPARE(m_f.label("L_Result"), kept ? german : QString());
    // The tooltip comes and goes with the text, so no path of a former configuration is left in
    // it.
    QCOMPARE(Controls::control<QWidget>(m_f.window.get(), "L_Result")->toolTip().isEmpty(), !kept);
}

QTEST_MAIN(TestMainWindowReport)
#include "tst_MainWindowReport.moc"
