#pragma once
// The one money format of the windows: the value to the cent, grouped in thousands
// (24989 -> "24,989.00", -5.5 -> "-5.50").
#include "support/Formatter.h"

#include <QString>

namespace MoneyFormat {

inline QString money(double value)
{
    return Formatter::formatDecimalWithString(QString::asprintf("%.2f", value));
}

} // namespace MoneyFormat
