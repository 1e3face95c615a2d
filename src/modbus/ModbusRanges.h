#pragma once

#include "seams/ModbusClient.h"

#include <QStringView>

#include <optional>

// What one request to the gateway may ask for, and the settings of polling, as the monitor window
// and the command line both check them.
namespace ModbusRanges {

constexpr int MaxAddress = 65535;
constexpr int MaxRegisters = 125; // registers one read may ask for
constexpr int MaxBits = 2000;     // coils or discrete inputs one read may ask for
constexpr int MaxUnit = 255;
constexpr int MinPollMs = 100;
constexpr int MaxPollMs = 10000;
constexpr int DefaultPollMs = 1000;
constexpr int MinTimeoutMs = 100;
constexpr int MaxTimeoutMs = 60000;

// The most items one read of the table may ask for.
inline int maxCount(ModbusTable table) {
    return table == ModbusTable::Coils || table == ModbusTable::DiscreteInputs ? MaxBits : MaxRegisters;
}

// Whether one read of count items from start is possible: the start an address, the count from 1 to
// the table's most, and the last item an address too.
inline bool readFits(ModbusTable table, int start, int count) {
    return start >= 0 && start <= MaxAddress && count >= 1 && count <= maxCount(table) &&
           start + count - 1 <= MaxAddress;
}

// Only coils and holding registers can be written.
inline bool isWritable(ModbusTable table) {
    return table == ModbusTable::Coils || table == ModbusTable::HoldingRegisters;
}

inline bool isBitTable(ModbusTable table) {
    return table == ModbusTable::Coils || table == ModbusTable::DiscreteInputs;
}

// A typed value to write, by the integer-text rule: for a register 0 to 65535, or -32768 to -1 for
// the same bits as a signed value; for a coil 0 or 1. Nothing for anything else.
std::optional<quint16> writeValue(ModbusTable table, QStringView text);

// A typed whole number within [min, max] by the integer-text rule, or nothing.
std::optional<int> numberIn(QStringView text, int min, int max);

} // namespace ModbusRanges
