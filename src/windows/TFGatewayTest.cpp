/*
 * Sends one test request to a Modbus gateway and shows how it ended, without blocking the window.
 * typedTarget turns the boxes into a checked ModbusTarget, which both the test and the I/O monitor
 * start from. m_test is at once the receiver of the pending outcome and the mark that a test is
 * running: Btn_TestClick creates it, and testEnded or hideEvent destroys it. The monitor window is
 * made on first use and kept for later openings.
 */
#include "windows/TFGatewayTest.h"

#include "base/IpAddress.h"
#include "lang/TextIndex.h"
#include "modbus/GatewayTest.h"
#include "modbus/ModbusRanges.h"
#include "modbus/ModbusTexts.h"
#include "widgets/AddressBoxes.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/ResultLine.h"
#include "widgets/SelectOnEntry.h"
#include "windows/TFIOMonitor.h"
#include "workspace/Workspace.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int ClientWidth = 600;
constexpr int ClientHeight = 290;

QLineEdit* edit(QWidget* parent, const char* name, int left, int top, int width) {
    auto* box = Look::named<QLineEdit>(parent, name);
    box->setGeometry(left, top, width, 21);
    selectOnEntry(box);
    return box;
}

QLabel* dot(QWidget* parent, const char* name, int left) {
    QLabel* label = Look::label(parent, name, left, 105, true, Qt::black);
    Look::setCaption(label, QStringLiteral("."));
    return label;
}

} // namespace

TFGatewayTest::TFGatewayTest(Workspace& ws, Services services, QWidget* parent)
    : FabDialog(ws, parent)
    , m_services(services) {
    setObjectName(QStringLiteral("TFGatewayTest"));
    setModal(true);
    setClientSize(ClientWidth, ClientHeight);

    L_IP_Address = Look::label(this, "L_IP_Address", 16, 75, true);
    m_address = new AddressBoxes(this, {"E_IP1", "E_IP2", "E_IP3", "E_IP4"}, 16, 97, 41, 56);
    E_IP1 = m_address->box(0);
    E_IP2 = m_address->box(1);
    E_IP3 = m_address->box(2);
    E_IP4 = m_address->box(3);
    dot(this, "Label2", 64);
    dot(this, "Label3", 120);
    dot(this, "Label4", 176);
    L_Port = Look::label(this, "L_Port", 260, 75, true);
    E_Port = edit(this, "E_Port", 260, 97, 70);

    L_Unit = Look::label(this, "L_Unit", 16, 132, true);
    E_Unit = edit(this, "E_Unit", 16, 154, 70);
    // Set once here and not in FormShow, so a unit or time-out the user has typed survives closing
    // and reopening the window.
    E_Unit->setText(QString::number(ModbusTarget::DefaultUnit));
    L_Timeout = Look::label(this, "L_Timeout", 260, 132, true);
    E_Timeout = edit(this, "E_Timeout", 260, 154, 70);
    E_Timeout->setText(QString::number(ModbusTarget::DefaultTimeoutMs));

    Btn_Test = Look::pictureButton(this, "Btn_Test", Pictures::Kind::Refresh, QRect(16, 192, 110, 28));
    L_Outcome = new ResultLine(m_ws, this);
    L_Outcome->setObjectName(QStringLiteral("L_Outcome"));
    // The line begins right of the Test button, which ends at 126, and is 600 - 136 - 16 = 448
    // wide, leaving the same margin of 16 as on the left.
    L_Outcome->setGeometry(136, 186, ClientWidth - 136 - 16, 40);
    L_Outcome->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A line about another gateway than the one the boxes now name is past.
    for (QLineEdit* box : {E_IP1, E_IP2, E_IP3, E_IP4, E_Port, E_Unit})
        connect(box, &QLineEdit::textEdited, L_Outcome, &ResultLine::clearResult);

    QWidget* panel = buttonPanel();
    // Laid out from the right edge: Close is at 600 - 16 - 110 = 474, and this button at 316 ends
    // at 466, leaving a gap of 8.
    Btn_Monitor = Look::pictureButton(panel, "Btn_Monitor", Pictures::Kind::Computer,
                                      QRect(ClientWidth - 16 - 110 - 8 - 150, 6, 150, 28));
    Btn_Close =
        Look::pictureButton(panel, "Btn_Close", Pictures::Kind::Cancel, QRect(ClientWidth - 16 - 110, 6, 110, 28));

    Handlers::connect(Btn_Test, &QPushButton::clicked, this, m_services.prompts, &TFGatewayTest::Btn_TestClick);
    Handlers::connect(Btn_Monitor, &QPushButton::clicked, this, m_services.prompts, &TFGatewayTest::Btn_MonitorClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

TFGatewayTest::~TFGatewayTest() = default;

void TFGatewayTest::Set_Lang() {
    setWindowTitle(m_ws.text(TextIndex::GatewayTestTitle));
    Look::setCaption(L_SW_Desc, m_ws.text(TextIndex::GatewayTestTitle));
    Look::setCaption(L_IP_Address, m_ws.text(TextIndex::GatewayAddressCaption));
    Look::setCaption(L_Port, m_ws.text(TextIndex::GatewayPortCaption));
    Look::setCaption(L_Unit, m_ws.text(TextIndex::GatewayUnitCaption));
    Look::setCaption(L_Timeout, m_ws.text(TextIndex::GatewayTimeoutCaption));
    Btn_Test->setText(m_ws.text(TextIndex::GatewayTestCaption));
    Btn_Test->setToolTip(m_ws.text(TextIndex::GatewayTestButtonHint));
    Btn_Monitor->setText(m_ws.text(TextIndex::MonitorButton));
    Btn_Monitor->setToolTip(m_ws.text(TextIndex::MonitorButtonHint));
    Btn_Close->setText(m_ws.text(TextIndex::CloseCaption));
    // The result line holds a way to word its result rather than a finished text, so it can be
    // worded again in the new language.
    L_Outcome->retranslate();
    // Before its first opening there is no monitor to update; its constructor sets its own texts
    // when it is made.
    if (m_monitor)
        m_monitor->Set_Lang();
}

void TFGatewayTest::FormShow() {
    L_Outcome->clearResult();
    // A configuration without usable parameters leaves the boxes as they were, to be typed in.
    if (const Result<ModbusTarget> configured = configuredGateway(m_ws)) {
        m_address->setParts(configured->host.split(QLatin1Char('.')));
        E_Port->setText(QString::number(configured->port));
    }
    // Opened again, the window starts where it starts the first time, not on the button it was left on.
    m_address->focusFirst();
}

void TFGatewayTest::hideEvent(QHideEvent* event) {
    // A test that has not ended is abandoned with the window.
    m_test.reset();
    Btn_Test->setEnabled(true);
    FabDialog::hideEvent(event);
}

// Checks address, port, unit and time-out in that order and returns the refusal for the first that
// fails, so the user is told of one problem at a time.
Result<ModbusTarget> TFGatewayTest::typedTarget() const {
    ModbusTarget target;
    target.host = m_address->parts().join(QLatin1Char('.'));
    if (!parseIPv4(target.host))
        return refusal(m_ws.text(TextIndex::CheckIpAddress));
    const std::optional<int> port = ModbusRanges::numberIn(E_Port->text(), 1, 65535);
    if (!port)
        return refusal(m_ws.text(TextIndex::ModbusPortRange));
    const std::optional<int> unit = ModbusRanges::numberIn(E_Unit->text(), 0, ModbusRanges::MaxUnit);
    if (!unit)
        return refusal(m_ws.text(TextIndex::ModbusUnitRange));
    const std::optional<int> timeout =
        ModbusRanges::numberIn(E_Timeout->text(), ModbusRanges::MinTimeoutMs, ModbusRanges::MaxTimeoutMs);
    if (!timeout)
        return refusal(m_ws.text(TextIndex::ModbusTimeoutRange));
    // The narrowing casts rely on the range checks above: 65535 is the largest value a quint16
    // holds, and MaxUnit has to stay within the 255 of a quint8.
    target.port = quint16(*port);
    target.unit = quint8(*unit);
    target.timeoutMs = *timeout;
    return target;
}

Result<void> TFGatewayTest::Btn_TestClick() {
    // One test at a time: the button is off while one waits, and a click that slips through is passed over.
    if (m_test)
        return succeeded();
    const Result<ModbusTarget> target = typedTarget();
    if (!target) {
        // The line would speak of a test of other values.
        L_Outcome->clearResult();
        return target.failure();
    }
    // The receiver, the disabled button and the waiting text are all in place before the request
    // is sent, so testEnded finds them to undo however soon the outcome comes.
    m_test = std::make_unique<QObject>();
    Btn_Test->setEnabled(false);
    L_Outcome->showText(TextIndex::GatewayTesting);
    // Copied for the outcome text, which must name the time-out the test ran with even if the box
    // is edited while it waits.
    const int timeoutMs = target->timeoutMs;
    m_services.modbus->send(*target, GatewayTest::request(), m_test.get(),
                            [this, timeoutMs](const ModbusOutcome& outcome) { testEnded(outcome, timeoutMs); });
    return succeeded();
}

void TFGatewayTest::testEnded(const ModbusOutcome& outcome, int timeoutMs) {
    // Each test starts on a connection of its own: this one goes with its receiver.
    m_test.reset();
    Btn_Test->setEnabled(true);
    L_Outcome->showWording(
        [outcome, timeoutMs](const Workspace& ws) { return modbusOutcomeLine(ws, outcome, timeoutMs); });
}

// The dialog is the monitor's parent and deletes it. Keeping the one instance means its settings
// are still there when it is opened again.
TFIOMonitor* TFGatewayTest::monitor() {
    if (!m_monitor)
        m_monitor = new TFIOMonitor(m_ws, m_services, this);
    return m_monitor;
}

Result<void> TFGatewayTest::Btn_MonitorClick() {
    const Result<ModbusTarget> target = typedTarget();
    if (!target)
        return target.failure();
    TFIOMonitor* window = monitor();
    // The gateway is handed over on each opening, before the window appears, since the boxes may
    // have changed since the last time. It includes the time-out, so that box must be valid here
    // too.
    window->setGateway(*target);
    // show() returns at once; the monitor makes itself modal, so this window takes no input until
    // it is closed.
    window->show();
    return succeeded();
}
