/*
 * Takes a device address in four boxes, has it confirmed by a ping, and builds the Ethernet
 * updater's command from it. LbButton1Click starts the check and blocks input, and pingEnded lifts
 * the block and records the address if the device was found. acceptFirstStep then compares the
 * boxes with that record, so an address edited after its ping needs a new one. FormShow discards
 * the record, which makes a fresh ping necessary at each opening.
 */
#include "windows/TFBootTCP.h"

#include "base/IpAddress.h"
#include "lang/TextIndex.h"
#include "seams/Prompts.h"
#include "update/DeviceMemory.h"
#include "update/PingCheck.h"
#include "update/UpdateWorkflow.h"
#include "widgets/AddressBoxes.h"
#include "widgets/Handlers.h"
#include "widgets/InputGuard.h"
#include "widgets/Look.h"
#include "workspace/Workspace.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFBootTCP::TFBootTCP(Workspace& ws, Services services, QWidget* parent)
    : UpdateDialog(ws, services, "TFBootTCP",
                   {TextIndex::BootTcp::Title, TextIndex::BootTcp::Title, TextIndex::BootTcp::Options,
                    TextIndex::BootTcp::Cancel, TextIndex::BootTcp::Next, TextIndex::BootTcp::Update,
                    TextIndex::BootTcp::CancelHint, TextIndex::BootTcp::NextHint, TextIndex::BootTcp::FirstOptionHint,
                    TextIndex::BootTcp::UpdateHint},
                   UpdatePath::Ethernet, parent) {
    L_IP_Address = Look::label(this, "L_IP_Address", 16, 75, true);
    // The boxes stand 56 apart, at 35, 91, 147 and 203, and the dots at 83, 139 and 195 fall in
    // the gaps between them. FormShow repeats these positions, so both places must change
    // together.
    m_address = new AddressBoxes(this, {"E_IP1", "E_IP2", "E_IP3", "E_IP4"}, 35, 97, 41, 56);
    m_address->setParts({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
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

    addOptionsAndButtons({L_IP_Address, E_IP1, E_IP2, E_IP3, E_IP4, Label2, Label3, Label4, L_Ping, Btn_Ping, LPing});
    // The ping object is a child of the dialog and lives as long as it does. Its two signals are
    // connected before the button can start a check.
    m_ping = new DevicePing(*m_services.echoClient, *m_services.clock, this);
    Handlers::connect(m_ping, &DevicePing::replied, this, m_services.prompts, &TFBootTCP::PingReply);
    Handlers::connect(m_ping, &DevicePing::ended, this, m_services.prompts, &TFBootTCP::pingEnded);
    Handlers::connect(Btn_Ping, &QPushButton::clicked, this, m_services.prompts, &TFBootTCP::LbButton1Click);
    Set_Lang();
}

// Defined here because the header only declares InputGuard, and destroying the unique_ptr that
// holds it needs the complete type.
TFBootTCP::~TFBootTCP() = default;

void TFBootTCP::applyFirstStepTexts(const Workspace& ws) {
    Look::setCaption(L_Ping, ws.text(TextIndex::BootTcp::PingCaption));
    Btn_Ping->setText(ws.text(TextIndex::BootTcp::Ping));
    E_IP1->setToolTip(ws.text(TextIndex::BootTcp::FirstAddressHint));
    E_IP2->setToolTip(ws.text(TextIndex::BootTcp::SecondAddressHint));
    E_IP3->setToolTip(ws.text(TextIndex::BootTcp::ThirdAddressHint));
    E_IP4->setToolTip(ws.text(TextIndex::BootTcp::FourthAddressHint));
    Btn_Ping->setToolTip(ws.text(TextIndex::BootTcp::PingHint));
}

bool TFBootTCP::Valid_IP(const QString& IP, QString& ip1, QString& ip2, QString& ip3, QString& ip4) {
    return ::Valid_IP(IP, ip1, ip2, ip3, ip4);
}

QString TFBootTCP::typedAddress() const {
    return m_address->parts().join(QLatin1Char('.'));
}

void TFBootTCP::FormShow() {
    L_IP_Address->move(16, 75);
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
    LPing->clear();
    UpdateDialog::FormShow();

    // The configuration's own device first; the last address of all serves one updated never yet.
    const QString remembered = DeviceMemoryFile::remembered(m_ws, m_ws.Project_Dir).ipAddress;
    // The choice depends only on whether a remembered address exists. If the text chosen does not
    // split into four parts, the boxes keep what they held.
    const QString& offered = remembered.isEmpty() ? m_ws.Last_IP_Address : remembered;
    QString ip1, ip2, ip3, ip4;
    if (!offered.isEmpty() && Valid_IP(offered, ip1, ip2, ip3, ip4))
        m_address->setParts({ip1, ip2, ip3, ip4});
    Look::setCaption(L_IP_Address, m_ws.text(TextIndex::BootTcp::AddressCaption) + QStringLiteral(" RO41830"));
    Esegui_Ping = false;
    m_checkedAddress.clear();
    // The address is what the user came to type: the first box is ready to be typed over.
    m_address->focusFirst();
}

void TFBootTCP::showPingResult(int textIndex, const QColor& color) {
    setTextColor(LPing, color);
    Look::setCaption(LPing, m_ws.text(textIndex));
}

// Only notes what the latest reply was like; whether the device counts as found is decided by the
// outcome passed to pingEnded.
void TFBootTCP::PingReply(const EchoReplyStatus& AReplyStatus) {
    ping_ = pingValueOf(AReplyStatus);
}

bool TFBootTCP::isPinging() const {
    return m_ping->isRunning();
}

void TFBootTCP::LbButton1Click() {
    // One check at a time; the window goes on meanwhile, and takes no input until it has ended.
    if (m_ping->isRunning())
        return;
    // The earlier confirmation is withdrawn before the new check starts, so a check that fails
    // cannot leave an older address accepted.
    Esegui_Ping = false;
    m_checkedAddress.clear();
    ping_ = 0;
    // Kept apart from the boxes so that pingEnded records exactly the address that was pinged.
    m_pinging = typedAddress();
    setTextColor(LPing, Qt::black);
    Look::setCaption(LPing, m_ws.text(TextIndex::Pinging).arg(m_pinging));
    // Made before the check starts and released in pingEnded, which is the only place that gives
    // input back.
    m_pingGuard = std::make_unique<InputGuard>(nullptr);
    m_ping->start(m_pinging);
}

void TFBootTCP::pingEnded(PingOutcome outcome) {
    m_pingGuard.reset();
    Esegui_Ping = outcome == PingOutcome::Found;
    if (Esegui_Ping)
        m_checkedAddress = m_pinging;
    showPingResult(pingOutcomeText(outcome), Esegui_Ping ? ResultGreen : ResultRed);
}

// Escape and the window's close button also arrive here in a QDialog, so ignoring the call during
// a check covers them as well as Cancel.
void TFBootTCP::reject() {
    if (m_ping->isRunning())
        return;
    UpdateDialog::reject();
}

bool TFBootTCP::acceptFirstStep() {
    // Both conditions are needed: the flag says the last check succeeded, the comparison that the
    // boxes still hold its address. If the last box is changed from 10 to 11 after a successful
    // ping, Next is refused until 11 has been pinged.
    if (!Esegui_Ping || typedAddress() != m_checkedAddress) {
        m_services.prompts->error(this, m_ws.text(TextIndex::DeviceNotInNetwork));
        return false;
    }
    m_ws.Last_IP_Address = typedAddress();
    // Remembering only saves typing next time: a folder that cannot take the file must not stand
    // between the user and the update, so a failure is left unsaid.
    (void)DeviceMemoryFile::rememberIpAddress(m_ws, m_ws.Last_IP_Address);
    return true;
}

std::optional<UpdaterCommand> TFBootTCP::updaterCommand() const {
    // The boxes are read and parsed again here instead of relying on the first step, because this
    // method is public and can be called without it.
    const QString address = typedAddress();
    if (!parseIPv4(address))
        return std::nullopt;
    return ethernetUpdaterCommand(m_ws, address, chosenOptions());
}

Result<UpdaterCommand> TFBootTCP::launchCommand() const {
    if (std::optional<UpdaterCommand> command = updaterCommand())
        return *std::move(command);
    // Turns the missing command into a refusal with a text, so that the caller has something to
    // show.
    return refusal(m_ws.text(TextIndex::CheckIpAddress));
}
