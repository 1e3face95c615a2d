/*
 * Tests the dialog that lists the configurations under the workspace's Projects_Dir and opens,
 * copies, exports, imports or deletes the chosen one. A test usually makes directories on disk,
 * shows the dialog through the main window's button, puts replies into the fake prompts, clicks,
 * and then compares the dialog, the workspace, the disk and the prompts recorded. The replies must
 * be in place before the click, because the click runs the whole action and the checks follow at
 * once. The fixture holds the window, workspace, prompts, clock and temporary root that the tests
 * share, and it is set up anew for each run.
 */
#include "Controls.h"
#include "MainWindowFixture.h"
#include "TextMarks.h"
#include "lang/TextIndex.h"
#include "windows/TFOpenConf.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Configurations.h"
#include "workspace/Workspace.h"

#include "FakePrompts.h"
#include "FakeUrlOpener.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// Qt Test runs init() before and cleanup() after each test function, and again for each row of a
// function that has a _data slot, so no row sees the directories or queued replies of another.
class TestTFOpenConf : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutAndTexts();
    void followsLanguageChange();
    void listAndButtonsFollowTheEdges();
    void listsDirectoriesOnly();
    void listsInNaturalOrder();
    void preselects_data();
    void preselects();
    void okOpensTheChosenConfiguration();
    void okWithEmptyListLeavesNoneOpen();
    void cancelKeepsPreviousConfiguration();
    void listIsRebuiltOnEveryShow();

    void configurationButtonsBesideTheList();
    void configurationButtonsFollowLanguageChange();
    void copySelectsTheCopy();
    void copyAsksAgainForARefusedName();
    void copyCancelledDoesNothing();
    void exportThenImportUnderAnotherName();
    void exportAddsTheXmlEnding_data();
    void exportAddsTheXmlEnding();
    void exportReplacesAFileOnlyAfterAsking_data();
    void exportReplacesAFileOnlyAfterAsking();
    void importUnderAnExistingNameAsksForAnother();
    void importOfADamagedFileReportsIt();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void deletingTheOpenConfigurationClosesIt();
    void longNamesAreShortenedInTheMiddle();
    void exportLineLastsUntilTheListChanges_data();
    void exportLineLastsUntilTheListChanges();

private:
    // Looks a control up by its object name inside the dialog. Buttons of the main window are not
    // reached this way; they are searched for on m_f.window.
    template <class T>
    T* control(const char* name) {
        return Controls::control<T>(m_dialog, name);
    }
    // A configuration is a directory in Projects_Dir holding a "bin" directory. mkpath creates the
    // missing parents as well, so one call makes both levels, and a name with a slash such as
    // "Alpha/nested" makes a deeper tree. A failed QVERIFY returns from this helper, not from the
    // test that called it.
    void makeConfigurations(const QStringList& names) {
        for (const QString& name : names)
            QVERIFY(QDir().mkpath(m_f.ws.Projects_Dir + QLatin1Char('/') + name + QStringLiteral("/bin")));
    }
    // Shows the dialog the way a user does, so that the list is filled and an entry preselected.
    // The click returns with the dialog still visible, which lets the test go on to operate it.
    void clickOpen() {
        m_f.window->findChild<QPushButton*>(QStringLiteral("Btn_Open"))->click();
        QVERIFY(m_dialog->isVisible());
    }
    // Returns the texts in row order, so an index found in the result is also the row to pass to
    // setCurrentRow(). Tests that care about membership alone sort the result first.
    QStringList listed() {
        QStringList items;
        auto* list = control<QListWidget>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items;
    }

    MainWindowFixture m_f;
    // Fetched again from the fixture by init() for each test; nothing in this class deletes it.
    TFOpenConf* m_dialog = nullptr;
};

void TestTFOpenConf::init() {
    // When this fails, init() returns before the dialog is looked up, and Qt Test skips the test
    // function.
    QVERIFY(m_f.setUp());
    m_dialog = m_f.dialog<TFOpenConf>("TFOpenConf");
}

void TestTFOpenConf::cleanup() {
    m_f.tearDown();
}

void TestTFOpenConf::layoutAndTexts() {
    // The sizes 377 and 351 recur as the base of the geometry checks in the other tests; a change
    // of the design size has to be carried through to them.
    QCOMPARE(m_dialog->size(), QSize(377, 351));
    QVERIFY(m_dialog->minimumSize() != m_dialog->maximumSize()); // resizable
    QCOMPARE(m_dialog->windowTitle(), u"Open Configuration"_s);
    QCOMPARE(control<QLabel>("L_SW_Code")->text(), u"RI41830"_s);
    QCOMPARE(control<QLabel>("L_SW_Desc")->text(), u"Open an Existing Configuration"_s);
    QCOMPARE(control<QLabel>("Label1")->text(), u"List of Avaliable Configurations"_s);
    QCOMPARE(control<QLabel>("Label1")->pos(), QPoint(16, 70));
    QCOMPARE(control<QListWidget>("ListBox1")->pos(), QPoint(16, 94));
    QCOMPARE(control<QListWidget>("ListBox1")->toolTip(), u"Select from this list the configuration to open"_s);
    auto* ok = control<QPushButton>("Btn_OK");
    auto* cancel = control<QPushButton>("Btn_Cancel");
    QCOMPARE(ok->size(), QSize(110, 28));
    QCOMPARE(cancel->size(), QSize(110, 28));
    // The parent of the buttons is the bottom panel, 40 high and as wide as the dialog: y = 351 -
    // 40 = 311. Button coordinates are therefore relative to this panel.
    QCOMPARE(ok->parentWidget()->geometry(), QRect(0, 351 - 40, 377, 40));
    QCOMPARE(ok->text(), u"OK"_s);
    QCOMPARE(cancel->text(), u"Cancel"_s);
    QCOMPARE(ok->toolTip(), u"Confirm the configuration to open"_s);
    QCOMPARE(cancel->toolTip(), u"Exit without open a configuration"_s);
    // The buttons side by side, Cancel on the right, inside the dialog.
    QVERIFY(ok->geometry().right() < cancel->x());
    // The panel starts at x = 0, so a button's x in the panel equals its x in the dialog and can
    // be held against the dialog's width of 377.
    QVERIFY(cancel->geometry().right() < 377);
    // The list lies in the dialog itself, so its bottom edge is compared with the panel's top at
    // 311.
    QVERIFY(control<QListWidget>("ListBox1")->geometry().bottom() < 351 - 40);
}

void TestTFOpenConf::followsLanguageChange() {
    // Each marked text n becomes "T" followed by n, so a control that shows the wrong text number
    // is told apart at once. The dialog has not been shown here: the language change must reach it
    // while hidden.
    TextMarks::markSome(m_f.ws, {33, 34, 35, 36, 37, 180, 181, 182});
    m_f.window->Change_Language();
    QCOMPARE(m_dialog->windowTitle(), u"T33"_s);
    QCOMPARE(control<QLabel>("L_SW_Desc")->text(), u"T34"_s);
    QCOMPARE(control<QLabel>("Label1")->text(), u"T35"_s);
    QCOMPARE(control<QPushButton>("Btn_OK")->text(), u"T36"_s);
    QCOMPARE(control<QPushButton>("Btn_Cancel")->text(), u"T37"_s);
    QCOMPARE(control<QListWidget>("ListBox1")->toolTip(), u"T180"_s);
    QCOMPARE(control<QPushButton>("Btn_OK")->toolTip(), u"T181"_s);
    QCOMPARE(control<QPushButton>("Btn_Cancel")->toolTip(), u"T182"_s);
}

void TestTFOpenConf::listAndButtonsFollowTheEdges() {
    auto* list = control<QListWidget>("ListBox1");
    auto* ok = control<QPushButton>("Btn_OK");
    auto* cancel = control<QPushButton>("Btn_Cancel");
    // The geometry is taken at the design size, before the dialog is shown and resized.
    const QRect listBefore = list->geometry();
    // Mapped to the dialog because pos() is relative to the panel. When the panel moves down, a
    // button's y inside it stays the same and the vertical move would go unnoticed.
    const QPoint okBefore = ok->mapTo(m_dialog, QPoint());
    const QPoint cancelBefore = cancel->mapTo(m_dialog, QPoint());

    clickOpen();
    // The two growths differ, 123 across and 99 down, so that exchanged axes cannot pass.
    m_dialog->resize(377 + 123, 351 + 99);
    QCOMPARE(m_dialog->size(), QSize(500, 450));
    // The list keeps its top left corner while its right and bottom edges move; the buttons below
    // keep their size and move as a whole.
    QCOMPARE(list->geometry(), listBefore.adjusted(0, 0, 123, 99));
    QCOMPARE(ok->mapTo(m_dialog, QPoint()), okBefore + QPoint(123, 99));
    QCOMPARE(cancel->mapTo(m_dialog, QPoint()), cancelBefore + QPoint(123, 99));
}

void TestTFOpenConf::listsDirectoriesOnly() {
    // Of these, ".hidden" and the directory nested inside "Alpha" must stay out of the list, as
    // must the plain file written next.
    makeConfigurations({u"Alpha"_s, u"beta"_s, u".hidden"_s, u"Alpha/nested"_s});
    QVERIFY(TestFiles::write(m_f.ws.Projects_Dir + u"/notes.txt"_s, "x"));
    clickOpen();
    QStringList items = listed();
    // Sorted because this test is about which names are listed; the order has a test of its own.
    items.sort();
    QCOMPARE(items, QStringList({u"Alpha"_s, u"beta"_s}));
    // Compared unsorted: SL has to match the rows one for one, in the same order.
    QCOMPARE(m_dialog->SL, listed());
}

void TestTFOpenConf::listsInNaturalOrder() {
    makeConfigurations({u"Line 10"_s, u"line 3"_s, u"Line 2"_s, u"beta"_s, u"Alpha"_s, u"Äpfel"_s});
    clickOpen();
    QCOMPARE(listed(), QStringList({u"Alpha"_s, u"Äpfel"_s, u"beta"_s, u"Line 2"_s, u"line 3"_s, u"Line 10"_s}));
}

void TestTFOpenConf::preselects_data() {
    QTest::addColumn<QString>("openDir");  // the open configuration's directory name; empty for none
    QTest::addColumn<QString>("selected"); // empty: the first listed entry

    QTest::addRow("the open one") << "Beta"
                                  << "Beta";
    // The directory on disk is "Beta" while the workspace says "bETA"; the entry must still be
    // found, and Name_Conf takes the listed spelling.
    QTest::addRow("the open one in other letter case") << "bETA"
                                                       << "Beta";
    QTest::addRow("none open: the first") << ""
                                          << "";
    // The workspace names a directory that was never made, so no entry matches and the choice
    // falls back to the first row.
    QTest::addRow("open one gone: the first") << "Gone"
                                              << "";
}

void TestTFOpenConf::preselects() {
    QFETCH(QString, openDir);
    QFETCH(QString, selected);
    makeConfigurations({u"Alpha"_s, u"Beta"_s, u"Gamma"_s});
    // As the reopen rule leaves it: the directory as the settings spelt the name.
    m_f.ws.Project_Name = openDir;
    // Set directly instead of through Configurations::open(), so a row can hold a spelling or a
    // directory that does not exist on disk. With openDir "bETA" the path ends in "/bETA"; with an
    // empty one the workspace has no open configuration.
    m_f.ws.Project_Dir = openDir.isEmpty() ? QString() : m_f.ws.Projects_Dir + QLatin1Char('/') + openDir;

    clickOpen();
    auto* list = control<QListWidget>("ListBox1");
    // The first entry is read from the list itself, so these rows do not depend on how the names
    // are sorted.
    const QString expected = selected.isEmpty() ? listed().first() : selected;
    QCOMPARE(list->currentItem()->text(), expected);
    QVERIFY(list->currentItem()->isSelected());
    // Name_Conf must already be set by showing the dialog, since OK can be pressed without
    // touching the list.
    QCOMPARE(m_dialog->Name_Conf, expected);
}

void TestTFOpenConf::okOpensTheChosenConfiguration() {
    makeConfigurations({u"Alpha"_s, u"Beta"_s, u"Gamma"_s});
    clickOpen();
    auto* list = control<QListWidget>("ListBox1");
    const int gamma = int(listed().indexOf(u"Gamma"_s));
    // visualItemRect() gives viewport coordinates, so the click is sent to the viewport and not to
    // the list widget around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(gamma)).center());
    QCOMPARE(m_dialog->Name_Conf, u"Gamma"_s);
    // Moving through the list follows the selection too.
    list->setCurrentRow(gamma == 0 ? 1 : 0);
    QCOMPARE(m_dialog->Name_Conf, list->currentItem()->text());
    // Back to Gamma, so that OK below confirms the name the checks expect.
    list->setCurrentRow(gamma);

    control<QPushButton>("Btn_OK")->click();
    QVERIFY(!m_dialog->isVisible());
    const QString dir = m_f.ws.Projects_Dir + u"/Gamma"_s;
    QCOMPARE(m_f.ws.Project_Name, u"Gamma"_s);
    QCOMPARE(m_f.ws.Project_Dir, dir);
    // The path is set although the directory holds no ParGen.xml, only "bin"; opening such a
    // configuration reports no error either, as the last check shows.
    QCOMPARE(m_f.ws.File_ParGen, dir + u"/ParGen.xml"_s);
    QCOMPARE(m_f.label("L_Name_Conf"), u"Opened Configuration of the Converter : "_s);
    QCOMPARE(m_f.label("L_Name_Conf_L2"), u"Gamma"_s);
    QCOMPARE(m_f.prompts.errors, QStringList());
}

void TestTFOpenConf::okWithEmptyListLeavesNoneOpen() {
    // A configuration is open, then its directory disappears.
    makeConfigurations({u"Old"_s});
    // Opened while the directory still exists; the removal below then leaves the workspace
    // pointing at a path that is gone.
    Configurations::open(m_f.ws, u"Old"_s);
    m_f.window->showOpenConfiguration();
    QVERIFY(QDir(m_f.ws.Project_Dir).removeRecursively());

    clickOpen();
    QCOMPARE(control<QListWidget>("ListBox1")->count(), 0);
    QCOMPARE(m_dialog->Name_Conf, QString());
    // With an empty list Name_Conf is empty, and OK must clear the earlier name and path instead
    // of keeping them.
    control<QPushButton>("Btn_OK")->click();

    QCOMPARE(m_f.ws.Project_Name, QString());
    QCOMPARE(m_f.ws.Project_Dir, QString());
    QVERIFY(!m_f.ws.isProjectOpen());
    QCOMPARE(m_f.label("L_Name_Conf"), u"None Configuration Opened "_s);
    QCOMPARE(m_f.label("L_Name_Conf_L2"), u"Use Step1 to open or create new configuration"_s);
    // And the steps that need a configuration refuse again.
    m_f.window->findChild<QPushButton*>(u"Btn_Prm_Gen"_s)->click();
    QCOMPARE(m_f.prompts.errors, QStringList{u"Error! Project not Valid"_s});
}

void TestTFOpenConf::cancelKeepsPreviousConfiguration() {
    makeConfigurations({u"Alpha"_s, u"Beta"_s});
    Configurations::open(m_f.ws, u"Alpha"_s);
    m_f.window->showOpenConfiguration();

    clickOpen();
    // Choosing another entry changes Name_Conf alone. The workspace keeps Alpha until OK is
    // pressed, so Cancel has nothing to undo.
    control<QListWidget>("ListBox1")->setCurrentRow(int(listed().indexOf(u"Beta"_s)));
    QCOMPARE(m_dialog->Name_Conf, u"Beta"_s);
    control<QPushButton>("Btn_Cancel")->click();
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_f.ws.Project_Name, u"Alpha"_s);
    QCOMPARE(m_f.ws.Project_Dir, m_f.ws.Projects_Dir + u"/Alpha"_s);
    QCOMPARE(m_f.label("L_Name_Conf_L2"), u"Alpha"_s);

    // Escape, like the close box, is Cancel as well.
    clickOpen();
    control<QListWidget>("ListBox1")->setCurrentRow(int(listed().indexOf(u"Beta"_s)));
    QTest::keyClick(m_dialog, Qt::Key_Escape);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_f.ws.Project_Name, u"Alpha"_s);
}

void TestTFOpenConf::listIsRebuiltOnEveryShow() {
    makeConfigurations({u"Alpha"_s, u"Beta"_s});
    clickOpen();
    control<QPushButton>("Btn_Cancel")->click();

    // The same dialog object is shown twice with the disk changed in between: Alpha goes and Delta
    // comes. A list filled once and kept would still show Alpha.
    QVERIFY(QDir(m_f.ws.Projects_Dir + u"/Alpha"_s).removeRecursively());
    makeConfigurations({u"Delta"_s});
    clickOpen();
    QStringList items = listed();
    items.sort();
    QCOMPARE(items, QStringList({u"Beta"_s, u"Delta"_s}));
}

void TestTFOpenConf::configurationButtonsBesideTheList() {
    auto* list = control<QListWidget>("ListBox1");
    const QStringList names{u"Btn_Copy"_s, u"Btn_Export"_s, u"Btn_Import"_s, u"Btn_Delete"_s};
    const QStringList captions{u"Copy…"_s, u"Export…"_s, u"Import…"_s, u"Delete"_s};
    // Positions at the design size, in the order of the names, for comparison after the resize.
    QList<QPoint> before;
    for (int i = 0; i < names.size(); ++i) {
        // The temporary from toLatin1() lives until the end of the full statement, so the pointer
        // stays valid during the call. It must not be stored for later use.
        auto* button = control<QPushButton>(names.at(i).toLatin1().constData());
        QCOMPARE(button->text(), captions.at(i));
        QVERIFY(!button->toolTip().isEmpty());
        // A column right of the list, above the bottom panel, inside the dialog.
        QVERIFY(button->x() > list->geometry().right());
        QVERIFY(button->geometry().right() < 377);
        QVERIFY(button->geometry().bottom() < 351 - 40);
        // Each button starts below the one before it, which fixes the order Copy, Export, Import,
        // Delete from top to bottom.
        if (i > 0)
            QVERIFY(button->y() > control<QPushButton>(names.at(i - 1).toLatin1().constData())->geometry().bottom());
        before.append(button->pos());
    }
    // The column follows the right edge.
    clickOpen();
    // The dialog grows by 50 across and 20 down, but the buttons move by (50, 0): the column is
    // tied to the right edge and to the top, not to the bottom.
    m_dialog->resize(377 + 50, 351 + 20);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(control<QPushButton>(names.at(i).toLatin1().constData())->pos(), before.at(i) + QPoint(50, 0));
    // At the smallest size the column still stays above the bottom panel.
    m_dialog->resize(m_dialog->minimumSize());
    // Checking Delete is enough, as it is the lowest of the column.
    QVERIFY(control<QPushButton>("Btn_Delete")->geometry().bottom() < m_dialog->height() - 40);
}

void TestTFOpenConf::configurationButtonsFollowLanguageChange() {
    using namespace TextIndex;
    // These texts are addressed by the constants of TextIndex, so the expected "T" strings are
    // built from the same constants below.
    TextMarks::markSome(
        m_f.ws, {CopyCaption, ExportCaption, ImportCaption, DeleteCaption, CopyTip, ExportTip, ImportTip, DeleteTip});
    m_f.window->Change_Language();
    const QList<std::tuple<const char*, int, int>> buttons{{"Btn_Copy", CopyCaption, CopyTip},
                                                           {"Btn_Export", ExportCaption, ExportTip},
                                                           {"Btn_Import", ImportCaption, ImportTip},
                                                           {"Btn_Delete", DeleteCaption, DeleteTip}};
    for (const auto& [name, caption, tip] : buttons) {
        QCOMPARE(control<QPushButton>(name)->text(), u"T%1"_s.arg(caption));
        QCOMPARE(control<QPushButton>(name)->toolTip(), u"T%1"_s.arg(tip));
    }
}

void TestTFOpenConf::copySelectsTheCopy() {
    makeConfigurations({u"Alpha"_s, u"Beta"_s});
    // Content to recognise the copy by: a new, empty configuration would not have this file.
    QVERIFY(TestFiles::write(m_f.ws.Projects_Dir + u"/Beta/ParGen.xml"_s, "<GeneralParameter/>"));
    clickOpen();
    // The selected entry is the source of the copy, and its name is what the text box proposes.
    control<QListWidget>("ListBox1")->setCurrentRow(int(listed().indexOf(u"Beta"_s)));
    m_f.prompts.texts = QStringList{u"Beta 2"_s};
    control<QPushButton>("Btn_Copy")->click();

    QCOMPARE(m_f.prompts.textBoxes, (QList<QPair<QString, QString>>{{u"Name of the copy:"_s, u"Beta"_s}}));
    QCOMPARE(m_f.prompts.errors, QStringList());
    QCOMPARE(TestFiles::read(m_f.ws.Projects_Dir + u"/Beta 2/ParGen.xml"_s), QByteArray("<GeneralParameter/>"));
    QVERIFY(listed().contains(u"Beta 2"_s));
    QCOMPARE(control<QListWidget>("ListBox1")->currentItem()->text(), u"Beta 2"_s);
    QCOMPARE(m_dialog->Name_Conf, u"Beta 2"_s);
    // Copying selects the new entry but neither closes the dialog nor opens the configuration;
    // that is left to OK.
    QVERIFY(m_dialog->isVisible());
    // OK opens the copy.
    control<QPushButton>("Btn_OK")->click();
    QCOMPARE(m_f.ws.Project_Name, u"Beta 2"_s);
}

// A name the New dialog's rules refuse is asked for again, with the reason; the copy is made once a
// name is taken.
void TestTFOpenConf::copyAsksAgainForARefusedName() {
    makeConfigurations({u"Alpha"_s, u"Beta"_s});
    clickOpen();
    control<QListWidget>("ListBox1")->setCurrentRow(int(listed().indexOf(u"Alpha"_s)));
    // One reply per box: "beta/x" is refused for its slash, "Beta" because it exists, and "Gamma"
    // is accepted.
    m_f.prompts.texts = QStringList{u"beta/x"_s, u"Beta"_s, u"Gamma"_s};
    control<QPushButton>("Btn_Copy")->click();
    const QString label = u"Name of the copy:"_s;
    // Each record pairs the label with the proposed text. After a refusal the reason stands on a
    // line before the label and the refused name is proposed again, so the proposals run Alpha,
    // beta/x, Beta.
    QCOMPARE(m_f.prompts.textBoxes,
             (QList<QPair<QString, QString>>{
                 {label, u"Alpha"_s},
                 {u"Error! Name project is not valid\n"_s + label, u"beta/x"_s},
                 {u"Error! Name project is not valid because directory already exists\n"_s + label, u"Beta"_s}}));
    QCOMPARE(m_f.prompts.textBoxTitles, QStringList(3, u"Copy Configuration"_s));
    // The reasons appear inside the text box, so no separate error message may be shown.
    QCOMPARE(m_f.prompts.errors, QStringList());
    QVERIFY(QFileInfo(m_f.ws.Projects_Dir + u"/Gamma/bin"_s).isDir());
    QCOMPARE(m_dialog->Name_Conf, u"Gamma"_s);
    QVERIFY(m_dialog->isVisible());
}

void TestTFOpenConf::copyCancelledDoesNothing() {
    makeConfigurations({u"Alpha"_s});
    // Snapshot of the whole temporary root, not of Projects_Dir alone, so a stray export file
    // would be noticed too.
    const QStringList before = TestFiles::everything(m_f.root->path());
    clickOpen();
    control<QPushButton>("Btn_Copy")->click(); // the text box is cancelled
    // The counts here and below prove that each button got as far as its prompt; otherwise an
    // unchanged disk could also mean that a button did nothing.
    QCOMPARE(m_f.prompts.textBoxes.size(), 1);
    control<QPushButton>("Btn_Export")->click(); // the file dialog is cancelled
    control<QPushButton>("Btn_Import")->click(); // likewise
    control<QPushButton>("Btn_Delete")->click(); // the question is answered No
    QCOMPARE(m_f.prompts.saveDialogs.size(), 1);
    QCOMPARE(m_f.prompts.openDialogs.size(), 1);
    QCOMPARE(m_f.prompts.questions.size(), 1);
    QCOMPARE(m_f.prompts.errors, QStringList());
    QCOMPARE(TestFiles::everything(m_f.root->path()), before);
}

void TestTFOpenConf::exportThenImportUnderAnotherName() {
    makeConfigurations({u"Alpha"_s});
    QVERIFY(TestFiles::write(m_f.ws.Projects_Dir + u"/Alpha/ParGen.xml"_s,
                             "<GeneralParameter><Profi_ID>9</Profi_ID></GeneralParameter>"));
    const QString file = m_f.root->path() + u"/alpha.xml"_s;
    clickOpen();
    // The first name answers the save dialog of the export, the second the open dialog of the
    // import.
    m_f.prompts.fileNames = QStringList{file, file};
    // The offset is 3600 seconds, one hour east of UTC, so 13:07:09 local time must be written as
    // 12:07:09Z.
    m_f.clock.dateTime = QDateTime(QDate(2026, 5, 4), QTime(13, 7, 9), QTimeZone(3600));
    control<QPushButton>("Btn_Export")->click();
    QCOMPARE(m_f.prompts.saveDialogs.first().second, u"Exported configuration (*.xml)"_s);
    QVERIFY(TestFiles::read(file).contains("<Name>Alpha</Name>"));
    QVERIFY(TestFiles::read(file).contains("<Exported>2026-05-04T12:07:09Z</Exported>"));

    // The line under the list names the file written.
    QCOMPARE(control<QLabel>("L_Result")->text(), u"Configuration exported:\n"_s + QDir::toNativeSeparators(file));

    // Another name is needed because Alpha itself is still there.
    m_f.prompts.texts = QStringList{u"Alpha imported"_s};
    control<QPushButton>("Btn_Import")->click();
    QCOMPARE(m_f.prompts.openDialogs.first().second, u"Exported configuration (*.xml)"_s);
    // The box proposes the name the file holds.
    QCOMPARE(m_f.prompts.textBoxes,
             (QList<QPair<QString, QString>>{{u"Name of the imported configuration:"_s, u"Alpha"_s}}));
    QCOMPARE(m_f.prompts.textBoxTitles, QStringList{u"Import Configuration"_s});
    QCOMPARE(m_f.prompts.errors, QStringList());
    QCOMPARE(m_dialog->Name_Conf, u"Alpha imported"_s);
    // The value 9 has gone from Alpha through the exported file into the new directory.
    QVERIFY(TestFiles::read(m_f.ws.Projects_Dir + u"/Alpha imported/ParGen.xml"_s).contains("<Profi_ID>9</Profi_ID>"));
}

void TestTFOpenConf::exportAddsTheXmlEnding_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addRow("no ending") << u"alpha"_s << u"alpha.xml"_s;
    QTest::addRow(".xml kept") << u"alpha.xml"_s << u"alpha.xml"_s;
    QTest::addRow(".XML kept") << u"alpha.XML"_s << u"alpha.XML"_s;
    QTest::addRow("another ending kept") << u"alpha.backup"_s << u"alpha.backup"_s;
    // The dot in "v1.2" belongs to the folder. Looking for an ending in the whole path would find
    // one there and leave the file as plain "alpha".
    QTest::addRow("a dot in the folder only") << u"v1.2/alpha"_s << u"v1.2/alpha.xml"_s;
}

// The import's file dialog lists "*.xml": an export without an ending would not show there.
void TestTFOpenConf::exportAddsTheXmlEnding() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    makeConfigurations({u"Alpha"_s});
    // Made for each row although one row alone uses it; the export needs the folder to exist.
    QVERIFY(QDir(m_f.root->path()).mkpath(u"v1.2"_s));
    clickOpen();
    m_f.prompts.fileNames = QStringList{m_f.root->filePath(chosen)};
    control<QPushButton>("Btn_Export")->click();
    QCOMPARE(m_f.prompts.errors, QStringList());
    QVERIFY(TestFiles::read(m_f.root->filePath(written)).contains("<Name>Alpha</Name>"));
    // The ending must be part of the name from the start: no file may be left under the name
    // without it.
    if (chosen != written)
        QVERIFY(!QFileInfo::exists(m_f.root->filePath(chosen)));
    // The target is new in each row, so there is nothing to ask about overwriting.
    QVERIFY(m_f.prompts.questions.isEmpty());
}

void TestTFOpenConf::exportReplacesAFileOnlyAfterAsking_data() {
    QTest::addColumn<bool>("answer");
    QTest::addRow("yes") << true;
    QTest::addRow("no") << false;
}

void TestTFOpenConf::exportReplacesAFileOnlyAfterAsking() {
    QFETCH(bool, answer);
    makeConfigurations({u"Alpha"_s});
    const QString file = m_f.root->filePath(u"alpha.xml"_s);
    QVERIFY(TestFiles::write(file, "earlier"));
    clickOpen();
    // Chosen without the ending while "alpha.xml" exists. The question can arise only if the
    // existence check is made on the completed name, not on the one typed.
    m_f.prompts.fileNames = QStringList{m_f.root->filePath(u"alpha"_s)};
    m_f.prompts.answers = {answer};
    control<QPushButton>("Btn_Export")->click();
    QCOMPARE(m_f.prompts.questions, QStringList{u"File already exists! Do you want to overwrite the file?"_s});
    // No is the preselected button, so a hasty Enter keeps the earlier file.
    QCOMPARE(m_f.prompts.questionDefaults, QList<Prompts::Default>{Prompts::Default::No});
    // After No the file still reads "earlier", which lacks the name; after Yes it holds the
    // export.
    QCOMPARE(TestFiles::read(file).contains("<Name>Alpha</Name>"), answer);
    QCOMPARE(control<QLabel>("L_Result")->text().isEmpty(), !answer);
}

// The file stays chosen while another name is asked for.
void TestTFOpenConf::importUnderAnExistingNameAsksForAnother() {
    makeConfigurations({u"Alpha"_s});
    const QString file = m_f.root->filePath(u"alpha.xml"_s);
    clickOpen();
    // The export uses the first entry and the import the second. A second open dialog would show
    // in the count checked below.
    m_f.prompts.fileNames = QStringList{file, file};
    control<QPushButton>("Btn_Export")->click();
    // "Alpha" is still listed and is refused; "Alpha 2" ends the loop of boxes.
    m_f.prompts.texts = QStringList{u"Alpha"_s, u"Alpha 2"_s};
    control<QPushButton>("Btn_Import")->click();

    QCOMPARE(m_f.prompts.openDialogs.size(), 1);
    const QString label = u"Name of the imported configuration:"_s;
    QCOMPARE(m_f.prompts.textBoxes,
             (QList<QPair<QString, QString>>{
                 {label, u"Alpha"_s},
                 {u"Error! Name project is not valid because directory already exists\n"_s + label, u"Alpha"_s}}));
    QCOMPARE(m_f.prompts.errors, QStringList());
    QCOMPARE(listed(), QStringList({u"Alpha"_s, u"Alpha 2"_s}));
    QCOMPARE(m_dialog->Name_Conf, u"Alpha 2"_s);
}

void TestTFOpenConf::importOfADamagedFileReportsIt() {
    const QString file = m_f.root->path() + u"/other.xml"_s;
    // Well-formed XML, but not what an export writes, so the refusal must come from the content
    // and not from a parse error.
    QVERIFY(TestFiles::write(file, "<GeneralParameter/>"));
    clickOpen();
    m_f.prompts.fileNames = QStringList{file};
    control<QPushButton>("Btn_Import")->click();
    QCOMPARE(m_f.prompts.errors, QStringList{u"\"%1\" is not an exported configuration of this configurator"_s.arg(
                                     QDir::toNativeSeparators(file))});
    // The file is examined before a name is asked for, so the user is not made to type one in
    // vain.
    QCOMPARE(m_f.prompts.textBoxes.size(), 0);
    QCOMPARE(listed(), QStringList());
}

void TestTFOpenConf::deleteAsksFirst_data() {
    QTest::addColumn<bool>("answer");
    QTest::addRow("yes") << true;
    QTest::addRow("no") << false;
}

void TestTFOpenConf::deleteAsksFirst() {
    QFETCH(bool, answer);
    makeConfigurations({u"Alpha"_s, u"Beta"_s});
    clickOpen();
    control<QListWidget>("ListBox1")->setCurrentRow(int(listed().indexOf(u"Beta"_s)));
    // The reply of the fake prompt is also the expected outcome: the checks below compare against
    // it or its opposite, which covers both rows with the same lines.
    m_f.prompts.answers = {answer};
    control<QPushButton>("Btn_Delete")->click();
    QCOMPARE(m_f.prompts.questions, QStringList{u"Delete the configuration \"Beta\" and all its files?"_s});
    QCOMPARE(m_f.prompts.questionDefaults, QList<Prompts::Default>{Prompts::Default::No});
    QCOMPARE(QFileInfo::exists(m_f.ws.Projects_Dir + u"/Beta"_s), !answer);
    QCOMPARE(listed().contains(u"Beta"_s), !answer);
    // After the deletion the selection passes to Alpha, the one left; after No it stays on Beta.
    QCOMPARE(m_dialog->Name_Conf, answer ? u"Alpha"_s : u"Beta"_s);
    QCOMPARE(m_f.prompts.errors, QStringList());
}

void TestTFOpenConf::deletingTheOpenConfigurationClosesIt() {
    makeConfigurations({u"Alpha"_s, u"Beta"_s});
    Configurations::open(m_f.ws, u"Alpha"_s);
    m_f.window->showOpenConfiguration();
    clickOpen();
    // The open configuration is preselected, so Delete acts on it without a click in the list.
    QCOMPARE(m_dialog->Name_Conf, u"Alpha"_s);
    m_f.prompts.answers = {true};
    control<QPushButton>("Btn_Delete")->click();
    // The workspace is closed by the deletion itself, before the dialog is left by either button.
    QVERIFY(!m_f.ws.isProjectOpen());
    QCOMPARE(listed(), QStringList{u"Beta"_s});

    // Cancel leaves none open, and the main window says so.
    control<QPushButton>("Btn_Cancel")->click();
    QVERIFY(!m_f.ws.isProjectOpen());
    QCOMPARE(m_f.label("L_Name_Conf"), u"None Configuration Opened "_s);
    QCOMPARE(m_f.label("L_Name_Conf_L2"), u"Use Step1 to open or create new configuration"_s);
}

// A name too long for the list loses its middle, not its end, and no scroll bar appears; the entry's
// own tooltip holds the whole name, at any width of the dialog.
void TestTFOpenConf::longNamesAreShortenedInTheMiddle() {
    const QString longName = u"Line 3 Packaging, the station by the north wall with the second labeller, number 12"_s;
    makeConfigurations({u"Alpha"_s, longName});
    clickOpen();
    auto* list = control<QListWidget>("ListBox1");
    // Tried at the design width and at a wider one, to show that the shortening follows a resize.
    for (const int width : {377, 600}) {
        m_dialog->resize(width, m_dialog->height());
        // Waits until the layout has settled. The viewport then fills the list except for the
        // frame on both sides, so no vertical scroll bar takes width away.
        QTRY_COMPARE(list->viewport()->width(), list->width() - 2 * list->frameWidth());
        // Guards the test itself: if the name fitted at this width, the checks below would pass
        // without any shortening.
        QVERIFY(list->fontMetrics().horizontalAdvance(longName) > list->viewport()->width());
        QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
        // A maximum of 0 means there is nothing to scroll to sideways, even with the bar hidden.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* entry = list->item(row);
            // right() is the last column inside the rectangle, so it has to be less than the
            // width, not equal to it.
            QVERIFY(list->visualItemRect(entry).right() < list->viewport()->width());
            QCOMPARE(entry->toolTip(), entry->text());
        }
    }
    // Shortening affects the drawing alone; the item keeps the full name. The long name is in row
    // 1 because "Alpha" sorts before it.
    QCOMPARE(list->item(1)->text(), longName);
    QCOMPARE(list->toolTip(), u"Select from this list the configuration to open"_s);
}

// The line that names an exported file is said again in a new language, and goes once the
// configurations listed change (a copy, an import, a deletion) or the dialog is shown again.
void TestTFOpenConf::exportLineLastsUntilTheListChanges_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("kept");
    // The empty step matches none of the branches in the test, so this row checks the line right
    // after the language change.
    QTest::addRow("nothing more") << "" << true;
    QTest::addRow("deletion answered No") << "delete no" << true;
    QTest::addRow("import cancelled") << "import cancelled" << true;
    QTest::addRow("deleted") << "delete" << false;
    QTest::addRow("imported") << "import" << false;
    QTest::addRow("copied") << "copy" << false;
    QTest::addRow("shown again") << "reopen" << false;
}

void TestTFOpenConf::exportLineLastsUntilTheListChanges() {
    QFETCH(QString, step);
    QFETCH(bool, kept);
    makeConfigurations({u"Alpha"_s, u"Beta"_s});
    QVERIFY(TestFiles::write(m_f.ws.Projects_Dir + u"/Alpha/ParGen.xml"_s,
                             "<GeneralParameter><Profi_ID>9</Profi_ID></GeneralParameter>"));
    const QString file = m_f.root->path() + u"/alpha.xml"_s;
    clickOpen();
    m_f.prompts.fileNames = QStringList{file};
    control<QPushButton>("Btn_Export")->click();
    QCOMPARE(m_f.prompts.errors, QStringList());
    // Added_Texts starts at the text numbered First_Added_Text, hence the subtraction to get the
    // index in it.
    m_f.ws.Added_Texts[TextIndex::ExportWritten - Workspace::First_Added_Text] = u"Konfiguration exportiert:"_s;
    m_f.window->Change_Language();
    const QString german = u"Konfiguration exportiert:\n"_s + QDir::toNativeSeparators(file);
    // The caption changes while the path stays, so the dialog must remember the file and build the
    // line again.
    QCOMPARE(control<QLabel>("L_Result")->text(), german);

    if (step == u"delete no"_s || step == u"delete"_s) {
        m_f.prompts.answers = {step == u"delete"_s};
        control<QPushButton>("Btn_Delete")->click();
    } else if (step == u"import cancelled"_s || step == u"import"_s) {
        // The file is chosen in both cases. For the cancelled import no name is queued, so the
        // cancelling happens at the name box, after the file was read.
        m_f.prompts.fileNames = QStringList{file};
        if (step == u"import"_s)
            m_f.prompts.texts = QStringList{u"Gamma"_s};
        control<QPushButton>("Btn_Import")->click();
    } else if (step == u"copy"_s) {
        m_f.prompts.texts = QStringList{u"Delta"_s};
        control<QPushButton>("Btn_Copy")->click();
    } else if (step == u"reopen"_s) {
        control<QPushButton>("Btn_Cancel")->click();
        clickOpen();
    }
    QCOMPARE(m_f.prompts.errors, QStringList());
    // Kept rows expect the translated line with its path, the others an empty label.
    QCOMPARE(control<QLabel>("L_Result")->text(), kept ? german : QString());
}

// Supplies main() with the application object that widgets need. The .moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestTFOpenConf)
#include "tst_TFOpenConf.moc"
