#pragma once

#include <QString>
#include <QStringList>

// Names in the order people sort them: letters without regard to case or accents, and runs of digits
// by their value, so that "Line 2" comes before "Line 10" and "line 3" between them. The order is the
// same on every machine whatever its locale; names that differ only in case or accents keep a fixed
// order among themselves (plain letters before accented ones, capitals before small ones).
int naturalCompare(const QString& a, const QString& b);

inline bool naturalLess(const QString& a, const QString& b) {
    return naturalCompare(a, b) < 0;
}

void sortNaturally(QStringList& names);
