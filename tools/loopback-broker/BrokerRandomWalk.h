#pragma once
// The slow random walk of prices the loopback broker publishes when it runs by hand: every turn
// moves each instrument's bid by up to two price steps either way, quotes the ask two steps above
// it with five levels of depth around the quote, and gives the market the same quote, so that it
// fills at the prices the terminal shows.
#include "model/ItemDetails.h"

#include <QList>

class BrokerMarket;
class BrokerPriceStream;

namespace BrokerRandomWalk {

// The step an instrument's price moves by: its tick, never finer than its decimal places show.
double step(const ItemDetails &item);

// One turn of the walk over the instruments, whose bids and asks it moves.
void turn(BrokerPriceStream &stream, BrokerMarket &market, QList<ItemDetails> &instruments, int turnNumber);

} // namespace BrokerRandomWalk
