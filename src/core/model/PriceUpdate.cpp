/*
 * Measures a tick's bid-ask distance in units of a given tick size.
 */
#include "model/PriceUpdate.h"

#include <cmath>

double PriceUpdate::GetSpread(double tickSize) const
{
    if (!std::isfinite(tickSize) || tickSize <= 0)
        return 0;
    return std::fabs(Ask - Bid) / tickSize;
}
