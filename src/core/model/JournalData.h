#pragma once
// Lines of the session journal: "<time>#$#<message>". The session appends them to its journal
// collection; the journal table splits them at the separator. An empty result means there is
// no line to append.
#include <QString>
#include <QStringList>
#include <cstdint>

class LoginInputdata;
class Order;
class PayGateTransaction;

class JournalData {
public:
    static constexpr char kSeparator[] = "#$#";
    // Login-line kinds.
    static constexpr int32_t kConnected = 0;
    static constexpr int32_t kLoginDataReceived = 1;
    static constexpr int32_t kLoginAccepted = 2;
    // Order-line kinds.
    static constexpr int32_t kOrderSent = 3;
    static constexpr int32_t kOrderPending = 4;
    static constexpr int32_t kOrderExecuted = 6;
    static constexpr int32_t kOrderSettled = 7;
    static constexpr int32_t kOrderCancelled = 8;
    static constexpr int32_t kOrderNotSent = 10;

    // The current universal time and the login settings' server, port and user name (none
    // without login settings).
    static QString getLoginJournalData(int32_t kind, const LoginInputdata *loginSettings);
    // Stamped with the session's server time ("yyyyMMddHHmmss"); when that is present but
    // unreadable, with the order's own transaction time.
    static QString getOrderJournalData(int32_t kind, const Order &order, const QString &serverTime);
    // That the order lists are full, each at the bound, and how many records they refused.
    // Stamped with the session's server time, or the current universal time without one.
    static QString getListFullJournalData(int64_t bound, uint64_t refused, const QString &serverTime);
    // A line of the session's own message, stamped the same way.
    static QString getSessionJournalData(const QString &message, const QString &serverTime);
    // Lines of several such messages at one time, its text worked out once for all of them.
    static QStringList getSessionJournalLines(const QStringList &messages, const QString &serverTime);
    // The order of a send the connection refused, as its journal line names it: its instrument
    // and request id.
    static QString orderNotSentText(const Order &order);
    // A payment-gateway result: failed (error not 0 or status 4) or paid (status 3); any other
    // status gives no line.
    static QString getPaymentTransactionJournalData(const PayGateTransaction &transaction,
                                                    int64_t error, const QString &serverTime);
};
