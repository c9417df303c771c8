#pragma once
// How the statement's tables write their values: quantities, prices, money, sides, delivery
// modes, order types, times in force and times fitted to their column. Pure functions, shared
// by the window's tables, their status lines and the print.
#include "support/Decimal.h"

#include <QString>
#include <cstdint>

namespace StatementFormat {

// The number the text holds, read as a double, in plain decimal notation ("2.50" -> "2.5",
// "5" -> "5"); 0 for a missing text or one that is no number.
QString quantity(const QString &text);
// The text read directly as a decimal number, in plain notation ("5.000000" -> "5").
QString exactQuantity(const QString &text);
// A total quantity as the order summary writes it: six decimals, trailing zeros dropped.
QString summaryQuantity(double value);
// A total quantity as the status lines write it: single precision, at most seven significant
// digits ("0.3333333", "1.234568e+07").
QString statusQuantity(double value);
// Fixed-point with the instrument's decimals; 0 decimals (a missing instrument) gives two.
QString price(double value, int32_t decimals);
QString price(const QString &text, int32_t decimals);
// Two decimals, rounded half away from zero, no grouping ("-1234.50").
QString money(const Decimal &value);
// Two decimals with "," between groups of three ("-1,234.50").
QString groupedMoney(const Decimal &value);
QString groupedMoney(double value);
// "B" for side 0, else "S".
QString side(int32_t tradingMode);
QString delivery(int32_t deliveryMode);
// Empty for a value without a name.
QString orderType(int32_t orderType);
QString timeInForce(int32_t timeinForce);
// The display time as a column of that width shows it: the time of day alone when narrow.
QString timeColumn(double columnWidth, const QString &dateTime);

} // namespace StatementFormat
