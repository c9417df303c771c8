#pragma once
// Amounts as the funds windows read them from their fields: the whole text must be a plain
// decimal number ("5abc" is no amount at all), and money is compared in cents as it is shown.
#include <QString>
#include <cstdint>
#include <optional>

namespace FundsAmount {

// The text as a number: optional blanks around digits with at most one decimal point and an
// optional leading minus; none for anything else (letters, a second point, an exponent, empty).
std::optional<double> parse(const QString &text);
// The value in whole cents as "%.2f" shows it.
int64_t shownCents(double value);

} // namespace FundsAmount
