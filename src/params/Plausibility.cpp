#include "params/Plausibility.h"

#include "base/IntText.h"
#include "lang/TextIndex.h"
#include "params/GeneralParameters.h"

#include <QStringList>

#include <optional>

namespace {

// An address of four octet texts as one number, or nothing when an octet is not 0..255.
std::optional<quint32> address(const QString& a, const QString& b, const QString& c, const QString& d) {
    quint32 result = 0;
    for (const QString* octet : {&a, &b, &c, &d}) {
        const int value = intTextOr(*octet, -1);
        if (value < 0 || value > 255)
            return std::nullopt;
        result = result << 8 | quint32(value);
    }
    return result;
}

// Ones from the top, then only zeros: the host part, inverted, plus one is a power of two (or 0).
bool contiguous(quint32 mask) {
    const quint32 host = ~mask;
    return (host & (host + 1)) == 0;
}

} // namespace

QList<int> plausibilityWarnings(const General_Parameters& p) {
    QList<int> warnings;
    const std::optional<quint32> ip = address(p.Eth_IP1, p.Eth_IP2, p.Eth_IP3, p.Eth_IP4);
    const std::optional<quint32> mask = address(p.Eth_SM1, p.Eth_SM2, p.Eth_SM3, p.Eth_SM4);
    const bool subnet = mask && contiguous(*mask);
    if (mask && !subnet)
        warnings.append(TextIndex::MaskNotContiguous);

    if (ip && subnet) {
        // A /31 or /32 has no network and no broadcast address of its own.
        const bool hostsOnly = (~*mask) <= 1;
        if (!hostsOnly && (*ip & ~*mask) == 0)
            warnings.append(TextIndex::IpIsNetworkAddress);
        else if (!hostsOnly && (*ip & ~*mask) == ~*mask)
            warnings.append(TextIndex::IpIsBroadcastAddress);
    }

    if (p.Eth_En_Gateway) {
        const std::optional<quint32> gateway = address(p.Eth_GAT1, p.Eth_GAT2, p.Eth_GAT3, p.Eth_GAT4);
        if (ip && gateway && *gateway == *ip)
            warnings.append(TextIndex::GatewayIsIp);
        else if (ip && gateway && subnet && (*gateway & *mask) != (*ip & *mask))
            warnings.append(TextIndex::GatewayOutsideSubnet);
    }

    if (intTextOr(p.Profi_NB_IN, -1) == 0 && intTextOr(p.Profi_NB_OUT, -1) == 0)
        warnings.append(TextIndex::NoDataBytes);
    return warnings;
}

QString joinedWarnings(const QStringList& texts) {
    return texts.join(QStringLiteral("; "));
}
