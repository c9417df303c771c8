/*
 * Builds journal lines by choosing a time stamp and a message and joining them through line(),
 * which keeps the separator out of the message. Order and session lines prefer the server time
 * given as "yyyyMMddHHmmss". If it is missing or unreadable, order lines fall back to the order's
 * transaction time and session lines to the current universal time. Login lines use the current
 * universal time. Message words come from language strings looked up by id, with placeholders
 * filled from the order, the login settings or counts. A kind without a text gives an empty
 * result, which means no line.
 */
#include "model/JournalData.h"

#include "model/Order.h"
#include "model/PayGateTransaction.h"
#include "support/DateFormatter.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "support/LanguageString.h"
#include "support/LoginInputdata.h"

#include <QTimeZone>

namespace {

// Both formats share one date layout; the twelve-hour one, with its am/pm marker, is used only for
// an order's own transaction time.
constexpr char kJournalTimeFormat[] = "MMM dd, yyyy HH:mm:ss";
constexpr char kJournalTwelveHourFormat[] = "MMM dd, yyyy hh:mm:ss a";

QString text(const char *id)
{
    return LanguageString::stringForKey(QLatin1String(id));
}

// The journal table splits a line at its first separator, so a separator inside the message
// (an item code or id as the server sent it) would cut the message short.
QString line(const QString &time, QString message)
{
    message.replace(QLatin1String(JournalData::kSeparator), QStringLiteral(" "));
    return time + QLatin1String(JournalData::kSeparator) + message;
}

// "" for a missing or null server time, a null text when it does not parse.
QString serverTimeText(const QString &serverTime)
{
    return Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
        serverTime, QLatin1String(WIRE_DATE_FORMAT), QLatin1String(kJournalTimeFormat));
}

QString orderTimeText(const Order &order, const QString &serverTime)
{
    const QString time = serverTimeText(serverTime);
    // The check is isNull, not isEmpty: a missing server time gives an empty but non-null text,
    // which is kept as the stamp. Only a server time that does not parse falls back to the order's
    // transaction time.
    if (!time.isNull())
        return time;
    return Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
        order.TransactionDateTime, QLatin1String(WIRE_DATE_FORMAT),
        QLatin1String(kJournalTwelveHourFormat));
}

// Field separators such as " #", " @" and " : " are literal; only the words come from language
// strings. The sent line formats RequestId as a number, while the other lines join the order's
// text fields as stored.
QString orderMessage(int32_t kind, const Order &o)
{
    const QString s = QStringLiteral(" ");
    switch (kind) {
    case JournalData::kOrderSent:
        return text(LanguageIds::k0073) + s + o.ItemCode + s + text(LanguageIds::k0074) + QStringLiteral(" : ")
            + QString::number(o.RequestId);
    case JournalData::kOrderNotSent:
        return text(LanguageIds::k30163) + s + JournalData::orderNotSentText(o);
    case JournalData::kOrderPending:
        return text(LanguageIds::k1019) + s + o.ItemCode + s + text(LanguageIds::k0070) + QStringLiteral(" : ")
            + o.PendingOrderId + s + text(LanguageIds::k0071) + QStringLiteral(" : ") + o.RemainingQty;
    case JournalData::kOrderExecuted:
        return text(LanguageIds::k0019) + s + o.ItemCode + QStringLiteral(" #") + o.OpenPositionId
            + QStringLiteral(" @") + o.OrderPrice;
    case JournalData::kOrderSettled:
        return text(LanguageIds::k1020) + s + o.ItemCode + QStringLiteral(" #") + o.SettlementId
            + QStringLiteral(" @") + o.SettledPrice;
    case JournalData::kOrderCancelled:
        return text(LanguageIds::k1018) + s + o.ItemCode;
    // Any kind not listed returns a null text, and getOrderJournalData turns that into no line.
    default:
        return QString();
    }
}

} // namespace

// The kOrderNotSent message also ends with this text.
QString JournalData::orderNotSentText(const Order &o)
{
    return o.ItemCode + QStringLiteral(" ") + text(LanguageIds::k0074) + QStringLiteral(" : ") + QString::number(o.RequestId);
}

namespace {

// Only the three login kinds have a text; null tells getLoginJournalData to give no line.
const char *loginTextId(int32_t kind)
{
    switch (kind) {
    case JournalData::kConnected: return LanguageIds::k20203;
    case JournalData::kLoginDataReceived: return LanguageIds::k20204;
    case JournalData::kLoginAccepted: return LanguageIds::k20205;
    default: return nullptr;
    }
}

} // namespace

QString JournalData::getLoginJournalData(int32_t kind, const LoginInputdata *loginSettings)
{
    const char *id = loginTextId(kind);
    if (!id)
        return QString();
    // Login lines ignore any server time and are stamped with the current universal time in the
    // 24-hour format.
    DateFormatter formatter{QLatin1String(kJournalTimeFormat)};
    formatter.timeZone = QTimeZone::utc();
    const QString time = formatter.stringFromDate(QDateTime::currentDateTimeUtc());

    // Without login settings the placeholders are still filled, in the same order: an empty
    // server, port "0" and an empty user.
    QStringList arguments{QString(), QStringLiteral("0"), QString()};
    if (loginSettings)
        arguments = {loginSettings->IPAddress, QString::number(loginSettings->PortNo), loginSettings->userName};
    return line(time, Formatter::fillPlaceholders(text(id), arguments));
}

QString JournalData::getOrderJournalData(int32_t kind, const Order &order, const QString &serverTime)
{
    const QString message = orderMessage(kind, order);
    // A null message means the kind has no text, so the result is empty.
    if (message.isNull())
        return QString();
    return line(orderTimeText(order, serverTime), message);
}

QString JournalData::getListFullJournalData(int64_t bound, uint64_t refused, const QString &serverTime)
{
    // The bound and the refused count fill the text's placeholders in that order, and the line is
    // then stamped like any session line.
    return getSessionJournalData(Formatter::fillPlaceholders(text(LanguageIds::k1021),
                                                             {QString::number(bound), QString::number(refused)}),
                                 serverTime);
}

namespace {

QString sessionTimeText(const QString &serverTime)
{
    QString time = serverTimeText(serverTime);
    // isEmpty catches both a missing and an unparsable server time, so a session line always
    // carries a time.
    if (time.isEmpty()) {
        DateFormatter formatter{QLatin1String(kJournalTimeFormat)};
        formatter.timeZone = QTimeZone::utc();
        time = formatter.stringFromDate(QDateTime::currentDateTimeUtc());
    }
    return time;
}

} // namespace

QString JournalData::getSessionJournalData(const QString &message, const QString &serverTime)
{
    return line(sessionTimeText(serverTime), message);
}

QStringList JournalData::getSessionJournalLines(const QStringList &messages, const QString &serverTime)
{
    // The time is worked out once, so every line of the batch carries the same stamp even if the
    // clock moves on while the lines are built.
    const QString time = sessionTimeText(serverTime);
    QStringList lines;
    lines.reserve(messages.size());
    for (const QString &message : messages)
        lines.append(line(time, message));
    return lines;
}

QString JournalData::getPaymentTransactionJournalData(const PayGateTransaction &transaction,
                                                      int64_t error, const QString &serverTime)
{
    // Payment lines take the server time with no fallback: a missing or unparsable one leaves the
    // time part of the line empty.
    const QString time = serverTimeText(serverTime);
    // A non-zero error counts as a failure whatever the status says, so the failed text wins over
    // a paid status.
    if (error != 0 || transaction.transStatus == PayGateTransaction::kStatusFailed) {
        return line(time, text(LanguageIds::k0074) + QStringLiteral(" : ")
                              + QString::number(transaction.requestId) + u' ' + text(LanguageIds::k20300));
    }
    if (transaction.transStatus == PayGateTransaction::kStatusPaid)
        return line(time, Formatter::fillPlaceholders(text(LanguageIds::k20303), {transaction.payTransactionId}));
    // Any other status gives an empty result, so nothing is appended.
    return QString();
}
