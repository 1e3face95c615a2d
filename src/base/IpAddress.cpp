/*
 * Two readers of dotted IPv4 text: Valid_IP returns the parts as text and tolerates blanks and
 * other integer notations, while parseIPv4 takes plain decimal octets alone and packs them into
 * one number.
 */
#include "base/IpAddress.h"

#include "base/IntText.h"

#include <QStringList>

bool Valid_IP(const QString& IP, QString& ip1, QString& ip2, QString& ip3, QString& ip4) {
    QString s = IP.trimmed();
    QString* const parts[3] = {&ip1, &ip2, &ip3};
    for (QString* part : parts) {
        const qsizetype dot = s.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return false;
        *part = s.left(dot).trimmed();
        s = s.mid(dot + 1).trimmed();
    }
    // A further dot stays in this part: 1.2.3.4.5 leaves "4.5", which is no number and fails
    // below.
    ip4 = s.trimmed();

    // A text that is not a number counts as 1000, out of range.
    for (const QString* part : {&ip1, &ip2, &ip3, &ip4}) {
        const int value = intTextOr(*part, 1000);
        if (value < 0 || value > 255)
            return false;
    }
    return true;
}

std::optional<quint32> parseIPv4(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString& part : parts) {
        // At most three digits keep value at 999 or less, so it cannot overflow before the range
        // test.
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        if (part.size() > 1 && part.front() == QLatin1Char('0'))
            return std::nullopt; // "010" reads as 8 to some programs and as 10 to others
        int value = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > 255)
            return std::nullopt;
        address = (address << 8) | quint32(value);
    }
    return address;
}
