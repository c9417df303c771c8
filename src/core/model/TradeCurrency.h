#pragma once
// A currency in which accounts are kept, with how amounts are converted into it: through the live
// prices of a conversion instrument, or through fixed bid and ask rates.
#include <QString>
#include <cstdint>
#include <memory>

class TradeCurrency {
public:
    TradeCurrency() = default;
    virtual ~TradeCurrency() = default; // the login data's currency-list rows derive from it
    TradeCurrency(const TradeCurrency &) = default;
    TradeCurrency &operator=(const TradeCurrency &) = default;

    uint64_t currencyID = 0;
    QString currencyCode;
    uint64_t instrumentID = 0;   // InstrumentId of the conversion instrument
    double bidRate = 0;          // fixed rate for non-negative amounts (mode 4)
    double askRate = 0;          // fixed rate for negative amounts (mode 4)
    // 0 none, 1 bid, 2 ask, 3 ask for a negative amount else bid, 4 fixed rates, 5 mid; other: none.
    int64_t conversionMode = 0;
    bool isDirect = false;       // on: amount divided by the rate; off: multiplied
    double depositRate = 0;
};

// A row of the login data's currency list: the first six fields of a trade currency only.
class CurrenyList : public TradeCurrency {
};

using TradeCurrencyPtr = std::shared_ptr<TradeCurrency>;
using CurrenyListPtr = std::shared_ptr<CurrenyList>;
