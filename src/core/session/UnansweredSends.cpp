#include "session/UnansweredSends.h"

#include "model/OrderEnums.h"
#include "model/OrderStore.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "support/LanguageString.h"

#include <QDateTime>
#include <QSet>

namespace {

QString text(const char *id)
{
    return LanguageString::stringForKey(QLatin1String(id));
}

// The parts of "0.5 CL #1234" that are there.
QString joined(std::initializer_list<QString> parts)
{
    QStringList kept;
    for (const QString &part : parts)
        if (!part.isEmpty())
            kept << part;
    return kept.join(u' ');
}

QString numbered(const QString &id)
{
    return id.isEmpty() ? QString() : QStringLiteral("#") + id;
}

const char *orderTypeTextId(int32_t orderType)
{
    switch (OrderTypeId{orderType}) {
    case OrderTypeId::Market: return LanguageIds::k30835;
    case OrderTypeId::Limit: return LanguageIds::k30836;
    case OrderTypeId::Stop: return LanguageIds::k30837;
    default: return nullptr;
    }
}

const char *modifyTextId(int32_t orderType)
{
    switch (OrderTypeId{orderType}) {
    case OrderTypeId::Limit: return LanguageIds::k0254;
    case OrderTypeId::Stop: return LanguageIds::k0255;
    default: return LanguageIds::k0820;
    }
}

// The server's time when the request was sent, as the clock of the status bar showed it.
QString sentTime(const Order &record)
{
    const QDateTime at = QDateTime::fromString(record.TransactionDateTime, QLatin1String(WIRE_DATE_FORMAT));
    return at.isValid() ? at.toString(QStringLiteral("HH:mm:ss")) : record.TransactionDateTime;
}

// The orders still pending as placed here, each looked up at once: a store finds an order by
// walking those filed under its id, and the orders placed between two server messages all share
// one request id.
QSet<const Order *> stillPending(const OrderStore &pending)
{
    QSet<const Order *> rows;
    rows.reserve(pending.size());
    for (const OrderPtr &order : pending.rows())
        rows.insert(order.get());
    return rows;
}

} // namespace

void UnansweredSends::watchOrder(uint64_t ticket, const OrderPtr &order, const OrderStore &pending)
{
    // An order the server answered has left the pending orders as this client placed it.
    const auto answered = [&pending](const Watched &sent) { return pending.rowOf(sent.record) < 0; };
    while (!orders_.empty() && answered(orders_.front()))
        orders_.pop_front();
    // One the server never answers holds back those after it: the answered ones among them go
    // whenever the list has doubled since it was last looked through.
    if (orders_.size() >= 2 * lookedThrough_ + kLookThroughFrom) {
        const QSet<const Order *> left = stillPending(pending);
        std::erase_if(orders_, [&left](const Watched &sent) { return !left.contains(sent.record.get()); });
        lookedThrough_ = orders_.size();
    }
    orders_.push_back({ticket, Kind::Order, order});
}

void UnansweredSends::watchRequest(uint64_t ticket, Kind kind, const OrderPtr &record, uint64_t firstUnacknowledged)
{
    while (!requests_.empty() && requests_.front().ticket < firstUnacknowledged)
        requests_.pop_front();
    requests_.push_back({ticket, kind, record});
}

UnansweredSends::Told UnansweredSends::takeAtEnd(uint64_t firstUnacknowledged, uint64_t firstNotSent,
                                                 const OrderStore &pending)
{
    Told told;
    const QSet<const Order *> left = orders_.empty() ? QSet<const Order *>() : stillPending(pending);
    const auto take = [&](const Watched &sent) {
        const bool notSent = sent.ticket >= firstNotSent;
        if (sent.kind == Kind::Order) {
            if (!left.contains(sent.record.get()))
                return; // answered
            told.orders.append(sent.record);
        } else if (sent.ticket < firstUnacknowledged) {
            return; // reached the server's system
        }
        told.lines.append(lineFor(sent, notSent));
    };
    // Both lists are in the order sent: merged, the lines are too.
    auto order = orders_.cbegin();
    auto request = requests_.cbegin();
    while (order != orders_.cend() || request != requests_.cend()) {
        if (request == requests_.cend() || (order != orders_.cend() && order->ticket < request->ticket))
            take(*order++);
        else
            take(*request++);
    }
    orders_.clear();
    requests_.clear();
    lookedThrough_ = 0;
    return told;
}

QString UnansweredSends::enteredOrderText(const Order &order)
{
    const char *type = orderTypeTextId(order.orderType);
    const QStringList parts{order.GetTradingModeString(order.tradingMode, true), order.OrderQty, order.ItemCode,
                            type ? text(type) : QString()};
    if (numberIs(order.orderType, OrderTypeId::Market) || order.OrderPrice.isEmpty())
        return Formatter::fillPlaceholders(text(LanguageIds::k30168), parts).simplified();
    return Formatter::fillPlaceholders(text(LanguageIds::k30167), parts + QStringList{order.OrderPrice}).simplified();
}

QString UnansweredSends::requestText(const Watched &sent)
{
    const Order &r = *sent.record;
    const auto titled = [](const char *title, const QString &what) {
        return what.isEmpty() ? text(title) : text(title) + QStringLiteral(" : ") + what;
    };
    switch (sent.kind) {
    case Kind::Order:
    case Kind::BulkOrder: return enteredOrderText(r);
    case Kind::Close: return titled(LanguageIds::k0245, joined({r.OrderQty, r.ItemCode, numbered(r.LiqudateOrderNumber)}));
    case Kind::BracketEdit: return titled(LanguageIds::k0244, joined({r.ItemCode, numbered(r.LiqudateOrderNumber)}));
    case Kind::Modify:
        return titled(modifyTextId(r.orderType), joined({r.OrderQty, r.ItemCode, numbered(r.LiqudateOrderNumber)}));
    case Kind::Cancel: return titled(LanguageIds::k10968, joined({r.ItemCode, numbered(r.LiqudateOrderNumber)}));
    case Kind::CloseAll: return titled(LanguageIds::k0243, r.LiqudateOrderNumber);
    case Kind::Offset:
        return titled(LanguageIds::k0247, r.ItemCode + QStringLiteral(", ") + text(LanguageIds::k0012) + u' '
                                              + r.AccountNumber);
    }
    return QString();
}

QString UnansweredSends::lineFor(const Watched &sent, bool notSent)
{
    return Formatter::fillPlaceholders(text(notSent ? LanguageIds::k30165 : LanguageIds::k30166),
                                       {sentTime(*sent.record), requestText(sent)});
}
