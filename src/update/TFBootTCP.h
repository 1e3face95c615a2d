#pragma once

#include "common/Services.h"
#include "common/FabDialog.h"
#include "update/EchoClient.h"
#include "update/UpdateCommand.h"

class QCheckBox;
class AddressBoxes;
class QLabel;
class QLineEdit;
class QPushButton;

// "Update Firmware from Ethernet (UDP)": the device's address, proved by a ping check, in a first
// step; the update options in a second; the last button starts the Ethernet updater. The address
// confirmed here is remembered as Last_IP_Address.
class TFBootTCP : public FabDialog {
    Q_OBJECT
public:
    TFBootTCP(Workspace& ws, Services services, QWidget* parent);

    void Set_Lang() override;

    // Splits a stored address into its four parts; see update/IpAddress.h.
    static bool Valid_IP(const QString& IP, QString& ip1, QString& ip2, QString& ip3, QString& ip4);

    // The address in the four boxes, joined by "." as typed.
    QString typedAddress() const;
    // The updater and its line for the address in the boxes and the chosen options; nothing unless
    // the address is four decimal octets 0..255.
    std::optional<UpdaterCommand> updaterCommand() const;

    // The outcome of the latest echo: 0 none yet, 1 a reply with data, 2 a reply without data.
    int ping_ = 0;
    // "Run ping": true when the last ping check found the device.
    bool Esegui_Ping = false;

public slots:
    // The reply event of the echo client.
    void PingReply(const EchoReplyStatus& AReplyStatus);

protected:
    void FormShow() override;

private slots:
    void LbButton1Click(); // Btn_Ping: the ping check
    void LbButton2Click(); // Btn_Next
    void LbButton4Click(); // Btn_Update

private:
    void showPingResult(int textIndex, const QColor& color);

    Services m_services;
    // The address the last successful ping check found; Next accepts only that address.
    QString m_checkedAddress;
    bool m_checking = false;

    QLabel* L_IP_Address;
    // The four address boxes E_IP1 to E_IP4 and their keys.
    AddressBoxes* m_address;
    QLineEdit* E_IP1;
    QLineEdit* E_IP2;
    QLineEdit* E_IP3;
    QLineEdit* E_IP4;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* L_Ping;
    QPushButton* Btn_Ping;
    QLabel* LPing;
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
