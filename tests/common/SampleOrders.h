#pragma once
// Orders the loopback tests place on the sample login's accounts and instruments.
#include "model/OrderInfo.h"

#include <QString>

namespace tt::test {

// A buy limit order of 1 crude oil for account 5001 at 70.00, far under the sample market: it
// waits until the ask falls to it.
inline OrderInfo crudeLimitOrderUnderTheMarket()
{
    OrderInfo info;
    info.itemCode = QStringLiteral("CL");
    info.accountNo = 5001;
    info.tradingMode = 0;
    info.orderType = 2;
    info.quantity = QStringLiteral("1");
    info.price = QStringLiteral("70.00");
    info.deliveryMode = 1;
    info.timeinForce = 5;
    info.deviation = -1;
    return info;
}

} // namespace tt::test
