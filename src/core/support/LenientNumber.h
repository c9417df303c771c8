#pragma once
// Lenient readers for numbers inside delimited answer rows: they take the number that the text
// begins with and ignore what follows, so "12abc" reads 12 and a text that does not begin with a
// number ("", "(null)", "abc") reads 0. Leading blanks are skipped. Locale-free: "." is the point.
// Values beyond the type's range saturate; a double that would be infinite reads 0.
#include <QStringView>
#include <cstdint>

int64_t leadingInteger(QStringView text);
// The leading integer, with negative values read as 0 (ids and counts are never negative).
uint64_t leadingUnsigned(QStringView text);
double leadingDouble(QStringView text);
