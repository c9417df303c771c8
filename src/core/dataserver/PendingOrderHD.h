#pragma once
// One row of the pending-orders answer ("getpendingorders"): 29 fields read by position.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

class PendingOrderHD {
public:
    static constexpr qsizetype kFieldCount = 29;

    // None when the row has fewer than kFieldCount fields; later fields are ignored.
    static std::optional<PendingOrderHD> initWithMessage(QStringView row);

    QString PendingOrderId;
    QString RefTicketId;
    QString AccountId;
    int32_t InstrumentId = 0;
    bool IsBuy = false;
    int32_t OrderTypeId = 0;
    double OrderQty = 0;
    double MinQty = 0;
    double DisclosedQty = 0;
    double RemainingQty = 0;
    double OrderPrice = 0;
    double LimitPrice = 0;
    double StopPrice = 0;
    double TralingStopPrice = 0;
    int32_t DeliveryModeId = 0;
    int32_t TimeInForceId = 0;
    QString ExpiryDateTime;
    double OCOLLimitPrice = 0;
    double OCOLStopPrice = 0;
    double OCOSLimit = 0;
    double OCOSStop = 0;
    QString Spread;
    QString TradeRouteId;
    QString RoutePendingOrderId;
    QString OrderAtServerDateTime; // "yyyyMMddHHmmss"
    QString RefPositionIdOfBracket; // the open position this order protects, if any
    double TouchQty = 0;
    double TouchPrice = 0;
    QString TouchDateTime;
};
