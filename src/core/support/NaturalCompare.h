#pragma once
// The order in which id texts are listed (statement tables, executed orders): runs of digits
// compare by their numeric value (9 before 10, 999 before 1000), everything else character by
// character without regard to case. Locale-free, so the same ids sort the same everywhere.
#include <QStringView>

class NaturalCompare {
public:
    // Negative, zero or positive as a sorts before, with or after b.
    static int compare(QStringView a, QStringView b);
    static bool lessThan(QStringView a, QStringView b) { return compare(a, b) < 0; }
};
