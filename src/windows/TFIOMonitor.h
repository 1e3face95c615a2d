#pragma once

#include "base/Result.h"
#include "modbus/ModbusValueText.h"
#include "modbus/RegisterMonitor.h"
#include "seams/Services.h"
#include "widgets/FabDialog.h"

#include <QTimer>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class MonitorValues;
class ResultLine;

// "I/O Monitor": polls a block of coils, discrete inputs, holding or input registers of the gateway
// and shows address and value a row, the values that changed since the poll before marked, and how
// the polls went, under the line that names the gateway polled (address, port, unit). Polling runs on the event loop,
// one request at a time, and stops when the window closes. One coil or holding register can be written, after a
// question that names its address, its value as read just before and the new value, answered No unless the user says
// Yes.
class TFIOMonitor : public FabDialog {
    Q_OBJECT
public:
    TFIOMonitor(Workspace& ws, Services services, QWidget* parent);
    ~TFIOMonitor() override;

    void Set_Lang() override;

    // The gateway polled and written: address, port and time-out; the unit is the window's own.
    void setGateway(const ModbusTarget& target);
    const RegisterMonitor& registerMonitor() const { return m_monitor; }

protected:
    // Opened again, the window starts in its first control, not on the button it was left on.
    void FormShow() override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Result<void> Btn_StartClick();
    void Btn_StopClick();
    Result<void> Btn_WriteClick();
    void CB_FormatChange();
    void CB_FunctionChange();
    void polled();
    void showStatus();
    void placeControls();
    // The table of the function chosen.
    ModbusTable chosenTable() const;
    // The unit typed, or the text that says why it is not usable.
    Result<quint8> typedUnit() const;
    // The write whose question is due: the value read just before it, and the new value as typed.
    struct PendingWrite {
        ModbusRequest write;
        ModbusOutcome read;
        QString typed;
    };
    void writeRead(const PendingWrite& pending);
    void showOutcome(ResultLine* line, const ModbusOutcome& outcome);
    // The gateway that the table and the lines now speak of: another one than before clears them.
    void aimAt(const ModbusTarget& target);
    // The gateway polled, or that a start would poll (the unit as typed).
    ModbusTarget shownTarget() const;
    void showTarget();
    void writeEnded(const ModbusRequest& write, const ModbusOutcome& outcome);
    void endWrite();

    Services m_services;
    RegisterMonitor m_monitor;
    ModbusTarget m_gateway;
    bool m_writing = false;
    QTimer m_askWrite;
    PendingWrite m_pendingWrite;
    // The gateway of the values and lines shown, once one was polled or written.
    std::optional<ModbusTarget> m_linesTarget;

    QLabel* L_Function;
    QComboBox* CB_Function;
    QLabel* L_Start;
    QLineEdit* E_Start;
    QLabel* L_Count;
    QLineEdit* E_Count;
    QLabel* L_Unit;
    QLineEdit* E_Unit;
    QLabel* L_Interval;
    QLineEdit* E_Interval;
    QPushButton* Btn_Start;
    QPushButton* Btn_Stop;
    QLabel* L_Format;
    QComboBox* CB_Format;
    QTableView* Grid_Values;
    MonitorValues* m_values;
    QLabel* L_Target;
    QLabel* L_Status;
    ResultLine* L_Outcome;
    QLabel* L_Write_Address;
    QLineEdit* E_Write_Address;
    QLabel* L_Write_Value;
    QLineEdit* E_Write_Value;
    QPushButton* Btn_Write;
    ResultLine* L_Write_Result;
    QPushButton* Btn_Close;
};
