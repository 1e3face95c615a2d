#pragma once

#include "base/Result.h"
#include "seams/ModbusClient.h"
#include "seams/Services.h"
#include "widgets/FabDialog.h"

#include <memory>

class AddressBoxes;
class QLabel;
class QLineEdit;
class QPushButton;
class ResultLine;
class TFIOMonitor;

// "Test Gateway": the gateway of the open configuration (its address and port as saved, both
// changeable here), a unit identifier and a time-out; Test sends one request and shows how it
// ended, in one line with the round trip. The window keeps working while it waits. From here the
// I/O monitor opens for the same gateway.
class TFGatewayTest : public FabDialog {
    Q_OBJECT
public:
    TFGatewayTest(Workspace& ws, Services services, QWidget* parent);
    ~TFGatewayTest() override;

    void Set_Lang() override;

    // The gateway as the boxes give it, or the text of the first value that is not usable.
    Result<ModbusTarget> typedTarget() const;
    // Whether a test is waiting for its outcome.
    bool isTesting() const { return m_test != nullptr; }

    // The I/O monitor, made when first opened.
    TFIOMonitor* monitor();

protected:
    // Fills in the open configuration's gateway; the unit and time-out keep what was typed.
    void FormShow() override;
    void hideEvent(QHideEvent* event) override;

private:
    Result<void> Btn_TestClick();
    Result<void> Btn_MonitorClick();
    void testEnded(const ModbusOutcome& outcome, int timeoutMs);

    Services m_services;
    // The receiver of the test under way: its connection goes with it.
    std::unique_ptr<QObject> m_test;

    QLabel* L_IP_Address;
    AddressBoxes* m_address;
    QLineEdit* E_IP1;
    QLineEdit* E_IP2;
    QLineEdit* E_IP3;
    QLineEdit* E_IP4;
    QLabel* L_Port;
    QLineEdit* E_Port;
    QLabel* L_Unit;
    QLineEdit* E_Unit;
    QLabel* L_Timeout;
    QLineEdit* E_Timeout;
    QPushButton* Btn_Test;
    ResultLine* L_Outcome;
    QPushButton* Btn_Monitor;
    QPushButton* Btn_Close;

    TFIOMonitor* m_monitor = nullptr;
};
