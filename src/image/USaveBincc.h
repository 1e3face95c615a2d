#pragma once

// The configuration image bin/bank.bin that the updater programs transfer to the gateway.
//
// Use:
//     if (const Result<void> built = Build_Bank_Image(ws); !built) { report built.failure(); stop; }
//     if (const Result<void> written = Write_Bank_File(ws); !written) { report written.failure(); stop; }
//
// Build_Bank_Image reads the open configuration's ParGen.xml from disk and packs it into Bank_Image:
// the full bank (2048 bytes with a checksum) when Device_Type is exactly "1", the short bank (23 bytes,
// or 4 bytes when there is no ParGen.xml) otherwise. Write_Bank_File writes the built image whole or
// not at all. Neither shows anything: the caller reports the failure it gets back.

#include <QByteArray>
#include <QString>

#include "base/Result.h"
#include <QtGlobal>
#include <array>
#include <optional>

class StoredParGen;
struct Workspace;

// The image buffer, one for the whole application; images are assembled from its first byte.
inline constexpr int Bank_Image_Size = 65536;
extern std::array<quint8, Bank_Image_Size> Bank_Image;
// The number of valid bytes at the start of Bank_Image: 2048, 23 or 4 after a successful build, 0
// after a failed one.
extern qint32 Bank_Length;

inline constexpr int Full_Bank_Length = 2048;
inline constexpr int Short_Bank_Length = 23;

// The fields from which the full bank is packed: image offsets 0 to 407 and the three tail tables at
// 732 to 2043. The device's meaning of the fixed values is its own; they are written as listed.
// All multi-byte values are little-endian in the image; addresses are stored octet by octet.
struct Bank_Config_Record {
    quint32 Fixed_0 = 125000;
    quint32 Fixed_4 = 125000;
    quint32 Fixed_8 = 9600;
    std::array<quint32, 7> Fixed_12{};
    std::array<quint8, 4> IP_Address{};
    std::array<quint8, 4> Subnet_Mask{};
    std::array<quint8, 4> Gateway{};
    quint16 Fixed_52 = 10000;
    quint16 Modbus_Port = 10001;
    quint16 Modbus_Port_Copy = 10001;
    quint8 Profi_ID = 0;
    quint8 Fixed_59 = 64;
    quint32 Fixed_60 = 9600;
    quint32 Fixed_64 = 2;
    quint32 Fixed_68 = 0;
    std::array<quint8, 4> Fixed_72{};
    quint16 Fixed_76 = 0;
    quint8 Fixed_78 = 0;
    quint8 Fixed_79 = 0;
    quint32 Fixed_80 = 32;
    std::array<quint8, 256> Fixed_84{};
    quint32 Fixed_340 = 0;
    std::array<quint8, 16> Fixed_344{};
    quint32 Fixed_360 = 0;
    quint32 Fixed_364 = 0;
    quint32 Profi_NB_IN = 0;
    quint32 Profi_NB_OUT = 0;
    quint32 Fixed_376 = 0;
    quint32 Fixed_380 = 0;
    quint32 Fixed_384 = 0x68800;
    quint32 Fixed_388 = 0x69000;
    quint32 Fixed_392 = 0;
    quint32 Fixed_396 = 0x60000;
    quint32 Fixed_400 = 0;
    quint32 Fixed_404 = 0;
    // Offsets 408 to 731 are not part of the record: the packer writes them as zeros.
    std::array<quint8, 32> Tail_Table_1{};
    std::array<quint8, 256> Tail_Table_2{};
    std::array<quint32, 256> Tail_Table_3{};
};
extern Bank_Config_Record Bank_Config;

// Builds the image of the open configuration into Bank_Image and Bank_Length. A failure leaves
// Bank_Length at 0 and nothing must be written: Failure::Kind::Refused when the short bank met a
// missing element or a text that is not an integer, Failure::Kind::Io when ParGen.xml exists but
// cannot be read or parsed.
Result<void> Build_Bank_Image(const Workspace& ws);
// The same from ParGen.xml as already read from path (named in a failure's text): Update Device reads
// the file once for the image and the updater's choice.
Result<void> Build_Bank_Image(const StoredParGen& stored, const QString& path);

// Writes the first Bank_Length bytes of Bank_Image to the configuration's bin/bank.bin, replacing the
// file only when everything was written; on failure an earlier bank.bin stays as it was.
Result<void> Write_Bank_File(const Workspace& ws);

// The valid bytes of the image.
QByteArray bankImageBytes();
// The checksum stored at the end of a full bank; nothing when the image is not a full bank.
std::optional<quint32> bankChecksum();
// An image's length and, for the full bank, its checksum, as the results of the command line show
// them wherever they name an image: "2048 checksum=3448", "23".
QString imageLengthText(qint32 length, std::optional<quint32> checksum);

// The checksum stored at the end of a full bank, such as a bank.bin read back; nothing for any
// other length.
std::optional<quint32> bankChecksumOf(const QByteArray& bank);

// Where the gateway will be after an update with this image: its IP address (four decimal octets) and its
// Modbus TCP port; nothing for an image without them (the four bytes of a configuration without ParGen.xml).
struct BankAddress {
    QString ipAddress;
    quint16 port = 0;
};
std::optional<BankAddress> bankAddressOf(const QByteArray& bank);

// The steps of a build, in the order Build_Bank_Image runs them. Each reads ParGen.xml itself when
// given the workspace, or takes it as read.

// True when ParGen.xml exists and its Device_Type element holds exactly "1".
Result<bool> Check_Device_Type(const Workspace& ws);
bool Check_Device_Type(const StoredParGen& stored);
// Every field of Bank_Config to its fixed value; addresses 0.0.0.0, ports 10001, station and counts 0.
void Reset_Bank_Config();
// Applies the values of ParGen.xml to Bank_Config, each with its own fallback.
Result<void> Read_Bank_Config(const Workspace& ws);
void Read_Bank_Config(const StoredParGen& stored);
// Lays Bank_Config, the zero gap and the checksum into Bank_Image from position on; returns the
// position after the bank (position + 2048). A position where the bank does not fit is a failure.
Result<int> Pack_Bank_Config(int position);
// Builds the short bank into Bank_Image and sets Bank_Length.
Result<void> Build_Short_Bank(const Workspace& ws);
Result<void> Build_Short_Bank(const StoredParGen& stored, const QString& path);
