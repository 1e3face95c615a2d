#include "workspace/NaturalOrder.h"

#include <algorithm>

namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The name as the first comparison sees it: accents taken off the letters they sit on, and case
// folded.
QString folded(const QString& name) {
    QString decomposed = name.normalized(QString::NormalizationForm_D);
    decomposed.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return decomposed.toCaseFolded();
}

int sign(qsizetype value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Walks both names at once: a run of digits in both is compared by its value, however long, and any
// other character by its code.
int compareFolded(QStringView a, QStringView b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            qsizetype endA = i;
            while (endA < a.size() && isAsciiDigit(a[endA]))
                ++endA;
            qsizetype endB = j;
            while (endB < b.size() && isAsciiDigit(b[endB]))
                ++endB;
            // Leading zeros add nothing to the value.
            while (i < endA - 1 && a[i] == QLatin1Char('0'))
                ++i;
            while (j < endB - 1 && b[j] == QLatin1Char('0'))
                ++j;
            if (endA - i != endB - j)
                return sign((endA - i) - (endB - j));
            if (const int digits = a.mid(i, endA - i).compare(b.mid(j, endB - j)); digits != 0)
                return sign(digits);
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    return sign((a.size() - i) - (b.size() - j));
}

} // namespace

int naturalCompare(const QString& a, const QString& b) {
    if (const int natural = compareFolded(folded(a), folded(b)); natural != 0)
        return natural;
    // Equal to a reader: a fixed order all the same, so that a list never changes between two looks.
    if (const int withAccents = a.compare(b, Qt::CaseInsensitive); withAccents != 0)
        return sign(withAccents);
    return sign(a.compare(b, Qt::CaseSensitive));
}

void sortNaturally(QStringList& names) {
    std::sort(names.begin(), names.end(), naturalLess);
}
