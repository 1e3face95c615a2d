/*
 * Runs the serial update dialog as two steps that share one area of the window. Showing the form
 * fills the port list and brings up the first step; Next requires a port and swaps in the option
 * boxes; Update turns the port and the boxes into a command, starts the updater and shows how it
 * ended. The combo box and the check boxes hold the user's choices themselves, so the command is
 * built from controls that may be hidden by then.
 */
#include "update/TFBootSer.h"

#include "common/Handlers.h"
#include "lang/TextIndex.h"
#include "update/UpdateWorkflow.h"
#include "app/Workspace.h"
#include "common/Look.h"
#include "common/Prompts.h"
#include "update/SerialPortLister.h"
#include "update/UpdateDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <algorithm>

using UpdateDialogParts::checkBox;

TFBootSer::TFBootSer(Workspace& ws, Services services, QWidget* parent)
    : FabDialog(ws, parent)
    , m_services(services) {
    setObjectName(QStringLiteral("TFBootSer"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    L_Steps1 = Look::label(this, "L_Steps1", 16, 75, true);
    L_Steps2 = Look::label(this, "L_Steps2", 36, 93);
    L_Steps3 = Look::label(this, "L_Steps3", 36, 112);
    L_Steps4 = Look::label(this, "L_Steps4", 36, 131);
    L_Steps5 = Look::label(this, "L_Steps5", 36, 176);

    CB_Com = Look::named<QComboBox>(this, "CB_Com");
    CB_Com->setEditable(false);
    CB_Com->setGeometry(54, 151, 149, 21);
    Btn_COM_List = Look::pictureButton(this, "Btn_COM_List", Pictures::Kind::Refresh, QRect(209, 148, 34, 28));

    // The options start at the same place as the instructions, so the two groups must not be
    // visible together; FormShow and Btn_NextClick show one and hide the other.
    L_Options = Look::label(this, "L_Options", 16, 75, true);
    CB_Firmware = checkBox(this, "CB_Firmware");
    CB_Read_Firm = checkBox(this, "CB_Read_Firm");
    CB_Conf = checkBox(this, "CB_Conf");
    CB_Read_Conf = checkBox(this, "CB_Read_Conf");

    setClientSize(350, 233);
    P_Button = buttonPanel();
    P_Button->setObjectName(QStringLiteral("P_Button"));
    Btn_Cancel = Look::pictureButton(P_Button, "Btn_Cancel", Pictures::Kind::Cancel, QRect(16, 6, 110, 28));
    Btn_Next = Look::pictureButton(P_Button, "Btn_Next", Pictures::Kind::Next, QRect(134, 6, 110, 28));
    // At x 252 with a width of 228 the button would end at 480, beyond the client width of 350. It
    // is hidden in the first step, and Btn_NextClick moves it to x 16 before showing it.
    Btn_Update = Look::pictureButton(P_Button, "Btn_Update", Pictures::Kind::Update, QRect(252, 6, 228, 28));
    L_Result = UpdateDialogParts::resultLabel(P_Button);

    Handlers::connect(Btn_COM_List, &QPushButton::clicked, this, m_services.prompts, &TFBootSer::Btn_COM_ListClick);
    Handlers::connect(Btn_Cancel, &QPushButton::clicked, this, m_services.prompts, &QDialog::reject);
    Handlers::connect(Btn_Next, &QPushButton::clicked, this, m_services.prompts, &TFBootSer::Btn_NextClick);
    Handlers::connect(Btn_Update, &QPushButton::clicked, this, m_services.prompts, &TFBootSer::Btn_UpdateClick);

    // Without a screen the dialog keeps its default position.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // This must come last, because Set_Lang writes to the controls created above.
    Set_Lang();
}

void TFBootSer::Set_Lang() {
    const Workspace& ws = m_ws;
    setWindowTitle(ws.text(73));
    Look::setCaption(L_SW_Desc, ws.text(74));
    Look::setCaption(L_Steps1, ws.text(75));
    Look::setCaption(L_Steps2, ws.text(76));
    Look::setCaption(L_Steps3, ws.text(77));
    Look::setCaption(L_Steps4, ws.text(78));
    Look::setCaption(L_Steps5, ws.text(79));
    Btn_COM_List->setToolTip(ws.text(80));
    Look::setCaption(L_Options, ws.text(81));
    UpdateDialogParts::setCaption(CB_Firmware, ws.text(82));
    UpdateDialogParts::setCaption(CB_Read_Firm, ws.text(83));
    UpdateDialogParts::setCaption(CB_Conf, ws.text(84));
    UpdateDialogParts::setCaption(CB_Read_Conf, ws.text(85));
    Btn_Cancel->setText(ws.text(86));
    Btn_Next->setText(ws.text(87));
    Btn_Update->setText(ws.text(88));
    CB_Com->setToolTip(ws.text(333));
    Btn_Cancel->setToolTip(ws.text(334));
    Btn_Next->setToolTip(ws.text(335));
    CB_Firmware->setToolTip(ws.text(336));
    CB_Read_Firm->setToolTip(ws.text(337));
    CB_Conf->setToolTip(ws.text(338));
    CB_Read_Conf->setToolTip(ws.text(339));
    Btn_Update->setToolTip(ws.text(340));
}

QStringList TFBootSer::EnumPorts() {
    QStringList names = m_services.serialPorts->portNames();
    // Sorting here makes the list, and so the port selected by default, independent of the order
    // in which the lister reports the ports.
    std::sort(names.begin(), names.end(), naturalLess);
    return names;
}

void TFBootSer::update_ComPort() {
    // addItems appends, so without clear a refresh would list the ports twice. The user's earlier
    // selection is not kept.
    CB_Com->clear();
    CB_Com->addItems(EnumPorts());
    // With no ports the index is -1 and the current text is empty, which Btn_NextClick refuses.
    CB_Com->setCurrentIndex(CB_Com->count() > 0 ? 0 : -1);
}

// Puts the dialog back to its first step each time it is shown, undoing what Btn_NextClick hid and
// moved. The check boxes are hidden but keep their state.
void TFBootSer::FormShow() {
    update_ComPort();
    for (QWidget* control : std::initializer_list<QWidget*>{L_Steps1, L_Steps2, L_Steps3, L_Steps4, L_Steps5, CB_Com,
                                                            Btn_COM_List, Btn_Cancel, Btn_Next})
        control->show();
    L_Steps1->move(16, 75);
    L_Steps2->move(36, 93);
    L_Steps3->move(36, 112);
    L_Steps4->move(36, 131);
    L_Steps5->move(36, 176);
    CB_Com->move(54, 151);
    Btn_COM_List->move(209, 148);
    for (QWidget* control :
         std::initializer_list<QWidget*>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf, Btn_Update})
        control->hide();
    L_Result->clear();
}

void TFBootSer::Btn_COM_ListClick() {
    update_ComPort();
}

void TFBootSer::Btn_NextClick() {
    // updaterCommand takes the port from this box later without testing it, so an empty choice has
    // to be stopped here.
    if (CB_Com->currentText().isEmpty()) {
        m_services.prompts->error(this, m_ws.text(TextIndex::SelectComPort));
        return;
    }
    for (QWidget* control : std::initializer_list<QWidget*>{L_Steps1, L_Steps2, L_Steps3, L_Steps4, L_Steps5, CB_Com,
                                                            Btn_COM_List, Btn_Cancel, Btn_Next})
        control->hide();
    L_Options->move(16, 75);
    CB_Firmware->move(36, 96);
    CB_Read_Firm->move(56, 119);
    CB_Conf->move(36, 142);
    CB_Read_Conf->move(56, 165);
    // Only x changes. The button then spans 16 to 244 and leaves the room from 252 on to L_Result.
    Btn_Update->move(16, Btn_Update->y());
    for (QWidget* control :
         std::initializer_list<QWidget*>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf, Btn_Update})
        control->show();
}

UpdaterCommand TFBootSer::updaterCommand() const {
    // The values are matched by position, so their order must be that of the fields in
    // UpdateOptions: firmware, its read-back, configuration, its read-back.
    const UpdateOptions options{CB_Firmware->isChecked(), CB_Read_Firm->isChecked(), CB_Conf->isChecked(),
                                CB_Read_Conf->isChecked()};
    return serialUpdaterCommand(m_ws, CB_Com->currentText(), options);
}

void TFBootSer::Btn_UpdateClick() {
    const UpdaterCommand command = updaterCommand();
    // Clearing first keeps the result of an earlier run from standing beside this one, also when
    // the updater does not start.
    L_Result->clear();
    const LaunchResult result = startUpdater(*m_services.launcher, m_ws, command);
    showResult(result, command.program);
}

// A failed start goes to a message box and leaves L_Result empty; a finished or still running
// updater is reported in the label, without a prompt.
void TFBootSer::showResult(const LaunchResult& result, const QString& program) {
    if (result.outcome == LaunchResult::Outcome::NotStarted) {
        m_services.prompts->error(this, UpdateDialogParts::notStartedText(m_ws, program, result));
        return;
    }
    L_Result->setText(UpdateDialogParts::resultText(m_ws, result));
}
