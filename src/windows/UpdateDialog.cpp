/*
 * Runs the shared course of an update dialog, from the first step through the options to the
 * updater run and the gateway check after it. A click on the update button gets a command,
 * reserves the run, locks the dialog and, where there is an address to check, pings it before the
 * updater starts. The later steps arrive as signals on the event loop, so m_updating, m_pending
 * and m_guard carry the state from slot to slot. A derived class must call addOptionsAndButtons
 * before the dialog is shown or given its texts, since the controls are null until then.
 */
#include "windows/UpdateDialog.h"

#include "lang/TextIndex.h"
#include "seams/Prompts.h"
#include "update/PingCheck.h"
#include "update/UpdatePreflight.h"
#include "update/UpdateRun.h"
#include "widgets/Handlers.h"
#include "widgets/InputGuard.h"
#include "widgets/Look.h"
#include "windows/UpdateLogViewer.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// The rows of the options step: the summary under the options, then the run's or the result's lines.
constexpr int SummaryTop = 194;
// Six rows of 18 pixels from 194 end at 302, six pixels above the first line at 308; another row
// would run into that line.
constexpr int SummaryRowHeight = 18;
constexpr int SummaryRows = 6;
constexpr int FirstLineTop = 308;
constexpr int SecondLineTop = 344;
constexpr int LineLeft = 16;
// 480 - 2 * 16 = 448 pixels, the same margin on both sides.
constexpr int LineWidth = UpdateDialog::OptionsStepSize.width() - 2 * LineLeft;

// An option box at its design place, checked; its width follows its caption.
QCheckBox* optionBox(QWidget* parent, const char* name) {
    auto* box = Look::named<QCheckBox>(parent, name);
    box->setChecked(true);
    return box;
}

void setCaption(QCheckBox* box, const QString& text) {
    box->setText(text);
    box->adjustSize();
}

// A line of the options step that holds up to two lines of text.
QLabel* resultLine(QWidget* parent, const char* name, int top) {
    // Word wrap is also what lets setWrappedText measure the label: heightForWidth gives no height
    // for a label that does not wrap.
    auto* label = Look::named<QLabel>(parent, name);
    label->setGeometry(LineLeft, top, LineWidth, 34);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->hide();
    return label;
}

// A line of one row that shows as much of its text as fits, all of it in its tip.
QLabel* elidedLine(QWidget* parent, const char* name, int left, int top, int width, const QColor& color) {
    QLabel* label = Look::label(parent, name, left, top, false, color);
    // The width is fixed because setElidedText cuts the text to the label's present width; a label
    // that grew with its text would never shorten it.
    label->setFixedWidth(width);
    label->hide();
    return label;
}

// Set the label's width before calling this. A text that fits leaves the tip empty, so a tip
// appears only where something was cut off.
void setElidedText(QLabel* label, const QString& text) {
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
    label->setToolTip(label->text() == text ? QString() : text);
}

// The text on as many lines as the label holds; one that needs more loses its middle (a long path
// of the updater), and its tip shows it whole.
void setWrappedText(QLabel* label, const QString& text) {
    label->setText(text);
    label->setToolTip(QString());
    // Starts with room for two full lines, 896 pixels for a label 448 wide, and takes off one
    // average character a pass until the wrapped text fits the height. Two lines' worth of pixels
    // can still wrap onto three, since lines break between words. Each pass shortens the whole
    // text again, not the last result, so there is only one gap in the middle; the test on room
    // ends the loop when nothing fits.
    for (int room = 2 * label->width(); label->heightForWidth(label->width()) > label->height() && room > 0;
         room -= label->fontMetrics().averageCharWidth()) {
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
        label->setToolTip(text);
    }
}

} // namespace

const QColor UpdateDialog::ResultGreen(0, 128, 0);
const QColor UpdateDialog::ResultRed(255, 0, 0);
const QColor UpdateDialog::ResultAmber(176, 104, 0);

// Makes the three helpers and connects their signals, but no controls. The launcher, clock, echo
// client and modbus services are dereferenced here, so they must be set.
UpdateDialog::UpdateDialog(Workspace& ws, Services services, const char* name, const Texts& texts, UpdatePath path,
                           QWidget* parent)
    : FabDialog(ws, parent)
    , m_services(services)
    , m_texts(texts)
    , m_path(path) {
    setObjectName(QLatin1String(name));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    m_run = new UpdateRun(ws, *m_services.launcher, *m_services.clock, this);
    Handlers::connect(m_run, &UpdateRun::progress, this, m_services.prompts, &UpdateDialog::runProgress);
    Handlers::connect(m_run, &UpdateRun::limitPassed, this, m_services.prompts, &UpdateDialog::runLimitPassed);
    Handlers::connect(m_run, &UpdateRun::ended, this, m_services.prompts, &UpdateDialog::runEnded);
    m_addressCheck = new AddressPing(*m_services.echoClient, *m_services.clock, this);
    Handlers::connect(m_addressCheck, &AddressPing::ended, this, m_services.prompts, &UpdateDialog::addressChecked);
    m_check = new GatewayCheck(ws, *m_services.echoClient, *m_services.modbus, *m_services.clock, this);
    Handlers::connect(m_check, &GatewayCheck::progress, this, m_services.prompts, &UpdateDialog::checkProgress);
    Handlers::connect(m_check, &GatewayCheck::ended, this, m_services.prompts, &UpdateDialog::checkEnded);
}

// Defined here, where InputGuard is a complete type: the header only declares it, and m_guard's
// unique_ptr needs the full type to delete it.
UpdateDialog::~UpdateDialog() = default;

void UpdateDialog::addOptionsAndButtons(const QList<QWidget*>& firstStep) {
    m_firstStep = firstStep;

    L_Options = Look::label(this, "L_Options", 16, 75, true);
    CB_Firmware = optionBox(this, "CB_Firmware");
    CB_Read_Firm = optionBox(this, "CB_Read_Firm");
    CB_Conf = optionBox(this, "CB_Conf");
    CB_Read_Conf = optionBox(this, "CB_Read_Conf");
    // Connected only after optionBox has checked the boxes. A toggle during construction would
    // call refreshSummary while the summary lists are still empty, and it reads six rows from
    // them.
    for (QCheckBox* box : {CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        connect(box, &QCheckBox::toggled, this, &UpdateDialog::refreshSummary);

    for (int row = 0; row < SummaryRows; ++row) {
        // The first row is at 194 and the sixth at 194 + 5 * 18 = 284; the object names count from
        // 1. Values start at the left margin until refreshSummary moves them past the captions.
        const int top = SummaryTop + row * SummaryRowHeight;
        const QByteArray captionName = "L_Summary_Caption" + QByteArray::number(row + 1);
        const QByteArray valueName = "L_Summary_Value" + QByteArray::number(row + 1);
        QLabel* caption = Look::label(this, captionName.constData(), LineLeft, top, true);
        caption->hide();
        L_Summary_Caption.append(caption);
        L_Summary_Value.append(elidedLine(this, valueName.constData(), LineLeft, top, LineWidth, Qt::black));
    }
    L_Progress = elidedLine(this, "L_Progress", LineLeft, FirstLineTop, LineWidth, Qt::black);
    L_Log_Line = elidedLine(this, "L_Log_Line", LineLeft, FirstLineTop + SummaryRowHeight, LineWidth, Look::Gray);
    L_Note = elidedLine(this, "L_Note", LineLeft, SecondLineTop, LineWidth, ResultRed);
    // The result takes the place of the progress and log lines, and the check line that of the
    // note. setUpdating keeps the two groups from showing together.
    L_Result = resultLine(this, "L_Result", FirstLineTop);
    L_Check = resultLine(this, "L_Check", SecondLineTop);

    setClientSize(FirstStepSize.width(), FirstStepSize.height());
    P_Button = buttonPanel();
    P_Button->setObjectName(QStringLiteral("P_Button"));
    Btn_Cancel = Look::pictureButton(P_Button, "Btn_Cancel", Pictures::Kind::Cancel, QRect(16, 6, 110, 28));
    Btn_Next = Look::pictureButton(P_Button, "Btn_Next", Pictures::Kind::Next, QRect(134, 6, 110, 28));
    Btn_Update = Look::pictureButton(P_Button, "Btn_Update", Pictures::Kind::Update, QRect(252, 6, 228, 28));
    // This button and Btn_Stop_Check share one place. The log is offered after a run that did not
    // succeed, the stop button during the check that follows a success.
    Btn_Show_Log = Look::pictureButton(P_Button, "Btn_Show_Log", Pictures::Kind::Document, QRect(252, 6, 150, 28));
    Btn_Show_Log->hide();
    Btn_Stop_Check = Look::pictureButton(P_Button, "Btn_Stop_Check", Pictures::Kind::Cancel, QRect(252, 6, 150, 28));
    Btn_Stop_Check->hide();

    Handlers::connect(Btn_Cancel, &QPushButton::clicked, this, m_services.prompts, &QDialog::reject);
    Handlers::connect(Btn_Next, &QPushButton::clicked, this, m_services.prompts, &UpdateDialog::Btn_NextClick);
    Handlers::connect(Btn_Update, &QPushButton::clicked, this, m_services.prompts, &UpdateDialog::Btn_UpdateClick);
    Handlers::connect(Btn_Show_Log, &QPushButton::clicked, this, m_services.prompts, &UpdateDialog::Btn_Show_LogClick);
    Handlers::connect(Btn_Stop_Check, &QPushButton::clicked, this, m_services.prompts,
                      &UpdateDialog::Btn_Stop_CheckClick);

    centreOnScreen();
}

// Works from the present size, so it has to follow each change of size. On a free area of 1920 x
// 1040 at the origin, a widget of 350 x 233 goes to (959 - 174, 519 - 116) = (785, 403).
void UpdateDialog::centreOnScreen() {
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void UpdateDialog::Set_Lang() {
    const Workspace& ws = m_ws;
    setWindowTitle(ws.text(m_texts.title));
    Look::setCaption(L_SW_Desc, ws.text(m_texts.subtitle));
    Look::setCaption(L_Options, ws.text(m_texts.options));
    const QList<QCheckBox*> boxes{CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf};
    for (int i = 0; i < boxes.size(); ++i) {
        // The table order counts here: box 0 takes the text at options + 1 and the hint at
        // firstOptionHint, box 3 those at options + 4 and firstOptionHint + 3.
        setCaption(boxes[i], ws.text(m_texts.options + 1 + i));
        boxes[i]->setToolTip(ws.text(m_texts.firstOptionHint + i));
    }
    Btn_Cancel->setText(ws.text(m_texts.cancel));
    Btn_Next->setText(ws.text(m_texts.next));
    Btn_Update->setText(ws.text(m_texts.update));
    Btn_Show_Log->setText(ws.text(TextIndex::ShowLog));
    Btn_Stop_Check->setText(ws.text(TextIndex::StopCheck));
    Btn_Cancel->setToolTip(ws.text(m_texts.cancelHint));
    Btn_Next->setToolTip(ws.text(m_texts.nextHint));
    Btn_Update->setToolTip(ws.text(m_texts.updateHint));
    Btn_Show_Log->setToolTip(ws.text(TextIndex::ShowLogHint));
    Btn_Stop_Check->setToolTip(ws.text(TextIndex::StopCheckHint));
    applyFirstStepTexts(ws);
    // The summary is made from texts too, but it needs a command from the first step's choice, so
    // it is renewed only when the options are on show.
    if (L_Options->isVisible())
        refreshSummary();
}

// Cancel belongs to the first step alone; in the options step the dialog is left with Escape or
// the close box.
QList<QWidget*> UpdateDialog::stepOneControls() const {
    return m_firstStep + QList<QWidget*>{Btn_Cancel, Btn_Next};
}

// The progress, note, result and check lines are left out, as are the log and stop buttons: the
// state of the run decides when those show, not the step.
QList<QWidget*> UpdateDialog::stepTwoControls() const {
    QList<QWidget*> controls{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf, Btn_Update};
    for (int row = 0; row < SummaryRows; ++row)
        controls << L_Summary_Caption.at(row) << L_Summary_Value.at(row);
    return controls;
}

void UpdateDialog::FormShow() {
    // Stopped before anything is hidden: if the stop reports an end, checkEnded shows L_Check
    // again, and the lines below then hide it.
    m_check->stop();
    setClientSize(FirstStepSize.width(), FirstStepSize.height());
    centreOnScreen();
    for (QWidget* control : stepOneControls())
        control->show();
    for (QWidget* control : stepTwoControls())
        control->hide();
    for (QWidget* line : {L_Progress, L_Log_Line, L_Note, L_Result, L_Check})
        line->hide();
    Btn_Show_Log->hide();
    Btn_Stop_Check->hide();
    L_Result->clear();
    L_Check->clear();
}

void UpdateDialog::Btn_NextClick() {
    if (!acceptFirstStep())
        return;
    for (QWidget* control : stepOneControls())
        control->hide();
    setClientSize(OptionsStepSize.width(), OptionsStepSize.height());
    centreOnScreen();
    // The two read boxes are set 20 pixels further in than the box above them.
    L_Options->move(16, 75);
    CB_Firmware->move(36, 96);
    CB_Read_Firm->move(56, 119);
    CB_Conf->move(36, 142);
    CB_Read_Conf->move(56, 165);
    // Moves from 252 to 16 and so ends at 244, which frees the place at 252 for the log and stop
    // buttons.
    Btn_Update->move(16, Btn_Update->y());
    for (QWidget* control : stepTwoControls())
        control->show();
    refreshSummary();
}

UpdateOptions UpdateDialog::chosenOptions() const {
    // The values are passed by position, in the order of the boxes in the dialog. A swap here
    // would hand over the wrong option without any error.
    return {CB_Firmware->isChecked(), CB_Read_Firm->isChecked(), CB_Conf->isChecked(), CB_Read_Conf->isChecked()};
}

void UpdateDialog::setTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Asks for the command afresh, so the rows follow the boxes as they are now. Without a command all
// rows go blank; the reason is shown only when the update button is clicked. Lines beyond the
// sixth are not shown.
void UpdateDialog::refreshSummary() {
    const Result<UpdaterCommand> command = launchCommand();
    const QList<SummaryLine> lines = command ? updateSummary(m_ws, m_path, *command) : QList<SummaryLine>();
    int captionWidth = 0;
    for (int row = 0; row < SummaryRows; ++row) {
        QLabel* caption = L_Summary_Caption.at(row);
        Look::setCaption(caption, row < lines.size() ? lines.at(row).caption + QLatin1Char(':') : QString());
        captionWidth = qMax(captionWidth, caption->width());
    }
    // The values line up after the longest caption, each as much of it as fits.
    const int valueLeft = LineLeft + captionWidth + 8;
    for (int row = 0; row < SummaryRows; ++row) {
        QLabel* value = L_Summary_Value.at(row);
        value->move(valueLeft, value->y());
        // Keeps the right edge at 480 - 16 = 464. With a longest caption of 100 pixels the values
        // start at 124 and are 340 wide. The width must be set before the text, which is cut to
        // it.
        value->setFixedWidth(OptionsStepSize.width() - LineLeft - valueLeft);
        setElidedText(value, row < lines.size() ? lines.at(row).value : QString());
    }
}

// Each path out of a started update has to come back here with false, or the controls stay
// disabled and the guard keeps dropping input. It does not show a result; the caller does that
// afterwards.
void UpdateDialog::setUpdating(bool updating) {
    m_updating = updating;
    for (QWidget* control :
         {static_cast<QWidget*>(CB_Firmware), static_cast<QWidget*>(CB_Read_Firm), static_cast<QWidget*>(CB_Conf),
          static_cast<QWidget*>(CB_Read_Conf), static_cast<QWidget*>(Btn_Update), static_cast<QWidget*>(Btn_Show_Log)})
        control->setEnabled(!updating);
    // Nothing the user does reaches any window until the run has ended; what they try is dropped, not
    // kept for later.
    if (updating)
        m_guard = std::make_unique<InputGuard>([this] { showNote(); });
    else
        m_guard.reset();
    L_Progress->setVisible(updating);
    L_Log_Line->setVisible(updating);
    L_Note->clear();
    L_Note->setVisible(updating);
    // A new run clears away the last one's result, since its lines stand where the progress lines
    // now appear.
    if (updating) {
        L_Result->hide();
        L_Check->hide();
        Btn_Show_Log->hide();
        L_Progress->clear();
        L_Log_Line->clear();
    }
}

void UpdateDialog::showNote() {
    setElidedText(L_Note, m_ws.text(TextIndex::UpdateRunningNote));
}

void UpdateDialog::reject() {
    // Tests m_updating and not the guard, because the guard is gone while a question is open and
    // the dialog must stay open then too.
    if (m_updating) {
        showNote();
        return;
    }
    m_check->stop();
    FabDialog::reject();
}

bool UpdateDialog::isCheckingAddress() const {
    return m_addressCheck->isRunning();
}

bool UpdateDialog::isCheckingGateway() const {
    return m_check->isRunning();
}

void UpdateDialog::setGatewayCheckLimitMs(int limitMs) {
    m_check->setLimitMs(limitMs);
}

void UpdateDialog::setLine(QLabel* label, const QString& text) {
    label->show();
    setWrappedText(label, text);
}

// The order matters: whatever can refuse the update comes before setUpdating(true), so those
// returns have nothing to undo. Once the run is reserved, it must either be started or released.
Result<void> UpdateDialog::Btn_UpdateClick() {
    if (m_updating || m_check->isRunning())
        return succeeded();
    L_Result->clear();
    L_Result->hide();
    L_Check->hide();
    Btn_Show_Log->hide();
    const Result<UpdaterCommand> command = launchCommand();
    if (!command) {
        setTextColor(L_Result, ResultRed);
        setLine(L_Result, command.error());
        // The refusal already stands in the result line, so the slot itself returns success.
        return succeeded();
    }
    refreshSummary();
    if (const std::optional<QString> missing = missingUpdaterFile(*command))
        return missingFileRefusal(m_ws, *missing);
    // No second updater in the workspace, from this window or another program: refused before the checks.
    if (Result<void> reserved = m_run->reserve(); !reserved)
        return reserved;

    setUpdating(true);
    const std::optional<QString> address = addressToCheck(imageGateway(m_ws), *command);
    // No address to check means no ping: the updater starts within the click.
    if (!address)
        return startRun(*command);
    // Is the configuration's address taken already? Asked on the event loop; the run follows.
    m_pending = *command;
    // Command and address are stored before the ping starts, since addressChecked drops an answer
    // that finds no pending command.
    m_pendingAddress = *address;
    setElidedText(L_Progress, m_ws.text(TextIndex::CheckingAddress).arg(*address));
    m_addressCheck->start(*address);
    return succeeded();
}

Result<void> UpdateDialog::addressChecked(AddressCheck check) {
    if (!m_pending)
        return succeeded();
    // Takes the command out of m_pending, so a second answer finds nothing and cannot start the
    // updater twice. The local copy also lasts through the question below.
    const UpdaterCommand command = *std::exchange(m_pending, std::nullopt);
    if (check != AddressCheck::Free) {
        // Any answer other than Free or InUse counts as not checked, and the user is asked in both
        // cases.
        const int text = check == AddressCheck::InUse ? TextIndex::AddressInUse : TextIndex::AddressNotChecked;
        // The answer needs the user's click: the guard steps aside for the question only.
        m_guard.reset();
        const bool goOn = m_services.prompts->question(
            this, m_ws.text(text).arg(m_pendingAddress) + QLatin1Char('\n') + m_ws.text(TextIndex::UpdateAnyway),
            Prompts::Default::No);
        if (!goOn) {
            // Going back undoes both halves of the click: the reservation, which would otherwise
            // still be held, and the lock on the dialog.
            m_run->release();
            setUpdating(false);
            return succeeded();
        }
        m_guard = std::make_unique<InputGuard>([this] { showNote(); });
    }
    return startRun(command);
}

Result<void> UpdateDialog::startRun(const UpdaterCommand& command) {
    if (Result<void> started = m_run->start(command); !started) {
        // No runEnded is to be expected from a run that did not start, so the controls are given
        // back here.
        setUpdating(false);
        return started;
    }
    return succeeded();
}

void UpdateDialog::runProgress(int seconds, const QString& latestLine) {
    const int limit = m_run->limitSeconds();
    // The limit itself still counts as within it: with a limit of 60, second 60 shows the usual
    // text and second 61 the other.
    const int text = seconds > limit ? TextIndex::UpdateRunningPastLimit : TextIndex::UpdateRunning;
    setElidedText(L_Progress, m_ws.text(text).arg(seconds).arg(limit));
    setElidedText(L_Log_Line, latestLine);
}

void UpdateDialog::runLimitPassed(int seconds, qint64 processId) {
    // One question at a time: a limit that passes again while it is open asks nothing more.
    if (m_askingToStop || !m_run->isRunning())
        return;
    // The question runs its own event loop, so progress, a further limit and even the end of the
    // run can arrive while it is open.
    m_askingToStop = true;
    // The answer needs the user's click: the guard steps aside for the question only.
    m_guard.reset();
    const QString question = m_ws.text(TextIndex::UpdaterStillRunningAfter).arg(seconds).arg(processId) +
                             QLatin1Char('\n') + m_ws.text(TextIndex::StopUpdaterQuestion);
    const bool stop = m_services.prompts->question(this, question, Prompts::Default::No);
    m_askingToStop = false;
    // The updater may have ended while the question was open: then there is nothing left to stop.
    if (!m_run->isRunning())
        return;
    // Only a live run gets its guard back. If the run ended during the question, runEnded has
    // already unlocked the dialog, and a guard set now would drop all input with no later end to
    // remove it.
    m_guard = std::make_unique<InputGuard>([this] { showNote(); });
    if (stop)
        m_run->stopUpdater();
}

void UpdateDialog::runEnded(const UpdateOutcome& outcome) {
    // Comes first because it hides the progress lines standing where the result goes, and enables
    // the update button, which the gateway check below disables again.
    setUpdating(false);
    switch (outcome.kind) {
    case UpdateOutcome::Kind::Succeeded:
        setTextColor(L_Result, ResultGreen);
        break;
    case UpdateOutcome::Kind::Failed:
        setTextColor(L_Result, ResultRed);
        break;
    case UpdateOutcome::Kind::NoEnd:
        setTextColor(L_Result, ResultAmber);
        break;
    }
    setLine(L_Result, outcome.line);
    Btn_Show_Log->setVisible(outcome.kind != UpdateOutcome::Kind::Succeeded);
    refreshSummary();
    // The gateway restarts after its update: is it there, at the address the image gave it?
    if (outcome.kind != UpdateOutcome::Kind::Succeeded)
        return;
    const std::optional<BankAddress> gateway = imageGateway(m_ws);
    // An image without a gateway address leaves nothing to check, and the update button stays
    // enabled.
    if (!gateway)
        return;
    ModbusTarget target;
    target.host = gateway->ipAddress;
    target.port = gateway->port;
    // The buttons are set before the check starts, so that checkEnded, however soon it comes, has
    // the last word on them.
    Btn_Update->setEnabled(false);
    Btn_Stop_Check->show();
    setTextColor(L_Check, Qt::black);
    m_check->start(target);
}

void UpdateDialog::checkProgress(int seconds, int limitSeconds) {
    setLine(L_Check, m_ws.text(TextIndex::GatewayWaiting).arg(m_check->target().host).arg(seconds).arg(limitSeconds));
}

void UpdateDialog::Btn_Stop_CheckClick() {
    // The buttons and the line are not touched here; checkEnded puts them right.
    m_check->stop();
}

void UpdateDialog::checkEnded(GatewayCheck::Outcome outcome, const QString& line) {
    Btn_Stop_Check->hide();
    Btn_Update->setEnabled(true);
    // Green for an answer and amber for none, since the update itself has succeeded; any other
    // outcome stays black.
    setTextColor(L_Check, outcome == GatewayCheck::Outcome::Answered      ? ResultGreen
                          : outcome == GatewayCheck::Outcome::NotAnswered ? ResultAmber
                                                                          : QColor(Qt::black));
    setLine(L_Check, line);
}

Result<void> UpdateDialog::Btn_Show_LogClick() {
    // Made on the first click and kept for the later ones, so showLog has to load the log anew
    // each time.
    if (!m_logViewer)
        m_logViewer = new UpdateLogViewer(m_ws, this);
    // Loaded before the window opens: a log that cannot be read gives a failure and no viewer.
    if (Result<void> shown = m_logViewer->showLog(); !shown)
        return shown;
    m_logViewer->exec();
    return succeeded();
}
