#pragma once
// One row of the open-positions answer ("getopenpositions"): 22 fields read by position.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

class OpenOrderHD {
public:
    static constexpr qsizetype kFieldCount = 22;

    // None when the row has fewer than kFieldCount fields; later fields are ignored.
    static std::optional<OpenOrderHD> initWithMessage(QStringView row);

    QString PositionId;
    QString AccountId;
    int32_t InstrumentId = 0;
    bool IsBuy = false;
    QString RefOrderTicketId;
    QString RefPendingOrderId;
    QString OrderExecutionId;
    double PositionInitialQty = 0;
    double PositionQty = 0;
    double OrderPrice = 0;
    double CommisionPaid = 0;
    QString PositionDate;        // "yyyyMMddHHmmss"
    QString ConfirmationModeId;
    QString ConfirmedBy;
    double UnrealisedPL = 0;
    QString TradeRouteId;
    QString RoutePositionId;
    int32_t DeliveryMode = 0;
    int32_t OrderTypeId = 0;
    double Storage = 0;
    QString ValueDate;           // "yyyyMMddHHmmss"
    QString ExpiryDate;          // "yyyyMMddHHmmss"
};
