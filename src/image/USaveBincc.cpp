#include "image/USaveBincc.h"

#include "base/IntText.h"
#include "base/ShownValue.h"
#include "params/GeneralParameters.h"
#include "params/StoredParGen.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <numeric>
#include <span>

namespace {

using E = ParGenElement;

// One field of a bank: size bytes at offset, multi-byte values little-endian. It holds a fixed value
// or the value of an element of ParGen.xml, of which it keeps the low bytes; a field wider than four
// bytes is zeros. An address is stored octet by octet, in the order it is written.
struct BankField {
    int offset;
    int size;
    std::optional<ParGenElement> element;
    quint32 fixed;
};

constexpr BankField fixed(int offset, int size, quint32 value = 0) {
    return {offset, size, std::nullopt, value};
}

constexpr BankField from(int offset, int size, ParGenElement element) {
    return {offset, size, element, 0};
}

// The full bank: these fields, then the checksum of every byte before it. The device's meaning of the
// fixed values is its own; they are written as listed.
constexpr BankField FullBank[] = {
    fixed(0, 4, 125000),
    fixed(4, 4, 125000),
    fixed(8, 4, 9600),
    fixed(12, 28), // 7 x 32 bits
    from(40, 1, E::Eth_IP1),
    from(41, 1, E::Eth_IP2),
    from(42, 1, E::Eth_IP3),
    from(43, 1, E::Eth_IP4),
    from(44, 1, E::Eth_SM1),
    from(45, 1, E::Eth_SM2),
    from(46, 1, E::Eth_SM3),
    from(47, 1, E::Eth_SM4),
    from(48, 1, E::Eth_GAT1),
    from(49, 1, E::Eth_GAT2),
    from(50, 1, E::Eth_GAT3),
    from(51, 1, E::Eth_GAT4),
    fixed(52, 2, 10000),
    from(54, 2, E::Eth_PORT),
    from(56, 2, E::Eth_PORT), // the same port once more
    from(58, 1, E::Profi_ID),
    fixed(59, 1, 64),
    fixed(60, 4, 9600),
    fixed(64, 4, 2),
    fixed(68, 4),
    fixed(72, 4),
    fixed(76, 2),
    fixed(78, 1),
    fixed(79, 1),
    fixed(80, 4, 32),
    fixed(84, 256),
    fixed(340, 4),
    fixed(344, 16),
    fixed(360, 4),
    fixed(364, 4),
    from(368, 4, E::Profi_NB_IN),
    from(372, 4, E::Profi_NB_OUT),
    fixed(376, 4),
    fixed(380, 4),
    fixed(384, 4, 0x68800),
    fixed(388, 4, 0x69000),
    fixed(392, 4),
    fixed(396, 4, 0x60000),
    fixed(400, 4),
    fixed(404, 4),
    fixed(408, 324), // a gap
    fixed(732, 32),  // three tables
    fixed(764, 256),
    fixed(1020, 1024),
};
constexpr BankField FullBankChecksum{2044, 4, std::nullopt, 0}; // the packer's sum

// The short bank, without a checksum. Without ParGen.xml it is its first field alone.
constexpr BankField ShortBank[] = {
    fixed(0, 4, 4),
    from(4, 1, E::Profi_ID),
    from(5, 1, E::Profi_Baud),
    from(6, 1, E::Profi_NB_IN),
    from(7, 1, E::Profi_NB_OUT),
    from(8, 1, E::Eth_IP1),
    from(9, 1, E::Eth_IP2),
    from(10, 1, E::Eth_IP3),
    from(11, 1, E::Eth_IP4),
    from(12, 1, E::Eth_SM1),
    from(13, 1, E::Eth_SM2),
    from(14, 1, E::Eth_SM3),
    from(15, 1, E::Eth_SM4),
    from(16, 2, E::Eth_PORT),
    from(18, 1, E::Eth_PROTO),
    from(19, 1, E::Eth_GAT1),
    from(20, 1, E::Eth_GAT2),
    from(21, 1, E::Eth_GAT3),
    from(22, 1, E::Eth_GAT4),
};

// Whether the fields lie one after the other from offset 0 to end, each as wide as its value allows.
constexpr bool liesEndToEnd(std::span<const BankField> fields, int end) {
    int offset = 0;
    for (const BankField& field : fields) {
        if (field.offset != offset || field.size <= 0 || (field.size > 4 && (field.element || field.fixed != 0)))
            return false;
        offset += field.size;
    }
    return offset == end;
}
static_assert(liesEndToEnd(FullBank, FullBankChecksum.offset));
static_assert(FullBankChecksum.offset + FullBankChecksum.size == Full_Bank_Length);
static_assert(liesEndToEnd(ShortBank, Short_Bank_Length));

// The first field of the element; null when the layout has none.
constexpr const BankField* fieldOf(std::span<const BankField> fields, ParGenElement element) {
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [element](const BankField& field) { return field.element == element; });
    return found == fields.end() ? nullptr : &*found;
}

// Whether the layout holds the gateway's IP address and Modbus TCP port, which bankAddressOf reads.
constexpr bool holdsAddress(std::span<const BankField> fields) {
    for (ParGenElement element : {E::Eth_IP1, E::Eth_IP2, E::Eth_IP3, E::Eth_IP4, E::Eth_PORT}) {
        if (!fieldOf(fields, element))
            return false;
    }
    return true;
}
static_assert(holdsAddress(FullBank) && holdsAddress(ShortBank));

// The elements of the gateway's address, whose fields only an enabled gateway fills.
constexpr std::array<ParGenElement, 4> GatewayOctets = {E::Eth_GAT1, E::Eth_GAT2, E::Eth_GAT3, E::Eth_GAT4};

bool isGatewayOctet(ParGenElement element) {
    return std::find(GatewayOctets.begin(), GatewayOctets.end(), element) != GatewayOctets.end();
}

// The value of each element that enters a bank, as an integer: its fields keep the low bytes.
class BankValues {
public:
    void set(ParGenElement element, int value) { m_values.at(std::size_t(element)) = static_cast<quint32>(value); }
    quint32 of(ParGenElement element) const { return m_values.at(std::size_t(element)); }

private:
    std::array<quint32, ParGenElementCount> m_values{};
};

// Lays the value's low bytes into the field.
void put(QByteArray& bytes, const BankField& field, quint32 value) {
    for (int i = 0; i < std::min(field.size, 4); ++i)
        bytes[field.offset + i] = char(quint8(value >> (8 * i)));
}

// The fields laid into length bytes.
QByteArray packed(std::span<const BankField> fields, int length, const BankValues& values) {
    QByteArray bytes(length, '\0');
    for (const BankField& field : fields)
        put(bytes, field, field.element ? values.of(*field.element) : field.fixed);
    return bytes;
}

// A field's value as the bank holds it.
quint32 valueAt(const QByteArray& bank, const BankField& field) {
    quint32 value = 0;
    for (int i = std::min(field.size, 4) - 1; i >= 0; --i)
        value = (value << 8) | quint8(bank.at(field.offset + i));
    return value;
}

// The record's default of an element, as a number: what the full bank takes where ParGen.xml gives
// no number.
int recordDefault(ParGenElement element) {
    static const StoredParGen defaults = asStoredParGen(General_Parameters());
    return defaults.intOr(element, 0);
}

// The element's value by the integer-text rule; a missing element or a text that is not a number
// stops the build. path names the file, if there is one.
Result<int> requiredValue(const StoredParGen& stored, ParGenElement element, const QString& path) {
    const QLatin1String name = parGenElementName(element);
    const QString file = QDir::toNativeSeparators(path);
    const std::optional<QString>& text = stored.text(element);
    if (!text)
        return refusal(QStringLiteral("The element \"%1\" is missing in \"%2\".").arg(name, file));
    const std::optional<int> value = parseIntText(*text);
    if (!value) {
        if (path.isEmpty())
            return refusal(
                QStringLiteral("\"%1\" in the element \"%2\" is not an integer.").arg(shownValue(*text), name));
        return refusal(QStringLiteral("\"%1\" in the element \"%2\" of \"%3\" is not an integer.")
                           .arg(shownValue(*text), name, file));
    }
    return *value;
}

// True when ParGen.xml exists and its Device_Type element holds exactly "1".
bool Check_Device_Type(const StoredParGen& stored) {
    return stored.text(E::Device_Type) == QStringLiteral("1");
}

// The values of the full bank: each element by the integer-text rule, or the record's default when
// it is missing or not a number.
BankValues Read_Bank_Config(const StoredParGen& stored) {
    BankValues values;
    for (const BankField& field : FullBank) {
        if (field.element)
            values.set(*field.element, stored.intOr(*field.element, recordDefault(*field.element)));
    }
    // The full bank takes the gateway only when the flag is exactly "1"; " 1" or "01" do not count.
    if (stored.text(E::Eth_En_Gateway) != QStringLiteral("1")) {
        for (ParGenElement octet : GatewayOctets)
            values.set(octet, 255);
    }
    return values;
}

// The full bank with its checksum: a plain sum of the bytes before it, which cannot exceed
// 2044 * 255, so it never wraps.
BankImage Pack_Bank_Config(const BankValues& values) {
    QByteArray bytes = packed(FullBank, Full_Bank_Length, values);
    const quint32 checksum = std::accumulate(bytes.cbegin(), bytes.cbegin() + FullBankChecksum.offset, quint32(0),
                                             [](quint32 sum, char byte) { return sum + quint8(byte); });
    put(bytes, FullBankChecksum, checksum);
    return {bytes};
}

Result<BankImage> Build_Short_Bank(const StoredParGen& stored, const QString& path) {
    const std::span<const BankField> fields(ShortBank);
    if (!stored.exists())
        return BankImage{packed(fields.first(1), fields.front().size, {})};

    BankValues values;
    for (const BankField& field : fields) {
        if (!field.element || isGatewayOctet(*field.element))
            continue;
        const Result<int> value = requiredValue(stored, *field.element, path);
        if (!value)
            return value.failure();
        values.set(*field.element, *value);
    }
    // Each octet of the gateway is 255 when it is missing or not a number, and all four are unless the
    // flag's low 8 bits are 1: unlike the full bank, the short bank reads the flag as a number, so
    // "01" and 257 enable the gateway.
    const bool gateway = quint8(stored.intOr(E::Eth_En_Gateway, 0)) == 1;
    for (ParGenElement octet : GatewayOctets)
        values.set(octet, gateway ? stored.intOr(octet, 255) : 255);
    return BankImage{packed(fields, Short_Bank_Length, values)};
}

} // namespace

Result<BankImage> Build_Bank_Image(const StoredParGen& stored, const QString& path) {
    if (!Check_Device_Type(stored))
        return Build_Short_Bank(stored, path);
    return Pack_Bank_Config(Read_Bank_Config(stored));
}

Result<BankImage> Build_Bank_Image(const Workspace& ws) {
    const Result<StoredParGen> stored = StoredParGen::read(ws, ws.File_ParGen);
    if (!stored)
        return stored.failure();
    return Build_Bank_Image(*stored, ws.File_ParGen);
}

Result<BankImage> Build_Bank_Image(const General_Parameters& parameters) {
    return Build_Bank_Image(asStoredParGen(parameters), QString());
}

Result<void> Write_Bank_File(const Workspace& ws, const BankImage& image) {
    if (image.Bank_Image.isEmpty())
        return ioFailure(QStringLiteral("No configuration image has been built for \"%1\".")
                             .arg(QDir::toNativeSeparators(ws.bankFile())));
    const WorkspaceLock writer(ws);
    if (!writer.taken())
        return writer.taken();
    return saveWorkspaceFile(ws, ws.bankFile(), image.Bank_Image);
}

std::optional<quint32> bankChecksumOf(const QByteArray& bank) {
    if (bank.size() != Full_Bank_Length)
        return std::nullopt;
    return valueAt(bank, FullBankChecksum);
}

QString bankChecksumText(quint32 checksum) {
    return QString::number(checksum);
}

std::optional<BankAddress> bankAddressOf(const QByteArray& bank) {
    std::span<const BankField> layout;
    if (bank.size() == Full_Bank_Length)
        layout = FullBank;
    else if (bank.size() == Short_Bank_Length)
        layout = ShortBank;
    else
        return std::nullopt;
    const auto valueOf = [&](ParGenElement element) { return valueAt(bank, *fieldOf(layout, element)); };
    BankAddress address;
    address.ipAddress = QStringLiteral("%1.%2.%3.%4")
                            .arg(valueOf(E::Eth_IP1))
                            .arg(valueOf(E::Eth_IP2))
                            .arg(valueOf(E::Eth_IP3))
                            .arg(valueOf(E::Eth_IP4));
    address.port = quint16(valueOf(E::Eth_PORT));
    return address;
}
