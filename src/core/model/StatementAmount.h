#pragma once
// A money figure of an account statement held as the exact decimal the answer wrote, so totals
// and printed figures carry no binary rounding ("0.1" stays one tenth, "2.675" rounds up).
#include "support/Decimal.h"

#include <QStringView>

namespace StatementAmount {

// The decimal the text holds; 0 for a missing or empty text; a text that is not a plain number
// counts by the number it begins with, as the double figures beside it do.
Decimal read(QStringView text);

} // namespace StatementAmount
