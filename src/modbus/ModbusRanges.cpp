/*
 * Turns typed text into numbers within a range, and into nothing when it does not parse or lies
 * outside.
 */
#include "modbus/ModbusRanges.h"

#include "base/IntText.h"

namespace ModbusRanges {

std::optional<int> numberIn(QStringView text, int min, int max) {
    const std::optional<int> value = parseIntText(text);
    if (!value || *value < min || *value > max)
        return std::nullopt;
    return value;
}

std::optional<quint16> writeValue(ModbusTable table, QStringView text) {
    if (table == ModbusTable::Coils) {
        const std::optional<int> bit = numberIn(text, 0, 1);
        return bit ? std::optional<quint16>(quint16(*bit)) : std::nullopt;
    }
    // Masking keeps the low 16 bits: -3 becomes 65533, the same register content as typing 65533.
    const std::optional<int> value = numberIn(text, -32768, 65535);
    return value ? std::optional<quint16>(quint16(*value & 0xFFFF)) : std::nullopt;
}

} // namespace ModbusRanges
