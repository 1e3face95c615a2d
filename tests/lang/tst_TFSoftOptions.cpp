/*
 * Drives the options dialog as a user would and checks both what it shows and what it writes back
 * to the workspace. A test fills the language folder and the workspace fields, shows the dialog
 * with open(), clicks, and then compares the visible widgets, the recorded questions and the
 * stored settings. Files and settings have to be in place before open(), because showing the
 * dialog is the moment it takes them in. The fixture supplies the answers to questions and the
 * reply to the version request, and records the addresses opened. A chosen language changes the
 * texts at once, while its name and the check boxes reach the workspace only through OK.
 */
#include "Controls.h"
#include "lang/ULanguage.h"
#include "shell/StartUp.h"
#include "shell/VersionCheck.h"
#include "widgets/ClickableLabel.h"
#include "widgets/LinkLabel.h"
#include "windows/TFSoftOptions.h"
#include "workspace/Workspace.h"

#include "DialogFixture.h"
#include "TestFiles.h"

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Thirteen languages whose order differs between a sort with and without regard to case.
const QStringList ThirteenLanguages = {u"delta"_s,   u"Alpha"_s, u"charlie"_s, u"Bravo"_s, u"echo"_s,
                                       u"Foxtrot"_s, u"golf"_s,  u"Hotel"_s,   u"india"_s, u"Juliett"_s,
                                       u"kilo"_s,    u"Lima"_s,  u"mike"_s};

// Sets just five texts, so whatever it leaves out stays in the language loaded before. The bytes
// C2 B6 are a pilcrow in UTF-8: it marks where a text begins or ends so that a blank at the edge
// survives, and it does not appear in the label ("Gewählte Sprache : Deutsch"). The last literal
// is split because a hex escape takes as many hex digits as follow, and the "c" of "ck" would be
// read as part of \xBC.
const QByteArray GermanFile = "STR38 = Optionen\r\n"
                              "STR40 = Sprache\r\n"
                              "STR42 = \xC2\xB6Gew\xC3\xA4hlte Sprache : \xC2\xB6\r\n"
                              "STR43 = \xC2\xB6Seite \xC2\xB6\r\n"
                              "STR45 = Zur\xC3\xBC"
                              "ck\r\n";

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each test and each
// data row, so no row sees files or settings left by another. The helpers below are not slots and
// therefore are not run as tests.
class tst_TFSoftOptions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void thirteenFilesGiveThreePages();
    void slotFiveOfPageTwoOffersTheEleventhFile();
    void onlyWritableLanguageFilesAreOffered();
    void noFilesShowPageOneOfZero();
    void flagsAreOwnThenDefaultThenNone();
    void flagBackgroundIsTransparent();
    void answeringNoChangesNothing();
    void choosingALanguageAppliesItButDoesNotStoreIt();
    void questionInTheShippedLanguages_data();
    void questionInTheShippedLanguages();
    void checkBoxes_data();
    void checkBoxes();
    void clearingInternetDisablesTheUpdateOptions();
    void okStoresTheChoices();
    void cancelStoresNothing();
    void showingStartsAfresh();
    void manualCheck_data();
    void manualCheck();

private:
    QString languageDir() const { return m_f.ws.Language_Dir; }
    // The default content is a valid file that sets only text 0, enough for tests that need a name
    // in the list. QVERIFY returns from this helper only: on a failed write the test is marked
    // failed but its remaining lines still run.
    void addLanguage(const QString& name, const QByteArray& content = "STR0 = x\r\n") {
        QVERIFY(TestFiles::write(languageDir() + QLatin1Char('/') + name + QStringLiteral(".lng"), content));
    }
    // Waits for the window to be exposed, so that the mouse clicks that follow reach a window that
    // is really on screen. It also serves to show the dialog again after it was hidden or closed.
    void open() {
        m_f.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_f.dialog.get()));
    }
    template <class T>
    T* child(const char* name) const {
        return m_f.child<T>(name);
    }
    // Slots are numbered from 1 to 6 in the object names, and slotPicture(k) belongs to the same
    // language as slotLabel(k).
    QLabel* slotLabel(int k) const { return child<QLabel>(qPrintable(QStringLiteral("L_L%1").arg(k))); }
    QLabel* slotPicture(int k) const { return child<QLabel>(qPrintable(QStringLiteral("I_L%1").arg(k))); }
    // Collects the label texts of the visible slots in slot order. An empty slot adds nothing, so
    // the length of the list is the number of languages on the page. A picture left visible
    // without its label adds a placeholder, which makes the comparison with the expected names
    // fail instead of passing unnoticed.
    QStringList shownSlots() const {
        QStringList names;
        for (int k = 1; k <= 6; ++k) {
            const bool label = slotLabel(k)->isVisibleTo(m_f.dialog.get());
            if (label)
                names.append(slotLabel(k)->text());
            else if (slotPicture(k)->isVisibleTo(m_f.dialog.get()))
                names.append(QStringLiteral("<picture without label>"));
        }
        return names;
    }
    QString pageLabel() const { return child<QLabel>("L_Page_Lang")->text(); }
    // isVisibleTo() asks whether the widget would show if the dialog did, and a widget on a tab
    // page that is not current counts as hidden. Tests that expect something on the second tab to
    // be shown therefore select that tab first.
    bool shown(const char* name) const { return child<QWidget>(name)->isVisibleTo(m_f.dialog.get()); }
    void click(const char* name) { QTest::mouseClick(child<QWidget>(name), Qt::LeftButton); }
    void clickLabel(QWidget* label) { QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2)); }

    DialogFixture<TFSoftOptions> m_f;
};

// If prepare() fails, QVERIFY returns before start() and Qt Test does not run the test itself.
void tst_TFSoftOptions::init() {
    QVERIFY(m_f.prepare());
    m_f.start();
}

void tst_TFSoftOptions::cleanup() {
    m_f.tearDown();
}

// Six slots a page split 13 files into 6 + 6 + 1, hence three pages. The order ignores case: a
// case-sensitive sort would fill page one with Alpha, Bravo, Foxtrot, Hotel, Juliett and Lima.
// Prev is hidden on the first page and Next on the last.
void tst_TFSoftOptions::thirteenFilesGiveThreePages() {
    for (const QString& name : ThirteenLanguages)
        addLanguage(name);
    open();

    QCOMPARE(shownSlots(), QStringList({u"Alpha"_s, u"Bravo"_s, u"charlie"_s, u"delta"_s, u"echo"_s, u"Foxtrot"_s}));
    QCOMPARE(pageLabel(), QStringLiteral("Page 1 / 3"));
    QVERIFY(!shown("Btn_Prev"));
    QVERIFY(shown("Btn_Next"));

    click("Btn_Next");
    QCOMPARE(shownSlots(), QStringList({u"golf"_s, u"Hotel"_s, u"india"_s, u"Juliett"_s, u"kilo"_s, u"Lima"_s}));
    QCOMPARE(pageLabel(), QStringLiteral("Page 2 / 3"));
    QVERIFY(shown("Btn_Prev"));
    QVERIFY(shown("Btn_Next"));

    click("Btn_Next");
    QCOMPARE(shownSlots(), QStringList({u"mike"_s}));
    QCOMPARE(pageLabel(), QStringLiteral("Page 3 / 3"));
    QVERIFY(shown("Btn_Prev"));
    QVERIFY(!shown("Btn_Next"));

    click("Btn_Prev");
    QCOMPARE(pageLabel(), QStringLiteral("Page 2 / 3"));
    click("Btn_Prev");
    QCOMPARE(pageLabel(), QStringLiteral("Page 1 / 3"));
    QVERIFY(!shown("Btn_Prev"));
}

// The slot has to be turned into an index over all pages: one full page of 6 plus slot 5 is the
// eleventh name in sorted order, kilo. Without the page offset the same click would offer echo.
void tst_TFSoftOptions::slotFiveOfPageTwoOffersTheEleventhFile() {
    for (const QString& name : ThirteenLanguages)
        addLanguage(name);
    // A picture is shown only where a flag file exists, so the default flag is needed to have
    // something to click in slot 5.
    QImage flag(8, 8, QImage::Format_RGB32);
    flag.fill(Qt::red);
    QVERIFY(flag.save(languageDir() + QStringLiteral("/DefaultFlag.bmp"), "BMP"));
    open();
    click("Btn_Next");

    clickLabel(slotLabel(5));
    // The picture of a slot offers the same language as its label.
    clickLabel(slotPicture(5));
    const QString question = QStringLiteral("Do you want to change the Language from English to kilo?");
    // Both questions name English as the current language, so the first click did not switch
    // anything.
    QCOMPARE(m_f.prompts.questions, QStringList({question, question}));
}

void tst_TFSoftOptions::onlyWritableLanguageFilesAreOffered() {
    addLanguage(QStringLiteral("Deutsch"));
    addLanguage(QStringLiteral("Locked"));
    // Taking away the write permission is all that distinguishes this file from Deutsch.lng, and
    // it is enough to keep it out of the list.
    QVERIFY(QFile::setPermissions(languageDir() + QStringLiteral("/Locked.lng"),
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Three more entries that must be left out: a directory with the right suffix, a file with
    // another suffix, and one whose suffix is in capitals, since the match on ".lng" respects
    // case.
    QVERIFY(QDir(languageDir()).mkdir(QStringLiteral("Folder.lng")));
    QVERIFY(TestFiles::write(languageDir() + QStringLiteral("/Notes.txt"), "x"));
    QVERIFY(TestFiles::write(languageDir() + QStringLiteral("/Shouting.LNG"), "x"));
    open();

    QCOMPARE(m_f.dialog->languages(), QStringList({u"Deutsch.lng"_s}));
    QCOMPARE(shownSlots(), QStringList({u"Deutsch"_s}));
    QCOMPARE(pageLabel(), QStringLiteral("Page 1 / 1"));
    QVERIFY(!shown("Btn_Prev"));
    QVERIFY(!shown("Btn_Next"));
}

// With no files the page count is 0 while the current page stays 1. Next remains visible in this
// state, so a click on it must not move past page 1 or fill a slot.
void tst_TFSoftOptions::noFilesShowPageOneOfZero() {
    open();
    QCOMPARE(shownSlots(), QStringList());
    QCOMPARE(pageLabel(), QStringLiteral("Page 1 / 0"));
    QVERIFY(!shown("Btn_Prev"));
    QVERIFY(shown("Btn_Next"));
    click("Btn_Next"); // does nothing
    QCOMPARE(pageLabel(), QStringLiteral("Page 1 / 0"));
    QCOMPARE(shownSlots(), QStringList());
}

void tst_TFSoftOptions::flagsAreOwnThenDefaultThenNone() {
    // The two flags differ in size so that the size of the shown pixmap tells which file it came
    // from.
    QImage own(20, 10, QImage::Format_RGB32);
    own.fill(Qt::red);
    QImage fallback(30, 15, QImage::Format_RGB32);
    fallback.fill(Qt::green);
    addLanguage(QStringLiteral("Deutsch"));
    addLanguage(QStringLiteral("Italiano"));
    QVERIFY(own.save(languageDir() + QStringLiteral("/Deutsch.bmp"), "BMP"));
    open();

    QCOMPARE(shownSlots(), QStringList({u"Deutsch"_s, u"Italiano"_s}));
    QVERIFY(slotPicture(1)->isVisibleTo(m_f.dialog.get()));
    QCOMPARE(slotPicture(1)->pixmap().size(), QSize(20, 10));
    QVERIFY(!slotPicture(2)->isVisibleTo(m_f.dialog.get())); // no flag at all: the label stays alone
    QVERIFY(slotLabel(2)->isVisibleTo(m_f.dialog.get()));

    // The default flag arrives while the dialog is open, and hiding and showing it makes the
    // dialog look for flags again. Deutsch keeps its own 20 x 10 picture, and only Italiano falls
    // back to the 30 x 15 one.
    QVERIFY(fallback.save(languageDir() + QStringLiteral("/DefaultFlag.bmp"), "BMP"));
    m_f.dialog->hide();
    open();
    QCOMPARE(slotPicture(1)->pixmap().size(), QSize(20, 10));
    QVERIFY(slotPicture(2)->isVisibleTo(m_f.dialog.get()));
    QCOMPARE(slotPicture(2)->pixmap().size(), QSize(30, 15));
    // The slot is a fixed 48 x 48 although the pixmap keeps its 30 x 15: the flag is not stretched
    // to fit.
    QCOMPARE(slotPicture(2)->size(), QSize(48, 48));
}

void tst_TFSoftOptions::flagBackgroundIsTransparent() {
    // The bottom-left pixel gives the background colour, wherever else it appears.
    QImage flag(4, 3, QImage::Format_RGB32);
    flag.fill(QColor(0, 0, 255));
    // In a picture 3 pixels high the bottom row is y = 2, so (0, 2) decides the background. The
    // opposite corner (3, 0) gets the same colour and has to turn transparent too, while the blue
    // pixels stay opaque.
    flag.setPixel(0, 2, qRgb(255, 0, 255));
    flag.setPixel(3, 0, qRgb(255, 0, 255));
    addLanguage(QStringLiteral("Deutsch"));
    QVERIFY(flag.save(languageDir() + QStringLiteral("/Deutsch.bmp"), "BMP"));
    open();

    const QImage shown = slotPicture(1)->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(4, 3));
    QCOMPARE(qAlpha(shown.pixel(0, 2)), 0);
    QCOMPARE(qAlpha(shown.pixel(3, 0)), 0);
    QCOMPARE(shown.pixel(1, 1), qRgba(0, 0, 255, 255));
    QCOMPARE(shown.pixel(0, 0), qRgba(0, 0, 255, 255));
}

void tst_TFSoftOptions::answeringNoChangesNothing() {
    addLanguage(QStringLiteral("Deutsch"), GermanFile);
    open();
    // The spy and the copy of the texts are taken before the click, otherwise there would be
    // nothing to compare the outcome with.
    QSignalSpy changes(m_f.dialog.get(), &TFSoftOptions::changeLanguageRequested);
    const QStringList texts = m_f.ws.Lang_Texts;

    m_f.prompts.answers = {false};
    clickLabel(slotLabel(1));

    QCOMPARE(m_f.prompts.questions, QStringList({u"Do you want to change the Language from English to Deutsch?"_s}));
    // Only the texts change, nothing is thrown away: Return may agree.
    QCOMPARE(m_f.prompts.questionDefaults, QList<Prompts::Default>{Prompts::Default::Yes});
    QCOMPARE(changes.count(), 0);
    QCOMPARE(m_f.ws.Lang_Texts, texts);
    QCOMPARE(m_f.ws.Language_Name, QStringLiteral("English"));
    QCOMPARE(child<QLabel>("L_Sel_Lang")->text(), QStringLiteral("Selected Language : English"));
    // OK after a refused question must not store the refused language either.
    click("Btn_OK");
    QCOMPARE(m_f.ws.Language_Name, QStringLiteral("English"));
}

void tst_TFSoftOptions::choosingALanguageAppliesItButDoesNotStoreIt() {
    addLanguage(QStringLiteral("Deutsch"), GermanFile);
    // The first seven names plus Deutsch make eight files: Alpha, Bravo, charlie, delta, Deutsch
    // and echo on page one, Foxtrot and golf on page two.
    for (const QString& name : ThirteenLanguages.mid(0, 7))
        addLanguage(name);
    open();
    click("Btn_Next");
    QCOMPARE(shownSlots(), QStringList({u"Foxtrot"_s, u"golf"_s}));
    // The dialog is one of the windows that applies the texts when asked.
    connect(m_f.dialog.get(), &TFSoftOptions::changeLanguageRequested, m_f.dialog.get(), &TFSoftOptions::Set_Lang);
    QSignalSpy changes(m_f.dialog.get(), &TFSoftOptions::changeLanguageRequested);

    click("Btn_Prev");
    m_f.prompts.answers = {true};
    clickLabel(slotLabel(5)); // Deutsch: Alpha, Bravo, charlie, delta, Deutsch
    QCOMPARE(m_f.prompts.questions, QStringList({u"Do you want to change the Language from English to Deutsch?"_s}));

    QCOMPARE(changes.count(), 1);
    // The workspace texts change without help from the connection made above;
    // cancelStoresNothing() finds the same text with no connection at all. The connection is what
    // brings them into the title, buttons and labels checked below.
    QCOMPARE(m_f.ws.text(38), QStringLiteral("Optionen"));
    QCOMPARE(m_f.ws.Language_Name, QStringLiteral("English")); // stored only on OK
    QCOMPARE(m_f.dialog->windowTitle(), QStringLiteral("Optionen"));
    QCOMPARE(child<QPushButton>("Btn_Prev")->text(), QString::fromUtf8("Zur\xC3\xBC"
                                                                       "ck"));
    QCOMPARE(child<QTabWidget>("PC_Options")->tabText(0), QStringLiteral("Sprache"));
    QCOMPARE(child<QLabel>("L_Sel_Lang")->text(), QString::fromUtf8("Gew\xC3\xA4hlte Sprache : Deutsch"));
    QCOMPARE(pageLabel(), QStringLiteral("Seite 1 / 2"));

    // The next question starts from the language now in use.
    m_f.prompts.answers = {false};
    clickLabel(slotLabel(1));
    // The question is still in English because GermanFile does not set its texts. Only the name of
    // the current language has moved on, although the workspace still holds English until OK.
    QCOMPARE(m_f.prompts.questions.last(), QStringLiteral("Do you want to change the Language from Deutsch to Alpha?"));
}

// The four shipped files fit on one page in the order given below, so a slot number picks a
// language directly. A row picks a language other than its own, for example slot 4, Italiano, when
// starting from Deutsch.
void tst_TFSoftOptions::questionInTheShippedLanguages_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("slot"); // Deutsch, English, Español, Italiano
    QTest::addColumn<QString>("question");
    QTest::addRow("English") << "English" << 1 << "Do you want to change the Language from English to Deutsch?";
    // The verb at the end in German.
    QTest::addRow("Deutsch") << "Deutsch" << 4 << "Möchten Sie die Sprache von Deutsch auf Italiano umstellen?";
    QTest::addRow("Italiano") << "Italiano" << 1 << "Si desidera cambiare la lingua da Italiano a Deutsch?";
    QTest::addRow("Español") << "Español" << 1 << "¿Desea cambiar el idioma de Español a Deutsch?";
}

// The question is assembled from three texts around the two names; each shipped language makes a
// sentence of them.
void tst_TFSoftOptions::questionInTheShippedLanguages() {
    QFETCH(QString, language);
    QFETCH(int, slot);
    QFETCH(QString, question);
    const QDir shipped(QStringLiteral(FABRICATOR_LANGUAGE_DATA));
    // The dialog lists the workspace's language folder, so the files are copied there.
    // QFile::copy() carries the permissions over, and since only writable files are offered, the
    // shipped files must be writable for the slots to be filled.
    for (const QString& file : shipped.entryList({QStringLiteral("*.lng")}))
        QVERIFY(QFile::copy(shipped.filePath(file), languageDir() + u'/' + file));
    // The name has to be set before Init_Language(), which loads the file of that name, and both
    // before open(). An empty Language_Problem shows that the file was really loaded, so a wrong
    // question below cannot come from a failed load.
    m_f.ws.Language_Name = language;
    Init_Language(m_f.ws);
    QCOMPARE(m_f.ws.Language_Problem, QString());
    open();
    m_f.prompts.answers = {false};
    clickLabel(slotLabel(slot));
    QCOMPARE(m_f.prompts.questions, QStringList{question});
}

// The rows spell out two rules: the update box is enabled when internet is set, and the check
// button only when both are set. In "update only" the box is disabled but still shown ticked.
void tst_TFSoftOptions::checkBoxes_data() {
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("updateEnabled");
    QTest::addColumn<bool>("checkEnabled");
    QTest::addRow("both cleared") << false << false << false << false;
    QTest::addRow("update only") << false << true << false << false;
    QTest::addRow("internet only") << true << false << true << false;
    QTest::addRow("both set") << true << true << true << true;
}

void tst_TFSoftOptions::checkBoxes() {
    QFETCH(bool, internet);
    QFETCH(bool, update);
    QFETCH(bool, updateEnabled);
    QFETCH(bool, checkEnabled);
    m_f.ws.Enable_Internet = internet;
    m_f.ws.Enable_Update = update;
    open();

    QCOMPARE(child<QCheckBox>("CB_En_Con")->isChecked(), internet);
    QCOMPARE(child<QCheckBox>("CB_Update")->isChecked(), update);
    QCOMPARE(child<QCheckBox>("CB_Update")->isEnabled(), updateEnabled);
    QCOMPARE(child<QPushButton>("Btn_Check_Update")->isEnabled(), checkEnabled);
}

void tst_TFSoftOptions::clearingInternetDisablesTheUpdateOptions() {
    m_f.ws.Enable_Internet = true;
    m_f.ws.Enable_Update = true;
    open();
    child<QTabWidget>("PC_Options")->setCurrentIndex(1);
    auto* internet = child<QCheckBox>("CB_En_Con");
    auto* update = child<QCheckBox>("CB_Update");
    auto* check = child<QPushButton>("Btn_Check_Update");

    internet->click();
    QVERIFY(!update->isEnabled());
    QVERIFY(update->isChecked()); // a disabled box keeps its state
    QVERIFY(!check->isEnabled());

    internet->click();
    QVERIFY(update->isEnabled());
    QVERIFY(check->isEnabled());
    update->click();
    QVERIFY(!check->isEnabled());

    // Stored as shown, the disabled box included.
    update->click();
    // Internet is cleared after the update box is ticked again, not before:
    // QAbstractButton::click() does nothing on a disabled button, so in the other order the update
    // box would stay cleared and the last check would fail.
    internet->click();
    click("Btn_OK");
    QCOMPARE(m_f.ws.Enable_Internet, false);
    QCOMPARE(m_f.ws.Enable_Update, true);
}

void tst_TFSoftOptions::okStoresTheChoices() {
    addLanguage(QStringLiteral("Deutsch"), GermanFile);
    // The dialog has no controls for these two fields. They are set to true so that an OK that
    // reset them to false would be noticed.
    m_f.ws.Enable_Jump_Field_Tables = true;
    m_f.ws.Double_Click_Auto_Size = true;
    open();
    m_f.prompts.answers = {true};
    clickLabel(slotLabel(1));
    child<QTabWidget>("PC_Options")->setCurrentIndex(1);
    // Internet comes first, because the update box is disabled until it is ticked and would ignore
    // the click.
    child<QCheckBox>("CB_En_Con")->click();
    child<QCheckBox>("CB_Update")->click();

    click("Btn_OK");
    QCOMPARE(m_f.dialog->result(), int(QDialog::Accepted));
    QVERIFY(!m_f.dialog->isVisible());
    QCOMPARE(m_f.ws.Language_Name, QStringLiteral("Deutsch"));
    QVERIFY(m_f.ws.Enable_Internet);
    QVERIFY(m_f.ws.Enable_Update);
    QVERIFY(m_f.ws.Enable_Jump_Field_Tables); // no control for these two: unchanged
    QVERIFY(m_f.ws.Double_Click_Auto_Size);
}

void tst_TFSoftOptions::cancelStoresNothing() {
    addLanguage(QStringLiteral("Deutsch"), GermanFile);
    // Closing the window must count as Cancel, so both ways run through the same steps. The second
    // round reopens the same dialog on the workspace left by the first, and the name must still be
    // English.
    for (const bool closeBox : {false, true}) {
        open();
        m_f.prompts.answers = {true};
        clickLabel(slotLabel(1));
        child<QTabWidget>("PC_Options")->setCurrentIndex(1);
        child<QCheckBox>("CB_En_Con")->click();
        child<QCheckBox>("CB_Update")->click();

        if (closeBox)
            m_f.dialog->close();
        else
            click("Btn_Cancel");
        QCOMPARE(m_f.dialog->result(), int(QDialog::Rejected));
        QVERIFY(!m_f.dialog->isVisible());
        QCOMPARE(m_f.ws.Language_Name, QStringLiteral("English"));
        QVERIFY(!m_f.ws.Enable_Internet);
        QVERIFY(!m_f.ws.Enable_Update);
        QCOMPARE(m_f.ws.text(38), QStringLiteral("Optionen")); // the texts stay applied
    }
}

void tst_TFSoftOptions::showingStartsAfresh() {
    for (const QString& name : ThirteenLanguages)
        addLanguage(name);
    // The reply only has to complete the check so that the result link appears; showing the dialog
    // again must then remove it.
    m_f.http.answer = QByteArray("VER. 2.002");
    m_f.ws.Enable_Internet = m_f.ws.Enable_Update = true;
    open();
    click("Btn_Next");
    auto* pages = child<QTabWidget>("PC_Options");
    pages->setCurrentIndex(1);
    click("Btn_Check_Update");
    QTRY_VERIFY(shown("LL_Check_Update"));
    // Leaves the box cleared on screen while the workspace still says true, so the box found
    // ticked after reopening can only have been read from the workspace again.
    child<QCheckBox>("CB_En_Con")->click();
    click("Btn_Cancel");

    // Sorts before Alpha and makes 14 files, which still gives three pages. Seeing it first proves
    // that the folder was read again and that the dialog went back from page two to page one.
    addLanguage(QStringLiteral("aaa"));
    open();
    QCOMPARE(pageLabel(), QStringLiteral("Page 1 / 3"));
    QCOMPARE(shownSlots().first(), QStringLiteral("aaa"));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TS_Language"));
    QVERIFY(!shown("LL_Check_Update"));
    QVERIFY(child<QCheckBox>("CB_En_Con")->isChecked());
    QVERIFY(child<QPushButton>("Btn_Check_Update")->isEnabled());
}

// An empty optional stands for a request that failed, as opposed to a reply with some content.
void tst_TFSoftOptions::manualCheck_data() {
    QTest::addColumn<std::optional<QByteArray>>("answer");
    QTest::addColumn<bool>("newer");
    QTest::addRow("newer") << std::optional<QByteArray>("VER. 2.003") << true;
    QTest::addRow("same") << std::optional<QByteArray>("VER. 2.002") << false;
    QTest::addRow("request failed") << std::optional<QByteArray>() << false;
}

void tst_TFSoftOptions::manualCheck() {
    QFETCH(std::optional<QByteArray>, answer);
    QFETCH(bool, newer);
    m_f.ws.Enable_Internet = m_f.ws.Enable_Update = true;
    m_f.http.answer = answer;
    open();
    child<QTabWidget>("PC_Options")->setCurrentIndex(1);
    QVERIFY(!shown("LL_Check_Update"));

    click("Btn_Check_Update");
    // The check must still be running when the click returns, because the reply comes through the
    // event loop. QTRY_VERIFY keeps that loop going until the check has ended.
    QVERIFY(m_f.dialog->isCheckingVersion());
    QTRY_VERIFY(!m_f.dialog->isCheckingVersion());
    QCOMPARE(m_f.http.requested, QList<QUrl>({VersionCheck::queryUrl()}));
    auto* link = child<LinkLabel>("LL_Check_Update");
    QVERIFY(shown("LL_Check_Update"));
    // A failed request ends like an unchanged version: text 53, no link target and no error
    // message. Only a newer version gives text 52 and the download address.
    QCOMPARE(link->text(), newer ? m_f.ws.text(52) : m_f.ws.text(53));
    QCOMPARE(link->target(), newer ? VersionCheck::downloadUrl() : QUrl());
    QVERIFY(m_f.prompts.errors.isEmpty());

    // The label is clicked in all three rows, so that a result without a target is seen to open
    // nothing.
    clickLabel(link);
    QCOMPARE(m_f.urlOpener.opened, newer ? QList<QUrl>({VersionCheck::downloadUrl()}) : QList<QUrl>());
}

// QTEST_MAIN supplies the application object that widgets need. The .moc include is required
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(tst_TFSoftOptions)
#include "tst_TFSoftOptions.moc"
