#pragma once
// One row of the equity-hit answer ("getequityhitpriceinfo"): the price at which an open
// position was taken into its account's equity-hit state; 14 fields read by position.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

class EquityHitPriceInfos {
public:
    static constexpr qsizetype kFieldCount = 14;

    // None when the row has fewer than kFieldCount fields; later fields are ignored.
    static std::optional<EquityHitPriceInfos> initWithMessage(QStringView row);

    int32_t EHOrderHistoryId = 0;
    int32_t RefEHMCId = 0;
    QString PositionId;
    int32_t InstrumentId = 0;
    double OrderPrice = 0;
    double HitPrice = 0;
    QString AccountId;
    double UnrealisedPL = 0;
    double UnrealisedCharges = 0;
    double AccumulatingStorage = 0;
    bool IsBuy = false;
    double PositionQty = 0;
    double CurrencyRate = 0;
    double ContractSize = 0;
};
