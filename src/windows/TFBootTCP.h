#pragma once

#include "seams/EchoClient.h"
#include "update/PingCheck.h"
#include "windows/UpdateDialog.h"

#include <memory>
#include <optional>

class AddressBoxes;
class DevicePing;
class InputGuard;
class QLineEdit;

// "Update Firmware from Ethernet (UDP)": the device's address, proved by a ping check, in a first
// step; the update options in a second; the last button starts the Ethernet updater. The address
// confirmed here is remembered as Last_IP_Address.
class TFBootTCP : public UpdateDialog {
    Q_OBJECT
public:
    TFBootTCP(Workspace& ws, Services services, QWidget* parent);
    ~TFBootTCP() override;

    // Splits a stored address into its four parts; see base/IpAddress.h.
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

    // True from a click on Btn_Ping until the check has ended.
    bool isPinging() const;

public slots:
    // The reply event of the echo client.
    void PingReply(const EchoReplyStatus& AReplyStatus);
    // While the ping check runs the dialog is not closed.
    void reject() override;

protected:
    // Next (LbButton2Click): only the address that the last successful check found; it is remembered.
    bool acceptFirstStep() override;
    // The update button (LbButton4Click): typed text never reaches the updater's arguments unchecked.
    Result<UpdaterCommand> launchCommand() const override;
    // Starts without a check, the remembered address in the boxes.
    void FormShow() override;
    void applyFirstStepTexts(const Workspace& ws) override;

private slots:
    void LbButton1Click(); // Btn_Ping: starts the ping check
    void pingEnded(PingOutcome outcome);

private:
    void showPingResult(int textIndex, const QColor& color);

    // The address the last successful ping check found; Next accepts only that address.
    QString m_checkedAddress;
    // The address the check under way pings.
    QString m_pinging;
    DevicePing* m_ping;
    // Holds back every input while the check runs.
    std::unique_ptr<InputGuard> m_pingGuard;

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
};
