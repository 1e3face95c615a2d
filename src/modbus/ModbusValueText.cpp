/*
 * Writes a 16-bit register value as text in a chosen format, or adds its hexadecimal form to a
 * text already shown.
 */
#include "modbus/ModbusValueText.h"

QString valueText(quint16 value, ValueFormat format, bool bit) {
    if (bit)
        return value ? QStringLiteral("1") : QStringLiteral("0");
    switch (format) {
    case ValueFormat::Decimal:
        return QString::number(value);
    case ValueFormat::Hexadecimal:
        // Only the digits are put in upper case, not the prefix: 200 gives "0x00C8".
        return QStringLiteral("0x") + QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
    case ValueFormat::Signed:
        // The same 16 bits read as two's complement: 65533 gives "-3".
        return QString::number(qint16(value));
    case ValueFormat::Binary: {
        const QString bits = QStringLiteral("%1").arg(value, 16, 2, QLatin1Char('0'));
        return bits.mid(0, 4) + QLatin1Char(' ') + bits.mid(4, 4) + QLatin1Char(' ') + bits.mid(8, 4) +
               QLatin1Char(' ') + bits.mid(12, 4);
    }
    }
    return QString();
}

QString withHexadecimal(const QString& shown, quint16 value, bool bit) {
    if (bit)
        return shown;
    QString hexadecimal = valueText(value, ValueFormat::Hexadecimal);
    // "0x00c8" matches and is shown once as "0x00C8"; "0xC8" does not match and gets the full form
    // added.
    if (shown.compare(hexadecimal, Qt::CaseInsensitive) == 0)
        return hexadecimal;
    return shown + QStringLiteral(" (") + hexadecimal + QLatin1Char(')');
}
