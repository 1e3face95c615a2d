#include "image/USaveBincc.h"
#include "base/ShownValue.h"

#include "base/IntText.h"
#include "base/SaveFile.h"
#include "params/StoredParGen.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

#include <QDir>

std::array<quint8, Bank_Image_Size> Bank_Image{};
qint32 Bank_Length = 0;
Bank_Config_Record Bank_Config;

namespace {

constexpr int ChecksumOffset = 2044;
constexpr int ZeroGapLength = 324;

using E = ParGenElement;

Result<StoredParGen> loadParGen(const Workspace& ws) {
    return StoredParGen::read(ws, ws.File_ParGen);
}

// The element's value by the integer-text rule; a missing element or a text that is not a number
// stops the build.
Result<int> requiredValue(const StoredParGen& stored, ParGenElement element, const QString& path) {
    const QLatin1String name = parGenElementName(element);
    const std::optional<QString>& text = stored.text(element);
    if (!text)
        return refusal(
            QStringLiteral("The element \"%1\" is missing in \"%2\".").arg(name, QDir::toNativeSeparators(path)));
    const std::optional<int> value = parseIntText(*text);
    if (!value)
        return refusal(QStringLiteral("\"%1\" in the element \"%2\" of \"%3\" is not an integer.")
                           .arg(shownValue(*text), name, QDir::toNativeSeparators(path)));
    return *value;
}

quint8 low8(int value) {
    return static_cast<quint8>(value & 0xFF);
}

quint16 low16(int value) {
    return static_cast<quint16>(value & 0xFFFF);
}

// Writes values into Bank_Image little-endian from a position on and sums every byte it writes.
class BankWriter {
public:
    explicit BankWriter(int position)
        : m_position(position) {}

    void byte(quint8 value) {
        Bank_Image[static_cast<std::size_t>(m_position++)] = value;
        m_sum += value;
    }
    void word16(quint16 value) {
        byte(static_cast<quint8>(value));
        byte(static_cast<quint8>(value >> 8));
    }
    void word32(quint32 value) {
        for (int shift = 0; shift < 32; shift += 8)
            byte(static_cast<quint8>(value >> shift));
    }
    template <std::size_t N>
    void bytes(const std::array<quint8, N>& values) {
        for (quint8 value : values)
            byte(value);
    }
    template <std::size_t N>
    void words32(const std::array<quint32, N>& values) {
        for (quint32 value : values)
            word32(value);
    }
    void zeros(int count) {
        for (int i = 0; i < count; ++i)
            byte(0);
    }

    int position() const { return m_position; }
    quint32 sum() const { return m_sum; }

private:
    int m_position;
    quint32 m_sum = 0;
};

} // namespace

bool Check_Device_Type(const StoredParGen& stored) {
    return stored.text(E::Device_Type) == QStringLiteral("1");
}

Result<bool> Check_Device_Type(const Workspace& ws) {
    const Result<StoredParGen> stored = loadParGen(ws);
    if (!stored)
        return stored.failure();
    return Check_Device_Type(*stored);
}

void Reset_Bank_Config() {
    Bank_Config = Bank_Config_Record{};
}

void Read_Bank_Config(const StoredParGen& stored) {
    Bank_Config.Fixed_59 = 64;
    Bank_Config.Fixed_80 = 32;
    if (!stored.exists())
        return;

    static const ParGenElement ipElements[4] = {E::Eth_IP1, E::Eth_IP2, E::Eth_IP3, E::Eth_IP4};
    static const ParGenElement maskElements[4] = {E::Eth_SM1, E::Eth_SM2, E::Eth_SM3, E::Eth_SM4};
    static const ParGenElement gatewayElements[4] = {E::Eth_GAT1, E::Eth_GAT2, E::Eth_GAT3, E::Eth_GAT4};
    static const int ipFallback[4] = {192, 168, 0, 5};
    static const int maskFallback[4] = {255, 255, 255, 0};
    static const int gatewayFallback[4] = {192, 168, 0, 1};

    for (int i = 0; i < 4; ++i)
        Bank_Config.IP_Address[i] = low8(stored.intOr(ipElements[i], ipFallback[i]));
    for (int i = 0; i < 4; ++i)
        Bank_Config.Subnet_Mask[i] = low8(stored.intOr(maskElements[i], maskFallback[i]));
    for (int i = 0; i < 4; ++i)
        Bank_Config.Gateway[i] = low8(stored.intOr(gatewayElements[i], gatewayFallback[i]));
    // The full bank takes the gateway only when the flag is exactly "1"; " 1" or "01" do not count.
    if (stored.text(E::Eth_En_Gateway) != QStringLiteral("1"))
        Bank_Config.Gateway.fill(255);

    Bank_Config.Modbus_Port = low16(stored.intOr(E::Eth_PORT, 10001));
    Bank_Config.Modbus_Port_Copy = Bank_Config.Modbus_Port;
    Bank_Config.Profi_ID = low8(stored.intOr(E::Profi_ID, 1));
    Bank_Config.Profi_NB_IN = static_cast<quint32>(stored.intOr(E::Profi_NB_IN, 244));
    Bank_Config.Profi_NB_OUT = static_cast<quint32>(stored.intOr(E::Profi_NB_OUT, 244));
}

Result<void> Read_Bank_Config(const Workspace& ws) {
    const Result<StoredParGen> read = loadParGen(ws);
    if (!read)
        return read.failure();
    Read_Bank_Config(*read);
    return succeeded();
}

Result<int> Pack_Bank_Config(int position) {
    if (position < 0 || position > Bank_Image_Size - Full_Bank_Length)
        return refusal(QStringLiteral("The configuration image does not fit at position %1.").arg(position));

    const Bank_Config_Record& c = Bank_Config;
    BankWriter w(position);
    w.word32(c.Fixed_0);
    w.word32(c.Fixed_4);
    w.word32(c.Fixed_8);
    w.words32(c.Fixed_12);
    w.bytes(c.IP_Address);
    w.bytes(c.Subnet_Mask);
    w.bytes(c.Gateway);
    w.word16(c.Fixed_52);
    w.word16(c.Modbus_Port);
    w.word16(c.Modbus_Port_Copy);
    w.byte(c.Profi_ID);
    w.byte(c.Fixed_59);
    w.word32(c.Fixed_60);
    w.word32(c.Fixed_64);
    w.word32(c.Fixed_68);
    w.bytes(c.Fixed_72);
    w.word16(c.Fixed_76);
    w.byte(c.Fixed_78);
    w.byte(c.Fixed_79);
    w.word32(c.Fixed_80);
    w.bytes(c.Fixed_84);
    w.word32(c.Fixed_340);
    w.bytes(c.Fixed_344);
    w.word32(c.Fixed_360);
    w.word32(c.Fixed_364);
    w.word32(c.Profi_NB_IN);
    w.word32(c.Profi_NB_OUT);
    w.word32(c.Fixed_376);
    w.word32(c.Fixed_380);
    w.word32(c.Fixed_384);
    w.word32(c.Fixed_388);
    w.word32(c.Fixed_392);
    w.word32(c.Fixed_396);
    w.word32(c.Fixed_400);
    w.word32(c.Fixed_404);
    w.zeros(ZeroGapLength);
    w.bytes(c.Tail_Table_1);
    w.bytes(c.Tail_Table_2);
    w.words32(c.Tail_Table_3);
    Q_ASSERT(w.position() == position + ChecksumOffset);

    // A plain sum of the 2044 bytes; it cannot exceed 2044 * 255, so it never wraps.
    const quint32 checksum = w.sum();
    BankWriter(w.position()).word32(checksum);
    return position + Full_Bank_Length;
}

Result<void> Build_Short_Bank(const StoredParGen& stored, const QString& path) {
    Bank_Length = 4;
    BankWriter w(0);
    w.word32(4);
    if (!stored.exists())
        return succeeded();

    for (ParGenElement element :
         {E::Profi_ID, E::Profi_Baud, E::Profi_NB_IN, E::Profi_NB_OUT, E::Eth_IP1, E::Eth_IP2, E::Eth_IP3, E::Eth_IP4,
          E::Eth_SM1, E::Eth_SM2, E::Eth_SM3, E::Eth_SM4, E::Eth_PORT, E::Eth_PROTO}) {
        const Result<int> value = requiredValue(stored, element, path);
        if (!value)
            return value.failure();
        if (element == E::Eth_PORT)
            w.word16(low16(*value));
        else
            w.byte(low8(*value));
    }

    std::array<quint8, 4> gateway{};
    static const ParGenElement gatewayElements[4] = {E::Eth_GAT1, E::Eth_GAT2, E::Eth_GAT3, E::Eth_GAT4};
    for (int i = 0; i < 4; ++i)
        gateway[i] = low8(stored.intOr(gatewayElements[i], 255));
    // Unlike the full bank, the short bank reads the flag as a number: "01" and 257 enable the gateway.
    if (low8(stored.intOr(E::Eth_En_Gateway, 0)) != 1)
        gateway.fill(255);
    w.bytes(gateway);

    Bank_Length = w.position();
    return succeeded();
}

Result<void> Build_Short_Bank(const Workspace& ws) {
    const Result<StoredParGen> read = loadParGen(ws);
    if (!read) {
        Bank_Length = 0;
        return read.failure();
    }
    return Build_Short_Bank(*read, ws.File_ParGen);
}

Result<void> Build_Bank_Image(const StoredParGen& stored, const QString& path) {
    Result<void> built = [&]() -> Result<void> {
        if (!Check_Device_Type(stored))
            return Build_Short_Bank(stored, path);
        Reset_Bank_Config();
        Read_Bank_Config(stored);
        Bank_Length = 0;
        const Result<int> end = Pack_Bank_Config(0);
        if (!end)
            return end.failure();
        Bank_Length = *end;
        return succeeded();
    }();
    if (!built)
        Bank_Length = 0;
    return built;
}

Result<void> Build_Bank_Image(const Workspace& ws) {
    const Result<StoredParGen> stored = loadParGen(ws);
    if (!stored) {
        Bank_Length = 0;
        return stored.failure();
    }
    return Build_Bank_Image(*stored, ws.File_ParGen);
}

Result<void> Write_Bank_File(const Workspace& ws) {
    if (Bank_Length <= 0)
        return ioFailure(QStringLiteral("No configuration image has been built for \"%1\".")
                             .arg(QDir::toNativeSeparators(ws.bankFile())));
    const WorkspaceLock writer(ws);
    if (!writer.taken())
        return writer.taken();
    return saveWorkspaceFile(ws, ws.bankFile(), bankImageBytes());
}

QByteArray bankImageBytes() {
    return QByteArray(reinterpret_cast<const char*>(Bank_Image.data()), Bank_Length);
}

std::optional<quint32> bankChecksum() {
    return bankChecksumOf(bankImageBytes());
}

std::optional<quint32> bankChecksumOf(const QByteArray& bank) {
    if (bank.size() != Full_Bank_Length)
        return std::nullopt;
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bank.at(ChecksumOffset + i));
    return value;
}

std::optional<BankAddress> bankAddressOf(const QByteArray& bank) {
    // Where each layout keeps the gateway's IP address and its Modbus TCP port.
    int ipOffset = 0;
    int portOffset = 0;
    if (bank.size() == Full_Bank_Length) {
        ipOffset = 40;
        portOffset = 54;
    } else if (bank.size() == Short_Bank_Length) {
        ipOffset = 8;
        portOffset = 16;
    } else {
        return std::nullopt;
    }
    const auto byteAt = [&bank](int offset) { return quint8(bank.at(offset)); };
    BankAddress address;
    address.ipAddress = QStringLiteral("%1.%2.%3.%4")
                            .arg(byteAt(ipOffset))
                            .arg(byteAt(ipOffset + 1))
                            .arg(byteAt(ipOffset + 2))
                            .arg(byteAt(ipOffset + 3));
    address.port = quint16(byteAt(portOffset) | (byteAt(portOffset + 1) << 8));
    return address;
}
