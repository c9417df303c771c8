// The close-all request (82): a dry run of the close rules for each position the sheet lists,
// and the one request that closes all open positions or the listed ones.
#include "orders/OrderMananger.h"

#include "model/ItemDetails.h"
#include "orders/OrderRuleText.h"
#include "protocol/RequestHeader.h"
#include "protocol/WireTags.h"
#include "session/BusinessBase.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"
#include "support/MessageConstants.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using namespace OrderRuleText;

namespace {

// The three separators nest: fields inside a record, records inside a section, and sections inside
// the payload.
const QChar kField(MessageInnerTagSeperatortw);
const QChar kRecord(MessageInnerTagSeperatorthr);
const QChar kSection(MessageInnerTagSeperatorfou);

QString sixDecimals(double value)
{
    // "%f" always writes six decimals, so a bid of 1.5 travels as "1.500000".
    return QString::asprintf("%f", value);
}

// Appends the value to the list unless the set has it already: distinct, in first-seen order.
void addDistinct(QStringList &list, QSet<QString> &seen, const QString &value)
{
    if (!seen.contains(value)) {
        seen.insert(value);
        list.append(value);
    }
}

QString priceRecord(const BusinessBase &session, const QString &itemCode)
{
    // A code that the store no longer has still yields a record, built from a default-constructed
    // item, so the price section keeps one record per distinct code.
    static const ItemDetails noItem;
    const std::shared_ptr<ItemDetails> found = session.instrumentStore().find(itemCode);
    const ItemDetails &item = found ? *found : noItem;
    const QString time = Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
        item.UpdateTime, QLatin1String(DISPLAY_DATE_TIME_FORMAT), QLatin1String(WIRE_DATE_FORMAT));
    // Widened as BusinessBase::getItemIdForItemCode widens it for the instrument-id section.
    return QString::number(uint64_t(int64_t(item.InstrumentId))) + kField + sixDecimals(item.Bid) + kField
        + sixDecimals(item.Ask) + kField + (time.isNull() ? QString() : time) + kRecord;
}

// The shown open positions by id, the first of each id.
QHash<QString, OrderPtr> shownPositionsById(const BusinessBase &session)
{
    // A position that is hidden, has an empty id, or repeats an id already taken is left out, so
    // the first shown record of each id wins.
    QHash<QString, OrderPtr> byId;
    for (const OrderPtr &p : session.openPositionStore().rows())
        if (p && !p->OpenPositionId.isEmpty() && !byId.contains(p->OpenPositionId) && session.canShowOrder(*p))
            byId.insert(p->OpenPositionId, p);
    return byId;
}

// What names a close-all request should it not reach the server: the first few positions it
// closes, and the time.
OrderPtr closeAllRecord(const QList<OrderPtr> &positions, const QString &serverTime)
{
    // Seven positions give "#p1 #p2 #p3 #p4 #p5 …", where p1 to p5 are the ids of the first five.
    constexpr qsizetype kNamed = 5;
    QStringList named;
    for (qsizetype i = 0; i < std::min(positions.size(), kNamed); ++i)
        named << QStringLiteral("#") + positions[i]->OpenPositionId;
    if (positions.size() > kNamed)
        named << QStringLiteral("…");
    auto record = std::make_shared<Order>();
    record->LiqudateOrderNumber = named.join(u' ');
    record->TransactionDateTime = serverTime;
    return record;
}

} // namespace

void OrderMananger::validateBeforeCloseAllPositions(const OrderInfo &request, const Reply &reply)
{
    ReplyScope scope(*this, reply);
    guarded([&] {
        // The sheet's position is looked up again by its id, and it must still pass belongsTo
        // against the request; otherwise the request is refused as gone.
        const OrderPtr position = findOpenPosition(request.orderNo);
        if (!position || !belongsTo(*position, request)) {
            refuseGone(request);
            return;
        }
        // The whole quantity still open now; the sheet mostly asks with that quantity already.
        const QString &open = position->RemainingQty;
        // Two texts match only when both are null or both are non-null with the same contents, so
        // a null open quantity never matches an empty one.
        const auto same = [&](const QString &q) { return q.isNull() == open.isNull() && q == open; };
        // When both quantity fields already equal the open quantity, the request is validated as
        // given; otherwise a copy carrying the whole open quantity (empty when it is null) is
        // validated.
        if (!open.isNull() && same(request.quantity) && same(request.previousQuantity)) {
            GenerateOrder(request);
            return;
        }
        OrderInfo info = request;
        info.quantity = info.previousQuantity = open.isNull() ? QStringLiteral("") : open;
        GenerateOrder(info);
    });
}

QString OrderMananger::closeAllPayload(const QList<OrderPtr> &positions, int32_t requestType) const
{
    const BusinessBase *current = session();
    // Without a session the payload is a null text.
    if (!current)
        return QString();
    const BusinessBase &s = *current;
    QString instrumentIds, records, prices, accounts;
    QStringList codes, accountNumbers;
    QSet<QString> seenCodes, seenAccounts;
    for (const OrderPtr &p : positions) {
        // Each position adds one instrument id, repeats included, while codes and accounts are
        // kept distinct in first-seen order: positions on A, B, A give three id records but only
        // two price records.
        instrumentIds += QString::number(s.getItemIdForItemCode(p->ItemCode)) + kRecord;
        addDistinct(codes, seenCodes, p->ItemCode);
        addDistinct(accountNumbers, seenAccounts, p->AccountNumber);
        // Only a listed-positions request names its positions (id, an empty field, remaining
        // quantity, account); a request for all positions leaves this section empty.
        if (requestType == kCloseListedPositions)
            records += p->OpenPositionId + kField + kField + p->RemainingQty + kField + p->AccountNumber + kRecord;
    }
    for (const QString &code : std::as_const(codes))
        prices += priceRecord(s, code);
    for (const QString &account : std::as_const(accountNumbers))
        accounts += account + kRecord;
    // Eleven sections in fixed order, each followed by the section separator, so the empty last
    // section makes the payload end in two separators.
    const QString sections[] = {accounts, QString::number(requestType), QStringLiteral("2"), instrumentIds, records,
                                prices, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("0"), QString()};
    QString payload;
    for (const QString &section : sections)
        payload += section + kSection;
    return payload;
}

bool OrderMananger::sendCloseAll(const QList<OrderPtr> &positions, int32_t requestType)
{
    // Without a session there is no server time either: refused as the other requests are.
    if (!session())
        return hasServerTime(nullptr);
    const BusinessBase &s = *session();
    const QHash<QString, OrderPtr> shown = shownPositionsById(s);
    QList<OrderPtr> live;
    // Each listed position is swapped for the shown record of its id, so the payload carries
    // current remaining quantities; each missing one is refused on its own and the rest still go.
    for (const OrderPtr &p : positions) {
        if (!p)
            continue;
        if (const OrderPtr current = shown.value(p->OpenPositionId))
            live.append(current);
        else
            refuseGone(p->AccountNumber, p->ItemCode, p->OpenPositionId);
    }
    // The request is dropped only when every listed position is gone; an empty list goes on.
    if (live.isEmpty() && !positions.isEmpty())
        return false;
    // The clock is checked after the positions, so gone positions are reported even when the
    // server time is missing.
    if (!s.serverClock().isValid()) {
        sendNotification(text(LanguageIds::k30102), nullptr);
        return false;
    }
    const QString payload = closeAllPayload(live, requestType);
    const RequestHeader header{s.loginSettings() ? s.loginSettings()->userName : QString(), s.referenceId(),
                               Formatter::setWireFormat(s.serverClock())};
    const bool sent = sendRequest(nullptr, [&](MessageBase &b) {
        return OrderRequests::closePositions(b, header, payload, static_cast<uint64_t>(s.nextRequestId()));
    });
    // The record names up to five closed positions and the server time of the send.
    if (sent)
        session()->watchSentRequest(UnansweredSends::Kind::CloseAll, closeAllRecord(live, s.serverClockText()));
    // Unlike refusals, the sent notice always goes to the default centre, with the close-positions
    // message number under the order status key.
    if (sent)
        NotificationCenter::defaultCenter().postNotification(QLatin1String(NotificationNames::BulkCloseNotification),
                                                             {}, {{WireTag::key(WireTag::OrderStatus), QString::number(numberOf(WireMessage::ClosePositions))}});
    return sent;
}

void OrderMananger::createBulkClosePositionInfo(const QList<OrderPtr> &positions, int32_t requestType,
                                                const Reply &reply)
{
    // The scope routes refusals raised while sending to this request's Reply, and guarded wraps
    // the send itself.
    ReplyScope scope(*this, reply);
    guarded([&] { sendCloseAll(positions, requestType); });
}
