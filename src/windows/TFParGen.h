#pragma once

#include "params/GeneralParameters.h"
#include "seams/Services.h"
#include "widgets/FabDialog.h"

#include <QByteArray>

#include <optional>

class AddressBoxes;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The Set Communication dialog: the hardware generation, the PROFIBUS slave settings and the Ethernet
// settings of the open configuration, in three boxes that collapse and expand. It fills itself from
// ParGen.xml each time it is shown and saves the file on OK once the values pass the rules.
class TFParGen : public FabDialog {
    Q_OBJECT
public:
    TFParGen(Workspace& ws, Services services, QWidget* parent);

    void Set_Lang() override;

    // The record as the controls hold it.
    General_Parameters parameters() const;

protected:
    void FormShow() override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    Result<void> Btn_OKClick();
    void Btn_CancelClick();
    void Btn_GB_Collapse();
    void Btn_GB_Expande();
    void On_Change();
    void On_Click();

private:
    void buildControls();
    void Collapse_Expand_Creation();
    // Stacks the three boxes, resizes the Ethernet box and moves OK and Cancel below them.
    void Move_GroupBoxs();
    // Shows the protocol row only for the first hardware generation; returns the Ethernet box's last
    // control.
    QWidget* RePosition_Objects_830();
    // Checks the values against the gateway's limits and shows the first failing rule ("check data").
    bool Controllo_Dati();
    void FormActivate();
    void fill(const General_Parameters& parameters);
    // Fills the controls from ParGen.xml as it is now, and remembers it as shown.
    Result<void> loadFromFile();
    // ParGen.xml's bytes as they are now; nothing when it is missing or cannot be read.
    std::optional<QByteArray> fileAsItIs() const;
    void setBoxExpanded(QGroupBox* box, bool expanded);
    // Takes the focus to the box of a refused value, its group opened, its text selected.
    void focusRefused(QString General_Parameters::*field);
    // Shows the plausibility warnings of the values as typed in the line under the boxes.
    void showWarnings();

    Services m_services;

    // Whether each box is expanded; kept across showings for as long as the configurator runs.
    bool GB_Select_Device_Visible = true;
    bool GB_PROFIBUS_Slave_Visible = true;
    bool GB_Modbus_TCP_Slave_Visible = true;
    // Something was changed since the dialog was last filled.
    bool Is_Change = false;
    // ParGen.xml as the dialog last filled itself from it: OK asks before it replaces a file that
    // another program has changed since.
    std::optional<QByteArray> m_shownFile;

    QGroupBox* GB_select_Device;
    QComboBox* CB_Select_Device;
    QToolButton* Btn_Select_Device_Collapse;
    QToolButton* Btn_Select_Device_Expande;

    QGroupBox* GB_PROFIBUS_Slave;
    QLabel* L_PROFIBUS_Slave_ID_Dev;
    QLineEdit* E_ID_DEV_PROFI_Slave;
    QLabel* L_PROFIBUS_Slave_Baud;
    QComboBox* CB_Baud_PROFI_Slave;
    QLabel* L_PROFIBUS_Slave_NByteIn;
    QLineEdit* E_B_IN_PROFI_Slave;
    QLabel* L_PROFIBUS_Slave_NByteOut;
    QLineEdit* E_B_OUT_PROFI_Slave;
    QToolButton* Btn_PROFIBUS_Slave_Collapse;
    QToolButton* Btn_PROFIBUS_Slave_Expande;

    QGroupBox* GB_Modbus_TCP_Slave;
    QLabel* L_ModTCPs_IP;
    QLineEdit* E_IP[4];
    // The IP address's four boxes as one control.
    AddressBoxes* m_ipRow = nullptr;
    QLabel* L_ModTCPs_SM;
    QLineEdit* E_SM[4];
    QCheckBox* CB_ModTCPs_EN_GAT;
    QLineEdit* E_GAT[4];
    QLabel* L_ModTCPs_Port;
    QLineEdit* E_PORT;
    QLabel* L_Eth_Protocol;
    QComboBox* CB_Eth_Protocol;
    QToolButton* Btn_Modbus_TCP_Slave_Collapse;
    QToolButton* Btn_Modbus_TCP_Slave_Expande;

    // The plausibility warnings in one line, elided when they need more room; all of them in its tooltip.
    QLabel* L_Warnings;

    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};
