/*
 * Drives the plan window through the main window's import button, with the prompts of the fixture
 * taking the place of file dialogs and messages. importPlan writes the CSV, presets it as the
 * chosen file, clicks the button and returns the window if it is visible. The tests then read the
 * table, click OK or Cancel, and compare the files in the projects directory and the recorded
 * prompts. init and cleanup build and remove the fixture around each test, so that neither files
 * nor recorded prompts carry over.
 */
#include "windows/TFPlan.h"

#include "Controls.h"
#include "MainWindowFixture.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "lang/TextIndex.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using Controls::control;

// The plan window, reached from the main window: the rows as they were checked, OK only for a plan
// that passes whole, and nothing saved before OK.
class TestTFPlan : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsEveryRowAndApplies();
    void failingPlanCannotBeApplied();
    void cancelChangesNothing();
    void failureMidwayIsReported();
    void refusedPlanShowsNoWindow();
    void noFileChosenDoesNothing();

private:
    // Chooses the plan through the main window's button; returns the window when it is shown.
    TFPlan* importPlan(const QByteArray& csv);
    QString projectFile(const char* relative) const {
        return m_fixture.ws.Projects_Dir + QLatin1Char('/') + QLatin1String(relative);
    }
    // The table's rows, cells joined with "|".
    static QStringList tableRows(const TFPlan* dialog);

    MainWindowFixture m_fixture;
};

// "Old" is saved with Device_Type 0, the value that an empty cell in a plan keeps. The empty bin
// directory is there to take its image.
void TestTFPlan::init() {
    QVERIFY(m_fixture.setUp());
    QVERIFY(QDir().mkpath(projectFile("Old/bin")));
    QVERIFY(TestFiles::write(projectFile("Old/ParGen.xml"), ParGenFixture::document(ParGenFixture::savedValues("0"))));
}

// Qt Test calls this after a failed test as well.
void TestTFPlan::cleanup() {
    m_fixture.tearDown();
}

TFPlan* TestTFPlan::importPlan(const QByteArray& csv) {
    const QString plan = m_fixture.root->filePath(QStringLiteral("plan.csv"));
    // This function returns a pointer, so QVERIFY cannot be used in it.
    if (!TestFiles::write(plan, csv))
        qFatal("cannot write the plan");
    // Has to be set before the click, because the handler asks for the file name while click() is
    // still running.
    m_fixture.prompts.fileNames = {plan};
    control<QPushButton>(m_fixture.window.get(), "Btn_Import_Plan")->click();
    auto* dialog = m_fixture.dialog<TFPlan>("TFPlan");
    // The dialog object is found even if the plan was refused, so visibility decides whether the
    // window counts as shown. Callers take a null pointer as "no window".
    return dialog->isVisible() ? dialog : nullptr;
}

QStringList TestTFPlan::tableRows(const TFPlan* dialog) {
    const auto* table = control<QTableWidget>(dialog, "Grid_Plan");
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        // Each cell must hold an item, even an empty one, since item() returns null for a cell
        // without one.
        for (int c = 0; c < table->columnCount(); ++c)
            cells.append(table->item(r, c)->text());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

void TestTFPlan::showsEveryRowAndApplies() {
    const Workspace& ws = m_fixture.ws;
    TFPlan* dialog = importPlan("Name;Device_Type;Eth_PORT\nNew;1;502\nOld;;503\n");
    QVERIFY(dialog);
    QCOMPARE(m_fixture.prompts.openDialogs.size(), 1);
    // The second member of the recorded pair is the file filter: the translated text followed by
    // the pattern.
    QCOMPARE(m_fixture.prompts.openDialogs.first().second,
             ws.text(TextIndex::PlanFileFilter) + QStringLiteral(" (*.csv)"));
    // The marks %1 to %3 are replaced by texts in the current language. "Old" leaves Device_Type
    // empty and is listed as changed, "New" as a new configuration.
    QCOMPARE(tableRows(dialog),
             (QStringList{QStringLiteral("2|New|%1|%2"), QStringLiteral("3|Old|%3|%2")})
                 .replaceInStrings(QStringLiteral("%1"), ws.text(TextIndex::PlanNewConfiguration))
                 .replaceInStrings(QStringLiteral("%2"), ws.text(TextIndex::PlanRowPasses))
                 .replaceInStrings(QStringLiteral("%3"), ws.text(TextIndex::PlanChangedConfiguration)));
    // Nothing is saved while the rows are shown.
    QVERIFY(!QFileInfo::exists(projectFile("New")));

    auto* ok = control<QPushButton>(dialog, "Btn_OK");
    QVERIFY(ok->isEnabled());
    ok->click();
    QVERIFY(!dialog->isVisible());
    QVERIFY2(m_fixture.prompts.errors.isEmpty(), qPrintable(m_fixture.prompts.errors.join(QLatin1Char('\n'))));
    QCOMPARE(m_fixture.prompts.notes.size(), 1);
    // The note has a heading and then one line per configuration, in the order of the plan, which
    // makes three lines.
    const QStringList note = m_fixture.prompts.notes.first().split(QLatin1Char('\n'));
    QCOMPARE(note.size(), 3);
    QCOMPARE(note.at(0), ws.text(TextIndex::PlanApplied));
    // In words, not in the command line's fixed form.
    QVERIFY2(note.at(1).startsWith(QStringLiteral("New: configuration image of 2048 bytes, checksum ")),
             qPrintable(note.at(1)));
    // "Old" kept Device_Type 0, so its image has 23 bytes and the line names no checksum. The size
    // of bank.bin below has to agree.
    QCOMPARE(note.at(2), QStringLiteral("Old: configuration image of 23 bytes"));
    QVERIFY(TestFiles::read(projectFile("New/ParGen.xml")).contains("<Eth_PORT>502</Eth_PORT>"));
    QVERIFY(TestFiles::read(projectFile("Old/ParGen.xml")).contains("<Eth_PORT>503</Eth_PORT>"));
    QCOMPARE(QFileInfo(projectFile("Old/bin/bank.bin")).size(), 23);
}

void TestTFPlan::failingPlanCannotBeApplied() {
    // Station 1 passes and 126 does not, so one good row stands beside a failing one. For the
    // failing row the third cell stays empty and the fourth shows text 123.
    TFPlan* dialog = importPlan("Name,Profi_ID\nA,1\nB,126\n");
    QVERIFY(dialog);
    const Workspace& ws = m_fixture.ws;
    QCOMPARE(tableRows(dialog), (QStringList{QStringLiteral("2|A|") + ws.text(TextIndex::PlanNewConfiguration) +
                                                 QLatin1Char('|') + ws.text(TextIndex::PlanRowPasses),
                                             QStringLiteral("3|B||") + ws.text(123)}));
    auto* ok = control<QPushButton>(dialog, "Btn_OK");
    QVERIFY(!ok->isEnabled());
    // A click on a disabled button has no effect, so the window stays open and even the passing
    // row "A" is not saved.
    ok->click();
    QVERIFY(dialog->isVisible());
    QVERIFY(!QFileInfo::exists(projectFile("A")));
}

void TestTFPlan::cancelChangesNothing() {
    // Taken before the plan is imported, so the comparison covers showing the rows as well as
    // cancelling.
    const QStringList before = TestFiles::everything(m_fixture.ws.Projects_Dir);
    TFPlan* dialog = importPlan("Name,Eth_IP4\nOld,9\nNew,8\n");
    QVERIFY(dialog);
    control<QPushButton>(dialog, "Btn_Cancel")->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(TestFiles::everything(m_fixture.ws.Projects_Dir), before);
    QVERIFY(!TestFiles::read(projectFile("Old/ParGen.xml")).contains("<Eth_IP4>9"));
    QCOMPARE(m_fixture.prompts.notes, QStringList());
}

void TestTFPlan::failureMidwayIsReported() {
    // A configuration whose bin is a file cannot take its image: the plan changes nothing.
    QVERIFY(QDir(projectFile("Old/bin")).removeRecursively());
    QVERIFY(TestFiles::write(projectFile("Old/bin"), "not a directory"));
    // The failing row stands in the middle: "A" comes before it and "C" after it, and neither may
    // exist afterwards.
    TFPlan* dialog = importPlan("Name,Profi_ID\nA,5\nOld,6\nC,7\n");
    QVERIFY(dialog);
    control<QPushButton>(dialog, "Btn_OK")->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_fixture.prompts.notes, QStringList());
    QCOMPARE(m_fixture.prompts.errors.size(), 1);
    const QString& error = m_fixture.prompts.errors.first();
    // "Old" is row 3 because the header is row 1 and "A" row 2. The message also names the file
    // that could not be written.
    QVERIFY2(error.startsWith(QStringLiteral("row 3: ")) && error.contains(QLatin1String("bank.bin")),
             qPrintable(error));
    // The last line of the message counts the configurations applied before the failure. It is 0
    // although "A" comes earlier in the plan.
    QVERIFY2(error.endsWith(QLatin1Char('\n') + m_fixture.ws.text(TextIndex::PlanAppliedBefore) + QLatin1Char('0')),
             qPrintable(error));
    QVERIFY(!QFileInfo::exists(projectFile("A")));
    QVERIFY(!QFileInfo::exists(projectFile("C")));
}

void TestTFPlan::refusedPlanShowsNoWindow() {
    // An unknown column refuses the plan as a whole, so there are no rows to show and the reason
    // appears as an error prompt.
    QVERIFY(!importPlan("Name,Colour\nA,red\n"));
    QCOMPARE(m_fixture.prompts.errors.size(), 1);
    QVERIFY2(m_fixture.prompts.errors.first().endsWith(m_fixture.ws.text(TextIndex::PlanUnknownColumn) +
                                                       QStringLiteral("Colour")),
             qPrintable(m_fixture.prompts.errors.first()));
}

void TestTFPlan::noFileChosenDoesNothing() {
    // Clicked without going through importPlan, so no file name is preset. The file dialog is
    // still asked for once, and having no answer is not an error.
    control<QPushButton>(m_fixture.window.get(), "Btn_Import_Plan")->click();
    QCOMPARE(m_fixture.prompts.openDialogs.size(), 1);
    QVERIFY(!m_fixture.dialog<TFPlan>("TFPlan")->isVisible());
    QCOMPARE(m_fixture.prompts.errors, QStringList());
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestTFPlan)
#include "tst_TFPlan.moc"
