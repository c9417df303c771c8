#pragma once
// Amounts as the funds windows read them from their fields: the whole text must be a plain
// decimal number ("5abc" is no amount at all), and money is compared in cents as it is shown.
#include "support/Decimal.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace FundsAmount {

// The text as a number: optional blanks around digits with at most one decimal point and an
// optional leading minus; none for anything else (letters, a second point, an exponent, empty).
std::optional<double> parse(const QString &text);
// The value in whole cents as "%.2f" shows it.
int64_t shownCents(double value);

// What a typed amount of money is, before it may go to the broker.
enum class MoneyCheck {
    Valid,
    NotPositive,   // no plain number, or not above 0
    BeyondField,   // finer than a cent, or above the largest amount
};

struct Money {
    MoneyCheck check = MoneyCheck::NotPositive;
    Decimal amount; // exact, as typed; meaningful only when valid
    bool valid() const { return check == MoneyCheck::Valid; }
};

// The largest amount a request may carry. The approval record writes an amount with two
// decimals and the broker reads it as a binary double: up to fifteen significant digits come
// back exactly, so fourteen (twelve whole digits and the cents) keep every cent.
inline constexpr char kLargestAmount[] = "999999999999.99";

// The text read exactly: a plain number above 0 with at most two decimals, not above the
// largest amount.
Money money(const QString &text);
// The exact amount as the money format shows it.
QString shown(const Decimal &amount);

} // namespace FundsAmount
