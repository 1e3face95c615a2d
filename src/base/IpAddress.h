#pragma once

#include <QString>
#include <optional>

// Splits a stored address such as "192.168.0.5" or "10 . 0 . 0 . 1" into its four parts, each with
// blanks trimmed, and accepts it when each part reads as an integer from 0 to 255 by the
// integer-text rule. Parts found before a failure stay assigned.
bool Valid_IP(const QString& IP, QString& ip1, QString& ip2, QString& ip3, QString& ip4);

// The address of four decimal octets 0..255 exactly as written ("127.0.0.1"): no blanks, no sign, no
// leading zeros, no other notation. Returns it in host byte order; nothing for any other text. No
// name is ever looked up.
std::optional<quint32> parseIPv4(const QString& text);
