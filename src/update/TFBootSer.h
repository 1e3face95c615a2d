#pragma once

#include "common/Services.h"
#include "common/FabDialog.h"
#include "update/UpdateCommand.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// "Update Device by Serial": the instructions and the COM port in a first step, the update options in
// a second; the last button starts the serial updater. The dialog never talks to the device itself.
class TFBootSer : public FabDialog {
    Q_OBJECT
public:
    TFBootSer(Workspace& ws, Services services, QWidget* parent);

    void Set_Lang() override;

    // The names of the serial ports present, in natural order.
    QStringList EnumPorts();
    // Refills the port list and selects its first item.
    void update_ComPort();

    // The updater and its line for the chosen port and options.
    UpdaterCommand updaterCommand() const;

protected:
    void FormShow() override;

private slots:
    void Btn_COM_ListClick();
    void Btn_NextClick();
    void Btn_UpdateClick();

private:
    void showResult(const LaunchResult& result, const QString& program);

    Services m_services;

    QLabel* L_Steps1;
    QLabel* L_Steps2;
    QLabel* L_Steps3;
    QLabel* L_Steps4;
    QLabel* L_Steps5;
    QComboBox* CB_Com;
    QPushButton* Btn_COM_List;
    QLabel* L_Options;
    QCheckBox* CB_Firmware;
    QCheckBox* CB_Read_Firm;
    QCheckBox* CB_Conf;
    QCheckBox* CB_Read_Conf;
    QWidget* P_Button;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Next;
    QPushButton* Btn_Update;
    // How the last updater run ended.
    QLabel* L_Result;
};
