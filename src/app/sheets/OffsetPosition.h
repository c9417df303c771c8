#pragma once
// One row of the offset sheet: an open position on the other side of the chosen one, with the
// quantity of it the user offsets and the P/L of offsetting that much at the chosen position's
// open price.
#include <QString>
#include <cstdint>
#include <memory>

struct OffsetPosition {
    QString accountNo;
    QString itemCode;
    QString postionId;
    QString closePrice;     // the position's open price, OrderPrice
    int32_t tradingMode = 0;
    double profitLoss = 0;
    QString totalQty;       // RemainingQty in shortest decimal form
    QString QtyAvailable;   // totalQty - offsetQty
    QString offsetQty = QStringLiteral("0");
};

using OffsetPositionPtr = std::shared_ptr<OffsetPosition>;
