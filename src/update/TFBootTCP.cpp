/*
 * Runs the Ethernet update dialog, which lets the user reach the options only after a ping check
 * has found the typed address. The check stores its verdict in Esegui_Ping and the address it
 * pinged in m_checkedAddress; Next compares that address with the boxes, remembers it in the
 * workspace and swaps in the option boxes. Update reads the boxes again, parses the address and
 * starts the updater. Showing the form discards an earlier verdict, so the order is show, ping,
 * Next, Update.
 */
#include "update/TFBootTCP.h"

#include "common/Handlers.h"
#include "lang/TextIndex.h"
#include "update/UpdateWorkflow.h"
#include "app/Workspace.h"
#include "common/AddressBoxes.h"
#include "common/Look.h"
#include "common/Prompts.h"
#include "update/IpAddress.h"
#include "update/PingCheck.h"
#include "update/UpdateDialogParts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScreen>

using UpdateDialogParts::checkBox;

namespace {

// The platform's standard green and red.
const QColor ResultGreen(0, 128, 0);
const QColor ResultRed(255, 0, 0);

} // namespace

TFBootTCP::TFBootTCP(Workspace& ws, Services services, QWidget* parent)
    : FabDialog(ws, parent)
    , m_services(services) {
    setObjectName(QStringLiteral("TFBootTCP"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    L_IP_Address = Look::label(this, "L_IP_Address", 16, 75, true);
    m_address = new AddressBoxes(this, {"E_IP1", "E_IP2", "E_IP3", "E_IP4"}, 35, 97, 41, 56);
    // Gives typedAddress four parts to join before any address has been stored.
    m_address->setParts({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    // These are the boxes m_address holds, kept under their own names for placing, showing and
    // tool tips; their text is read and set through m_address.
    E_IP1 = m_address->box(0);
    E_IP2 = m_address->box(1);
    E_IP3 = m_address->box(2);
    E_IP4 = m_address->box(3);
    Label2 = Look::label(this, "Label2", 83, 105, true, Qt::black);
    Label3 = Look::label(this, "Label3", 139, 105, true, Qt::black);
    Label4 = Look::label(this, "Label4", 195, 105, true, Qt::black);
    for (QLabel* dot : {Label2, Label3, Label4})
        Look::setCaption(dot, QStringLiteral("."));
    L_Ping = Look::label(this, "L_Ping", 16, 136, true);
    Btn_Ping = Look::pictureButton(this, "Btn_Ping", Pictures::Kind::Refresh, QRect(35, 155, 110, 28));
    LPing = Look::label(this, "LPing", 151, 163, true, ResultRed);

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
    // As in the serial dialog, the button starts beyond the right edge and is moved to x 16 by
    // LbButton2Click before it is shown.
    Btn_Update = Look::pictureButton(P_Button, "Btn_Update", Pictures::Kind::Update, QRect(252, 6, 228, 28));
    L_Result = UpdateDialogParts::resultLabel(P_Button);

    Handlers::connect(Btn_Ping, &QPushButton::clicked, this, m_services.prompts, &TFBootTCP::LbButton1Click);
    Handlers::connect(Btn_Cancel, &QPushButton::clicked, this, m_services.prompts, &QDialog::reject);
    Handlers::connect(Btn_Next, &QPushButton::clicked, this, m_services.prompts, &TFBootTCP::LbButton2Click);
    Handlers::connect(Btn_Update, &QPushButton::clicked, this, m_services.prompts, &TFBootTCP::LbButton4Click);

    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Set_Lang();
}

// Sets the texts that depend on the language alone. The caption of L_IP_Address is composed in
// FormShow, and LPing gets its text from showPingResult.
void TFBootTCP::Set_Lang() {
    const Workspace& ws = m_ws;
    setWindowTitle(ws.text(57));
    Look::setCaption(L_SW_Desc, ws.text(57));
    Look::setCaption(L_Ping, ws.text(59));
    Btn_Ping->setText(ws.text(60));
    Btn_Cancel->setText(ws.text(61));
    Btn_Next->setText(ws.text(62));
    Look::setCaption(L_Options, ws.text(63));
    UpdateDialogParts::setCaption(CB_Firmware, ws.text(64));
    UpdateDialogParts::setCaption(CB_Read_Firm, ws.text(65));
    UpdateDialogParts::setCaption(CB_Conf, ws.text(66));
    UpdateDialogParts::setCaption(CB_Read_Conf, ws.text(67));
    Btn_Update->setText(ws.text(68));
    E_IP1->setToolTip(ws.text(341));
    E_IP2->setToolTip(ws.text(342));
    E_IP3->setToolTip(ws.text(343));
    E_IP4->setToolTip(ws.text(344));
    Btn_Ping->setToolTip(ws.text(345));
    Btn_Cancel->setToolTip(ws.text(346));
    Btn_Next->setToolTip(ws.text(347));
    CB_Firmware->setToolTip(ws.text(348));
    CB_Read_Firm->setToolTip(ws.text(349));
    CB_Conf->setToolTip(ws.text(350));
    CB_Read_Conf->setToolTip(ws.text(351));
    Btn_Update->setToolTip(ws.text(352));
}

bool TFBootTCP::Valid_IP(const QString& IP, QString& ip1, QString& ip2, QString& ip3, QString& ip4) {
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    return ::Valid_IP(IP, ip1, ip2, ip3, ip4);
}

// Joins the parts without judging them. The ping check, the comparison in LbButton2Click and
// updaterCommand all use this same form, so equal boxes give equal text.
QString TFBootTCP::typedAddress() const {
    return m_address->parts().join(QLatin1Char('.'));
}

void TFBootTCP::FormShow() {
    L_IP_Address->move(16, 75);
    // The boxes stand 56 apart, at 35, 91, 147 and 203, with the dots between them at 83, 139 and
    // 195.
    E_IP1->move(35, 97);
    E_IP2->move(91, 97);
    E_IP3->move(147, 97);
    E_IP4->move(203, 97);
    Label2->move(83, 105);
    Label3->move(139, 105);
    Label4->move(195, 105);
    L_Ping->move(16, 136);
    Btn_Ping->move(35, 155);
    LPing->move(151, 163);
    // The old verdict goes away together with the flag cleared below, so the label does not claim
    // a device that Next would refuse.
    LPing->clear();
    for (QWidget* control : std::initializer_list<QWidget*>{L_IP_Address, E_IP1, E_IP2, E_IP3, E_IP4, Label2, Label3,
                                                            Label4, L_Ping, Btn_Ping, LPing, Btn_Cancel, Btn_Next})
        control->show();
    for (QWidget* control :
         std::initializer_list<QWidget*>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf, Btn_Update})
        control->hide();
    L_Result->clear();

    QString ip1, ip2, ip3, ip4;
    // A stored address that is empty or does not split leaves the boxes as they are.
    if (!m_ws.Last_IP_Address.isEmpty() && Valid_IP(m_ws.Last_IP_Address, ip1, ip2, ip3, ip4))
        m_address->setParts({ip1, ip2, ip3, ip4});
    Look::setCaption(L_IP_Address, m_ws.text(58) + QStringLiteral(" RO41830"));
    // A remembered address only fills the boxes. It was found in an earlier session of the dialog,
    // so it has to be pinged again before Next accepts it.
    Esegui_Ping = false;
    m_checkedAddress.clear();
}

// The colour is set in the label's own palette, so the other labels keep theirs.
void TFBootTCP::showPingResult(int textIndex, const QColor& color) {
    QPalette palette = LPing->palette();
    palette.setColor(QPalette::WindowText, color);
    LPing->setPalette(palette);
    Look::setCaption(LPing, m_ws.text(textIndex));
}

void TFBootTCP::PingReply(const EchoReplyStatus& AReplyStatus) {
    // runPingCheck holds a reference to ping_, so this assignment is what ends its wait and what
    // it counts as a reply.
    ping_ = pingValueOf(AReplyStatus);
}

void TFBootTCP::LbButton1Click() {
    // The check processes window messages while it waits; a second click must not start another.
    if (m_checking)
        return;
    m_checking = true;
    // The old verdict is dropped before the check starts: Next can be clicked while messages are
    // processed, and must be refused until this check has ended.
    Esegui_Ping = false;
    m_checkedAddress.clear();
    // The text is taken once, since the boxes can be edited during the check. The address stored
    // on success is then the one that was pinged, not what the boxes hold by that time.
    const QString host = typedAddress();
    const PingOutcome outcome = runPingCheck(host, *m_services.echoClient, *m_services.clock, ping_,
                                             [this](const EchoReplyStatus& status) { PingReply(status); });
    m_checking = false;
    // NotFound and Error both leave the flag false; they differ in the text shown, while both are
    // red.
    Esegui_Ping = outcome == PingOutcome::Found;
    if (Esegui_Ping)
        m_checkedAddress = host;
    showPingResult(pingOutcomeText(outcome), Esegui_Ping ? ResultGreen : ResultRed);
}

void TFBootTCP::LbButton2Click() {
    // Only the address that the last successful check found may be updated.
    if (!Esegui_Ping || typedAddress() != m_checkedAddress) {
        m_services.prompts->error(this, m_ws.text(TextIndex::DeviceNotInNetwork));
        return;
    }
    for (QWidget* control : std::initializer_list<QWidget*>{L_IP_Address, E_IP1, E_IP2, E_IP3, E_IP4, Label2, Label3,
                                                            Label4, L_Ping, Btn_Ping, LPing, Btn_Cancel, Btn_Next})
        control->hide();
    L_Options->move(16, 75);
    CB_Firmware->move(36, 96);
    CB_Read_Firm->move(56, 119);
    CB_Conf->move(36, 142);
    CB_Read_Conf->move(56, 165);
    Btn_Update->move(16, Btn_Update->y());
    for (QWidget* control :
         std::initializer_list<QWidget*>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf, Btn_Update})
        control->show();
    // Stored only after the test above has passed, so a mistyped or unanswered address does not
    // replace the remembered one. FormShow puts it into the boxes next time.
    m_ws.Last_IP_Address = typedAddress();
}

std::optional<UpdaterCommand> TFBootTCP::updaterCommand() const {
    const QString address = typedAddress();
    // A successful ping does not replace this test, because the ping check passes the host on as
    // typed and leaves it to the client to accept it.
    if (!parseIPv4(address))
        return std::nullopt;
    const UpdateOptions options{CB_Firmware->isChecked(), CB_Read_Firm->isChecked(), CB_Conf->isChecked(),
                                CB_Read_Conf->isChecked()};
    return ethernetUpdaterCommand(m_ws, address, options);
}

void TFBootTCP::LbButton4Click() {
    L_Result->clear();
    const std::optional<UpdaterCommand> command = updaterCommand();
    if (!command) {
        // Typed text never reaches the updater's arguments unchecked.
        QPalette palette = L_Result->palette();
        palette.setColor(QPalette::WindowText, ResultRed);
        L_Result->setPalette(palette);
        L_Result->setText(m_ws.text(TextIndex::CheckIpAddress));
        return;
    }
    // Takes back the red that a rejected address may have left, so that a normal result is shown
    // in the panel's colours.
    L_Result->setPalette(P_Button->palette());
    const LaunchResult result = startUpdater(*m_services.launcher, m_ws, *command);
    // The label was cleared above and stays empty here; the reason appears in the message box.
    if (result.outcome == LaunchResult::Outcome::NotStarted) {
        m_services.prompts->error(this, UpdateDialogParts::notStartedText(m_ws, command->program, result));
        return;
    }
    L_Result->setText(UpdateDialogParts::resultText(m_ws, result));
}
