#pragma once

// The configuration image bin/bank.bin that the updater programs transfer to the gateway.
//
// Use:
//     const Result<BankImage> image = Build_Bank_Image(ws);
//     if (!image) { report image.failure(); stop; }
//     if (const Result<void> written = Write_Bank_File(ws, *image); !written) { report written.failure(); stop; }
//
// An image is a value, built from the parameters: the full bank (2048 bytes ending in its checksum)
// when Device_Type is exactly "1", the short bank (23 bytes, or 4 bytes when there is no ParGen.xml)
// otherwise. Update Device builds it from ParGen.xml as saved; a plan builds it from the record it is
// about to save, in memory. Neither writes nor shows anything: the caller writes the image it got, or
// reports the failure.

#include <QByteArray>
#include <QString>

#include "base/Result.h"
#include <QtGlobal>
#include <optional>

struct General_Parameters;
class StoredParGen;
struct Workspace;

inline constexpr int Full_Bank_Length = 2048;
inline constexpr int Short_Bank_Length = 23;

// The checksum stored at the end of a full bank, such as a bank.bin read back; nothing for any
// other length.
std::optional<quint32> bankChecksumOf(const QByteArray& bank);
// A checksum as the programs show it.
QString bankChecksumText(quint32 checksum);

// A built image.
struct BankImage {
    // Exactly the bytes that bin/bank.bin is to hold.
    QByteArray Bank_Image;

    qint32 Bank_Length() const { return qint32(Bank_Image.size()); }
    // The checksum of a full bank; nothing for a short one.
    std::optional<quint32> checksum() const { return bankChecksumOf(Bank_Image); }
};

// The image of the open configuration from its ParGen.xml. Failure::Kind::Refused when the short bank
// meets a missing element or a text that is not an integer, Failure::Kind::Io when ParGen.xml exists
// but cannot be read or parsed.
Result<BankImage> Build_Bank_Image(const Workspace& ws);
// The same from ParGen.xml as already read from path (named in a failure's text): Update Device reads
// the file once for the image and the updater's choice.
Result<BankImage> Build_Bank_Image(const StoredParGen& stored, const QString& path);
// The image of the parameters as Write_ParGen_File would save them, without the file: the same bytes
// as the image built after the save. Refused as above when the short bank meets a text that is not an
// integer.
Result<BankImage> Build_Bank_Image(const General_Parameters& parameters);

// Writes the image to the configuration's bin/bank.bin, replacing the file only when everything was
// written; on failure an earlier bank.bin stays as it was.
Result<void> Write_Bank_File(const Workspace& ws, const BankImage& image);

// Where the gateway will be after an update with this image: its IP address (four decimal octets) and its
// Modbus TCP port; nothing for an image without them (the four bytes of a configuration without ParGen.xml).
struct BankAddress {
    QString ipAddress;
    quint16 port = 0;
};
std::optional<BankAddress> bankAddressOf(const QByteArray& bank);
