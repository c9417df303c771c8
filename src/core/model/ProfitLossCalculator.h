#pragma once
// Money figures of open positions and accounts: floating P/L from live prices, the share of a
// commission that belongs to the open quantity, conversion into the account's currency, and the
// account figures. Reads the session's collections through references; the session owns it.
//
// Stored P/L values are never converted again: every refresh computes the P/L from the prices
// and converts that fresh value, and the positions of an account in the equity-hit state keep
// the P/L the server gave them.
#include "model/AccountDetails.h"
#include "model/ClockBeat.h"
#include "model/GroupDetails.h"
#include "model/InstrumentIndex.h"
#include "model/ItemDetails.h"
#include "model/Order.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>
#include <cstdint>

// ItemDetails::PLCalcModeId: how the raw P/L follows from the prices (a value below 1 counts as
// Linear). k is the mid price of the instrument's calculation instrument.
enum class PLCalcMode : int32_t {
    Linear = 1,      // (O - C) * Q * CS
    Inverse = 2,     // (1/O - 1/C) * Q * CS
    Points = 3,      // (O - C) * 10^decimals * point * Q, rounded
    PerClose = 4,    // (O - C) * CS * Q / C
    CrossTimes = 5,  // (O - C) * Q * CS * k
    CrossDivide = 6, // (O - C) * Q * CS / k
};

// TradeCurrency::conversionMode: the rate that turns an amount into the account's currency.
enum class ConversionMode : int64_t {
    None = 0,
    InstrumentBid = 1,      // of the conversion instrument
    InstrumentAsk = 2,
    InstrumentBySign = 3,   // its ask for a negative amount, its bid otherwise
    CurrencyRatesBySign = 4, // the currency's own ask or bid rate by the same rule; needs no instrument
    InstrumentMid = 5,
};

class ProfitLossCalculator : public AccountFiguresSource {
public:
    using ItemMap = QMap<QString, ItemDetailsPtr>;
    using AccountMap = QMap<QString, AccountDetailsPtr>;
    using GroupMap = QMap<QString, GroupDetailsPtr>;
    using OrderList = QList<OrderPtr>;

    ProfitLossCalculator(const InstrumentIndex &instruments, const AccountMap &accounts, const GroupMap &groups,
                         const OrderList &openPositions);

    // commission / ordered quantity * remaining quantity. With an ordered quantity of 0 (or a
    // result that is not a finite number) the commission is kept as received.
    static double calcCommission(QStringView orderedQty, QStringView remainingQty, double commission);
    // In the instrument's terms; 0 without an instrument, for a quantity not above 0, for an
    // unknown mode and for any result that is not a finite number.
    static double CalculateFloatingPL(const ItemDetails *item, int32_t side, double quantity,
                                      double orderPrice, double currentPrice);
    // amount * rate, or amount / rate when isDirect is not 0 (unchanged for a rate of 0 or NaN).
    static double currencyConversion(double amount, double rate, double isDirect);

    // Sets the position's UnrealisedPL to its floating P/L in the instrument's terms, unless its
    // account is in the equity-hit state. The caller converts it.
    void CalcPL(Order &position) const;
    // The floating P/L of the position in the instrument's terms, without storing it.
    double floatingPL(const Order &position) const;
    double calculateCurrencyConversionForValue(double amount, const Order &position) const;

    // Stores the position's P/L in the account's currency, computed afresh from the prices;
    // a position of an account in the equity-hit state keeps its P/L.
    void refreshPositionPL(Order &position) const;

    // The account's UnrealisedPL = the stored P/L of its shown open positions, then the equity rule.
    void calcAccountDetails(int32_t accountId) const;
    // calcAccountDetails for every account, in one walk over the positions.
    void calcAllAccountDetails() const;
    // The once-a-second pass: refreshes the P/L of every shown open position and then the figures
    // of every account, in one walk over the positions. The positions whose P/L changed go into
    // the beat when one is given.
    void refreshAllFigures(ClockBeat *changes = nullptr) const;
    // refreshPositionPL for every shown open position, in list order.
    void refreshShownPositionsPL() const;

    // The open positions that the tables show: those whose account is neither suspended nor
    // closed nor limited to viewing the market; positions of unknown accounts included.
    OrderList shownOpenPositions() const;
    static bool isOrderShown(const Order &order, const AccountMap &accounts);

    // AccountFiguresSource, for AccountDetails::calculateAccountDetails.
    double refreshFloatingPL(const AccountDetails &account) override;
    const GroupDetails *groupOf(const AccountDetails &account) const override;

private:
    class AccountSlots;

    const AccountDetails *accountOf(const Order &position) const;
    // The instrument whose price converts into the account's currency; null when none does.
    const ItemDetails *conversionItem(const AccountDetails *account) const;
    double convert(double amount, const AccountDetails *account) const;
    double convert(double amount, const AccountDetails *account, const ItemDetails *conversion) const;
    void refreshPositionPL(Order &position, const AccountDetails *account) const;
    void refreshPositionPL(Order &position, const AccountDetails *account, const ItemDetails *conversion) const;
    double sumOfShownPL(const AccountDetails &account) const;
    static bool isShownIn(const AccountDetails *account);

    const InstrumentIndex &instruments_;
    const AccountMap &accounts_;
    const GroupMap &groups_;
    const OrderList &openPositions_;
};
