#include "windows/TFVedivuvadazFirmWare.h"

#include "base/Product.h"
#include "image/USaveBincc.h"
#include "lang/TextIndex.h"
#include "seams/Prompts.h"
#include "seams/UrlOpener.h"
#include "shell/StartUp.h"
#include "shell/VersionCheck.h"
#include "update/UpdateWorkflow.h"
#include "widgets/ClickableLabel.h"
#include "widgets/Handlers.h"
#include "widgets/LeftAlignedButton.h"
#include "widgets/LinkLabel.h"
#include "widgets/Look.h"
#include "widgets/ResultLine.h"
#include "windows/CreateGSD.h"
#include "windows/CreateReport.h"
#include "windows/TFAbout.h"
#include "windows/TFBootSer.h"
#include "windows/TFBootTCP.h"
#include "windows/TFGatewayTest.h"
#include "windows/TFNew_Project.h"
#include "windows/TFOpenConf.h"
#include "windows/TFParGen.h"
#include "windows/TFPlan.h"
#include "windows/TFSoftOptions.h"
#include "workspace/Configurations.h"
#include "workspace/Settings.h"
#include "workspace/Workspace.h"

#include <QCloseEvent>
#include <QFrame>
#include <QScreen>

namespace {

// One minute until the first check, then two hours (7,200,000 ms) from an answer to the next
// check.
constexpr int VersionCheckFirstTickMs = 60000;
constexpr int VersionCheckNextTickMs = 7200000;

// The steps stand in two columns, 8 pixels apart, below the frame of the open configuration, which is as
// wide as both. A step is 180 pixels wide: the longest caption ("Configurar comunicación") needs that
// room where Windows lays the font out a few pixels wider than Linux.
constexpr int StepLeft = 80;
constexpr int StepWidth = 180;
constexpr int StepGap = 8;
constexpr int SecondStepLeft = StepLeft + StepWidth + StepGap;

QPushButton* stepButton(QWidget* parent, const char* name, Pictures::Kind picture, int left, int top) {
    return Look::pictureButton<LeftAlignedButton>(parent, name, picture, QRect(left, top, StepWidth, 36));
}

// Called with 516, 574 and 632, so the 50-pixel buttons stand 8 apart and the last one ends at
// 682, inside the 694-pixel window.
QPushButton* topButton(QWidget* parent, const char* name, Pictures::Kind picture, int left) {
    return Look::pictureButton(parent, name, picture, QRect(left, 8, 50, 50), QSize(32, 32));
}

// A plain frame is drawn in the palette's WindowText colour, so that is the role to change for its
// silver. The same helper makes the box around the configuration name and, with a height of 1, the
// separator line.
QFrame* shape(QWidget* parent, const char* name, const QRect& geometry) {
    auto* frame = Look::named<QFrame>(parent, name);
    frame->setGeometry(geometry);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, Look::Silver);
    frame->setPalette(palette);
    return frame;
}

} // namespace

TFVedivuvadazFirmWare::TFVedivuvadazFirmWare(Workspace& ws, Services services, const QString& appDir)
    : m_ws(ws)
    , m_services(services) {
    setObjectName(QStringLiteral("TFVedivuvadazFirmWare"));
    layoutControls();
    // A settings file that cannot be used gives the defaults, silently, as it always has here.
    (void)startWorkspace(m_ws, appDir);
    // What a writer finds and leaves alone on its way (a journal this program did not write) is shown.
    m_ws.warn = [this](const QString& text) { m_services.prompts->information(this, text); };

    enableVersionCheckTimer();

    setWindowTitle(m_ws.Main_Caption);
    Look::setCaption(L_SW_Code, m_ws.SW_Code);
    Look::setCaption(L_SW_Desc, m_ws.SW_Desc);
    showOpenConfiguration();
    Set_Lang();
}

void TFVedivuvadazFirmWare::layoutControls() {
    Look::applyWindowLook(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    L_SW_Code = Look::titleLabel(this);
    L_SW_Desc = Look::subtitleLabel(this);
    L_Begin = Look::label(this, "L_Begin", 16, 84, true);
    Shape2 = shape(this, "Shape2", QRect(StepLeft, 70, 2 * StepWidth + StepGap, 36));
    L_Name_Conf = Look::label(this, "L_Name_Conf", 87, 75);
    L_Name_Conf_L2 = Look::label(this, "L_Name_Conf_L2", 87, 88);

    Btn_Info = topButton(this, "Btn_Info", Pictures::Kind::Information, 516);
    Btn_Opz = topButton(this, "Btn_Opz", Pictures::Kind::Options, 574);
    Btn_Close = topButton(this, "Btn_Close", Pictures::Kind::Close, 632);

    static const char* const stepNames[8] = {"L_Step_1", "L_Step_2", "L_Step_3", "L_Step_4",
                                             "L_Step_5", "L_Step_6", "L_Step_7", "L_Step_8"};
    for (int i = 0; i < 8; ++i) {
        L_Step[i] = Look::label(this, stepNames[i], 16, 128 + 44 * i, true);
        L_Step[i]->setVisible(i < 4);
    }

    Btn_New = stepButton(this, "Btn_New", Pictures::Kind::NewConfiguration, StepLeft, 112);
    Btn_Open = stepButton(this, "Btn_Open", Pictures::Kind::OpenConfiguration, SecondStepLeft, 112);
    Btn_Prm_Gen = stepButton(this, "Btn_Prm_Gen", Pictures::Kind::Communication, StepLeft, 156);
    Btn_PROFIBUS_GSD = stepButton(this, "Btn_PROFIBUS_GSD", Pictures::Kind::Document, StepLeft, 200);
    Btn_CreateBin = stepButton(this, "Btn_CreateBin", Pictures::Kind::Update, StepLeft, 244);
    // Series commissioning sits beside Set Communication, in the column of Open Configuration.
    Btn_Import_Plan = stepButton(this, "Btn_Import_Plan", Pictures::Kind::OpenConfiguration, Btn_Open->x(), 156);
    Handlers::connect(Btn_Import_Plan, &QPushButton::clicked, this, m_services.prompts,
                      &TFVedivuvadazFirmWare::Btn_Import_PlanClick);
    // Beside Update Device, in the column of Open Configuration.
    Btn_Report = stepButton(this, "Btn_Report", Pictures::Kind::Document, Btn_Open->x(), Btn_CreateBin->y());
    Handlers::connect(Btn_Report, &QPushButton::clicked, this, m_services.prompts,
                      &TFVedivuvadazFirmWare::Btn_ReportClick);
    // The last free place of that column, next to Update Device and above the commissioning sheet; the
    // maker's address keeps its place at the right of Step 4.
    Btn_Test_Gateway =
        stepButton(this, "Btn_Test_Gateway", Pictures::Kind::Computer, Btn_Open->x(), Btn_PROFIBUS_GSD->y());
    Handlers::connect(Btn_Test_Gateway, &QPushButton::clicked, this, m_services.prompts,
                      &TFVedivuvadazFirmWare::Btn_Test_GatewayClick);

    const int bottomOfSteps = Btn_CreateBin->y();
    Shape1 = shape(this, "Shape1", QRect(10, bottomOfSteps + 51, 674, 1));
    // Below the separator, as wide as the steps above it, two lines.
    L_Result = new ResultLine(m_ws, this);
    L_Result->setObjectName(QStringLiteral("L_Result"));
    L_Result->setGeometry(16, bottomOfSteps + 60, 694 - 2 * 16, 32);

    L_Korvex = Look::named<ClickableLabel>(this, "L_Korvex");
    L_Korvex->move(Btn_Opz->x() - 9, L_Step[3]->y());
    QFont bold = L_Korvex->font();
    bold.setBold(true);
    L_Korvex->setFont(bold);
    QPalette gray = L_Korvex->palette();
    gray.setColor(QPalette::WindowText, Look::Gray);
    L_Korvex->setPalette(gray);
    L_Korvex->setCursor(Qt::PointingHandCursor);
    Look::setCaption(L_Korvex, Product::MakerHost);
    Handlers::connect(L_Korvex, &ClickableLabel::clicked, this, m_services.prompts,
                      &TFVedivuvadazFirmWare::L_KorvexClick);

    LL_Update = Look::named<LinkLabel>(this, "LL_Update");
    LL_Update->setGeometry(208, 19, 294, 17);
    LL_Update->hide();
    Handlers::connect(LL_Update, &ClickableLabel::clicked, this, m_services.prompts,
                      &TFVedivuvadazFirmWare::LL_UpdateLinkClick);

    Timer_Update = m_services.clock->createTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    Timer_Update->setInterval(VersionCheckFirstTickMs);
    Handlers::connect(Timer_Update, &ClockTimer::timeout, this, m_services.prompts,
                      &TFVedivuvadazFirmWare::Timer_UpdateTimer);

    for (QPushButton* button :
         {Btn_New, Btn_Open, Btn_Prm_Gen, Btn_PROFIBUS_GSD, Btn_CreateBin, Btn_Info, Btn_Opz, Btn_Close}) {
        // Errors end at the slot, not inside Qt's event delivery.
        Handlers::connect(button, &QPushButton::clicked, this, m_services.prompts,
                          [this, button] { return Btn_Click(button); });
    }

    setFixedSize(694, bottomOfSteps + 152);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// Must run once, before the user can click: Btn_Click, Update_Device and the two show calls use
// these pointers without testing them. The New and Open dialogs are shown without waiting, so
// their results arrive through finished; the others are run with exec. All are children of this
// window and are deleted with it.
void TFVedivuvadazFirmWare::createDialogs() {
    m_newProject = new TFNew_Project(m_ws, m_services, this);
    m_openConf = new TFOpenConf(m_ws, m_services, this);
    Handlers::connect(m_newProject, &QDialog::finished, this, m_services.prompts,
                      &TFVedivuvadazFirmWare::newProjectClosed);
    Handlers::connect(m_openConf, &QDialog::finished, this, m_services.prompts, &TFVedivuvadazFirmWare::openConfClosed);
    m_about = new TFAbout(m_ws, m_services, this);
    m_softOptions = new TFSoftOptions(m_ws, m_services, this);
    Handlers::connect(m_softOptions, &TFSoftOptions::changeLanguageRequested, this, m_services.prompts,
                      &TFVedivuvadazFirmWare::Change_Language);
    m_parGen = new TFParGen(m_ws, m_services, this);
    m_bootSer = new TFBootSer(m_ws, m_services, this);
    m_bootTCP = new TFBootTCP(m_ws, m_services, this);
}

// Later calls return the same window. Until the first call m_plan is null, which Change_Language
// has to allow for.
TFPlan* TFVedivuvadazFirmWare::planDialog() {
    if (!m_plan)
        m_plan = new TFPlan(m_ws, m_services.prompts, this);
    return m_plan;
}

TFGatewayTest* TFVedivuvadazFirmWare::gatewayTestDialog() {
    if (!m_gatewayTest)
        m_gatewayTest = new TFGatewayTest(m_ws, m_services, this);
    return m_gatewayTest;
}

// Called at start-up, after the options were accepted and after each answer, so the timer always
// follows the two options as they stand. Both must be on.
void TFVedivuvadazFirmWare::enableVersionCheckTimer() {
    // Switching keeps the interval, and a running timer keeps its countdown.
    if (m_ws.Enable_Internet && m_ws.Enable_Update) {
        // Calling start() on a running QTimer begins its countdown again, so without this test
        // each accepted options dialog would put off the next check.
        if (!Timer_Update->isActive())
            Timer_Update->start();
    } else {
        Timer_Update->stop();
    }
}

void TFVedivuvadazFirmWare::Timer_UpdateTimer() {
    // A QTimer repeats by default, so it is stopped before the check begins. Accepting the options
    // during a check can start it again; the flag below then keeps a second request from going
    // out. Without an HTTP service the tick ends here with the timer stopped.
    Timer_Update->stop();
    // The check runs in the background, so the window goes on taking clicks; one at a time, and
    // its answer restarts the timer.
    if (m_versionCheckRunning || !m_services.httpGet)
        return;
    m_versionCheckRunning = true;
    // The window owns the request: closed before the answer, it is never called back.
    VersionCheck::checkVersionLater(*m_services.httpGet, this, [this](bool newer) { versionChecked(newer); });
}

void TFVedivuvadazFirmWare::versionChecked(bool newer) {
    // Cleared first, whatever the answer, or the next tick would return without checking.
    m_versionCheckRunning = false;
    if (newer) {
        // The link keeps the language it was built in until the next tick.
        LL_Update->setLink(m_ws.text(TextIndex::NewVersionLink), VersionCheck::downloadUrl());
        LL_Update->show();
    } else {
        LL_Update->hide();
    }
    // The short first interval is replaced for good here, so each further check comes two hours
    // after the previous answer.
    Timer_Update->setInterval(VersionCheckNextTickMs);
    // The options may have switched the check off while it ran.
    enableVersionCheckTimer();
}

void TFVedivuvadazFirmWare::LL_UpdateLinkClick() {
    // The target is set together with the link text in versionChecked; with none set, a click does
    // nothing.
    if (!LL_Update->target().isEmpty())
        m_services.urlOpener->open(LL_Update->target());
}

void TFVedivuvadazFirmWare::Set_Lang() {
    const Workspace& ws = m_ws;
    Look::setCaption(L_Begin, ws.text(TextIndex::MainWindow::Begin));
    for (int i = 0; i < 8; ++i)
        Look::setCaption(L_Step[i], ws.text(TextIndex::MainWindow::FirstStep + i));
    Btn_Info->setToolTip(ws.text(TextIndex::MainWindow::InfoHint));
    Btn_Opz->setToolTip(ws.text(TextIndex::MainWindow::OptionsHint));
    Btn_Close->setToolTip(ws.text(TextIndex::MainWindow::CloseHint));
    Btn_New->setText(ws.text(TextIndex::MainWindow::NewCaption));
    Btn_Open->setText(ws.text(TextIndex::MainWindow::OpenCaption));
    Btn_CreateBin->setText(ws.text(TextIndex::MainWindow::UpdateCaption));
    Btn_Prm_Gen->setText(ws.text(TextIndex::MainWindow::ParGenCaption));
    Btn_PROFIBUS_GSD->setText(ws.text(TextIndex::MainWindow::GsdCaption));
    Btn_New->setToolTip(ws.text(TextIndex::MainWindow::NewHint));
    Btn_Open->setToolTip(ws.text(TextIndex::MainWindow::OpenHint));
    Btn_Prm_Gen->setToolTip(ws.text(TextIndex::MainWindow::ParGenHint));
    Btn_PROFIBUS_GSD->setToolTip(ws.text(TextIndex::MainWindow::GsdHint));
    Btn_CreateBin->setToolTip(ws.text(TextIndex::MainWindow::UpdateHint));
    Btn_Import_Plan->setText(ws.text(TextIndex::ImportPlanButton));
    Btn_Report->setText(ws.text(TextIndex::ReportButton));
    Btn_Report->setToolTip(ws.text(TextIndex::ReportButtonHint));
    Btn_Test_Gateway->setText(ws.text(TextIndex::TestGatewayButton));
    Btn_Test_Gateway->setToolTip(ws.text(TextIndex::TestGatewayHint));
    L_Result->retranslate();
}

// The options dialog that asks for the change is refreshed along with the rest. The null tests
// cover a call before createDialogs and the two windows that are made on first use.
void TFVedivuvadazFirmWare::Change_Language() {
    Set_Lang();
    if (m_bootSer)
        m_bootSer->Set_Lang();
    if (m_bootTCP)
        m_bootTCP->Set_Lang();
    if (m_newProject)
        m_newProject->Set_Lang();
    if (m_openConf)
        m_openConf->Set_Lang();
    if (m_softOptions)
        m_softOptions->Set_Lang();
    if (m_parGen)
        m_parGen->Set_Lang();
    if (m_plan)
        m_plan->Set_Lang();
    if (m_gatewayTest)
        m_gatewayTest->Set_Lang();
}

void TFVedivuvadazFirmWare::showOpenConfiguration() {
    // What the result line says concerns the configuration that was open when it was written.
    if (m_ws.Project_Dir != m_resultConfiguration) {
        L_Result->clearResult();
        m_resultConfiguration = m_ws.Project_Dir;
    }
    // The labels keep the same distance from the frame's right edge as from its left.
    const int room = Shape2->x() + Shape2->width() - (L_Name_Conf->x() - Shape2->x()) - L_Name_Conf->x();
    if (m_ws.isProjectOpen()) {
        Look::setElidedCaption(L_Name_Conf, m_ws.text(TextIndex::MainWindow::OpenedConfiguration), room);
        Look::setElidedCaption(L_Name_Conf_L2, m_ws.Project_Name, room);
    } else {
        Look::setElidedCaption(L_Name_Conf, m_ws.text(TextIndex::MainWindow::NoConfiguration), room);
        Look::setElidedCaption(L_Name_Conf_L2, m_ws.text(TextIndex::MainWindow::NoConfigurationHint), room);
    }
}

// New, Open, Close, Info and Options work without a configuration and return before the validity
// test. The remaining three need one, so a new step belongs above or below that test accordingly.
Result<void> TFVedivuvadazFirmWare::Btn_Click(QObject* button) {
    if (button == Btn_New) {
        Create_New_Project();
        return succeeded();
    }
    if (button == Btn_Open) {
        Open_Project();
        return succeeded();
    }
    if (button == Btn_Close) {
        // close() leads to closeEvent, so this button saves the settings just as the title bar's
        // close button does.
        close();
        return succeeded();
    }
    if (button == Btn_Info) {
        m_about->exec();
        return succeeded();
    }
    if (button == Btn_Opz) {
        if (m_softOptions->exec() != QDialog::Accepted)
            return succeeded();
        // The result is held back so that the timer follows the new options even when saving them
        // failed; the failure is returned afterwards.
        Result<void> saved = Save_Setting(m_ws);
        enableVersionCheckTimer();
        return saved;
    }
    // Also a configuration that has since become a link, or was removed, is no configuration.
    if (!Configurations::isOpenConfigurationValid(m_ws))
        return refusal(m_ws.text(TextIndex::ProjectNotValid));
    if (button == Btn_Prm_Gen) {
        m_parGen->exec();
        return succeeded();
    }
    if (button == Btn_PROFIBUS_GSD)
        return Create_GSD(m_ws, *m_services.prompts, this);
    if (button == Btn_CreateBin)
        return Update_Device();
    return succeeded();
}

Result<void> TFVedivuvadazFirmWare::Update_Device() {
    const Result<PreparedUpdate> prepared = prepareUpdate(m_ws);
    if (!prepared)
        return prepared.failure();
    if (prepared->path == UpdatePath::Ethernet)
        m_bootTCP->exec();
    else
        m_bootSer->exec();
    return succeeded();
}

Result<void> TFVedivuvadazFirmWare::Btn_ReportClick() {
    if (!Configurations::isOpenConfigurationValid(m_ws))
        return refusal(m_ws.text(TextIndex::ProjectNotValid));
    const Result<QString> written = createReport(m_ws, *m_services.prompts, *m_services.clock, this);
    if (!written)
        return written.failure();
    if (!written->isEmpty())
        L_Result->showFile(TextIndex::SheetWritten, *written);
    return succeeded();
}

Result<void> TFVedivuvadazFirmWare::Btn_Test_GatewayClick() {
    if (!Configurations::isOpenConfigurationValid(m_ws))
        return refusal(m_ws.text(TextIndex::ProjectNotValid));
    // Modal, without a nested event loop: the window's test runs on the main one.
    gatewayTestDialog()->show();
    return succeeded();
}

void TFVedivuvadazFirmWare::Create_New_Project() {
    m_newProject->show();
}

void TFVedivuvadazFirmWare::newProjectClosed(int result) {
    // The dialog has already made the new configuration the open one: nothing said before concerns it.
    if (result == QDialog::Accepted) {
        L_Result->clearResult();
        showOpenConfiguration();
    }
}

void TFVedivuvadazFirmWare::Open_Project() {
    m_openConf->show();
}

// Opening comes before the labels are refreshed, as they show the workspace's project.
void TFVedivuvadazFirmWare::openConfClosed(int result) {
    // Cancel keeps the open configuration, unless the dialog deleted it.
    if (result == QDialog::Accepted)
        Configurations::open(m_ws, m_openConf->Name_Conf);
    showOpenConfiguration();
}

// Needs no open configuration, so there is no validity test here. An empty path from the file
// question ends the step quietly.
Result<void> TFVedivuvadazFirmWare::Btn_Import_PlanClick() {
    TFPlan* plan = planDialog();
    const QString path = m_services.prompts->openFileName(
        this, QString(), m_ws.text(TextIndex::PlanFileFilter) + QStringLiteral(" (*.csv)"));
    if (path.isEmpty())
        return succeeded();
    // The plan is loaded before its window is shown, so a file that cannot be read gives an error
    // and no window.
    if (const Result<void> loaded = plan->loadPlan(path); !loaded)
        return loaded.failure();
    plan->show();
    return succeeded();
}

// Both ways of closing the window arrive here, and the event is accepted whatever FormClose met.
void TFVedivuvadazFirmWare::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TFVedivuvadazFirmWare::FormClose() {
    // A failed save is reported but never keeps the configurator from closing.
    if (const Result<void> saved = Save_Setting(m_ws); !saved)
        m_services.prompts->error(this, saved.error());
}

void TFVedivuvadazFirmWare::L_KorvexClick() {
    m_services.urlOpener->open(QUrl(Product::homePageUrl()));
}
