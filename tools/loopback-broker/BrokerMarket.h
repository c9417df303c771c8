#pragma once
// The loopback broker's market: it takes the terminal's order requests (new and closing orders
// 60, edits and cancellations 72, multi-account orders 77, close of positions 82, close of hedged
// positions 1052) and answers as a trading server does, with order statuses (62), executions and
// position updates (67) and settlements (66). Market orders fill at once at the quote; limit and
// stop orders wait until a quote reaches them; take-profit and stop-loss prices become bracket
// orders of the position they protect. Tests script rejections and move the quotes.
//
// Ids are decimal numbers: pending orders from 5001, positions from 7001, executions from 8001,
// settlements from 9001. All calls on one thread.
#include "model/ItemDetails.h"

class BrokerTcpServer;

#include <QList>
#include <QMap>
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
    void addAccount(const QString &accountId) { accounts_.append(accountId); }
    void setMarketOpen(bool open) { marketOpen_ = open; }
    // The next order request is rejected with the reason code.
    void rejectNext(int32_t reasonCode) { rejectNext_ = reasonCode; }
    // A commission charged per lot on every execution.
    void setCommissionPerLot(double commission) { commissionPerLot_ = commission; }
    // A position the market holds from before (the sample's open positions).
    void addPosition(const Position &position) { positions_.insert(position.id, position); }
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
    std::optional<int32_t> rejectNext_;
    std::optional<int32_t> rejectOffset_;
    QMap<QString, int32_t> rejectCloses_;
    double commissionPerLot_ = 0;
    int nextPending_ = 5001, nextPosition_ = 7001, nextExecution_ = 8001, nextSettlement_ = 9001;
};
