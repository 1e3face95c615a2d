/*
 * Builds, afresh on each call, a list of "Name=value" texts in which only the device type varies,
 * so a caller may change its copy without touching the next one.
 */
#pragma once

#include <QStringList>

namespace ParGenFixture {

// The elements of a saved configuration: 192.168.0.5/255.255.255.0, gateway 192.168.0.1 disabled,
// port 502, station 1, 244 bytes each way.
inline QStringList savedValues(const char* deviceType) {
    // The device type is read as Latin-1 and not checked: "AB" gives "Device_Type=AB", an empty
    // text gives "Device_Type=". Each address is split into four elements, one per octet, so
    // another IP address means changing Eth_IP1 to Eth_IP4.
    return {QStringLiteral("Device_Type=") + QLatin1String(deviceType),
            QStringLiteral("Eth_IP1=192"),
            QStringLiteral("Eth_IP2=168"),
            QStringLiteral("Eth_IP3=0"),
            QStringLiteral("Eth_IP4=5"),
            QStringLiteral("Eth_SM1=255"),
            QStringLiteral("Eth_SM2=255"),
            QStringLiteral("Eth_SM3=255"),
            QStringLiteral("Eth_SM4=0"),
            QStringLiteral("Eth_GAT1=192"),
            QStringLiteral("Eth_GAT2=168"),
            QStringLiteral("Eth_GAT3=0"),
            QStringLiteral("Eth_GAT4=1"),
            QStringLiteral("Eth_En_Gateway=0"),
            QStringLiteral("Eth_PORT=502"),
            QStringLiteral("Eth_PROTO=0"),
            QStringLiteral("Profi_ID=1"),
            QStringLiteral("Profi_Baud=10"),
            QStringLiteral("Profi_NB_IN=244"),
            QStringLiteral("Profi_NB_OUT=244")};
}

} // namespace ParGenFixture
