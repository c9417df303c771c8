#pragma once
// One row of the cancelled-orders answer ("getcancelledorders", at login and for the account
// statement): 18 fields read by position.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

class CancelledOrderHD {
public:
    static constexpr qsizetype kFieldCount = 18;

    // None when the row has fewer than kFieldCount fields; later fields are ignored.
    static std::optional<CancelledOrderHD> initWithMessage(QStringView row);

    QString CancelledOrderId;
    double CancelledQty = 0;
    QString RefTicketId;
    QString RefPendingOrderId;
    int32_t InstrumentId = 0;
    QString AccountId;
    QString CancelReasonId;
    QString CancelDateTime;     // "yyyyMMddHHmmss"
    QString ActionByUserId;
    bool IsBuy = false;
    int32_t DeliveryMode = 0;
    double OrderAsk = 0;
    double OrderBid = 0;
    double OrderHigh = 0;
    double OrderLow = 0;
    int32_t OrderTypeId = 0;
    double OrderPrice = 0;
    QString OrderTime;
};
