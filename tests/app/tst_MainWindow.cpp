#include "Controls.h"
#include "FakePrompts.h"
#include "FakeUrlOpener.h"
#include "MainWindowFixture.h"
#include "Processes.h"
#include "TestFiles.h"
#include "base/Product.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Configurations.h"
#include "workspace/Settings.h"
#include "workspace/Workspace.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Has to equal the output of settingsDocument byte for byte: the order of the elements, the
// self-closing projectname and the lack of a declaration and of spaces between elements all count.
const QByteArray DefaultSettings = "<Conf_Settings><lastproj><projectname/></lastproj>"
                                   "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
                                   "<lastlang><language>English</language></lastlang>"
                                   "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
                                   "<enable_jump_field_tables>0</enable_jump_field_tables>"
                                   "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

// Works by text replacement on DefaultSettings, so the names go in unescaped and must not contain
// XML special characters. An empty project gives a start and end tag pair, which reads as an empty
// name but differs from the self-closing form that a save writes.
QByteArray settingsNaming(const QByteArray& project, const QByteArray& language = "English") {
    return QByteArray(DefaultSettings)
        .replace("<projectname/>", "<projectname>" + project + "</projectname>")
        .replace("<language>English</language>", "<language>" + language + "</language>");
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStartInEmptyDirectory();
    void startLeavesJournalsToTheNextWriter();
    void lockThatIsNoFileHoldsNothing();
    void reopensRememberedConfiguration();
    void forgetsNothingWhenConfigurationIsGone();
    void longNameStaysInsideItsFrame_data();
    void longNameStaysInsideItsFrame();
    void missingLanguageIsStoredAsEnglish();
    void controlsHaveTheirPlaces_data();
    void controlsHaveTheirPlaces();
    void textsFollowTheLanguage();
    void stepsRefuseWithoutConfiguration_data();
    void stepsRefuseWithoutConfiguration();
    void stepsRefuseALinkedConfiguration();
    void reopensOnlyAConfiguration_data();
    void reopensOnlyAConfiguration();
    void hostileParametersFileIsReported();
    void makerLinksOpenHomePage();
    void aboutBoxShowsProductData();
    void failedSaveStillCloses();
    void versionCheckTimerFollowsOptions_data();
    void versionCheckTimerFollowsOptions();

private:
    TFVedivuvadazFirmWare* start();
    template <class T>
    T* child(const char* name) {
        // Searches the fixture's window, so start() has to come first.
        return Controls::control<T>(m_f.window.get(), name);
    }

    MainWindowFixture m_f;
};

void TestMainWindow::init() {
    QVERIFY(m_f.prepare());
}

void TestMainWindow::cleanup() {
    m_f.tearDown();
}

TFVedivuvadazFirmWare* TestMainWindow::start() {
    return m_f.start();
}

void TestMainWindow::firstStartInEmptyDirectory() {
    start();
    // The test itself makes none of these directories; the start has to.
    for (const char* name : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY2(QFileInfo(m_f.root->filePath(QLatin1String(name))).isDir(), name);
    QVERIFY(!m_f.ws.isProjectOpen());
    // The space at the end belongs to the expected text, here and in the other label and title
    // texts that have one.
    QCOMPARE(child<QLabel>("L_Name_Conf")->text(), QStringLiteral("None Configuration Opened "));
    QCOMPARE(child<QLabel>("L_Name_Conf_L2")->text(), QStringLiteral("Use Step1 to open or create new configuration"));
    QCOMPARE(m_f.window->windowTitle(), QStringLiteral("Korvex - Configurator RI41830 - PROFIBUS Slave / Ethernet "));
    QCOMPARE(child<QLabel>("L_SW_Code")->text(), QStringLiteral("RI41830"));

    m_f.window->show();
    QVERIFY(m_f.window->close());
    // Nothing was changed after the start, so the file has to hold the defaults alone. This pins
    // down the whole format of the document.
    QCOMPARE(TestFiles::read(m_f.root->filePath(QStringLiteral("Fabricator.xml"))), DefaultSettings);
    QVERIFY(m_f.prompts.errors.isEmpty());
}

// The configurator's start reads: a journal left in PROJECTS, its own or planted, stays as it is until
// the window first writes. Then its own is completed, and one that this program did not write is
// shown once and left alone.
void TestMainWindow::startLeavesJournalsToTheNextWriter() {
    QProcess ended;
    startEndingProgram(ended);
    QVERIFY(ended.waitForStarted());
    const QString gone = QString::number(ended.processId());
    QVERIFY(ended.waitForFinished());
    const QString projects = m_f.root->filePath(QStringLiteral("PROJECTS"));
    const QString outside = m_f.root->filePath(QStringLiteral("outside"));
    QVERIFY(TestFiles::write(outside + QStringLiteral("/precious"), "precious"));
    QVERIFY(TestFiles::write(projects + QStringLiteral("/.building-%1-own/Fresh/ParGen.xml").arg(gone), "staged"));
    QVERIFY(TestFiles::write(projects + QStringLiteral("/.journal-%1-own").arg(gone), "commit\nP\tFresh\n"));
    const QString planted = projects + QStringLiteral("/.journal-%1-planted").arg(gone);
    QVERIFY(TestFiles::write(planted, "staging\n" + outside.toUtf8() + "/precious\tx\n"));
    QVERIFY(TestFiles::write(projects + QStringLiteral("/.lock"), QByteArray()));
    // A workspace as a start finds it, with its working directories.
    QVERIFY(QDir().mkpath(m_f.root->filePath(QStringLiteral("MASTER"))));
    QVERIFY(QDir().mkpath(m_f.root->filePath(QStringLiteral("LANGUAGE"))));
    const QStringList before = TestFiles::listing(m_f.root->path());

    start();
    QCOMPARE(TestFiles::listing(m_f.root->path()), before);
    QVERIFY(m_f.prompts.notes.isEmpty());

    QVERIFY(Configurations::create(m_f.ws, QStringLiteral("Beta")));
    QCOMPARE(TestFiles::read(projects + QStringLiteral("/Fresh/ParGen.xml")), QByteArray("staged"));
    QCOMPARE(m_f.prompts.notes.size(), 1);
    QVERIFY2(m_f.prompts.notes.first().contains(QDir::toNativeSeparators(planted)),
             qPrintable(m_f.prompts.notes.first()));
    QCOMPARE(TestFiles::read(planted), "staging\n" + outside.toUtf8() + "/precious\tx\n");
    QCOMPARE(TestFiles::read(outside + QStringLiteral("/precious")), QByteArray("precious"));
}

// A FIFO in place of the workspace's lock file: the configurator starts and shows its window, and a
// step that writes is refused at once.
void TestMainWindow::lockThatIsNoFileHoldsNothing() {
#ifndef Q_OS_UNIX
    QSKIP("FIFOs are Linux's");
#else
    const QString lock = m_f.root->filePath(QStringLiteral("PROJECTS/.lock"));
    QVERIFY(QDir().mkpath(m_f.root->filePath(QStringLiteral("PROJECTS"))));
    QVERIFY(::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0);
    QElapsedTimer timer;
    timer.start();
    start();
    const Result<void> made = Configurations::create(m_f.ws, QStringLiteral("Beta"));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!made);
    QCOMPARE(made.failure().kind, Failure::Kind::Io);
    QVERIFY2(made.error().contains(lock), qPrintable(made.error()));
    QVERIFY(!QFileInfo::exists(m_f.root->filePath(QStringLiteral("PROJECTS/Beta"))));
#endif
}

void TestMainWindow::reopensRememberedConfiguration() {
    QVERIFY(TestFiles::write(m_f.root->filePath(QStringLiteral("Fabricator.xml")), settingsNaming("Plant 7")));
    QVERIFY(QDir().mkpath(m_f.root->filePath(QStringLiteral("PROJECTS/Plant 7/bin"))));
    start();
    QVERIFY(m_f.ws.isProjectOpen());
    QCOMPARE(m_f.ws.Project_Dir, m_f.root->filePath(QStringLiteral("PROJECTS/Plant 7")));
    // Shows that Set_Files ran after Project_Dir was set; run earlier, it would have given a path
    // without the configuration's directory.
    QCOMPARE(m_f.ws.File_ParGen, m_f.root->filePath(QStringLiteral("PROJECTS/Plant 7/ParGen.xml")));
    QCOMPARE(child<QLabel>("L_Name_Conf")->text(), QStringLiteral("Opened Configuration of the Converter : "));
    QCOMPARE(child<QLabel>("L_Name_Conf_L2")->text(), QStringLiteral("Plant 7"));
}

void TestMainWindow::longNameStaysInsideItsFrame_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shortened");
    QTest::addRow("short") << QStringLiteral("Plant 7") << false;
    QTest::addRow("long") << QStringLiteral("Line 3 Packaging, second hall, station with the long conveyor 12") << true;
}

// A name too long for the frame is shortened in the middle, whole in the tooltip.
void TestMainWindow::longNameStaysInsideItsFrame() {
    QFETCH(QString, name);
    QFETCH(bool, shortened);
    QVERIFY(TestFiles::write(m_f.root->filePath(QStringLiteral("Fabricator.xml")), settingsNaming(name.toUtf8())));
    QVERIFY(QDir().mkpath(m_f.root->filePath(QStringLiteral("PROJECTS/") + name + QStringLiteral("/bin"))));
    start();
    m_f.window->show();
    auto* label = child<QLabel>("L_Name_Conf_L2");
    // With the places listed in controlsHaveTheirPlaces_data, the frame covers x 80 to 427 and the
    // label begins at 87, which is 7 pixels inside. Its right edge may therefore be at 420 at
    // most.
    const QRect frame = child<QWidget>("Shape2")->geometry();
    // As far from the frame's right edge as from its left.
    QVERIFY2(label->geometry().right() <= frame.right() - (label->x() - frame.x()),
             qPrintable(QStringLiteral("%1 ends at %2").arg(label->text()).arg(label->geometry().right())));
    // A label of the right width could still cut off its text, so the text is measured as well.
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    if (shortened) {
        // U+2026 is the ellipsis put in place of the middle; both ends of the name have to stay
        // readable.
        QVERIFY(label->text().contains(QChar(0x2026)));
        QVERIFY(label->text().startsWith(QStringLiteral("Line 3")));
        QVERIFY(label->text().endsWith(QStringLiteral("conveyor 12")));
        QCOMPARE(label->toolTip(), name);
    } else {
        QCOMPARE(label->text(), name);
        // A name that is shown whole needs no tooltip and has to have none.
        QCOMPARE(label->toolTip(), QString());
    }
}

void TestMainWindow::forgetsNothingWhenConfigurationIsGone() {
    const QString settings = m_f.root->filePath(QStringLiteral("Fabricator.xml"));
    // No directory PROJECTS/Deleted is made, so the remembered name leads nowhere. It has to
    // survive in Project_Name and be written back on closing, while Project_Dir stays empty.
    QVERIFY(TestFiles::write(settings, settingsNaming("Deleted")));
    start();
    QVERIFY(!m_f.ws.isProjectOpen());
    QCOMPARE(m_f.ws.Project_Name, QStringLiteral("Deleted"));
    QCOMPARE(child<QLabel>("L_Name_Conf")->text(), QStringLiteral("None Configuration Opened "));
    m_f.window->close();
    QCOMPARE(TestFiles::read(settings), settingsNaming("Deleted"));
}

void TestMainWindow::missingLanguageIsStoredAsEnglish() {
    const QString settings = m_f.root->filePath(QStringLiteral("Fabricator.xml"));
    // There is no language file for this name, so the texts fall back to English, and closing has
    // to store English instead of the name that could not be used.
    QVERIFY(TestFiles::write(settings, settingsNaming("", "Vulcan")));
    start();
    m_f.window->close();
    QCOMPARE(TestFiles::read(settings), DefaultSettings);
}

void TestMainWindow::controlsHaveTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // width or height -1: fits its text, not checked
    QTest::addColumn<bool>("visible");

    QTest::addRow("L_SW_Code") << "L_SW_Code" << QRect(16, 8, -1, -1) << true;
    QTest::addRow("L_SW_Desc") << "L_SW_Desc" << QRect(16, 42, -1, -1) << true;
    QTest::addRow("L_Begin") << "L_Begin" << QRect(16, 84, -1, -1) << true;
    QTest::addRow("Shape2") << "Shape2" << QRect(80, 70, 368, 36) << true;
    QTest::addRow("L_Name_Conf") << "L_Name_Conf" << QRect(87, 75, -1, -1) << true;
    QTest::addRow("L_Name_Conf_L2") << "L_Name_Conf_L2" << QRect(87, 88, -1, -1) << true;
    QTest::addRow("Btn_Info") << "Btn_Info" << QRect(516, 8, 50, 50) << true;
    QTest::addRow("Btn_Opz") << "Btn_Opz" << QRect(574, 8, 50, 50) << true;
    QTest::addRow("Btn_Close") << "Btn_Close" << QRect(632, 8, 50, 50) << true;
    QTest::addRow("L_Step_1") << "L_Step_1" << QRect(16, 128, -1, -1) << true;
    QTest::addRow("L_Step_4") << "L_Step_4" << QRect(16, 260, -1, -1) << true;
    QTest::addRow("L_Step_5") << "L_Step_5" << QRect(16, 304, -1, -1) << false;
    QTest::addRow("L_Step_8") << "L_Step_8" << QRect(16, 436, -1, -1) << false;
    QTest::addRow("Btn_New") << "Btn_New" << QRect(80, 112, 180, 36) << true;
    QTest::addRow("Btn_Open") << "Btn_Open" << QRect(268, 112, 180, 36) << true;
    QTest::addRow("Btn_Prm_Gen") << "Btn_Prm_Gen" << QRect(80, 156, 180, 36) << true;
    QTest::addRow("Btn_PROFIBUS_GSD") << "Btn_PROFIBUS_GSD" << QRect(80, 200, 180, 36) << true;
    QTest::addRow("Btn_CreateBin") << "Btn_CreateBin" << QRect(80, 244, 180, 36) << true;
    QTest::addRow("Shape1") << "Shape1" << QRect(10, 295, 674, 1) << true;
    QTest::addRow("L_Korvex") << "L_Korvex" << QRect(565, 260, -1, -1) << true;
    QTest::addRow("LL_Update") << "LL_Update" << QRect(208, 19, 294, 17) << false;
    // Under the separator, with the steps' margins, two lines.
    QTest::addRow("L_Result") << "L_Result" << QRect(16, 304, 662, 32) << true;
}

void TestMainWindow::controlsHaveTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, visible);

    start();
    // A control counts as visible only while its window is shown too, so the rows that expect true
    // need this.
    m_f.window->show();
    QCOMPARE(m_f.window->size(), QSize(694, 396));
    // Looked up as a plain QWidget, because the rows mix labels, buttons and frames.
    const auto* control = m_f.window->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->pos(), geometry.topLeft());
    if (geometry.width() >= 0)
        QCOMPARE(control->size(), geometry.size());
    QCOMPARE(control->isVisible(), visible);
}

void TestMainWindow::textsFollowTheLanguage() {
    QVERIFY(TestFiles::write(m_f.root->filePath(QStringLiteral("Fabricator.xml")), settingsNaming("", "Deutsch")));
    // The name in the settings selects the file: Deutsch leads to LANGUAGE/Deutsch.lng. The file
    // gives just five texts, each under its STR number.
    QVERIFY(TestFiles::write(m_f.root->filePath(QStringLiteral("LANGUAGE/Deutsch.lng")),
                             "STR0 = Anfang\r\nSTR9 = Keine Konfiguration\r\nSTR15 = Neue Konfiguration\r\n"
                             "STR170 = Neue Konfiguration anlegen\r\nSTR14 = Beenden\r\n"));
    start();
    QCOMPARE(m_f.ws.Language_Name, QStringLiteral("Deutsch"));
    QCOMPARE(child<QLabel>("L_Begin")->text(), QStringLiteral("Anfang"));
    QCOMPARE(child<QLabel>("L_Name_Conf")->text(), QStringLiteral("Keine Konfiguration"));
    QCOMPARE(child<QPushButton>("Btn_New")->text(), QStringLiteral("Neue Konfiguration"));
    QCOMPARE(child<QPushButton>("Btn_New")->toolTip(), QStringLiteral("Neue Konfiguration anlegen"));
    QCOMPARE(child<QPushButton>("Btn_Close")->toolTip(), QStringLiteral("Beenden"));
    // This text and the next are not in the file. Each missing text falls back to English by
    // itself, while the others stay translated.
    QCOMPARE(child<QPushButton>("Btn_Open")->text(), QStringLiteral("Open Configuration"));
    QCOMPARE(child<QLabel>("L_Step_3")->text(), QStringLiteral("Step 3"));
}

void TestMainWindow::stepsRefuseWithoutConfiguration_data() {
    QTest::addColumn<QString>("button");
    QTest::addRow("Set Communication") << "Btn_Prm_Gen";
    QTest::addRow("PROFIBUS GSD") << "Btn_PROFIBUS_GSD";
    QTest::addRow("Update Device") << "Btn_CreateBin";
}

void TestMainWindow::stepsRefuseWithoutConfiguration() {
    QFETCH(QString, button);
    start();
    m_f.window->show();
    QTest::mouseClick(m_f.window->findChild<QPushButton*>(button), Qt::LeftButton);
    // Comparing the whole list also catches a second message for the same click.
    QCOMPARE(m_f.prompts.errors, QStringList{QStringLiteral("Error! Project not Valid")});
    // The refusal has to come before any dialog opens.
    QVERIFY(!QApplication::activeModalWidget());
    // By default isEmpty leaves hidden entries out, so on this platform the lock file ".lock"
    // would not count. What must not appear is a configuration directory.
    QVERIFY(QDir(m_f.root->filePath(QStringLiteral("PROJECTS"))).isEmpty());
}

// A configuration that became a link since it was opened leads out of PROJECTS: no step uses it.
void TestMainWindow::stepsRefuseALinkedConfiguration() {
    QVERIFY(TestFiles::write(m_f.root->filePath(QStringLiteral("Fabricator.xml")), settingsNaming("Plant")));
    QVERIFY(QDir().mkpath(m_f.root->filePath(QStringLiteral("PROJECTS/Plant/bin"))));
    start();
    QVERIFY(m_f.ws.isProjectOpen());
    QTemporaryDir outside;
    // The real directory has to go before a link can take its name. Both steps come after start(),
    // since a configuration that is already a link would not be opened at all, as
    // reopensOnlyAConfiguration shows.
    QVERIFY(QDir(m_f.ws.Project_Dir).removeRecursively());
    QVERIFY(QFile::link(outside.path(), m_f.ws.Project_Dir));
    m_f.window->show();
    for (const char* button : {"Btn_Prm_Gen", "Btn_PROFIBUS_GSD", "Btn_CreateBin"})
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    // One refusal for each of the three buttons.
    QCOMPARE(m_f.prompts.errors, QStringList(3, QStringLiteral("Error! Project not Valid")));
    // Nothing may have been written through the link.
    QVERIFY(QDir(outside.path()).isEmpty());
}

void TestMainWindow::reopensOnlyAConfiguration_data() {
    QTest::addColumn<QByteArray>("remembered");
    QTest::addColumn<QString>("linkedDirectory"); // made a link to a directory outside, if not empty
    // Joined to PROJECTS, this name leads one level up, to the directory "outside" that the test
    // creates.
    QTest::addRow("a name with a path") << QByteArray("../outside") << QString();
    QTest::addRow("a linked directory") << QByteArray("Linked") << "PROJECTS/Linked";
}

void TestMainWindow::reopensOnlyAConfiguration() {
    QFETCH(QByteArray, remembered);
    QFETCH(QString, linkedDirectory);
    // The target exists and has a bin directory like a real configuration, so a refusal cannot
    // come from a missing directory.
    QVERIFY(QDir().mkpath(m_f.root->filePath(QStringLiteral("outside/bin"))));
    // Made here and not left to the start, because the link has to be inside it before the window
    // looks for the remembered name.
    QVERIFY(QDir().mkpath(m_f.root->filePath(QStringLiteral("PROJECTS"))));
    if (!linkedDirectory.isEmpty())
        QVERIFY(QFile::link(m_f.root->filePath(QStringLiteral("outside")), m_f.root->filePath(linkedDirectory)));
    QVERIFY(TestFiles::write(m_f.root->filePath(QStringLiteral("Fabricator.xml")), settingsNaming(remembered)));
    start();
    QVERIFY(!m_f.ws.isProjectOpen());
    QCOMPARE(child<QLabel>("L_Name_Conf")->text(), QStringLiteral("None Configuration Opened "));
}

// A parameters file that is no file, or far too deep, is reported when a step reads it; the
// configurator goes on.
void TestMainWindow::hostileParametersFileIsReported() {
#ifndef Q_OS_UNIX
    QSKIP("a FIFO is a file of POSIX systems");
#else
    QVERIFY(TestFiles::write(m_f.root->filePath(QStringLiteral("Fabricator.xml")), settingsNaming("Plant")));
    QVERIFY(QDir().mkpath(m_f.root->filePath(QStringLiteral("PROJECTS/Plant/bin"))));
    const QString parGen = m_f.root->filePath(QStringLiteral("PROJECTS/Plant/ParGen.xml"));
    QVERIFY(::mkfifo(QFile::encodeName(parGen).constData(), 0600) == 0);
    start();
    m_f.window->show();
    QElapsedTimer timer;
    timer.start();
    for (const char* button : {"Btn_PROFIBUS_GSD", "Btn_CreateBin"})
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    const QString message = QStringLiteral("Cannot read \"%1\": it is not a regular file").arg(parGen);
    QCOMPARE(m_f.prompts.errors, QStringList(2, message));
    QVERIFY(timer.elapsed() < 1000);
    QVERIFY(!QFileInfo::exists(m_f.root->filePath(QStringLiteral("PROJECTS/Plant/bin/bank.bin"))));
    QVERIFY(m_f.window->close());
#endif
}

void TestMainWindow::makerLinksOpenHomePage() {
    start();
    m_f.window->show();
    // The host is taken from the product data, so the expected address follows a change made
    // there.
    const QUrl home(QStringLiteral("http://%1/HOME/default.asp?frompg=RI41830").arg(Product::MakerHost));

    QTest::mouseClick(child<QLabel>("L_Korvex"), Qt::LeftButton);
    auto* about = child<QDialog>("TFAbout");
    QVERIFY(about);
    // Opened with show(), which returns at once, so the test can go on to click the labels in the
    // dialog.
    about->show();
    QTest::mouseClick(about->findChild<QLabel*>(QStringLiteral("Image2")), Qt::LeftButton);
    QTest::mouseClick(about->findChild<QLabel*>(QStringLiteral("Label4")), Qt::LeftButton);
    // Three clicks, one in the main window and two in the about box, have to open the same page
    // three times.
    QCOMPARE(m_f.urlOpener.opened, (QList<QUrl>{home, home, home}));
}

void TestMainWindow::aboutBoxShowsProductData() {
    start();
    auto* about = child<QDialog>("TFAbout");
    QVERIFY(about);
    about->show();
    QCOMPARE(about->size(), QSize(436, 148));
    QCOMPARE(about->windowTitle(), QStringLiteral("About..."));
    const auto text = [about](const char* name) { return about->findChild<QLabel*>(QLatin1String(name))->text(); };
    QCOMPARE(text("Label1"), QStringLiteral("Software Fabricator "));
    QCOMPARE(text("Label2"), QStringLiteral("VEREZIVU Zivuv / Ezorizod - Evivuvizi"));
    QCOMPARE(text("Label9"), QStringLiteral("RI41830"));
    QCOMPARE(text("Label10"), QStringLiteral("2.002"));
    QCOMPARE(text("Label12"), QStringLiteral("MN41830"));
    QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("LbButton1")), Qt::LeftButton);
    // The button hides the dialog without destroying it, so the pointer can still be asked.
    QVERIFY(!about->isVisible());
}

void TestMainWindow::failedSaveStillCloses() {
    // The start has to come before the directory is made, so that loading finds no settings file
    // and only the save runs into the obstacle.
    start();
    m_f.window->show();
    // A directory in the place of the settings file makes the save fail.
    QVERIFY(QDir().mkpath(m_f.root->filePath(QStringLiteral("Fabricator.xml/x"))));
    QVERIFY(m_f.window->close());
    QVERIFY(!m_f.window->isVisible());
    // The failure is reported once, and it must not keep the window open.
    QCOMPARE(m_f.prompts.errors.size(), 1);
    QVERIFY(m_f.prompts.errors.first().contains(QLatin1String("Fabricator.xml")));
}

void TestMainWindow::versionCheckTimerFollowsOptions_data() {
    QTest::addColumn<QByteArray>("internet");
    QTest::addColumn<QByteArray>("update");
    QTest::addColumn<bool>("active");
    // This is the one combination that starts the timer; either option alone leaves it stopped.
    QTest::addRow("both on") << QByteArray("1") << QByteArray("1") << true;
    QTest::addRow("internet only") << QByteArray("1") << QByteArray("0") << false;
    QTest::addRow("update only") << QByteArray("0") << QByteArray("1") << false;
    QTest::addRow("both off") << QByteArray("0") << QByteArray("0") << false;
}

void TestMainWindow::versionCheckTimerFollowsOptions() {
    QFETCH(QByteArray, internet);
    QFETCH(QByteArray, update);
    QFETCH(bool, active);
    // Each search text ends in the digit, so "enable_internet>0" becomes "enable_internet>1" and
    // the closing tag is left alone. For a row value of "0" the replacement changes nothing.
    QVERIFY(TestFiles::write(m_f.root->filePath(QStringLiteral("Fabricator.xml")),
                             QByteArray(DefaultSettings)
                                 .replace("<enable_internet>0", "<enable_internet>" + internet)
                                 .replace("<enable_update>0", "<enable_update>" + update)));
    start();
    QCOMPARE(m_f.window->Timer_Update->isActive(), active);
    // The interval has to be set even while the timer is stopped: 60000 ms, one minute.
    QCOMPARE(m_f.window->Timer_Update->interval(), 60000);
}

QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
