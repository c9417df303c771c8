#pragma once
// The loopback broker's books: one ledger per account with its opening balance, deposits and
// withdrawals, settlements with their commission and storage, open positions, pending and
// cancelled orders, each at its own time. The statement, the funds history and the cancelled
// orders are answered from it for the account, the period and the code asked, so a statement's
// summary and its details always agree:
//   opening + deposits - withdrawals + settled P/L - commission - storage - other charges = closing.
// The sample books are dated from today, so today's statement has rows; quantities are in the
// instruments' lots. All calls on one thread.
#include "model/ItemDetails.h"
#include "support/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>

class BrokerLedger {
public:
    // A deposit (positive) or a withdrawal (negative).
    struct Movement {
        int64_t id = 0;
        QDateTime at;
        Decimal amount;
        QString narration;
    };
    struct Settlement {
        int64_t id = 0;
        QDateTime opened, at;
        int32_t instrument = 0;
        bool buy = true; // the side of the closing trade
        QString lots;
        QString openPrice, closePrice;
        Decimal profitLoss, commission, storage;
        Decimal otherCharges; // taxes withheld on the settlement
    };
    // An open position pays its commission when it opens; its P/L and storage stay unbooked.
    struct OpenPosition {
        int64_t id = 0;
        QDateTime at;
        int32_t instrument = 0;
        bool buy = true;
        QString lots, price;
        Decimal commission, floatingPL, storage;
    };
    struct PendingOrder {
        int64_t id = 0;
        QDateTime at;
        int32_t instrument = 0;
        QString lots, price;
    };
    struct CancelledOrder {
        int64_t id = 0;
        QDateTime at;
        int32_t instrument = 0;
        bool buy = true;
        QString lots, price;
    };
    struct Book {
        QString account, name, currency;
        Decimal opening; // before the first entry
        Decimal usedMargin;
        QString clientAddress;
        QList<Movement> money;
        QList<Settlement> settlements;
        QList<OpenPosition> open;
        QList<PendingOrder> pending;
        QList<CancelledOrder> cancelled;
    };

    // The sample books of accounts 5001 (USD) and 5002 (EUR), dated from `today`, each opening
    // so that its balance now is the one given.
    static BrokerLedger sample(const QDate &today, const QMap<QString, double> &balancesNow);

    void addBook(const Book &book);
    const Book *book(const QString &account) const;

    // The balance before the moment: the opening and every entry earlier than it.
    Decimal balanceBefore(const QString &account, const QDateTime &moment) const;
    // Books a decided deposit (positive) or withdrawal (negative) now; false for an unknown account.
    bool post(const QString &account, const Decimal &amount, const QString &narration);

    // The statement of the account for the period as the data server's XML data set; empty for
    // an account without a book.
    QString statement(const QString &account, const QDateTime &from, const QDateTime &to,
                      const QList<ItemDetails> &instruments) const;
    // The funds history rows of the account in the period whose code is the one asked ("#DWR"
    // or empty: every code): deposits "DEP", withdrawals "WID".
    QString financialTransactions(const QString &account, const QDateTime &from, const QDateTime &to,
                                  const QString &code) const;
    // The cancelled orders of the account (every account for an empty one) in the period (any
    // time for an invalid one).
    QString cancelledOrders(const QString &account, const QDateTime &from, const QDateTime &to) const;

    // A wire time ("yyyyMMddHHmmss") as a moment; invalid for anything else.
    static QDateTime wireTime(const QString &text);

private:
    QList<Book> books_;
    int64_t nextMovement_ = 700;
};
