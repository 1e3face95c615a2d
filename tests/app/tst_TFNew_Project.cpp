/*
 * Drives the dialog that names a new configuration from the main window's New button, and checks
 * the outcome in the prompts, the workspace, the main window's labels and the directories on disk.
 * init sets up the window and looks up its dialog; a test then goes through clickNew, typeName and
 * a button or key. The same dialog object serves each opening, so a test may open it several
 * times, and its field starts empty each time. An accepted name changes disk, workspace and labels
 * together, while a refused or cancelled one must leave them as they were.
 */
#include "Controls.h"
#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "TextMarks.h"
#include "windows/TFNew_Project.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Workspace.h"

#include "FakePrompts.h"
#include "FakeUrlOpener.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestTFNew_Project : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutAndTexts();
    void followsLanguageChange();
    void okAndEnter_data();
    void okAndEnter();
    void refusedNameCreatesNothingAnywhere();
    void cancelKeepsPreviousConfiguration();
    void showForgetsTypedName();

private:
    template <class T>
    T* control(const char* name) {
        return Controls::control<T>(m_dialog, name);
    }
    // Lists from the test root and not from the projects directory, so that something created
    // outside the latter is noticed too.
    QStringList everything() const { return TestFiles::everything(m_f.root->path()); }
    // Opens the dialog with the main window's New button.
    void clickNew() {
        // The click returns while the dialog is still open, which lets the test go on typing into
        // it.
        m_f.window->findChild<QPushButton*>(QStringLiteral("Btn_New"))->click();
        QVERIFY(m_dialog->isVisible());
    }
    void typeName(const QString& name) {
        // Key events add to what the field holds, so this expects an empty field, as after
        // clickNew. The comparison shows a character the field refused or changed; an empty name
        // sends no keys and checks that the field is empty.
        QTest::keyClicks(control<QLineEdit>("E_New_Proj"), name);
        QCOMPARE(control<QLineEdit>("E_New_Proj")->text(), name);
    }

    MainWindowFixture m_f;
    // Not owned here: it belongs to the fixture's window and is looked up again by init for each
    // test function and data row.
    TFNew_Project* m_dialog = nullptr;
};

void TestTFNew_Project::init() {
    // Unlike a bare preparation, this leaves a started window, which the lookup on the next line
    // needs.
    QVERIFY(m_f.setUp(QStringLiteral("app")));
    m_dialog = m_f.dialog<TFNew_Project>("TFNew_Project");
}

void TestTFNew_Project::cleanup() {
    m_f.tearDown();
}

void TestTFNew_Project::layoutAndTexts() {
    QCOMPARE(m_dialog->size(), QSize(331, 162));
    // Equal limits mean that the user cannot resize the dialog.
    QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Create New Configuration"));
    QCOMPARE(control<QLabel>("L_SW_Code")->text(), QStringLiteral("RI41830"));
    QCOMPARE(control<QLabel>("L_SW_Desc")->text(), QStringLiteral("Create New Configuration"));
    QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("Name of the new Configuration"));
    QCOMPARE(control<QLabel>("Label1")->pos(), QPoint(16, 70));
    // The height is left unchecked; position and width are fixed. The right edge is 16 + 297 =
    // 313, the same as that of Btn_Cancel, 203 + 110.
    const QRect edit = control<QLineEdit>("E_New_Proj")->geometry();
    QCOMPARE(edit.topLeft(), QPoint(16, 94));
    QCOMPARE(edit.width(), 297);
    QCOMPARE(control<QLineEdit>("E_New_Proj")->toolTip(), QStringLiteral("Insert here the name of new configuration"));

    auto* ok = control<QPushButton>("Btn_OK");
    auto* cancel = control<QPushButton>("Btn_Cancel");
    QCOMPARE(ok->geometry(), QRect(85, 6, 110, 28));
    QCOMPARE(cancel->geometry(), QRect(203, 6, 110, 28));
    // The buttons sit in a panel along the bottom edge, from y 162 - 40 = 122, and their positions
    // count from it: y 6 in the panel is y 128 in the dialog.
    QCOMPARE(ok->parentWidget()->geometry(), QRect(0, 162 - 40, 331, 40));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(ok->toolTip(), QStringLiteral("Confirm the name of new configuration"));
    QCOMPARE(cancel->toolTip(), QStringLiteral("Exit without create a new configuration"));
}

void TestTFNew_Project::followsLanguageChange() {
    // Each listed text becomes "T" and its number, so a control that takes the wrong text shows
    // which one it took.
    TextMarks::markSome(m_f.ws, {25, 26, 27, 28, 29, 177, 178, 179});
    // Called on the main window while the dialog is closed: the new texts must reach it without
    // its being opened.
    m_f.window->Change_Language();
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("T25"));
    QCOMPARE(control<QLabel>("L_SW_Desc")->text(), QStringLiteral("T26"));
    QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("T27"));
    QCOMPARE(control<QPushButton>("Btn_OK")->text(), QStringLiteral("T28"));
    QCOMPARE(control<QPushButton>("Btn_Cancel")->text(), QStringLiteral("T29"));
    QCOMPARE(control<QLineEdit>("E_New_Proj")->toolTip(), QStringLiteral("T177"));
    QCOMPARE(control<QPushButton>("Btn_OK")->toolTip(), QStringLiteral("T178"));
    QCOMPARE(control<QPushButton>("Btn_Cancel")->toolTip(), QStringLiteral("T179"));
}

void TestTFNew_Project::okAndEnter_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("error"); // empty when the configuration is created

    QTest::addRow("OK creates") << "Plant" << false << "";
    QTest::addRow("Enter creates") << "Plant" << true << "";
    // A leading blank is part of the name and of the directory, unlike the trailing blank refused
    // below.
    QTest::addRow("name kept as typed") << " Plant" << true << "";
    QTest::addRow("OK empty") << "" << false << "Error! Name Project is not valid";
    QTest::addRow("Enter empty") << "" << true << "Error! Name Project is not valid";
    // The directory is made by the test itself before the dialog opens.
    QTest::addRow("OK existing") << "Existing" << false
                                 << "Error! Name project is not valid because directory already exists";
    QTest::addRow("Enter existing") << "Existing" << true
                                    << "Error! Name project is not valid because directory already exists";
    QTest::addRow("Enter unsafe") << "../outside" << true << "Error! Name project is not valid";
    // Names that Windows cannot hold or shows as others, refused on every system with why.
    QTest::addRow("a device") << "con.txt" << false
                              << "Error! Windows reserves this name for a device (CON, PRN, AUX, NUL, COM0 to COM9, "
                                 "LPT0 to LPT9, with or without an extension); a configuration cannot be called so";
    QTest::addRow("a colon") << "Line:2" << true
                             << "Error! The name of a configuration cannot hold any of the characters < > : \" | ? *, "
                                "which Windows does not allow in names";
    QTest::addRow("a trailing dot") << "Dot." << false
                                    << "Error! The name of a configuration cannot end in a dot or a blank: Windows "
                                       "would drop it and take another name";
    QTest::addRow("a trailing blank") << "Blank " << true
                                      << "Error! The name of a configuration cannot end in a dot or a blank: Windows "
                                         "would drop it and take another name";
}

void TestTFNew_Project::okAndEnter() {
    QFETCH(QString, name);
    QFETCH(bool, enter);
    QFETCH(QString, error);
    // Made for each row, which also shows that another configuration on disk does not hinder
    // creating "Plant".
    QVERIFY(QDir().mkdir(m_f.ws.Projects_Dir + QStringLiteral("/Existing")));
    QCOMPARE(m_f.label("L_Name_Conf"), QStringLiteral("None Configuration Opened "));

    clickNew();
    typeName(name);
    // Both ways must have the same effect; Enter is sent to the field, where the user's focus is
    // after typing.
    if (enter)
        QTest::keyClick(control<QLineEdit>("E_New_Proj"), Qt::Key_Return);
    else
        control<QPushButton>("Btn_OK")->click();

    if (error.isEmpty()) {
        // Once only: a second run of OK would have found the new directory and complained.
        QCOMPARE(m_f.prompts.errors, QStringList());
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        const QString dir = m_f.ws.Projects_Dir + QLatin1Char('/') + name;
        // The bin directory is created along with the configuration's own.
        QVERIFY(QFileInfo(dir + QStringLiteral("/bin")).isDir());
        QCOMPARE(m_f.ws.Project_Name, name);
        QCOMPARE(m_f.ws.Project_Dir, dir);
        // Only the path is set here; whether the file exists is not checked.
        QCOMPARE(m_f.ws.File_ParGen, dir + QStringLiteral("/ParGen.xml"));
        QCOMPARE(m_f.label("L_Name_Conf"), QStringLiteral("Opened Configuration of the Converter : "));
        QCOMPARE(m_f.label("L_Name_Conf_L2"), name);
    } else {
        // Exactly one message, so Enter must not run the check twice for a refused name either.
        QCOMPARE(m_f.prompts.errors, QStringList{error});
        QVERIFY(m_dialog->isVisible()); // the user can correct the name
        QCOMPARE(control<QLineEdit>("E_New_Proj")->text(), name);
        // The workspace must stay without a project: name, open state and both labels are as
        // before the click.
        QVERIFY(!m_f.ws.isProjectOpen());
        QCOMPARE(m_f.ws.Project_Name, QString());
        QCOMPARE(m_f.label("L_Name_Conf"), QStringLiteral("None Configuration Opened "));
        QCOMPARE(m_f.label("L_Name_Conf_L2"), QStringLiteral("Use Step1 to open or create new configuration"));
    }
}

void TestTFNew_Project::refusedNameCreatesNothingAnywhere() {
    const QStringList before = everything();
    clickNew();
    // The names hold each kind of separator, the parent directory and a control character. The
    // backslash is refused on every system, also where it would be an ordinary character in a file
    // name.
    for (const QString& name : {QStringLiteral("../outside"), QStringLiteral("a/b"), QStringLiteral(".."),
                                QStringLiteral("a\\b"), QStringLiteral("bell\a")}) {
        // Set and not typed: the dialog stays open with the refused name in the field, and typed
        // keys would be added to it.
        control<QLineEdit>("E_New_Proj")->setText(name);
        control<QPushButton>("Btn_OK")->click();
    }
    // Five names give five equal messages, one for each click.
    QCOMPARE(m_f.prompts.errors, QStringList(5, QStringLiteral("Error! Name project is not valid")));
    QCOMPARE(everything(), before);
    QVERIFY(m_dialog->isVisible());
}

void TestTFNew_Project::cancelKeepsPreviousConfiguration() {
    clickNew();
    typeName(QStringLiteral("First"));
    control<QPushButton>("Btn_OK")->click();
    // An open configuration is needed first, so that Cancel has something to preserve.
    QCOMPARE(m_f.ws.Project_Name, QStringLiteral("First"));

    clickNew();
    typeName(QStringLiteral("Second"));
    control<QPushButton>("Btn_Cancel")->click();
    QVERIFY(!m_dialog->isVisible());
    // Typing alone creates nothing; the directory would come with OK.
    QVERIFY(!QFileInfo::exists(m_f.ws.Projects_Dir + QStringLiteral("/Second")));
    QCOMPARE(m_f.ws.Project_Name, QStringLiteral("First"));
    QCOMPARE(m_f.ws.Project_Dir, m_f.ws.Projects_Dir + QStringLiteral("/First"));
    QCOMPARE(m_f.label("L_Name_Conf_L2"), QStringLiteral("First"));

    // Escape (the close box's equivalent) is Cancel as well.
    clickNew();
    typeName(QStringLiteral("Third"));
    // Sent to the field, which leaves Escape to the dialog, so the key must work while the user is
    // typing.
    QTest::keyClick(control<QLineEdit>("E_New_Proj"), Qt::Key_Escape);
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(!QFileInfo::exists(m_f.ws.Projects_Dir + QStringLiteral("/Third")));
    QCOMPARE(m_f.ws.Project_Name, QStringLiteral("First"));
    // Covers the whole test: neither creating the first configuration nor the two cancelled
    // attempts may complain.
    QCOMPARE(m_f.prompts.errors, QStringList());
}

void TestTFNew_Project::showForgetsTypedName() {
    clickNew();
    // Cancelled with text in the field, so that a leftover would show at the next opening.
    typeName(QStringLiteral("Draft"));
    control<QPushButton>("Btn_Cancel")->click();
    clickNew();
    QCOMPARE(control<QLineEdit>("E_New_Proj")->text(), QString());
    // Asks the dialog for its own focus child, which does not depend on the system making the
    // window active.
    QCOMPARE(m_dialog->focusWidget(), control<QLineEdit>("E_New_Proj"));
}

QTEST_MAIN(TestTFNew_Project)
#include "tst_TFNew_Project.moc"
