#pragma once

#include <QChar>
#include <QString>

// The most characters of a value that a message, the commissioning sheet or a grid shows: far more
// than any value that passes its rule has.
constexpr qsizetype MaxShownValue = 64;

// A value as it is shown: one longer than MaxShownValue characters (which fails its rule anyway) is
// cut there, and "…" marks the cut, so that a hostile file's value costs no layout time and no space.
inline QString shownValue(const QString& value) {
    if (value.size() <= MaxShownValue)
        return value;
    qsizetype cut = MaxShownValue;
    if (value.at(cut - 1).isHighSurrogate())
        --cut;
    return value.left(cut) + QChar(0x2026);
}
