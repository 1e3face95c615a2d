#pragma once

#include <QString>

// How the monitor shows a register's value.
enum class ValueFormat { Decimal, Hexadecimal, Signed, Binary };

// A register's value in the format: "4711", "0x1267", "-3", "0001 0010 0110 0111". A bit is 0 or 1
// in every format.
QString valueText(quint16 value, ValueFormat format, bool bit = false);

// A value with its hexadecimal form beside it, for a question that must leave no doubt which value is
// meant: shown as typed or in the chosen format ("200", "-3"), then "(0x00C8)"; shown alone when it
// already is that form, and a bit alone.
QString withHexadecimal(const QString& shown, quint16 value, bool bit = false);
