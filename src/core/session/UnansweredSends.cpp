#include "session/UnansweredSends.h"

#include "model/OrderEnums.h"
#include "model/OrderStore.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "support/LanguageString.h"

#include <QDateTime>
#include <QSet>
#include <map>

// The texts of the lines, each looked up once however many lines use it, and the forms of those
// with placeholders worked out once.
class UnansweredSends::Texts {
public:
    const QString &operator()(const char *id)
    {
        auto [at, added] = texts_.try_emplace(id);
        if (added)
            at->second = LanguageString::stringForKey(QLatin1String(id));
        return at->second;
    }
    QString filled(const char *id, const QStringList &arguments)
    {
        auto [at, added] = forms_.try_emplace(id);
        if (added)
            at->second = Formatter::formatIndexForString((*this)(id));
        return Formatter::stringWithFormat(at->second, arguments);
    }

private:
    // Keyed by the ids' own addresses: each is one constant of LanguageIds.
    std::map<const char *, QString> texts_;
    std::map<const char *, QString> forms_;
};

namespace {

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

const char *sideTextId(int32_t tradingMode)
{
    if (isBuy(tradingMode))
        return LanguageIds::k0009;
    return isSell(tradingMode) ? LanguageIds::k0010 : nullptr;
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

QString UnansweredSends::placedAtText(QTime placedAt, const Order &record)
{
    if (placedAt.isValid())
        return placedAt.toString(QStringLiteral("HH:mm:ss"));
    const QDateTime at = QDateTime::fromString(record.TransactionDateTime, QLatin1String(WIRE_DATE_FORMAT));
    return at.isValid() ? at.toString(QStringLiteral("HH:mm:ss")) : record.TransactionDateTime;
}

void UnansweredSends::watchOrder(uint64_t ticket, const OrderPtr &order, const OrderStore &pending, QTime placedAt)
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
    orders_.push_back({ticket, Kind::Order, order, placedAtText(placedAt, *order)});
}

void UnansweredSends::watchRequest(uint64_t ticket, Kind kind, const OrderPtr &record, uint64_t firstUnacknowledged,
                                   QTime placedAt)
{
    while (!requests_.empty() && requests_.front().ticket < firstUnacknowledged)
        requests_.pop_front();
    requests_.push_back({ticket, kind, record, placedAtText(placedAt, *record)});
}

UnansweredSends::Told UnansweredSends::takeAtEnd(uint64_t firstUnacknowledged, uint64_t firstNotSent,
                                                 const OrderStore &pending)
{
    Told told;
    Texts texts;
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
        told.lines.append(lineFor(sent, notSent, texts));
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

QString UnansweredSends::enteredOrderText(const Order &order, Texts &texts)
{
    const char *side = sideTextId(order.tradingMode);
    const char *type = orderTypeTextId(order.orderType);
    const QStringList parts{side ? texts(side) : QString(), order.OrderQty, order.ItemCode,
                            type ? texts(type) : QString()};
    if (numberIs(order.orderType, OrderTypeId::Market) || order.OrderPrice.isEmpty())
        return texts.filled(LanguageIds::k30168, parts).simplified();
    return texts.filled(LanguageIds::k30167, parts + QStringList{order.OrderPrice}).simplified();
}

QString UnansweredSends::requestText(const Watched &sent, Texts &texts)
{
    const Order &r = *sent.record;
    const auto titled = [&texts](const char *title, const QString &what) {
        return what.isEmpty() ? texts(title) : texts(title) + QStringLiteral(" : ") + what;
    };
    switch (sent.kind) {
    case Kind::Order:
    case Kind::BulkOrder: return enteredOrderText(r, texts);
    case Kind::Close: return titled(LanguageIds::k0245, joined({r.OrderQty, r.ItemCode, numbered(r.LiqudateOrderNumber)}));
    case Kind::BracketEdit: return titled(LanguageIds::k0244, joined({r.ItemCode, numbered(r.LiqudateOrderNumber)}));
    case Kind::Modify:
        return titled(modifyTextId(r.orderType), joined({r.OrderQty, r.ItemCode, numbered(r.LiqudateOrderNumber)}));
    case Kind::Cancel: return titled(LanguageIds::k10968, joined({r.ItemCode, numbered(r.LiqudateOrderNumber)}));
    case Kind::CloseAll: return titled(LanguageIds::k0243, r.LiqudateOrderNumber);
    case Kind::Offset:
        return titled(LanguageIds::k0247, r.ItemCode + QStringLiteral(", ") + texts(LanguageIds::k0012) + u' '
                                              + r.AccountNumber);
    }
    return QString();
}

QString UnansweredSends::lineFor(const Watched &sent, bool notSent, Texts &texts)
{
    return texts.filled(notSent ? LanguageIds::k30165 : LanguageIds::k30166, {sent.placedAt, requestText(sent, texts)});
}
