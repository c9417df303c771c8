#pragma once
// One payment gateway that deposits may go through.
#include "model/TradeCurrency.h"

#include <QString>
#include <cstdint>
#include <memory>

class PayGateSetting {
public:
    uint64_t payGateId = 0;
    QString name;
    bool enabled = false;
    QString systemWebURL;         // opened in the browser with the request's query keys
    uint64_t currencyId = 0;
    TradeCurrencyPtr currency;    // the trade currency of currencyId, resolved by the reader
    uint64_t organizationId = 0;
    QString lastUpdateTime;
};

using PayGateSettingPtr = std::shared_ptr<PayGateSetting>;
