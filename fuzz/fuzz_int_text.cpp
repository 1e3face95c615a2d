// The integer-text rule on any text.
#include "FuzzSupport.h"

#include "base/IntText.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    for (const QString& text : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
        const std::optional<int> value = parseIntText(text);
        // Leading blanks are skipped, so one more changes nothing.
        FuzzSupport::check(parseIntText(QLatin1Char(' ') + text) == value);
        FuzzSupport::check(intTextOr(text, -1) == value.value_or(-1));
        // A number's own decimal form reads back as that number.
        if (value)
            FuzzSupport::check(parseIntText(QString::number(*value)) == value);
    }
    return 0;
}
