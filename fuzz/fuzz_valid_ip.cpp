// The stored-address rule and the strict address parser on any text.
#include "FuzzSupport.h"

#include "base/IntText.h"
#include "base/IpAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    QString parts[4];
    const bool valid = Valid_IP(text, parts[0], parts[1], parts[2], parts[3]);
    if (valid) {
        for (const QString& part : parts) {
            const int value = intTextOr(part, -1);
            FuzzSupport::check(value >= 0 && value <= 255);
        }
    }
    // An address the strict parser takes is also a valid stored address, with the same octets.
    if (const std::optional<quint32> address = parseIPv4(text)) {
        FuzzSupport::check(valid);
        for (int i = 0; i < 4; ++i)
            FuzzSupport::check(quint32(intTextOr(parts[i], -1)) == ((*address >> (24 - 8 * i)) & 0xFF));
    }
    return 0;
}
