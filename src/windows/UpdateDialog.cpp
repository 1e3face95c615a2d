#include "windows/UpdateDialog.h"

#include "lang/TextIndex.h"
#include "seams/Prompts.h"
#include "update/UpdateWorkflow.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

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

// The line that says how an updater run ended (empty for a program that did not start).
QString resultText(const Workspace& ws, const LaunchResult& result) {
    switch (result.outcome) {
    case LaunchResult::Outcome::Finished:
        if (result.crashed)
            return ws.text(TextIndex::UpdaterStoppedAbnormally);
        return ws.text(TextIndex::UpdaterFinished) + QString::number(result.exitCode);
    case LaunchResult::Outcome::StillRunning:
        return ws.text(TextIndex::UpdaterStillRunning);
    case LaunchResult::Outcome::NotStarted:
        break;
    }
    return QString();
}

// The error box's text for an updater that could not be started: it names the program, and frames
// the system's own words ("execvp: ...") in the language.
QString notStartedText(const Workspace& ws, const QString& program, const LaunchResult& result) {
    return ws.text(TextIndex::CannotStartUpdater) + QDir::toNativeSeparators(program) + QLatin1Char('\n') +
           ws.text(TextIndex::SystemReports).arg(result.errorText);
}

} // namespace

const QColor UpdateDialog::ResultGreen(0, 128, 0);
const QColor UpdateDialog::ResultRed(255, 0, 0);

UpdateDialog::UpdateDialog(Workspace& ws, Services services, const char* name, const Texts& texts, QWidget* parent)
    : FabDialog(ws, parent)
    , m_services(services)
    , m_texts(texts) {
    setObjectName(QLatin1String(name));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

void UpdateDialog::addOptionsAndButtons(const QList<QWidget*>& firstStep) {
    m_firstStep = firstStep;

    L_Options = Look::label(this, "L_Options", 16, 75, true);
    CB_Firmware = optionBox(this, "CB_Firmware");
    CB_Read_Firm = optionBox(this, "CB_Read_Firm");
    CB_Conf = optionBox(this, "CB_Conf");
    CB_Read_Conf = optionBox(this, "CB_Read_Conf");

    setClientSize(350, 233);
    P_Button = buttonPanel();
    P_Button->setObjectName(QStringLiteral("P_Button"));
    Btn_Cancel = Look::pictureButton(P_Button, "Btn_Cancel", Pictures::Kind::Cancel, QRect(16, 6, 110, 28));
    Btn_Next = Look::pictureButton(P_Button, "Btn_Next", Pictures::Kind::Next, QRect(134, 6, 110, 28));
    Btn_Update = Look::pictureButton(P_Button, "Btn_Update", Pictures::Kind::Update, QRect(252, 6, 228, 28));
    // The room right of the update button, the whole height of the panel: two lines.
    L_Result = Look::named<QLabel>(P_Button, "L_Result");
    L_Result->setGeometry(252, 2, 94, 36);
    L_Result->setWordWrap(true);

    Handlers::connect(Btn_Cancel, &QPushButton::clicked, this, m_services.prompts, &QDialog::reject);
    Handlers::connect(Btn_Next, &QPushButton::clicked, this, m_services.prompts, &UpdateDialog::Btn_NextClick);
    Handlers::connect(Btn_Update, &QPushButton::clicked, this, m_services.prompts, &UpdateDialog::Btn_UpdateClick);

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
        setCaption(boxes[i], ws.text(m_texts.options + 1 + i));
        boxes[i]->setToolTip(ws.text(m_texts.firstOptionHint + i));
    }
    Btn_Cancel->setText(ws.text(m_texts.cancel));
    Btn_Next->setText(ws.text(m_texts.next));
    Btn_Update->setText(ws.text(m_texts.update));
    Btn_Cancel->setToolTip(ws.text(m_texts.cancelHint));
    Btn_Next->setToolTip(ws.text(m_texts.nextHint));
    Btn_Update->setToolTip(ws.text(m_texts.updateHint));
    applyFirstStepTexts(ws);
}

QList<QWidget*> UpdateDialog::stepOneControls() const {
    return m_firstStep + QList<QWidget*>{Btn_Cancel, Btn_Next};
}

QList<QWidget*> UpdateDialog::stepTwoControls() const {
    return {L_Options, CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf, Btn_Update};
}

void UpdateDialog::FormShow() {
    for (QWidget* control : stepOneControls())
        control->show();
    for (QWidget* control : stepTwoControls())
        control->hide();
    L_Result->clear();
}

void UpdateDialog::Btn_NextClick() {
    if (!acceptFirstStep())
        return;
    for (QWidget* control : stepOneControls())
        control->hide();
    L_Options->move(16, 75);
    CB_Firmware->move(36, 96);
    CB_Read_Firm->move(56, 119);
    CB_Conf->move(36, 142);
    CB_Read_Conf->move(56, 165);
    Btn_Update->move(16, Btn_Update->y());
    for (QWidget* control : stepTwoControls())
        control->show();
}

UpdateOptions UpdateDialog::chosenOptions() const {
    return {CB_Firmware->isChecked(), CB_Read_Firm->isChecked(), CB_Conf->isChecked(), CB_Read_Conf->isChecked()};
}

void UpdateDialog::setTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void UpdateDialog::Btn_UpdateClick() {
    L_Result->clear();
    const Result<UpdaterCommand> command = launchCommand();
    if (!command) {
        setTextColor(L_Result, ResultRed);
        L_Result->setText(command.error());
        return;
    }
    L_Result->setPalette(P_Button->palette());
    const LaunchResult result = startUpdater(*m_services.launcher, m_ws, *command);
    if (result.outcome == LaunchResult::Outcome::NotStarted) {
        m_services.prompts->error(this, notStartedText(m_ws, command->program, result));
        return;
    }
    L_Result->setText(resultText(m_ws, result));
}
