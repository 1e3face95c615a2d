#include "windows/TFParGen.h"

#include "base/BoundedRead.h"
#include "lang/TextIndex.h"
#include "params/ParGenRules.h"
#include "params/Plausibility.h"
#include "seams/Prompts.h"
#include "widgets/AddressBoxes.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/SelectOnEntry.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

constexpr int BoxLeft = 8;
constexpr int BoxWidth = 296;
constexpr int FirstBoxTop = 70;
constexpr int BoxGap = 6;
constexpr int CollapsedHeight = 26;
constexpr int SelectDeviceHeight = 58;
constexpr int ProfibusHeight = 159;
constexpr int EthernetDesignHeight = 325;
constexpr int EthernetBottomMargin = 15;
// The 13 pixels between the Ethernet box and the buttons also hold the warning line. With buttons
// 28 high, the 54 of ClientBottomMargin are 13 above them, the buttons and 13 below.
constexpr int ButtonGap = 13;
constexpr int ClientBottomMargin = 54;
constexpr int ClientWidth = 312;
constexpr int OkLeft = 74;
constexpr int CancelLeft = 192;

// The first row below the widget, so that adding a gap gives the next top directly.
// QRect::bottom() would be one less.
int bottom(const QWidget* widget) {
    return widget->y() + widget->height();
}

// Each box starts at the same top; Move_GroupBoxs() spreads them out later.
QGroupBox* box(QWidget* parent, const char* name, int height) {
    auto* result = Look::named<QGroupBox>(parent, name);
    result->setGeometry(BoxLeft, FirstBoxTop, BoxWidth, height);
    return result;
}

// A number box: its text is selected whenever the focus enters it, as in the address boxes.
QLineEdit* edit(QWidget* parent, const char* name, int left, int top, int width = 60) {
    auto* result = Look::named<QLineEdit>(parent, name);
    result->setGeometry(left, top, width, 21);
    selectOnEntry(result);
    return result;
}

QLabel* caption(QWidget* parent, const char* name, int left, int top) {
    return Look::label(parent, name, left, top, false, Qt::black);
}

// The "-" and the "+" of a box lie on the same spot, and only one of them is shown at a time.
// Without focus of its own, a click on it leaves the cursor in the edit being typed in.
QToolButton* boxButton(QWidget* parent, const char* name, const QString& symbol) {
    auto* result = Look::named<QToolButton>(parent, name);
    result->setGeometry(280, 10, 11, 11);
    result->setText(symbol);
    result->setFocusPolicy(Qt::NoFocus);
    QFont font = result->font();
    font.setPixelSize(9);
    result->setFont(font);
    return result;
}

// A row of four octet edits 60 pixels wide, with "." labels between them.
AddressBoxes* octetRow(QWidget* parent, QLineEdit* (&edits)[4], const std::array<const char*, 4>& names, int top) {
    auto* row = new AddressBoxes(parent, names, 16, top, 60, 68);
    for (int i = 0; i < 4; ++i) {
        edits[i] = row->box(i);
        // The first box spans 16 to 76 and the second starts at 84; the "." at 16 + 68 - 6 = 78
        // falls into the gap. The first octet has none before it.
        if (i > 0)
            Look::setCaption(caption(parent, "", 16 + 68 * i - 6, top + 3), QStringLiteral("."));
    }
    return row;
}

// An index outside the list, such as 2 with two entries, selects nothing rather than a wrong
// entry. parameters() then reports -1 for that combo.
void selectEntry(QComboBox* combo, int index) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

} // namespace

TFParGen::TFParGen(Workspace& ws, Services services, QWidget* parent)
    : FabDialog(ws, parent)
    , m_services(services) {
    // FormCreate
    setObjectName(QStringLiteral("TFParGen"));
    // CustomizeWindowHint turns the default decorations off, so the title bar has just what is
    // listed here: the title and the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();

    GB_select_Device->hide();
    GB_PROFIBUS_Slave->hide();
    GB_Modbus_TCP_Slave->hide();
    CB_Select_Device->setCurrentIndex(0);
    // Sets the flags that say which boxes are expanded. Move_GroupBoxs() reads one of them, and
    // Set_Lang() gets there too when it refills the device list, so this must come before both.
    Collapse_Expand_Creation();

    QWidget* chain[] = {CB_Select_Device,
                        E_ID_DEV_PROFI_Slave,
                        CB_Baud_PROFI_Slave,
                        E_B_IN_PROFI_Slave,
                        E_B_OUT_PROFI_Slave,
                        E_IP[0],
                        E_IP[1],
                        E_IP[2],
                        E_IP[3],
                        E_SM[0],
                        E_SM[1],
                        E_SM[2],
                        E_SM[3],
                        CB_ModTCPs_EN_GAT,
                        E_GAT[0],
                        E_GAT[1],
                        E_GAT[2],
                        E_GAT[3],
                        E_PORT,
                        CB_Eth_Protocol,
                        Btn_OK,
                        Btn_Cancel};
    // Each call puts the second widget right behind the first, so the pairs have to be linked from
    // front to back.
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    Move_GroupBoxs();
    Set_Lang();
}

void TFParGen::buildControls() {
    GB_select_Device = box(this, "GB_select_Device", SelectDeviceHeight);
    CB_Select_Device = Look::named<QComboBox>(GB_select_Device, "CB_Select_Device");
    // The whole width of the box below the collapse button, 8 pixels in at either side, for the longer
    // names of the hardware generations ("Dispositivo fino ad aprile 2014 (con jumper)").
    CB_Select_Device->setGeometry(8, 24, BoxWidth - 2 * 8, 22);
    CB_Select_Device->addItems({QStringLiteral("Device till April 2014 (with Jumper)"),
                                QStringLiteral("Device from May 2014 (with Dip-Switch)")});
    Btn_Select_Device_Collapse = boxButton(GB_select_Device, "Btn_Select_Device_Collapse", QStringLiteral("-"));
    Btn_Select_Device_Expande = boxButton(GB_select_Device, "Btn_Select_Device_Expande", QStringLiteral("+"));

    GB_PROFIBUS_Slave = box(this, "GB_PROFIBUS_Slave", ProfibusHeight);
    L_PROFIBUS_Slave_ID_Dev = caption(GB_PROFIBUS_Slave, "L_PROFIBUS_Slave_ID_Dev", 16, 27);
    E_ID_DEV_PROFI_Slave = edit(GB_PROFIBUS_Slave, "E_ID_DEV_PROFI_Slave", 160, 24);
    L_PROFIBUS_Slave_Baud = caption(GB_PROFIBUS_Slave, "L_PROFIBUS_Slave_Baud", 16, 61);
    CB_Baud_PROFI_Slave = Look::named<QComboBox>(GB_PROFIBUS_Slave, "CB_Baud_PROFI_Slave");
    CB_Baud_PROFI_Slave->setGeometry(160, 58, 120, 22);
    CB_Baud_PROFI_Slave->addItem(QStringLiteral("Auto Baudrate"));
    CB_Baud_PROFI_Slave->setEnabled(false);
    L_PROFIBUS_Slave_NByteIn = caption(GB_PROFIBUS_Slave, "L_PROFIBUS_Slave_NByteIn", 16, 95);
    E_B_IN_PROFI_Slave = edit(GB_PROFIBUS_Slave, "E_B_IN_PROFI_Slave", 160, 92);
    L_PROFIBUS_Slave_NByteOut = caption(GB_PROFIBUS_Slave, "L_PROFIBUS_Slave_NByteOut", 16, 129);
    E_B_OUT_PROFI_Slave = edit(GB_PROFIBUS_Slave, "E_B_OUT_PROFI_Slave", 160, 126);
    Btn_PROFIBUS_Slave_Collapse = boxButton(GB_PROFIBUS_Slave, "Btn_PROFIBUS_Slave_Collapse", QStringLiteral("-"));
    Btn_PROFIBUS_Slave_Expande = boxButton(GB_PROFIBUS_Slave, "Btn_PROFIBUS_Slave_Expande", QStringLiteral("+"));

    GB_Modbus_TCP_Slave = box(this, "GB_Modbus_TCP_Slave", EthernetDesignHeight);
    L_ModTCPs_IP = caption(GB_Modbus_TCP_Slave, "L_ModTCPs_IP", 16, 24);
    m_ipRow = octetRow(GB_Modbus_TCP_Slave, E_IP, {"E_IP1", "E_IP2", "E_IP3", "E_IP4"}, 43);
    L_ModTCPs_SM = caption(GB_Modbus_TCP_Slave, "L_ModTCPs_SM", 16, 79);
    AddressBoxes* maskRow = octetRow(GB_Modbus_TCP_Slave, E_SM, {"E_SM1", "E_SM2", "E_SM3", "E_SM4"}, 98);
    CB_ModTCPs_EN_GAT = Look::named<QCheckBox>(GB_Modbus_TCP_Slave, "CB_ModTCPs_EN_GAT");
    CB_ModTCPs_EN_GAT->setGeometry(16, 134, 200, 17);
    AddressBoxes* gatewayRow = octetRow(GB_Modbus_TCP_Slave, E_GAT, {"E_GAT1", "E_GAT2", "E_GAT3", "E_GAT4"}, 154);
    // A typed "." walks on from one row into the next.
    maskRow->follow(m_ipRow);
    gatewayRow->follow(maskRow);
    L_ModTCPs_Port = caption(GB_Modbus_TCP_Slave, "L_ModTCPs_Port", 16, 191);
    E_PORT = edit(GB_Modbus_TCP_Slave, "E_PORT", 120, 188);
    L_Eth_Protocol = caption(GB_Modbus_TCP_Slave, "L_Eth_Protocol", 16, 225);
    Look::setCaption(L_Eth_Protocol, QStringLiteral("Protocol"));
    CB_Eth_Protocol = Look::named<QComboBox>(GB_Modbus_TCP_Slave, "CB_Eth_Protocol");
    CB_Eth_Protocol->setGeometry(120, 222, 100, 22);
    CB_Eth_Protocol->addItems({QStringLiteral("TCP"), QStringLiteral("UDP")});
    Btn_Modbus_TCP_Slave_Collapse =
        boxButton(GB_Modbus_TCP_Slave, "Btn_Modbus_TCP_Slave_Collapse", QStringLiteral("-"));
    Btn_Modbus_TCP_Slave_Expande = boxButton(GB_Modbus_TCP_Slave, "Btn_Modbus_TCP_Slave_Expande", QStringLiteral("+"));

    // In the gap between the Ethernet box and the buttons, in a smaller type so that one line fits.
    L_Warnings = Look::named<QLabel>(this, "L_Warnings");
    QFont warningFont = L_Warnings->font();
    warningFont.setPixelSize(10);
    L_Warnings->setFont(warningFont);
    QPalette warningPalette = L_Warnings->palette();
    warningPalette.setColor(QPalette::WindowText, QColor(176, 64, 0));
    L_Warnings->setPalette(warningPalette);

    Btn_OK = Look::pictureButton(this, "Btn_OK", Pictures::Kind::Ok, QRect(OkLeft, 0, 110, 28));
    Btn_Cancel = Look::pictureButton(this, "Btn_Cancel", Pictures::Kind::Cancel, QRect(CancelLeft, 0, 110, 28));
    // Enter in an edit must not press a button.
    Btn_OK->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);

    for (QLineEdit* field : {E_IP[0], E_IP[1], E_IP[2], E_IP[3], E_SM[0], E_SM[1], E_SM[2], E_SM[3], E_GAT[0], E_GAT[1],
                             E_GAT[2], E_GAT[3], E_ID_DEV_PROFI_Slave, E_B_IN_PROFI_Slave, E_B_OUT_PROFI_Slave, E_PORT})
        Handlers::connect(field, &QLineEdit::textChanged, this, m_services.prompts, &TFParGen::On_Change);
    for (QComboBox* combo : {CB_Select_Device, CB_Baud_PROFI_Slave, CB_Eth_Protocol})
        Handlers::connect(combo, &QComboBox::currentIndexChanged, this, m_services.prompts, &TFParGen::On_Change);
    Handlers::connect(CB_ModTCPs_EN_GAT, &QCheckBox::toggled, this, m_services.prompts, &TFParGen::On_Click);

    for (QToolButton* button : {Btn_Select_Device_Collapse, Btn_PROFIBUS_Slave_Collapse, Btn_Modbus_TCP_Slave_Collapse})
        Handlers::connect(button, &QToolButton::clicked, this, m_services.prompts, &TFParGen::Btn_GB_Collapse);
    for (QToolButton* button : {Btn_Select_Device_Expande, Btn_PROFIBUS_Slave_Expande, Btn_Modbus_TCP_Slave_Expande})
        Handlers::connect(button, &QToolButton::clicked, this, m_services.prompts, &TFParGen::Btn_GB_Expande);

    // A failed save is reported like every error no handler catches; the dialog stays open.
    Handlers::connect(Btn_OK, &QPushButton::clicked, this, m_services.prompts, &TFParGen::Btn_OKClick);
    Handlers::connect(Btn_Cancel, &QPushButton::clicked, this, m_services.prompts, &TFParGen::Btn_CancelClick);
}

// Brings flags and buttons to the same starting state, all boxes expanded. From then on
// setBoxExpanded() changes the two together.
void TFParGen::Collapse_Expand_Creation() {
    GB_Select_Device_Visible = true;
    GB_PROFIBUS_Slave_Visible = true;
    GB_Modbus_TCP_Slave_Visible = true;
    for (QToolButton* button :
         {Btn_Select_Device_Collapse, Btn_PROFIBUS_Slave_Collapse, Btn_Modbus_TCP_Slave_Collapse}) {
        button->move(280, 10);
        button->show();
    }
    for (QToolButton* button : {Btn_Select_Device_Expande, Btn_PROFIBUS_Slave_Expande, Btn_Modbus_TCP_Slave_Expande}) {
        button->move(280, 10);
        button->hide();
    }
}

void TFParGen::Set_Lang() {
    const Workspace& ws = m_ws;
    setWindowTitle(ws.text(TextIndex::ParGen::Title));
    Look::setCaption(L_SW_Desc, ws.text(TextIndex::ParGen::Subtitle));
    Btn_OK->setText(ws.text(TextIndex::ParGen::Ok));
    Btn_OK->setToolTip(ws.text(TextIndex::ParGen::OkHint));
    Btn_Cancel->setText(ws.text(TextIndex::ParGen::Cancel));
    Btn_Cancel->setToolTip(ws.text(TextIndex::ParGen::CancelHint));

    GB_select_Device->setTitle(ws.text(TextIndex::ParGen::GenerationCaption));
    // Clearing and refilling changes the index and so runs On_Change(), layout included. The index
    // goes through -1, which hides the protocol, and ends at 0, which shows it again.
    CB_Select_Device->clear();
    CB_Select_Device->addItems({ws.text(TextIndex::GenerationWithJumper), ws.text(TextIndex::GenerationWithDipSwitch)});
    CB_Select_Device->setCurrentIndex(0);
    CB_Select_Device->setToolTip(ws.text(TextIndex::ParGen::GenerationHint));

    GB_PROFIBUS_Slave->setTitle(ws.text(TextIndex::ProfibusSlave));
    Look::setCaption(L_PROFIBUS_Slave_ID_Dev, ws.text(TextIndex::StationAddress));
    E_ID_DEV_PROFI_Slave->setToolTip(ws.text(TextIndex::ParGen::StationAddressHint));
    Look::setCaption(L_PROFIBUS_Slave_Baud, ws.text(TextIndex::Baudrate));
    CB_Baud_PROFI_Slave->setToolTip(ws.text(TextIndex::ParGen::BaudrateHint));
    Look::setCaption(L_PROFIBUS_Slave_NByteIn, ws.text(TextIndex::BytesIn));
    E_B_IN_PROFI_Slave->setToolTip(ws.text(TextIndex::ParGen::BytesInHint));
    Look::setCaption(L_PROFIBUS_Slave_NByteOut, ws.text(TextIndex::BytesOut));
    E_B_OUT_PROFI_Slave->setToolTip(ws.text(TextIndex::ParGen::BytesOutHint));

    GB_Modbus_TCP_Slave->setTitle(ws.text(TextIndex::Ethernet));
    Look::setCaption(L_ModTCPs_IP, ws.text(TextIndex::IpAddress));
    Look::setCaption(L_ModTCPs_SM, ws.text(TextIndex::SubnetMask));
    CB_ModTCPs_EN_GAT->setText(ws.text(TextIndex::Gateway));
    CB_ModTCPs_EN_GAT->setToolTip(ws.text(TextIndex::ParGen::GatewayHint));
    // The hint of an octet is found by adding its position to the first text number, so the four
    // texts of a row must stay next to each other in the text index.
    for (int i = 0; i < 4; ++i) {
        E_IP[i]->setToolTip(ws.text(TextIndex::ParGen::FirstIpHint + i));
        E_SM[i]->setToolTip(ws.text(TextIndex::ParGen::FirstMaskHint + i));
        E_GAT[i]->setToolTip(ws.text(TextIndex::ParGen::FirstGatewayHint + i));
    }
    Look::setCaption(L_ModTCPs_Port, ws.text(TextIndex::Port));
    E_PORT->setToolTip(ws.text(TextIndex::ParGen::PortHint));
    CB_Eth_Protocol->setToolTip(ws.text(TextIndex::ParGen::ProtocolHint));

    for (QToolButton* button : {Btn_Select_Device_Collapse, Btn_PROFIBUS_Slave_Collapse, Btn_Modbus_TCP_Slave_Collapse})
        button->setToolTip(ws.text(TextIndex::ParGen::CollapseHint));
    for (QToolButton* button : {Btn_Select_Device_Expande, Btn_PROFIBUS_Slave_Expande, Btn_Modbus_TCP_Slave_Expande})
        button->setToolTip(ws.text(TextIndex::ParGen::ExpandHint));
    // The warning line holds finished text, so it has to be put together again in the new
    // language.
    showWarnings();
}

std::optional<QByteArray> TFParGen::fileAsItIs() const {
    const Result<std::optional<QByteArray>> bytes = readWorkspaceFile(m_ws, m_ws.File_ParGen, ReadLimit::XmlFile);
    return bytes ? *bytes : std::nullopt;
}

Result<void> TFParGen::loadFromFile() {
    // Taken before the file is read: a change in between is seen as one at OK, never missed.
    m_shownFile = fileAsItIs();
    const Result<General_Parameters> stored = Read_ParGen_File(m_ws, m_ws.File_ParGen);
    if (!stored)
        return stored.failure();
    fill(*stored);
    return succeeded();
}

void TFParGen::FormShow() {
    // A file that cannot be parsed is reported; the controls keep the values they held.
    Handlers::run(m_services.prompts, this, [this]() { return loadFromFile(); });
    Is_Change = false;
    Move_GroupBoxs();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // The IP address is what is changed most: its first box is ready to be typed over. A collapsed
    // box only clips its boxes, so they could take the focus unseen.
    if (GB_Modbus_TCP_Slave_Visible)
        m_ipRow->focusFirst();
}

// Each value that differs from the one shown sets off On_Change(), so the warnings are worked out
// several times from a mix of old and new values. The last change leaves the right ones.
void TFParGen::fill(const General_Parameters& p) {
    selectEntry(CB_Select_Device, p.Device_Type);
    E_IP[0]->setText(p.Eth_IP1);
    E_IP[1]->setText(p.Eth_IP2);
    E_IP[2]->setText(p.Eth_IP3);
    E_IP[3]->setText(p.Eth_IP4);
    E_SM[0]->setText(p.Eth_SM1);
    E_SM[1]->setText(p.Eth_SM2);
    E_SM[2]->setText(p.Eth_SM3);
    E_SM[3]->setText(p.Eth_SM4);
    E_GAT[0]->setText(p.Eth_GAT1);
    E_GAT[1]->setText(p.Eth_GAT2);
    E_GAT[2]->setText(p.Eth_GAT3);
    E_GAT[3]->setText(p.Eth_GAT4);
    CB_ModTCPs_EN_GAT->setChecked(p.Eth_En_Gateway);
    E_PORT->setText(p.Eth_PORT);
    selectEntry(CB_Eth_Protocol, p.Eth_PROTO);
    E_ID_DEV_PROFI_Slave->setText(p.Profi_ID);
    E_B_IN_PROFI_Slave->setText(p.Profi_NB_IN);
    E_B_OUT_PROFI_Slave->setText(p.Profi_NB_OUT);
}

// The counterpart of fill(): a parameter added to one must be added to the other, or it is lost on
// saving. Texts are passed on as typed and not converted, so the rules and warnings have to cope
// with empty or non-numeric ones.
General_Parameters TFParGen::parameters() const {
    General_Parameters p;
    p.Device_Type = CB_Select_Device->currentIndex();
    p.Eth_IP1 = E_IP[0]->text();
    p.Eth_IP2 = E_IP[1]->text();
    p.Eth_IP3 = E_IP[2]->text();
    p.Eth_IP4 = E_IP[3]->text();
    p.Eth_SM1 = E_SM[0]->text();
    p.Eth_SM2 = E_SM[1]->text();
    p.Eth_SM3 = E_SM[2]->text();
    p.Eth_SM4 = E_SM[3]->text();
    p.Eth_GAT1 = E_GAT[0]->text();
    p.Eth_GAT2 = E_GAT[1]->text();
    p.Eth_GAT3 = E_GAT[2]->text();
    p.Eth_GAT4 = E_GAT[3]->text();
    p.Eth_En_Gateway = CB_ModTCPs_EN_GAT->isChecked();
    p.Eth_PORT = E_PORT->text();
    p.Eth_PROTO = CB_Eth_Protocol->currentIndex();
    p.Profi_ID = E_ID_DEV_PROFI_Slave->text();
    p.Profi_NB_IN = E_B_IN_PROFI_Slave->text();
    p.Profi_NB_OUT = E_B_OUT_PROFI_Slave->text();
    return p;
}

// Shows the protocol for the first generation only and returns the lowest visible control, from
// which the height of the Ethernet box follows. A hidden protocol combo keeps its index, and
// parameters() still hands it on.
QWidget* TFParGen::RePosition_Objects_830() {
    const bool withProtocol = CB_Select_Device->currentIndex() == 0;
    L_Eth_Protocol->setVisible(withProtocol);
    CB_Eth_Protocol->setVisible(withProtocol);
    return withProtocol ? static_cast<QWidget*>(CB_Eth_Protocol) : E_PORT;
}

void TFParGen::Move_GroupBoxs() {
    GB_select_Device->move(BoxLeft, FirstBoxTop);
    GB_select_Device->show();

    // With the protocol the box becomes 222 + 22 + 15 = 259 high, without it 188 + 21 + 15 = 224.
    // A collapsed box is left out, since this would open it again.
    const QWidget* last = RePosition_Objects_830();
    if (GB_Modbus_TCP_Slave_Visible)
        GB_Modbus_TCP_Slave->resize(BoxWidth, bottom(last) + EthernetBottomMargin);

    // From here each top depends on the box above, so the order matters. Fully expanded with the
    // protocol, PROFIBUS starts at 70 + 58 + 6 = 134 and Ethernet at 134 + 159 + 6 = 299, ending
    // at 558.
    GB_PROFIBUS_Slave->move(BoxLeft, bottom(GB_select_Device) + BoxGap);
    GB_PROFIBUS_Slave->show();
    GB_Modbus_TCP_Slave->move(BoxLeft, bottom(GB_PROFIBUS_Slave) + BoxGap);
    GB_Modbus_TCP_Slave->show();

    L_Warnings->setGeometry(BoxLeft, bottom(GB_Modbus_TCP_Slave), BoxWidth, ButtonGap);
    // The text is cut to the width of the label, so this comes after its geometry is set.
    showWarnings();
    const int buttonsTop = bottom(GB_Modbus_TCP_Slave) + ButtonGap;
    Btn_OK->move(Btn_OK->x(), buttonsTop);
    Btn_Cancel->move(Btn_Cancel->x(), buttonsTop);
    // In the same example the buttons are at 558 + 13 = 571 and the client area is 558 + 54 = 612
    // high. The window shrinks and grows with the boxes.
    setClientSize(ClientWidth, bottom(GB_Modbus_TCP_Slave) + ClientBottomMargin);
}

// Picks the buttons, height and flag of the box, applies them and lays everything out again.
// Anything that is not one of the first two boxes is treated as the Ethernet box.
void TFParGen::setBoxExpanded(QGroupBox* box, bool expanded) {
    QToolButton* collapse;
    QToolButton* expand;
    int expandedHeight;
    QList<QWidget*> strip; // the controls that would show through the collapsed box
    if (box == GB_select_Device) {
        collapse = Btn_Select_Device_Collapse;
        expand = Btn_Select_Device_Expande;
        expandedHeight = SelectDeviceHeight;
        // A collapsed box is 26 high and this combo starts at 24, so its top two pixels would stay
        // visible. Controls further down are cut off by the box itself.
        strip = {CB_Select_Device};
        GB_Select_Device_Visible = expanded;
    } else if (box == GB_PROFIBUS_Slave) {
        collapse = Btn_PROFIBUS_Slave_Collapse;
        expand = Btn_PROFIBUS_Slave_Expande;
        expandedHeight = ProfibusHeight;
        strip = {L_PROFIBUS_Slave_ID_Dev, E_ID_DEV_PROFI_Slave};
        GB_PROFIBUS_Slave_Visible = expanded;
    } else {
        collapse = Btn_Modbus_TCP_Slave_Collapse;
        expand = Btn_Modbus_TCP_Slave_Expande;
        // Only a passing value: the layout below replaces it by the height that fits the device
        // generation.
        expandedHeight = EthernetDesignHeight;
        strip = {L_ModTCPs_IP};
        // The flag must be set before Move_GroupBoxs() runs, which uses it to decide whether the
        // box may be resized.
        GB_Modbus_TCP_Slave_Visible = expanded;
    }
    box->resize(BoxWidth, expanded ? expandedHeight : CollapsedHeight);
    for (QWidget* control : strip)
        control->setVisible(expanded);
    collapse->setVisible(expanded);
    expand->setVisible(!expanded);
    // Moves up or down what lies below. Collapsing the device box, for instance, takes 58 - 26 =
    // 32 pixels off the height and lifts both other boxes by as much.
    Move_GroupBoxs();
}

// One handler serves three buttons: the box is the parent of the button clicked. A button placed
// anywhere but directly in its group box would do nothing.
void TFParGen::Btn_GB_Collapse() {
    if (auto* box = qobject_cast<QGroupBox*>(sender()->parent()))
        setBoxExpanded(box, false);
}

void TFParGen::Btn_GB_Expande() {
    if (auto* box = qobject_cast<QGroupBox*>(sender()->parent()))
        setBoxExpanded(box, true);
}

// Is_Change is not taken back when a value is typed back to what it was. Only the device
// generation alters the layout, since the protocol row depends on it.
void TFParGen::On_Change() {
    Is_Change = true;
    if (sender() == CB_Select_Device)
        Move_GroupBoxs();
    showWarnings();
}

void TFParGen::On_Click() {
    Is_Change = true;
    showWarnings();
}

// The rules return text numbers, which are looked up in the current language. What does not fit on
// the line ends in an ellipsis, and the tooltip has the full texts, one to a line; without
// warnings the tooltip is empty.
void TFParGen::showWarnings() {
    QStringList texts;
    for (const int warning : plausibilityWarnings(parameters()))
        texts.append(m_ws.text(warning));
    const QString line = joinedWarnings(texts);
    L_Warnings->setText(L_Warnings->fontMetrics().elidedText(line, Qt::ElideRight, L_Warnings->contentsRect().width()));
    L_Warnings->setToolTip(texts.join(QLatin1Char('\n')));
}

bool TFParGen::Controllo_Dati() {
    if (const std::optional<FailedRule> failed = firstFailedRule(parameters())) {
        m_services.prompts->error(this, m_ws.text(failed->message));
        focusRefused(failed->field);
        return false;
    }
    return true;
}

void TFParGen::focusRefused(QString General_Parameters::*field) {
    using P = General_Parameters;
    const std::pair<QString P::*, QLineEdit*> boxes[] = {{&P::Eth_IP1, E_IP[0]},
                                                         {&P::Eth_IP2, E_IP[1]},
                                                         {&P::Eth_IP3, E_IP[2]},
                                                         {&P::Eth_IP4, E_IP[3]},
                                                         {&P::Eth_SM1, E_SM[0]},
                                                         {&P::Eth_SM2, E_SM[1]},
                                                         {&P::Eth_SM3, E_SM[2]},
                                                         {&P::Eth_SM4, E_SM[3]},
                                                         {&P::Eth_GAT1, E_GAT[0]},
                                                         {&P::Eth_GAT2, E_GAT[1]},
                                                         {&P::Eth_GAT3, E_GAT[2]},
                                                         {&P::Eth_GAT4, E_GAT[3]},
                                                         {&P::Eth_PORT, E_PORT},
                                                         {&P::Profi_ID, E_ID_DEV_PROFI_Slave},
                                                         {&P::Profi_NB_IN, E_B_IN_PROFI_Slave},
                                                         {&P::Profi_NB_OUT, E_B_OUT_PROFI_Slave}};
    for (const auto& [boxField, box] : boxes) {
        if (boxField != field)
            continue;
        // A collapsed group only clips its boxes: it is opened, so that the box is seen.
        if (auto* group = qobject_cast<QGroupBox*>(box->parentWidget()); group && group->height() == CollapsedHeight)
            setBoxExpanded(group, true);
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        return;
    }
}

Result<void> TFParGen::Btn_OKClick() {
    if (!Controllo_Dati())
        return succeeded();
    for (;;) {
        {
            const WorkspaceLock writer(m_ws);
            if (!writer.taken())
                return writer.taken();
            if (fileAsItIs() == m_shownFile) {
                if (Result<void> saved = Write_ParGen_File(m_ws, parameters()); !saved)
                    return saved;
                break;
            }
        }
        // Another program changed the parameters since the dialog showed them: replaced only when the
        // user says so; otherwise the dialog shows them as they are now.
        if (!m_services.prompts->question(this, m_ws.text(TextIndex::ParGenChangedMeanwhile), Prompts::Default::No)) {
            Result<void> loaded = loadFromFile();
            Is_Change = false;
            showWarnings();
            return loaded;
        }
        // What is there now is what the values shown replace; should it change again, OK asks again.
        m_shownFile = fileAsItIs();
    }
    accept();
    return succeeded();
}

// Closes at once when nothing was changed. Otherwise only a Yes discards the input, and No is the
// preset answer.
void TFParGen::Btn_CancelClick() {
    if (Is_Change && !m_services.prompts->question(this, m_ws.text(TextIndex::DiscardChanges), Prompts::Default::No))
        return;
    reject();
}

void TFParGen::keyPressEvent(QKeyEvent* event) {
    // Escape must not throw typed values away without the question that Cancel asks.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Btn_CancelClick();
        return;
    }
    FabDialog::keyPressEvent(event);
}

// The event is passed on after the position is corrected, because the base class still has to
// handle the activation.
bool TFParGen::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return FabDialog::event(event);
}

// Centring a dialog taller than the screen gives a negative top: 612 pixels on a screen of 500
// come out at 249 - 305 = -56. Moving it to 0 brings the title bar back into reach and leaves the
// horizontal position alone.
void TFParGen::FormActivate() {
    if (y() < 0)
        move(x(), 0);
}
