#pragma once
// One tradable instrument: its contract data from the login data, the dealer-spread settings of
// the user's trading group, and its live figures, which the price feed updates in place.
// The record also owns the spread rules applied to every price update before it reaches the record.
#include "support/EnumNumber.h"

#include <QString>
#include <cstdint>
#include <memory>

class PriceUpdate;

// ItemDetails::instrumentTradingStatus; a loaded status outside these is kept as Unknown.
enum class InstrumentTradingStatus : int32_t { Unknown = 0, Active = 1, CloseOnly = 2, Expired = 3, Disabled = 4 };

class ItemDetails {
public:
    enum SpreadType : int32_t { NoSpread = 0, FixedSpread = 1, MinimumSpread = 2, TopupSpread = 3, ConflictingSpread = 4 };

    ItemDetails() = default;
    virtual ~ItemDetails() = default; // statement rows derive from it
    ItemDetails(const ItemDetails &) = default;
    ItemDetails &operator=(const ItemDetails &) = default;

    int32_t InstrumentId = 0;
    QString Name;
    QString Code;                  // key of the instrument collection and price-stream topic
    int32_t CurrencyID = 0;
    bool Enabled = false;
    int32_t InstrumentTypeId = 0;
    QString InstrumentTypeName;
    double TickSize = 0;           // price grid the mid-price correction rounds to
    double Point = 0;
    int32_t DecimalPlaces = 0;
    QString MonthCode;
    double ContractSize = 0;
    int32_t UnitId = 0;
    int32_t TradingStatusId = 0;   // as loaded; copied into instrumentTradingStatus
    bool IsAvailableForWatchlist = false;
    int32_t UnderlyingInstrumentId = 0;
    double MaxUpdateFrequency = 0;
    int32_t CutOffLimitPercentCP = 0;
    QString FND;
    QString LTD;
    double CircuitLimit = 0;
    int32_t PLCalcModeId = 0;
    double Ask = 0;
    double Bid = 0;
    double High = 0;
    double Low = 0;
    double Last = 0;
    double PrevClose = 0;
    double DayOpen = 0;            // from the login data; price updates never change it
    QString UpdateTime;
    bool isWatchlistSymbol = false;
    bool isWatchlistSymbolTemp = false;
    int32_t CurrentTradeSessionSettingId = 0;
    double Open = 0;
    // Instrument whose prices serve this one's P/L; usually the instrument itself. Held weakly:
    // a record pointing at itself through a shared_ptr would never be freed.
    std::weak_ptr<ItemDetails> CalculationItems;
    double previousBid = 0;        // written only by the price windows
    double previousAsk = 0;
    int32_t BidSpread = 0;         // dealer spread in priceTick units
    int32_t AskSpread = 0;
    int32_t Spreadtype = NoSpread;
    int32_t instrumentTradingStatus = 0;
    int32_t availableOrderTypes = 0; // bits: 1 market, 64 limit, 128 stop
    int32_t HedgeModeId = 0;
    int32_t MaxHoldingDays = 0;
    int32_t HighlightColor = 0;
    bool isPriceUpdateReceived = false;
    int32_t availableOrderSettings = 0;
    bool isAvailableForTrading = false;
    uint64_t marketID = 0;
    QString exchangeName;
    QString descriptions;
    uint64_t mostSignificantDigitLength = 0;
    uint64_t leastSignificantDigitLength = 0;
    double priceTick = 0;          // size of one spread tick
    double circuitLimitUp = 0;
    double circuitLimitDown = 0;
    QString iconResource;
    uint64_t priceUnitID = 0;
    double priceUnitValue = 0;
    QString extraInfo;
    int64_t orderSettings2 = 0;

    // Spread rules: they read only the record's code, spread settings and ticks, and change
    // only the update's bid and ask. An instrument without a usable priceTick gets no spread.
    void ApplySpread(PriceUpdate &update) const;
    void ApplyFixedSpread(PriceUpdate &update, double bidSpread, double askSpread) const;
    void ApplyTopupSpread(PriceUpdate &update, double bidSpread, double askSpread) const;
    // The price put on the TickSize grid; half a tick rounds down. Unchanged without a usable TickSize.
    double DoMidPriceTickCorrection(double price) const;

    static QString getInstrumentTradingStatus(int32_t status);
    static QString getUnits(uint64_t unitId);
    bool isInstrumentTradingStatusActive() const
    {
        return numberIs(instrumentTradingStatus, InstrumentTradingStatus::Active);
    }
};

using ItemDetailsPtr = std::shared_ptr<ItemDetails>;
