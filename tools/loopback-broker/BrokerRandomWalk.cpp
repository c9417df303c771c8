/*
 * Moves each instrument's quote by a random whole number of price steps per turn, publishes the
 * new quote both as a price text and as a five-level depth text on the price stream, and gives the
 * market the same bid and ask. step() picks the increment that turn() rounds to and moves by. The
 * new bids and asks are written back into the caller's list, so the next turn starts from them.
 */
#include "BrokerRandomWalk.h"

#include "BrokerMarket.h"
#include "BrokerPriceStream.h"
#include "LoopbackBroker.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace BrokerRandomWalk {

namespace {

int decimalsOf(const ItemDetails &item)
{
    // Decimal places outside 0..8 are clamped, so a negative or very large value still gives a
    // usable power of ten.
    return std::clamp(int(item.DecimalPlaces), 0, 8);
}

} // namespace

double step(const ItemDetails &item)
{
    const double finest = std::pow(10.0, -decimalsOf(item));
    // A tick that is NaN, infinite, zero, negative or no coarser than the last decimal falls back
    // to that decimal: with 2 places, TickSize 0.005 gives a step of 0.01, while TickSize 0.25
    // stays 0.25.
    return std::isfinite(item.TickSize) && item.TickSize > finest ? item.TickSize : finest;
}

void turn(BrokerPriceStream &stream, BrokerMarket &market, QList<ItemDetails> &instruments, int turnNumber)
{
    const QString now = LoopbackBroker::wireTimeNow();
    for (ItemDetails &item : instruments) {
        const int decimals = decimalsOf(item);
        const double tick = step(item);
        // Counted in whole steps, so the price stays on its tick however long the walk runs.
        const double steps = std::max(1.0, std::round(item.Bid / tick) + int(QRandomGenerator::global()->bounded(5)) - 2);
        item.Bid = steps * tick;
        item.Ask = (steps + 2) * tick;
        const double unit = std::pow(10.0, -decimals);
        const QString base = QString::number(item.Bid, 'f', decimals);
        // The ask offset is the spread counted in units of the last decimal: the ask sits two
        // steps above the bid, so tick 0.25 with 2 decimals gives 50.
        const QString askOffset = QString::number(std::llround((item.Ask - item.Bid) / unit));
        stream.publish(BrokerPriceStream::priceText(item.Code, now, base, {"0", "0", askOffset, "", "", "", ""}, decimals));
        stream.publish(BrokerPriceStream::fiveLevelDepthText(item.Code, item.Bid, item.Ask, tick, decimals, turnNumber));
        market.setQuote(item.Code, item.Bid, item.Ask);
    }
}

} // namespace BrokerRandomWalk
