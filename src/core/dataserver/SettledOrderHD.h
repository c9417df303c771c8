#pragma once
// One row of the settled-positions answer ("getsettledpositions"): fields 0 to 17 by position;
// field 18 is not read and field 19, the account-currency rate, only when the row has it.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

class SettledOrderHD {
public:
    static constexpr qsizetype kFieldCount = 18;

    // None when the row has fewer than kFieldCount fields.
    static std::optional<SettledOrderHD> initWithMessage(QStringView row);

    QString SettlementId;
    QString AccountId;
    int32_t InstrumentId = 0;
    QString RefPositionId;
    QString RefClosingPositionId;
    double SettledQty = 0;
    double SettledPL = 0;
    QString SettlementDate;     // "yyyyMMddHHmmss"
    double CurrencyRate = 0;
    double Storage = 0;
    double CommisionPaid = 0;
    double OtherCharges = 0;
    bool IsBuy = false;
    QString OpenPrice;
    QString ClosePrice;
    QString OpenPositionDate;   // "yyyyMMddHHmmss"
    QString ClosePositionDate;  // "yyyyMMddHHmmss"
    int32_t DeliveryModeId = 0;
    double accountCurrencyRate = 0;
};
