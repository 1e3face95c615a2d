/*
 * Measures whether translated texts fit the controls that show them, once for each language file.
 * everyWindow starts the application on a temporary workspace through MainWindowFixture, puts the
 * windows one after another into their states and calls check after each change. check walks the
 * visible controls and passes them to problemsOf, which compares the pixels a text needs with the
 * pixels its control has. Misfits are gathered in m_problems and fail the test at the very end, so
 * one run lists them together. The steps build on each other: values typed, files written and
 * fakes set for one state are often still in force in the next.
 */
#include "Controls.h"
#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "lang/TextIndex.h"
#include "modbus/ModbusTexts.h"
#include "seams/Prompts.h"
#include "seams/TitleBar.h"
#include "update/UpdateWorkflow.h"
#include "widgets/LeftAlignedButton.h"
#include "widgets/LinkLabel.h"
#include "widgets/ResultLine.h"
#include "windows/TFAbout.h"
#include "windows/TFBootSer.h"
#include "windows/TFBootTCP.h"
#include "windows/TFGatewayTest.h"
#include "windows/TFIOMonitor.h"
#include "windows/TFNew_Project.h"
#include "windows/TFOpenConf.h"
#include "windows/TFParGen.h"
#include "windows/TFPlan.h"
#include "windows/TFSoftOptions.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "windows/UpdateLogViewer.h"
#include "workspace/Configurations.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Every window in every shipped language, in each of its states: each label, button, check box and
// drop-down entry shows its whole text in the room it has, and no control reaches past the edge of
// the window or box that holds it.

namespace {

// The macro comes from the build and must expand to a string literal, since QStringLiteral accepts
// nothing else.
const QString DataDir = QStringLiteral(FABRICATOR_LANGUAGE_DATA);

// Gives the text as it is drawn, without the marks of the shortcut letters. The doubled ampersand
// is parked as \x01 first, because removing the single ones would otherwise take it too: "Save &&
// &Close" becomes "Save \x01 &Close", then "Save \x01 Close", then "Save & Close".
QString withoutMnemonics(QString text) {
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Falls back to the class name, so that a control without an object name can still be told apart
// in a problem line.
QString describe(const QWidget* widget) {
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// The room a push button's caption has, and where its caption starts.
QRect buttonCaptionRoom(const QPushButton* button) {
    // initFrom copies just the general state of a widget, such as its rectangle, font and
    // direction. The caption and the icon belong to buttons and are filled in by hand, before the
    // style is asked for the contents rectangle.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // A LeftAlignedButton starts its caption at a fixed padding, not where the style would put it,
    // and after the picture if there is one. The right edge stays the style's, so a picture makes
    // the room narrower by its width and the spacing.
    if (qobject_cast<const LeftAlignedButton*>(button)) {
        room.setLeft(LeftAlignedButton::LeftPadding);
        if (!option.icon.isNull())
            room.setLeft(room.left() + option.iconSize.width() + LeftAlignedButton::PictureSpacing);
    }
    return room;
}

int buttonCaptionNeeds(const QPushButton* button) {
    // The mnemonic marks are taken out before measuring, since a single ampersand takes no width
    // on the button.
    const int text = button->fontMetrics().horizontalAdvance(withoutMnemonics(button->text()));
    // For a LeftAlignedButton the picture has already been taken off the room in
    // buttonCaptionRoom; adding it here would count it twice. Other buttons with an icon add it to
    // the need instead: a text of 60 px with a 16 px icon needs 60 + 16 + 4 = 80 px.
    if (qobject_cast<const LeftAlignedButton*>(button) || button->icon().isNull())
        return text;
    // A centred caption with its picture: the picture, a small gap and the text.
    return text + button->iconSize().width() + 4;
}

QRect comboTextRoom(const QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // The style sizes the edit field by these two settings, and initFrom does not know them, so
    // they are copied from the combo box.
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    // The drawn label keeps one pixel free at either side.
    return combo->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
        .adjusted(1, 0, -1, 0);
}

// The problems of one control, each a line.
QStringList problemsOf(QWidget* control) {
    QStringList problems;
    const QString name = describe(control);
    const auto report = [&](const QString& text, int needs, int has) {
        problems.append(QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(name, text).arg(needs).arg(has));
    };

    // geometry() is in the parent's coordinates and the parent's rect() starts at 0,0, so the two
    // can be compared directly. Touching the edge is allowed: in a parent 200 px wide, a control
    // at x 150 may be 50 px wide, and one of 51 px is reported. This test comes before the text
    // tests and applies to controls without text as well.
    if (QWidget* parent = control->parentWidget(); parent && !parent->rect().contains(control->geometry()))
        problems.append(QStringLiteral("%1 at %2,%3 %4x%5 reaches past the edge of %6 (%7x%8)")
                            .arg(name)
                            .arg(control->x())
                            .arg(control->y())
                            .arg(control->width())
                            .arg(control->height())
                            .arg(describe(parent))
                            .arg(parent->width())
                            .arg(parent->height()));

    if (auto* label = qobject_cast<QLabel*>(control)) {
        const QString text = label->text();
        if (text.isEmpty())
            return problems;
        // The contents rectangle leaves out the label's frame and margins, which the text cannot
        // use.
        const QRect room = label->contentsRect();
        // A wrapping label takes its width as given and grows downwards, so the height is what can
        // run short. The numbers reported here are therefore heights.
        if (label->wordWrap()) {
            const int needs = label->heightForWidth(label->width());
            if (needs > label->height())
                report(text, needs, label->height());
        } else if (Qt::mightBeRichText(text) || label->textFormat() == Qt::RichText) {
            // Rich text holds tags that are not drawn, so font metrics on the raw string would
            // give too large a width. The size hint is worked out from the laid-out text.
            if (label->sizeHint().width() > label->width())
                report(text, label->sizeHint().width(), label->width());
        } else {
            // This size counts line breaks: the width is that of the longest line and the height
            // that of the lines together. Height is looked at when the width fits, so one label
            // gives one text problem at most.
            const QSize needs = label->fontMetrics().size(0, text);
            if (needs.width() > room.width())
                report(text, needs.width(), room.width());
            else if (needs.height() > room.height())
                report(text + QStringLiteral(" (height)"), needs.height(), room.height());
        }
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        // The size hint includes the tick box and its gap beside the text, so it is compared with
        // the full width of the control and not with a text rectangle.
        if (!box->text().isEmpty() && box->sizeHint().width() > box->width())
            report(box->text(), box->sizeHint().width(), box->width());
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        if (!button->text().isEmpty()) {
            const QRect room = buttonCaptionRoom(button);
            if (buttonCaptionNeeds(button) > room.width())
                report(button->text(), buttonCaptionNeeds(button), room.width());
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        const int room = comboTextRoom(combo).width();
        // Each entry is measured, not just the current one, because the user can choose any of
        // them and it is then drawn in the same field.
        for (int i = 0; i < combo->count(); ++i) {
            const int needs = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
            if (needs > room)
                report(combo->itemText(i), needs, room);
        }
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        // The title runs from the frame's left, leaving room for the collapse button at 280.
        const int needs = group->fontMetrics().horizontalAdvance(group->title());
        // The limit is a fixed 272 px, whatever the width of the box: a title of 272 px passes and
        // one of 273 px is reported.
        if (needs > 280 - 8)
            report(group->title(), needs, 280 - 8);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        // The captions of the tabs are measured here whether or not their page is in front. The
        // controls on a page behind are hidden, so a test must bring that page forward to have
        // them checked.
        for (int i = 0; i < tabs->count(); ++i) {
            const int needs = tabs->fontMetrics().horizontalAdvance(withoutMnemonics(tabs->tabText(i)));
            const QRect tab = tabs->tabBar()->tabRect(i);
            if (needs > tab.width())
                report(tabs->tabText(i), needs, tab.width());
        }
    }
    return problems;
}

} // namespace

// One test function run with one row per language. init and cleanup run around each row, so a
// language starts with a fresh fixture and an empty problem list.
class tst_TextsFit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyWindow_data();
    void everyWindow();

private:
    // Checks every shown control of the window in its present state.
    void check(QWidget* window, const QString& state);
    // Checks that the configuration labels keep inside their frame, as far from its right edge as from
    // its left.
    void checkFrame(QWidget* main, const QString& state);
    template <class T>
    T* child(QWidget* window, const char* name) {
        return Controls::control<T>(window, name);
    }

    MainWindowFixture m_f;
    // Collects the problem lines of one language over its states. The same object serves the rows
    // one after another, so init has to empty it.
    QStringList m_problems;
};

void tst_TextsFit::init() {
    QVERIFY(m_f.prepare());
    m_problems.clear();
    // One echo reply is scripted, matching the single click on Btn_Ping in everyWindow. The port
    // names set next differ in length, so the longer one is measured too.
    m_f.echo->script = {FakeEchoClient::reply()};
    m_f.ports.ports = {QStringLiteral("COM1"), QStringLiteral("COM12")};
}

void tst_TextsFit::cleanup() {
    m_f.tearDown();
}

// The state is put in front of each problem, since the same control is checked many times in
// different states and its name alone would not tell which one failed.
void tst_TextsFit::check(QWidget* window, const QString& state) {
#ifdef Q_OS_WIN
    // A box that is made as wide as its title needs is checked all the same.
    const bool titleBarChecked = window->minimumWidth() != window->maximumWidth();
#else
    // Here a window of fixed width has its title measured too, while the Windows branch leaves out
    // a window whose minimum and maximum widths are equal.
    const bool titleBarChecked = true;
#endif
    // The title bar shows the title whole: in the type of the title bars of the Linux desktops, whose
    // fonts this machine has (Windows draws its captions in its own caption font, which the offscreen
    // platform of the Windows build does not have; the room there is that of the captions' own font).
    if (window->isWindow() && titleBarChecked && titleBarWidth(window->windowTitle()) > window->width())
        m_problems.append(QStringLiteral("%1: the title \"%2\" needs %3 px, the window is %4 wide")
                              .arg(state, window->windowTitle())
                              .arg(titleBarWidth(window->windowTitle()))
                              .arg(window->width()));
    // The search goes through all levels below the window and also finds dialogs that are its
    // children. Hidden ones are skipped by isVisibleTo, so a dialog must be shown before its own
    // check and hidden again afterwards.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(window))
            continue;
        for (const QString& problem : problemsOf(control))
            m_problems.append(state + QStringLiteral(": ") + problem);
    }
}

void tst_TextsFit::checkFrame(QWidget* main, const QString& state) {
    const QRect frame = child<QWidget>(main, "Shape2")->geometry();
    for (const char* name : {"L_Name_Conf", "L_Name_Conf_L2"}) {
        auto* label = child<QLabel>(main, name);
        // The gap on the left is mirrored on the right. With a frame at x 10 and 200 px wide,
        // right() is 209; a label at x 16 has a gap of 6, so its last pixel may be 203. The sum
        // holds as long as the label and the frame share a parent, because their positions are
        // compared directly.
        const int limit = frame.right() - (label->x() - frame.x());
        // The second half catches a label that keeps inside the frame but is narrower than its
        // text.
        if (label->geometry().right() > limit || label->fontMetrics().horizontalAdvance(label->text()) > label->width())
            m_problems.append(QStringLiteral("%1: %2 \"%3\" reaches to %4, its frame allows %5")
                                  .arg(state, QLatin1String(name), label->text())
                                  .arg(label->geometry().right())
                                  .arg(limit));
    }
}

void tst_TextsFit::everyWindow_data() {
    QTest::addColumn<QString>("language");
    const QStringList files = QDir(DataDir).entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    // Guards against a wrong or half-filled data folder, where too few languages would be tested
    // without anyone noticing.
    QVERIFY(files.size() >= 4);
    // chopped(4) takes off ".lng", so "English.lng" would give the row "English". The same string
    // serves as the row's name and as the language written to the settings.
    for (const QString& file : files)
        QTest::newRow(qPrintable(file.chopped(4))) << file.chopped(4);
}

void tst_TextsFit::everyWindow() {
    QFETCH(QString, language);
    // A workspace with the shipped languages, the language chosen and a configuration open.
    const QString app = m_f.appDir;
    // The folders, the language files and the settings file have to be in place before
    // m_f.start(), which is expected to come up with this language and configuration.
    QVERIFY(QDir().mkpath(app + QStringLiteral("/LANGUAGE")));
    QVERIFY(QDir().mkpath(app + QStringLiteral("/PROJECTS/Plant/bin")));
    for (const QString& file : QDir(DataDir).entryList(QDir::Files))
        QVERIFY(QFile::copy(DataDir + QLatin1Char('/') + file, app + QStringLiteral("/LANGUAGE/") + file));
    QVERIFY(TestFiles::write(app + QStringLiteral("/Fabricator.xml"),
                             "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj>"
                             "<lastlang><language>" +
                                 language.toUtf8() + "</language></lastlang></Conf_Settings>"));

    TFVedivuvadazFirmWare& main = *m_f.start();
    // Confirms that the chosen language was really taken. Otherwise the windows could be measured
    // in another language and the result reported under this one.
    QCOMPARE(m_f.ws.Language_Name, language);

    // The main window, with and without a configuration open, and with the new-version link.
    main.show();
    check(&main, QStringLiteral("main window"));
    checkFrame(&main, QStringLiteral("main window"));
    // A long path in the result line: the sentence whole, the path shortened to the line.
    const QString longPath = app + QStringLiteral("/a folder with a long name/another folder with a long name/"
                                                  "and one more, deep down/Plant commissioning sheet.pdf");
    child<ResultLine>(&main, "L_Result")->showFile(TextIndex::SheetWritten, longPath);
    check(&main, QStringLiteral("main window, sheet written"));
    // An empty name leaves no configuration open. The workspace changes first and
    // showOpenConfiguration then lets the window show it; the same pair of calls opens "Plant"
    // again below.
    Configurations::open(m_f.ws, QString());
    main.showOpenConfiguration();
    check(&main, QStringLiteral("main window, no configuration open"));
    checkFrame(&main, QStringLiteral("main window, no configuration open"));
    // The texts themselves fit whole; only a configuration's name may be shortened.
    for (const auto& [name, text] : {std::pair{"L_Name_Conf", 9}, std::pair{"L_Name_Conf_L2", 10}}) {
        // A shortened text fits its label, so checkFrame would not report it. Comparing it with
        // the full text of the language file does.
        if (child<QLabel>(&main, name)->text() != m_f.ws.text(text))
            m_problems.append(QStringLiteral("main window, no configuration open: %1 shortened to \"%2\"")
                                  .arg(QLatin1String(name), child<QLabel>(&main, name)->text()));
    }
    Configurations::open(m_f.ws, QStringLiteral("Plant"));
    main.showOpenConfiguration();
    auto* link = child<LinkLabel>(&main, "LL_Update");
    // The address is only a stand-by on the local machine, as nothing here clicks the link. The
    // link must be shown, because check passes over hidden controls.
    link->setLink(m_f.ws.text(19), QUrl(QStringLiteral("http://127.0.0.1/")));
    link->show();
    check(&main, QStringLiteral("main window, new version"));

    auto* newProject = main.findChild<TFNew_Project*>();
    newProject->show();
    check(newProject, QStringLiteral("New Configuration"));
    newProject->hide();

    auto* openConf = main.findChild<TFOpenConf*>();
    openConf->show();
    check(openConf, QStringLiteral("Open Configuration"));
    child<ResultLine>(openConf, "L_Result")->showFile(TextIndex::ExportWritten, longPath);
    check(openConf, QStringLiteral("Open Configuration, exported"));
    // The real boxes that ask for the name of a copy and of an import, with their titles.
    for (const auto& [title, label] : {std::pair{TextIndex::CopyTitle, TextIndex::CopyNameLabel},
                                       std::pair{TextIndex::ImportTitle, TextIndex::ImportNameLabel}}) {
        // askText blocks until its box is closed, so the check is queued first and runs inside the
        // box's own event loop. The title is copied into the lambda by name, since a structured
        // binding cannot be captured portably before C++20.
        QTimer::singleShot(0, openConf, [&, title = title] {
            QWidget* box = QApplication::activeModalWidget();
            // openConf may itself be the active modal window; it must not be taken for the name
            // box and rejected.
            if (!box || box == openConf)
                return;
            QCOMPARE(box->windowTitle(), m_f.ws.text(title));
            check(box, QStringLiteral("the name box titled ") + box->windowTitle());
            // Rejecting the box ends the blocked askText call, whose result must then be empty.
            qobject_cast<QDialog*>(box)->reject();
        });
        MessageBoxPrompts prompts;
        QVERIFY(!prompts.askText(openConf, m_f.ws.text(title), m_f.ws.text(label), QStringLiteral("Plant")));
    }
    openConf->hide();

    auto* about = main.findChild<TFAbout*>();
    about->show();
    check(about, QStringLiteral("About"));
    about->hide();

    auto* options = main.findChild<TFSoftOptions*>();
    options->show();
    check(options, QStringLiteral("Software Options, Language"));
    // Brings the second page forward, as its controls are hidden, and so skipped by check, while
    // the first is in front.
    child<QTabWidget>(options, "PC_Options")->setCurrentIndex(1);
    auto* result = child<LinkLabel>(options, "LL_Check_Update");
    for (const int text : {52, 53}) {
        result->setLink(m_f.ws.text(text), QUrl(QStringLiteral("http://127.0.0.1/")));
        result->show();
        check(options, QStringLiteral("Software Options, Connection Options, text %1").arg(text));
    }
    options->hide();

    auto* parGen = main.findChild<TFParGen*>();
    parGen->show();
    auto* device = child<QComboBox>(parGen, "CB_Select_Device");
    for (int generation : {0, 1}) {
        device->setCurrentIndex(generation);
        check(parGen, QStringLiteral("Set Communication, device %1").arg(generation));
    }
    // The warning line: each warning alone shows whole, several at once are elided to the line.
    auto* warnings = child<QLabel>(parGen, "L_Warnings");
    const auto type = [&](std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values)
            child<QLineEdit>(parGen, name)->setText(QLatin1String(value));
    };
    // An elided warning would pass the width check, so a warning that should show whole must not
    // end in the ellipsis character. With whole set to false an ellipsis is allowed but not
    // demanded.
    const auto checkWarnings = [&](const QString& state, bool whole) {
        QVERIFY2(!warnings->text().isEmpty(), qPrintable(state));
        if (whole)
            QVERIFY2(!warnings->text().endsWith(QChar(0x2026)),
                     qPrintable(state + QStringLiteral(": ") + warnings->text()));
        check(parGen, QStringLiteral("Set Communication, ") + state);
    };
    // From here the fields keep their values from step to step. Each step puts right the cause of
    // the warning before it and brings in the next, so that one warning stands alone until the
    // last step.
    type({{"E_SM2", "0"}});
    checkWarnings(QStringLiteral("mask warning"), true);
    type({{"E_SM2", "255"}, {"E_IP4", "0"}});
    checkWarnings(QStringLiteral("network address warning"), true);
    type({{"E_IP4", "255"}});
    checkWarnings(QStringLiteral("broadcast address warning"), true);
    // The address ends in 5 again, which clears the broadcast warning, and a gateway starting with
    // 10 lies in another network. The check box turns the gateway on.
    type({{"E_IP4", "5"}, {"E_GAT1", "10"}});
    child<QCheckBox>(parGen, "CB_ModTCPs_EN_GAT")->setChecked(true);
    checkWarnings(QStringLiteral("gateway outside warning"), true);
    // The gateway is back in the device's network, but its last number is now 5, the same as
    // E_IP4, which makes the two addresses equal.
    type({{"E_GAT1", "192"}, {"E_GAT4", "5"}});
    checkWarnings(QStringLiteral("gateway equal warning"), true);
    type({{"E_GAT4", "1"}, {"E_B_IN_PROFI_Slave", "0"}, {"E_B_OUT_PROFI_Slave", "0"}});
    checkWarnings(QStringLiteral("byte count warning"), true);
    // The byte counts are still 0 from the step before. With the mask broken again and the gateway
    // equal to the address once more, three causes hold at once.
    type({{"E_SM2", "0"}, {"E_GAT4", "5"}});
    checkWarnings(QStringLiteral("three warnings"), false);
    parGen->hide();

    // Series commissioning, with a changed, a new and a failing row.
    const QString planFile = app + QStringLiteral("/plan.csv");
    // "Plant" exists already and is the changed row, "New" has no configuration yet, and "Bad"
    // fails on its Profi_ID of 0.
    QVERIFY(TestFiles::write(planFile, "Name,Profi_ID\nPlant,5\nNew,5\nBad,0\n"));
    auto* plan = main.planDialog();
    QVERIFY(plan->loadPlan(planFile));
    plan->show();
    check(plan, QStringLiteral("Series Commissioning"));
    plan->hide();

    // The update dialogs in both steps: the summary, a run with its note, every result line and the
    // log. The configuration as Update Device leaves it, with its firmware files.
    QVERIFY(TestFiles::write(m_f.ws.File_ParGen, "<GeneralParameter><Device_Type>1</Device_Type><Eth_IP1>127</Eth_IP1>"
                                                 "<Eth_IP2>0</Eth_IP2><Eth_IP3>0</Eth_IP3><Eth_IP4>1</Eth_IP4>"
                                                 "</GeneralParameter>"));
    // Runs after File_ParGen has been written, so that the workspace is prepared from the device
    // type and address given there.
    QVERIFY(prepareUpdate(m_f.ws));
    for (const char* firmware : {"/MASTER/sim41830.sim", "/MASTER/sim41830K.sim"})
        QVERIFY(TestFiles::write(app + QLatin1String(firmware), QByteArray(123456, 'F')));
    // Gives the log viewer something to show; checkOptionsStep requires showLog to succeed.
    QVERIFY(TestFiles::write(m_f.ws.updateLogFile(), "==== a run\nfake updater: block 1 of 2 written\n"));
    // These cover a run that finished, with different codes and flags, one still going and one
    // that never started. The last carries a system error text, which makes its result line
    // longer.
    const QList<LaunchResult> results = {
        {LaunchResult::Outcome::Finished, 0, false, QString()},
        {LaunchResult::Outcome::Finished, 255, false, QString()},
        {LaunchResult::Outcome::Finished, 0, true, QString()},
        {LaunchResult::Outcome::StillRunning, 0, false, QString()},
        {LaunchResult::Outcome::NotStarted, 0, false, QStringLiteral("execve: Permission denied")},
    };
    // Expects a dialog already at its second step, which the visible Btn_Update confirms. It is
    // shared by the serial and the Ethernet dialog.
    const auto checkOptionsStep = [&](UpdateDialog* dialog, const QString& name) {
        QVERIFY(child<QPushButton>(dialog, "Btn_Update")->isVisible());
        check(dialog, name + QStringLiteral(", step 2"));
        // A run under way, with the note that refuses Escape.
        m_f.launcher.holdRuns = true;
        child<QPushButton>(dialog, "Btn_Update")->click();
        QVERIFY(dialog->isUpdating());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!child<QLabel>(dialog, "L_Note")->text().isEmpty());
        check(dialog, name + QStringLiteral(", step 2, running"));
        // Holding is switched off before the held run is ended, so that the runs in the loop below
        // come to their end by themselves.
        m_f.launcher.holdRuns = false;
        m_f.launcher.endHeldRuns();
        QVERIFY(!dialog->isUpdating());
        for (const LaunchResult& launch : results) {
            m_f.launcher.result = launch;
            child<QPushButton>(dialog, "Btn_Update")->click();
            // The end of a run can need the event loop, and a gateway check can follow it. Waiting
            // for both keeps check from measuring a passing state.
            QTRY_VERIFY(!dialog->isUpdating() && !dialog->isCheckingGateway());
            check(dialog, name + QStringLiteral(", step 2, ") + child<QLabel>(dialog, "L_Result")->text());
        }
        auto* viewer = new UpdateLogViewer(m_f.ws, dialog);
        QVERIFY(viewer->showLog());
        viewer->show();
        check(viewer, name + QStringLiteral(", the update log"));
        delete viewer;
    };

    auto* serial = main.findChild<TFBootSer*>();
    serial->show();
    check(serial, QStringLiteral("Update Device by Serial, step 1"));
    child<QPushButton>(serial, "Btn_Next")->click();
    checkOptionsStep(serial, QStringLiteral("Update Device by Serial"));
    serial->hide();

    // The same address as in the File_ParGen written above, set before the dialog is shown.
    m_f.ws.Last_IP_Address = QStringLiteral("127.0.0.1");
    auto* ethernet = main.findChild<TFBootTCP*>();
    ethernet->show();
    check(ethernet, QStringLiteral("Update over Ethernet, step 1"));
    for (const int text : {69, 70, 71}) {
        auto* ping = child<QLabel>(ethernet, "LPing");
        ping->setText(m_f.ws.text(text));
        // The label is grown to its text, so the text always has room in it; what check can still
        // find is the label reaching past the edge of its parent.
        ping->adjustSize();
        check(ethernet, QStringLiteral("Update over Ethernet, step 1, text %1").arg(text));
    }
    child<QPushButton>(ethernet, "Btn_Ping")->click();
    // The ping goes on after the click returns, which leaves time to check the dialog while it
    // runs. The wait below then lets it finish.
    QVERIFY(ethernet->isPinging());
    check(ethernet, QStringLiteral("Update over Ethernet, step 1, pinging"));
    QTRY_VERIFY(!ethernet->isPinging());
    // The ping must have succeeded before the test moves to the second step.
    QVERIFY(ethernet->Esegui_Ping);
    child<QPushButton>(ethernet, "Btn_Next")->click();
    checkOptionsStep(ethernet, QStringLiteral("Update over Ethernet"));
    ethernet->hide();

    // Test Gateway with each outcome's line, and the I/O monitor with its lines filled.
    auto* gatewayTest = main.gatewayTestDialog();
    gatewayTest->show();
    check(gatewayTest, QStringLiteral("Test Gateway"));
    // Code 11 is a standard Modbus exception and 99 is not, so both a known and an unknown code
    // get their line. The 60000 of two failures equals the timeout typed in below.
    const QList<ModbusOutcome> outcomes = {
        ModbusOutcome::answered({1}, 1234.5),
        ModbusOutcome::exception(11, 1234.5),
        ModbusOutcome::exception(99, 1234.5),
        ModbusOutcome::failed(ModbusOutcome::Kind::Refused, 1234.5),
        ModbusOutcome::failed(ModbusOutcome::Kind::NoConnection, 60000),
        ModbusOutcome::failed(ModbusOutcome::Kind::NoAnswer, 60000),
        ModbusOutcome::failed(ModbusOutcome::Kind::NotModbus, 1234.5),
    };
    // The configuration has no parameters: the gateway is typed in.
    for (const auto& [box, text] : {std::pair{"E_IP1", "192"},
                                    {"E_IP2", "168"},
                                    {"E_IP3", "100"},
                                    {"E_IP4", "200"},
                                    {"E_Port", "65535"},
                                    {"E_Unit", "255"},
                                    {"E_Timeout", "60000"}})
        child<QLineEdit>(gatewayTest, box)->setText(QLatin1String(text));
    for (const ModbusOutcome& outcome : outcomes) {
        // Set before the click, so that the fake gives this outcome to the request that Btn_Test
        // starts.
        m_f.modbus.outcome = outcome;
        child<QPushButton>(gatewayTest, "Btn_Test")->click();
        QTRY_VERIFY(!gatewayTest->isTesting());
        QVERIFY(!child<QLabel>(gatewayTest, "L_Outcome")->text().isEmpty());
        check(gatewayTest, QStringLiteral("Test Gateway, ") + child<QLabel>(gatewayTest, "L_Outcome")->text());
    }
    // Takes back the last outcome, NotModbus, because the monitor opened next has to reach an
    // answer.
    m_f.modbus.outcome.reset();
    child<QPushButton>(gatewayTest, "Btn_Monitor")->click();
    auto* monitor = gatewayTest->monitor();
    QVERIFY(monitor->isVisible());
    check(monitor, QStringLiteral("I/O Monitor"));
    // The comparison below wants exactly one answer, so the interval is long to keep a second one
    // from being counted meanwhile.
    child<QLineEdit>(monitor, "E_Interval")->setText(QStringLiteral("10000"));
    child<QPushButton>(monitor, "Btn_Start")->click();
    QTRY_COMPARE(monitor->registerMonitor().counts().answers, 1);
    // Long values are put straight into the status line, as counts of six digits would take far
    // too many real readings.
    child<QLabel>(monitor, "L_Status")
        ->setText(m_f.ws.text(TextIndex::MonitorStatus)
                      .arg(QStringLiteral("123456"), QStringLiteral("123456"), QStringLiteral("123456"),
                           QStringLiteral("123456"), QStringLiteral("1234.5")));
    for (const ModbusOutcome& outcome : outcomes) {
        // The lines are set directly, without requests. The same text goes into both labels, since
        // their room need not be the same.
        child<QLabel>(monitor, "L_Outcome")->setText(modbusOutcomeLine(m_f.ws, outcome, 60000));
        child<QLabel>(monitor, "L_Write_Result")->setText(modbusOutcomeLine(m_f.ws, outcome, 60000));
        check(monitor, QStringLiteral("I/O Monitor, ") + child<QLabel>(monitor, "L_Outcome")->text());
    }
    // The longest register number and all sixteen bits written out give the write line its widest
    // values.
    child<QLabel>(monitor, "L_Write_Result")
        ->setText(m_f.ws.text(TextIndex::WriteDone)
                      .arg(m_f.ws.text(TextIndex::WriteHoldingRegister), QStringLiteral("65535"),
                           QStringLiteral("1111 1111 1111 1111")));
    check(monitor, QStringLiteral("I/O Monitor, written"));
    monitor->close();
    gatewayTest->close();

    // Each problem gets a line of its own in the output, and the failure after it states just
    // their number. noquote keeps the quotation marks inside the texts unescaped.
    for (const QString& problem : std::as_const(m_problems))
        qWarning().noquote() << problem;
    QVERIFY2(m_problems.isEmpty(), qPrintable(QStringLiteral("%1 texts do not fit").arg(m_problems.size())));
}

// Creates the QApplication that widgets need. The moc file is included because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_TextsFit)
#include "tst_TextsFit.moc"
