#pragma once
// One trading account of the logged-in user: money figures, state on the server, rights and
// currency. The record carries the equity rule that turns the floating P/L into equity.
#include "model/TradeCurrency.h"

#include <QString>
#include <cstdint>
#include <memory>

class AccountDetails;
class GroupDetails;

// What an account's own recalculation needs from the session that holds the positions,
// instruments and groups.
class AccountFiguresSource {
public:
    virtual ~AccountFiguresSource() = default;
    // Brings the floating P/L of the account's shown open positions up to date in the account's
    // currency (a position of an account in the equity-hit state keeps its P/L) and returns their total.
    virtual double refreshFloatingPL(const AccountDetails &account) = 0;
    // The trading group under the account's GroupId, or null.
    virtual const GroupDetails *groupOf(const AccountDetails &account) const = 0;
};

// An account's trading status as the account summary sends it (AccountDetails::TradingStatus is
// what the record keeps).
enum class TradingStatusCode : int64_t {
    Normal = 814,
    ViewOnly = 815,
    Suspended = 816,
    ClosePositionOnly = 817,
    Closed = 819,
    EquityHit = 825,
};

class AccountDetails {
public:
    enum TradingStatus : int32_t {
        NoTradingStatus = 0, // what an unknown code of the account summary leaves
        Normal = 1, ViewOnly = 2, Suspended = 3, ClosePositionOnly = 4, EquityHit = 5, Closed = 6
    };
    enum AccessType : int32_t {
        UNKNOWN_AC = 0, TRADE_AC = 1, CLOSEONLY_AC = 2, VIEWTRADE_AC = 3, VIEWMARKET_AC = 4, NONE_AC = 10
    };

    AccountDetails() = default;
    virtual ~AccountDetails() = default; // statement rows derive from it
    AccountDetails(const AccountDetails &) = default;
    AccountDetails &operator=(const AccountDetails &) = default;

    int32_t AccountId = 0;
    QString GroupId;               // key of the group collection
    QString AccountName;
    bool AccountEnabled = false;
    int32_t BranchId = 0;
    double Balance = 0;
    double UnrealisedPL = 0;
    double UsedMargin = 0;
    double AvailableMargin = 0;
    double Equity = 0;
    int32_t InstrumentLimit = 0;
    int32_t WatchlistItemLimit = 0;
    int32_t AutoExecutionModeId = 0;
    int32_t TradeRouteId = 0;
    int32_t HedgeModeId = 0;
    double CollateralSecurity = 0;
    double LeverageOnPositions = 0;
    int32_t AccountAccessTypeId = 0; // as loaded; copied into accountaccessType
    int32_t TradingStatusId = 0;     // as loaded; copied into tradingStatus
    int32_t MarginStatus = 0;
    double AccumulatingStorage = 0;
    double Leverage = 0;             // the part of the floating P/L counted in equity
    int32_t tradingStatus = 0;
    int32_t previoustradingStatus = 0;
    int32_t accountaccessType = 0;
    int32_t availableOrderTypes = 0; // bits: 1 market, 64 limit, 128 stop
    int64_t accountSettings = 0;
    int32_t accountMarginStatus = 0;
    int32_t previousaccountMarginStatus = 0;
    int64_t tradeAccountType = 0;
    uint64_t currencyID = 0;
    TradeCurrencyPtr tradeCurrency;  // none when the currency id names no currency
    uint64_t primaryAccountHolderUserid = 0;
    double oneSideMargin = 0;
    QString accountSettings2;

    static QString getAccountStatus(int32_t status);
    static QString getAccountAccessType(int32_t accessType);
    static QString getAccountType(int64_t accountType);

    // Takes UnrealisedPL as the floating P/L and derives Leverage, Equity (kept as it is in the
    // equity-hit state) and AvailableMargin. A missing group counts both leverage rates as 0.
    void applyEquityRule(const GroupDetails *group);
    // Refreshes the P/L of the account's positions through the session, totals it into
    // UnrealisedPL and applies the equity rule.
    void calculateAccountDetails(AccountFiguresSource &session);
};

using AccountDetailsPtr = std::shared_ptr<AccountDetails>;
