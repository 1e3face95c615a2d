/*
 * Checks which warnings a set of communication parameters raises, and in which order. A data table
 * lists element assignments beside the expected text indices. The test body applies them through
 * setParGenElement to a fresh General_Parameters and compares the returned list exactly, so both
 * an extra warning and a changed order fail a row. A separate case fixes how warning texts are
 * joined into one line. No widgets are needed.
 */
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "params/GeneralParameters.h"
#include "params/Plausibility.h"
#include "workspace/Workspace.h"

#include <QTest>

namespace {

// The built-in texts, in which a refused assignment would be told.
const Workspace& englishTexts() {
    // Built on the first call and kept for the later ones, so the texts are loaded once however
    // many assignments the rows make.
    static const Workspace ws = [] {
        Workspace texts;
        Load_Default_Texts(texts);
        return texts;
    }();
    return ws;
}

} // namespace

// The warnings beside the rules: each case starts from the defaults (192.168.0.5/24, gateway
// 192.168.0.1 disabled, 244 bytes each way), which warn of nothing.
class TestPlausibility : public QObject {
    Q_OBJECT
private slots:
    void plausibilityWarnings_data();
    void plausibilityWarnings();
    void joinedInOneLine();
};

void TestPlausibility::plausibilityWarnings_data() {
    QTest::addColumn<QStringList>("assignments"); // Element=value applied to the defaults
    QTest::addColumn<QList<int>>("warnings");

    using namespace TextIndex;
    // Converts the literals to the QStringList that QFETCH expects; the column types must match on
    // both sides.
    auto row = [](const char* name, std::initializer_list<const char*> assignments, const QList<int>& warnings) {
        QStringList list;
        for (const char* assignment : assignments)
            list.append(QString::fromUtf8(assignment));
        QTest::newRow(name) << list << warnings;
    };

    row("defaults", {}, {});
    row("gateway enabled in the subnet", {"Eth_En_Gateway=1"}, {});

    // The mask.
    row("mask 255.0.255.0", {"Eth_SM2=0", "Eth_SM3=255"}, {MaskNotContiguous});
    // The last octet is 00000001: a one bit after zero bits, so the mask has no single prefix
    // length.
    row("mask 255.255.255.1", {"Eth_SM4=1"}, {MaskNotContiguous});
    row("mask 0.255.255.255", {"Eth_SM1=0"}, {MaskNotContiguous});
    row("mask 255.255.254.0", {"Eth_SM3=254", "Eth_IP3=1"}, {});
    row("mask 255.255.255.128", {"Eth_SM4=128"}, {});
    row("mask in hex $FF", {"Eth_SM4=$FF"}, {});
    // Without a subnet the address and gateway checks say nothing more.
    row("mask not contiguous: no network check", {"Eth_SM4=1", "Eth_IP4=0"}, {MaskNotContiguous});
    row("mask not contiguous: no gateway check", {"Eth_SM2=0", "Eth_SM3=255", "Eth_En_Gateway=1", "Eth_GAT1=10"},
        {MaskNotContiguous});
    // Equality of two addresses needs no subnet, so this check survives a broken mask.
    row("mask not contiguous: gateway equal to the IP still warned", {"Eth_SM4=1", "Eth_En_Gateway=1", "Eth_GAT4=5"},
        {MaskNotContiguous, GatewayIsIp});

    // Network and broadcast addresses.
    row("network address /24", {"Eth_IP4=0"}, {IpIsNetworkAddress});
    row("broadcast address /24", {"Eth_IP4=255"}, {IpIsBroadcastAddress});
    row("network address /23", {"Eth_SM3=254", "Eth_IP3=2", "Eth_IP4=0"}, {IpIsNetworkAddress});
    row("host .0 inside /23", {"Eth_SM3=254", "Eth_IP3=1", "Eth_IP4=0"}, {});
    row("broadcast address /23", {"Eth_SM3=254", "Eth_IP3=1", "Eth_IP4=255"}, {IpIsBroadcastAddress});
    // A /30 holds four addresses; 4 to 7 form one block, with 4 the network and 7 the broadcast
    // address.
    row("broadcast address /30", {"Eth_SM4=252", "Eth_IP4=7"}, {IpIsBroadcastAddress});
    row("network address /30", {"Eth_SM4=252", "Eth_IP4=4"}, {IpIsNetworkAddress});
    // One host bit leaves two addresses, 4 and 5, and neither is warned about.
    row("/31 uses both addresses (low)", {"Eth_SM4=254", "Eth_IP4=4"}, {});
    row("/31 uses both addresses (high)", {"Eth_SM4=254", "Eth_IP4=5"}, {});
    row("/32 single host .0", {"Eth_SM4=255", "Eth_IP4=0"}, {});
    row("/32 single host .255", {"Eth_SM4=255", "Eth_IP4=255"}, {});
    row("mask 0.0.0.0, ordinary address", {"Eth_SM1=0", "Eth_SM2=0", "Eth_SM3=0", "Eth_SM4=0"}, {});
    // With no network bits the whole address is the host part, so just all zeros and all ones are
    // special.
    row("mask 0.0.0.0, address 0.0.0.0",
        {"Eth_SM1=0", "Eth_SM2=0", "Eth_SM3=0", "Eth_SM4=0", "Eth_IP1=0", "Eth_IP2=0", "Eth_IP3=0", "Eth_IP4=0"},
        {IpIsNetworkAddress});
    row("mask 0.0.0.0, address 255.255.255.255",
        {"Eth_SM1=0", "Eth_SM2=0", "Eth_SM3=0", "Eth_SM4=0", "Eth_IP1=255", "Eth_IP2=255", "Eth_IP3=255",
         "Eth_IP4=255"},
        {IpIsBroadcastAddress});
    row("mask 0.0.0.0, any gateway is inside",
        {"Eth_SM1=0", "Eth_SM2=0", "Eth_SM3=0", "Eth_SM4=0", "Eth_En_Gateway=1", "Eth_GAT1=10"}, {});

    // The gateway.
    row("gateway outside, enabled", {"Eth_En_Gateway=1", "Eth_GAT3=1"}, {GatewayOutsideSubnet});
    row("gateway outside, disabled", {"Eth_GAT3=1"}, {});
    row("gateway equal to the IP", {"Eth_En_Gateway=1", "Eth_GAT4=5"}, {GatewayIsIp});
    row("gateway equal to the IP, disabled", {"Eth_GAT4=5"}, {});
    // $C0 is 192 and 0x5 is 5: the octets are compared as numbers, not as text.
    row("gateway in hex equal to the IP", {"Eth_En_Gateway=1", "Eth_GAT1=$C0", "Eth_GAT4=0x5"}, {GatewayIsIp});
    row("gateway inside /23 across the octet", {"Eth_SM3=254", "Eth_En_Gateway=1", "Eth_GAT3=1"}, {});
    // The /25 splits the last octet at 128: address 5 lies in the lower half, gateway 200 in the
    // upper.
    row("gateway outside /25", {"Eth_SM4=128", "Eth_En_Gateway=1", "Eth_GAT4=200"}, {GatewayOutsideSubnet});
    row("/32 gateway is always outside", {"Eth_SM4=255", "Eth_En_Gateway=1"}, {GatewayOutsideSubnet});

    // Values a rule refuses take no part.
    row("IP octet not a number", {"Eth_IP4=x", "Eth_En_Gateway=1", "Eth_GAT3=1"}, {});
    // A number, but above 255; were it cut to a byte it would be 0 and warn of a network address.
    row("IP octet out of range", {"Eth_IP4=256"}, {});
    row("mask octet not a number", {"Eth_SM2=x", "Eth_IP4=0"}, {});
    row("gateway octet not a number", {"Eth_En_Gateway=1", "Eth_GAT1=abc"}, {});

    // The byte counts.
    row("no bytes either way", {"Profi_NB_IN=0", "Profi_NB_OUT=0"}, {NoDataBytes});
    row("no bytes, in hex", {"Profi_NB_IN=$0", "Profi_NB_OUT=0x0"}, {NoDataBytes});
    row("input bytes only", {"Profi_NB_IN=1", "Profi_NB_OUT=0"}, {});
    row("output bytes only", {"Profi_NB_IN=0", "Profi_NB_OUT=1"}, {});
    // One count is 0 but the other is unknown, so nothing is claimed about the sum.
    row("byte count not a number", {"Profi_NB_IN=x", "Profi_NB_OUT=0"}, {});

    // The result follows the order of the checks, address, gateway, bytes, and not that of the
    // assignments, which set the bytes first.
    row("several, in their order",
        {"Profi_NB_IN=0", "Profi_NB_OUT=0", "Eth_En_Gateway=1", "Eth_GAT1=10", "Eth_IP4=255"},
        {IpIsBroadcastAddress, GatewayOutsideSubnet, NoDataBytes});
}

void TestPlausibility::plausibilityWarnings() {
    QFETCH(QStringList, assignments);
    QFETCH(QList<int>, warnings);

    General_Parameters p;
    for (const QString& assignment : assignments) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        // An empty result means the value was taken. That holds for x and 256 too, so values that
        // OK would refuse still reach the check.
        QVERIFY(setParGenElement(englishTexts(), p, assignment.left(equals), assignment.mid(equals + 1)).isEmpty());
    }
    // The leading :: is needed: inside the class the name means this test method, which takes no
    // arguments.
    QCOMPARE(::plausibilityWarnings(p), warnings);
}

void TestPlausibility::joinedInOneLine() {
    // An empty list gives an empty text with no separator.
    QCOMPARE(joinedWarnings({}), QString());
    QCOMPARE(joinedWarnings({QStringLiteral("a")}), QStringLiteral("a"));
    QCOMPARE(joinedWarnings({QStringLiteral("a"), QStringLiteral("b c")}), QStringLiteral("a; b c"));
}

QTEST_GUILESS_MAIN(TestPlausibility)
#include "tst_Plausibility.moc"
