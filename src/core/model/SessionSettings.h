#pragma once
// What a trading session allows, how the watchlist shows it, and its market trading status.
// An instrument names the setting in force by ItemDetails::CurrentTradeSessionSettingId.
#include "support/EnumNumber.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// A colour as red, green, blue and alpha in 0..1; the core has no GUI types, the windows turn
// it into a toolkit colour.
struct SessionColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    // From the server's 0xRRGGBB integer; fully opaque.
    static SessionColor fromRgb(int64_t rgb);
    bool operator==(const SessionColor &) const = default;
};

// SessionSettings::marketTradingStatus: the two statuses under which a market's timetable lists
// a session. The server names them no further; any other status is left out of the timetable.
enum class MarketTradingStatus : uint64_t { ScheduledFirst = 1, ScheduledSecond = 2 };

class SessionSettings {
public:
    std::optional<SessionColor> sessionColor; // none until the login data sets one
    uint64_t settingsID = 0;
    QString settingsName;
    bool editLimitOrder = false;
    bool editMarketMakertOrder = false;
    bool editMarketOrder = false;
    bool enterLimitOrder = false;
    bool enterMarketMakerOrder = false;
    bool enterMarketOrder = false;
    bool executeOrders = false;
    bool matchMMWithMMOrders = false;
    bool publishMarketData = false;
    bool publishTradeData = false;
    bool useELP = false;
    // Derived by the login-data loaders from the flags above, in the order each form reads them.
    bool allowNewMarket = false;
    bool allowNewContigent = false;
    bool allowEditContigent = false;
    bool allowNewTpSl = false;
    uint64_t marketTradingStatus = 0; // a MarketTradingStatus; only the delimited login data sets it

    bool isScheduled() const
    {
        return numberIs(marketTradingStatus, MarketTradingStatus::ScheduledFirst)
            || numberIs(marketTradingStatus, MarketTradingStatus::ScheduledSecond);
    }
};

using SessionSettingsPtr = std::shared_ptr<SessionSettings>;
