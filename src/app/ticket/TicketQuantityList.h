#pragma once
// The quantities the ticket offers for an instrument of a group: every step below ten times the
// minimum, then the whole numbers under 10 and the multiples of 5 that lie on the step, up to
// the maximum. A list that would be very long stops at kMaxEntries: a combo box of millions of
// entries would freeze the window, and the user can still type any quantity.
#include "support/Decimal.h"

#include <QList>

class TicketQuantityList {
public:
    static constexpr int kMaxEntries = 1000;

    // Empty for a step that is not a finite number above 0, or a maximum below the step.
    static QList<Decimal> quantities(double minOrderQty, double orderQtyStep, double maxOrderQty);
};
