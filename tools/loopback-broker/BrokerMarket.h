#pragma once
// The loopback broker's market: it takes the terminal's order requests (new and closing orders
// 60, edits and cancellations 72, multi-account orders 77, close of positions 82, close of hedged
// positions 1052) and answers as a trading server does, with order statuses (62), executions and
// position updates (67) and settlements (66). Market orders fill at once at the quote; limit and
// stop orders wait until a quote reaches them; take-profit and stop-loss prices become bracket
// orders of the position they protect. Tests script rejections and move the quotes.
//
// The market also keeps the money of the accounts it is given (keepAccount): used margin from
// their open positions, the balance moved by every settlement, equity from the live quotes, all
// in the account's currency; a settlement's P/L is converted into it, and every change of
// positions is followed by the account's summary (1045).
//
// Ids are decimal numbers: pending orders from 5001, positions from 7001, executions from 8001,
// settlements from 9001, each skipping a number already in use by anything the market knows of
// (an account, a position, a reserved id, an id it gave out before), so no two records share one.
// All calls on one thread.
#include "model/AccountDetails.h"
#include "model/ItemDetails.h"

class BrokerTcpServer;
class SampleLoginData;

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class BrokerMarket {
public:
    using Fields = QList<std::pair<int64_t, QString>>;

    // Wire values.
    static constexpr int32_t kBuy = 45, kSell = 46;
    static constexpr int32_t kMarket = 29, kLimit = 30, kStop = 31;

    struct Instrument {
        int32_t id = 0;
        QString code;
        double bid = 0, ask = 0;
        double contractSize = 1;
        int32_t decimals = 2;
        int32_t plMode = 1;      // how a P/L is reckoned (the instrument's P/L calculation mode)
        double point = 0;        // the value of a point in mode 3
        QString calculationCode = {}; // the instrument whose mid scales a P/L in modes 5 and 6
    };
    // How an amount in the market's terms becomes one in an account's currency.
    struct Conversion {
        int64_t mode = 0;   // 0 none; 1 the rate instrument's bid, 2 its ask, 3 its ask for a loss and
                            // its bid otherwise, 4 the fixed rates likewise, 5 its mid
        QString rateCode;   // the instrument that quotes the rate
        bool direct = false; // divided by the rate when on, multiplied when off
        double bidRate = 1, askRate = 1;
    };
    // The margin of one lot of an instrument in an account's group.
    struct Margin {
        double initial = 0, intraday = 0, overnightToDelivery = 0;
        bool percentOfContractValue = false; // the figures are per cent of the open contract value
    };
    // An account's money as the market keeps it, in the account's currency.
    struct Account {
        QString id;
        double balance = 0, collateral = 0, storage = 0;
        double profitShare = 100, lossShare = 100; // per cent of a floating profit or loss counted in equity
        Conversion conversion;
        QMap<QString, Margin> margins; // by instrument code
    };
    struct WorkingOrder {
        QString id;
        int32_t requestId = 0;
        QString account, code;
        int32_t side = kBuy, type = kLimit, delivery = 51, timeInForce = 0;
        double quantity = 0, price = 0;
        QString takeProfit, stopLoss; // prices for the position the order opens
        QString bracketOf;            // the position a take-profit or stop-loss order protects
        QString closes;               // the position a closing order closes
    };
    struct Position {
        QString id, account, code;
        int32_t side = kBuy, delivery = 51;
        double quantity = 0, initialQuantity = 0, price = 0;
        QString takeProfitOrder, stopLossOrder;
    };

    // Every answer goes out through this (the broker seals it for the client).
    std::function<void(const Fields &)> send;
    // The server time ("yyyyMMddHHmmss") written into the answers; the current UTC time if unset.
    std::function<QString()> clock;

    void addInstrument(const Instrument &instrument);
    void addInstruments(const QList<ItemDetails> &instruments);
    // Orders for other accounts are rejected once accounts are named.
    void addAccount(const QString &accountId)
    {
        accounts_.append(accountId);
        taken_.insert(accountId);
    }
    // An account whose money the market keeps; named as by addAccount.
    void keepAccount(const Account &account);
    // The account as its login data describes it: its group's margins, its currency's conversion.
    void keepAccount(const AccountDetails &account, const SampleLoginData &data);
    // Every account of the login data.
    void keepAccounts(const SampleLoginData &data);
    // Every account of the login data with the open positions its data server lists, and the ids
    // of its other records kept from reuse: the market as the sample's broker holds it.
    void keepSample(const SampleLoginData &data);
    std::optional<Account> account(const QString &accountId) const;
    // Credits (or, negative, debits) a kept account's balance, as a decided deposit or
    // withdrawal does; nothing for an account not kept.
    void moveBalance(const QString &accountId, double amount);
    // The account's figures now: margin held by its open positions, their floating P/L, and the
    // equity (balance, the group's share of the floating P/L, storage and collateral).
    double usedMargin(const QString &accountId) const;
    double floatingPL(const QString &accountId) const;
    double equity(const QString &accountId) const;
    // The account summary (1045) of a kept account; of every kept account.
    void sendAccountSummary(const QString &accountId);
    void sendAccountSummaries();
    // Numbers the market must not give out: ids of records it does not hold (the sample's orders
    // and settlements).
    void reserveIds(const QStringList &ids);
    void setMarketOpen(bool open) { marketOpen_ = open; }
    // The next order request is rejected with the reason code.
    void rejectNext(int32_t reasonCode) { rejectNext_ = reasonCode; }
    // Market orders are executed without being reported pending (status 28) first, as a server
    // may: their executions carry the request id they were placed under.
    void setListsMarketOrders(bool lists) { listsMarketOrders_ = lists; }
    // A commission charged per lot on every execution.
    void setCommissionPerLot(double commission) { commissionPerLot_ = commission; }
    // A position the market holds from before (the sample's open positions).
    void addPosition(const Position &position)
    {
        positions_.insert(position.id, position);
        taken_.insert(position.id);
    }
    // The close of that position in the next close-of-positions request (82) is rejected with
    // the reason code; the others close.
    void rejectClose(const QString &positionId, int32_t reasonCode) { rejectCloses_.insert(positionId, reasonCode); }
    // The next offset (1052) is answered with the reason code and offsets nothing.
    void rejectNextOffset(int32_t reasonCode) { rejectOffset_ = reasonCode; }

    // Takes the order requests that reach the broker's trading server and answers through it,
    // sealed under the session's key.
    void attach(BrokerTcpServer &tcp);

    // Handles a request of types 60, 72, 77, 82 and 1052; false for any other type.
    bool handle(int64_t type, const QStringList &fields);
    // New quote; fills the waiting orders it reaches.
    void setQuote(const QString &code, double bid, double ask);

    const QMap<QString, Position> &positions() const { return positions_; }
    const QMap<QString, WorkingOrder> &workingOrders() const { return working_; }
    std::optional<Instrument> instrument(const QString &code) const;

    // Reason codes the market gives by itself.
    static constexpr int32_t kReasonUnknownInstrument = 1;
    static constexpr int32_t kReasonMarketClosed = 2;
    static constexpr int32_t kReasonUnknownOrder = 5;
    static constexpr int32_t kReasonNotSupported = 11;
    static constexpr int32_t kReasonBadQuantity = 13;
    static constexpr int32_t kReasonUnknownAccount = 15;
    static constexpr int32_t kReasonBadPrice = 80;

private:
    struct Request;

    void newOrder(const Request &r);
    void closingOrder(const Request &r);
    void editOrder(const Request &r);
    void editBracket(const Request &r);
    void cancelWorking(const WorkingOrder &w, int32_t requestId);
    void bulkOrder(const Request &r, const QString &accounts);
    void closePositions(const QString &payload);
    void closeHedged(const Request &r);

    std::optional<int32_t> refusal(const Request &r) const;
    void reject(const Request &r, int32_t reason);
    void acceptWorking(WorkingOrder w);
    bool reached(const WorkingOrder &w, const Instrument &i) const;
    void fill(const QString &workingId);
    void openPosition(const WorkingOrder &w, double price);
    void closePosition(const QString &positionId, double quantity, double price, const QString &byOrder,
                       int32_t requestId);
    void placeBracket(Position &p, int32_t type, const QString &price);
    void cancelBrackets(const Position &p);
    void settle(const Position &p, const QString &closingId, double quantity, double closePrice);
    double profitLoss(const Position &p, double quantity, double closePrice) const;
    double positionMargin(const Account &a, const Position &p) const;
    // The amount in the account's currency, and the rate that made it (1 when none did).
    double toAccountCurrency(const Account &a, double amount, double *rate = nullptr) const;

    void post(Fields fields);
    Fields orderStatus(const WorkingOrder &w, int32_t status) const;
    QString now() const;
    QString price(const QString &code, double value) const;
    QString nextId(int &counter);

    QMap<QString, Instrument> instruments_;
    QMap<QString, WorkingOrder> working_;
    QMap<QString, Position> positions_;
    QStringList accounts_;
    bool marketOpen_ = true;
    bool listsMarketOrders_ = true;
    std::optional<int32_t> rejectNext_;
    std::optional<int32_t> rejectOffset_;
    QMap<QString, int32_t> rejectCloses_;
    QMap<QString, Account> books_;
    QSet<QString> taken_; // every id in use
    double commissionPerLot_ = 0;
    int nextPending_ = 5001, nextPosition_ = 7001, nextExecution_ = 8001, nextSettlement_ = 9001;
};
