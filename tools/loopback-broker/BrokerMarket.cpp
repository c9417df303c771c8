#include "BrokerMarket.h"

#include "BrokerTcpServer.h"

#include "support/LenientText.h"

#include <QDateTime>
#include <QDebug>
#include <algorithm>

namespace {

constexpr QChar kFieldSeparator(0x05);
constexpr QChar kRecordSeparator(0x06);
constexpr QChar kSectionSeparator(0x07);
constexpr double kQuantityEpsilon = 1e-9;

QString quantityText(double quantity)
{
    return QString::number(quantity, 'g', 12);
}

double number(const QString &text)
{
    return LenientText::doubleValue(text);
}

int32_t opposite(int32_t side)
{
    return side == BrokerMarket::kBuy ? BrokerMarket::kSell : BrokerMarket::kBuy;
}

QStringList records(const QString &section)
{
    return section.split(kRecordSeparator, Qt::SkipEmptyParts);
}

} // namespace

// One request's tags; a later field with the same tag wins.
struct BrokerMarket::Request {
    QMap<int64_t, QString> tags;

    static Request read(const QStringList &fields)
    {
        Request r;
        for (const QString &field : fields) {
            const qsizetype equals = field.indexOf(u'=');
            if (equals > 0)
                r.tags.insert(field.first(equals).toLongLong(), field.sliced(equals + 1));
        }
        return r;
    }
    QString value(int64_t tag) const { return tags.value(tag); }
    int32_t integer(int64_t tag) const { return LenientText::intValue(tags.value(tag)); }
    double quantity() const { return number(tags.value(37)); }
};

// ---- Set-up ----

void BrokerMarket::addInstrument(const Instrument &instrument)
{
    instruments_.insert(instrument.code, instrument);
}

void BrokerMarket::addInstruments(const QList<ItemDetails> &items)
{
    for (const ItemDetails &i : items)
        addInstrument({i.InstrumentId, i.Code, i.Bid, i.Ask, i.ContractSize > 0 ? i.ContractSize : 1, i.DecimalPlaces});
}

std::optional<BrokerMarket::Instrument> BrokerMarket::instrument(const QString &code) const
{
    const auto it = instruments_.constFind(code);
    if (it == instruments_.constEnd())
        return std::nullopt;
    return *it;
}

// ---- Requests ----

void BrokerMarket::attach(BrokerTcpServer &tcp)
{
    for (int64_t type : {60, 72, 77, 82, 1052})
        tcp.setResponder(type, [this](const BrokerTcpMessage &m) { handle(m.type, m.fields); });
    send = [&tcp](const Fields &fields) { tcp.sendSealed(fields); };
}

bool BrokerMarket::handle(int64_t type, const QStringList &fields)
{
    const Request r = Request::read(fields);
    switch (type) {
    case 60:
        if (r.value(125).isEmpty())
            newOrder(r);
        else
            closingOrder(r);
        return true;
    case 72:
        if (r.value(1035) == u"EBO")
            editBracket(r);
        else
            editOrder(r);
        return true;
    case 77: bulkOrder(r, r.value(91)); return true;
    case 82: closePositions(r.value(583)); return true;
    case 1052: closeHedged(r); return true;
    default: return false;
    }
}

std::optional<int32_t> BrokerMarket::refusal(const Request &r) const
{
    const int32_t type = r.integer(32);
    const int32_t side = r.integer(36);
    if (!marketOpen_)
        return kReasonMarketClosed;
    if (!instruments_.contains(r.value(12)))
        return kReasonUnknownInstrument;
    if (!accounts_.isEmpty() && !accounts_.contains(r.value(34)))
        return kReasonUnknownAccount;
    if (!(r.quantity() > 0))
        return kReasonBadQuantity;
    if ((side != kBuy && side != kSell) || (type != kMarket && type != kLimit && type != kStop))
        return kReasonNotSupported;
    if (type != kMarket && !(number(r.value(38)) > 0))
        return kReasonBadPrice;
    return std::nullopt;
}

void BrokerMarket::reject(const Request &r, int32_t reason)
{
    Fields f = {{10, "62"}, {73, "25"}, {74, QString::number(reason)}};
    if (r.integer(33) != 0)
        f.append({33, QString::number(r.integer(33))});
    for (int64_t tag : {34, 12, 125, 79, 573}) {
        if (r.tags.contains(tag))
            f.append({tag, r.value(tag)});
    }
    f.append({78, now()});
    post(f);
}

void BrokerMarket::newOrder(const Request &r)
{
    std::optional<int32_t> reason = rejectNext_ ? rejectNext_ : refusal(r);
    rejectNext_.reset();
    if (reason) {
        reject(r, *reason);
        return;
    }
    WorkingOrder w;
    w.requestId = r.integer(33);
    w.account = r.value(34);
    w.code = r.value(12);
    w.side = r.integer(36);
    w.type = r.integer(32);
    w.delivery = r.integer(117);
    w.timeInForce = r.integer(43);
    w.quantity = r.quantity();
    w.price = number(r.value(38));
    w.takeProfit = number(r.value(39)) > 0 ? r.value(39) : QString();
    w.stopLoss = number(r.value(40)) > 0 ? r.value(40) : QString();
    acceptWorking(w);
}

void BrokerMarket::closingOrder(const Request &r)
{
    std::optional<int32_t> reason = rejectNext_ ? rejectNext_ : refusal(r);
    rejectNext_.reset();
    const auto p = positions_.constFind(r.value(125));
    if (!reason && (p == positions_.constEnd() || p->account != r.value(34)))
        reason = kReasonUnknownOrder;
    else if (!reason && r.quantity() > p->quantity + kQuantityEpsilon)
        reason = kReasonBadQuantity;
    if (reason) {
        reject(r, *reason);
        return;
    }
    WorkingOrder w;
    w.requestId = r.integer(33);
    w.account = p->account;
    w.code = p->code;
    w.side = opposite(p->side);
    w.type = r.integer(32);
    w.delivery = p->delivery;
    w.quantity = r.quantity();
    w.price = number(r.value(38));
    w.closes = p->id;
    acceptWorking(w);
}

void BrokerMarket::editOrder(const Request &r)
{
    const auto it = working_.find(r.value(79));
    if (it == working_.end()) {
        reject(r, kReasonUnknownOrder);
        return;
    }
    if (!(r.quantity() > 0)) {
        cancelWorking(*it, r.integer(33));
        return;
    }
    it->requestId = r.integer(33);
    it->quantity = r.quantity();
    if (number(r.value(38)) > 0)
        it->price = number(r.value(38));
    it->takeProfit = number(r.value(39)) > 0 ? r.value(39) : QString();
    it->stopLoss = number(r.value(40)) > 0 ? r.value(40) : QString();
    const QString id = it->id;
    post(orderStatus(*it, 75));
    if (reached(working_[id], instruments_[working_[id].code]))
        fill(id);
}

void BrokerMarket::editBracket(const Request &r)
{
    const QString positionId = r.value(573);
    if (!positions_.contains(positionId)) {
        reject(r, kReasonUnknownOrder);
        return;
    }
    const std::pair<int32_t, int64_t> legs[] = {{kLimit, 39}, {kStop, 40}};
    for (const auto &[type, tag] : legs) {
        // A take profit already reached closes the position at once: then there is nothing
        // left for the stop loss to protect.
        if (!positions_.contains(positionId))
            break;
        Position &p = positions_[positionId];
        const QString existing = type == kLimit ? p.takeProfitOrder : p.stopLossOrder;
        const bool on = number(r.value(tag)) > 0;
        if (on && working_.contains(existing)) {
            working_[existing].price = number(r.value(tag));
            post(orderStatus(working_[existing], 75));
        } else if (on) {
            placeBracket(p, type, r.value(tag));
        } else if (working_.contains(existing)) {
            cancelWorking(working_[existing], r.integer(33));
        }
    }
    // A new level may already be reached.
    const QStringList ids = working_.keys();
    for (const QString &id : ids) {
        if (working_.contains(id) && working_[id].bracketOf == positionId && reached(working_[id], instruments_[working_[id].code]))
            fill(id);
    }
}

void BrokerMarket::bulkOrder(const Request &r, const QString &accounts)
{
    for (const QString &record : records(accounts)) {
        const QStringList parts = record.split(kFieldSeparator);
        if (parts.size() < 3) {
            qWarning() << "broker: bulk order record without account, quantity and request id";
            continue;
        }
        Request one = r;
        one.tags.insert(34, parts[0]);
        one.tags.insert(37, parts[1]);
        one.tags.insert(33, parts[2]);
        newOrder(one);
    }
}

void BrokerMarket::closePositions(const QString &payload)
{
    const QStringList sections = payload.split(kSectionSeparator);
    if (sections.size() < 5) {
        qWarning() << "broker: close of positions without its sections";
        return;
    }
    QList<std::pair<QString, double>> targets;
    if (sections[1] == u"1") {
        const QStringList accounts = records(sections[0]);
        for (const Position &p : std::as_const(positions_)) {
            if (accounts.contains(p.account))
                targets.append({p.id, p.quantity});
        }
    } else {
        for (const QString &record : records(sections[4])) {
            const QStringList parts = record.split(kFieldSeparator);
            if (!parts.isEmpty())
                targets.append({parts[0], parts.size() > 2 ? number(parts[2]) : 0});
        }
    }
    for (const auto &[id, quantity] : targets) {
        if (!positions_.contains(id) || !(quantity > 0)) {
            Request r;
            r.tags.insert(125, id);
            reject(r, kReasonUnknownOrder);
            continue;
        }
        const Position &p = positions_[id];
        const Instrument &i = instruments_[p.code];
        closePosition(id, quantity, p.side == kBuy ? i.bid : i.ask, QString(), 0);
    }
}

void BrokerMarket::closeHedged(const Request &r)
{
    const QStringList sections = r.value(583).split(kSectionSeparator);
    const QStringList head = sections.isEmpty() ? QStringList() : records(sections[0]).value(0).split(kFieldSeparator);
    const QString hedgedId = head.value(0);
    for (const QString &record : sections.size() > 1 ? records(sections[1]) : QStringList()) {
        const QStringList parts = record.split(kFieldSeparator);
        const QString otherId = parts.value(0);
        if (!positions_.contains(hedgedId) || !positions_.contains(otherId))
            continue;
        Position &h = positions_[hedgedId];
        Position &o = positions_[otherId];
        if (h.account != o.account || h.code != o.code || h.side == o.side)
            continue;
        const double quantity = std::min({number(parts.value(1)), h.quantity, o.quantity});
        if (!(quantity > 0))
            continue;
        const Position before = h;
        for (Position *p : {&h, &o}) {
            p->quantity -= quantity;
            post({{10, "67"}, {73, "73"}, {80, p->id},
                  {76, p->quantity < kQuantityEpsilon ? QStringLiteral("0") : quantityText(p->quantity)}});
        }
        settle(before, otherId, quantity, o.price);
        for (const QString &id : {hedgedId, otherId}) {
            if (positions_[id].quantity < kQuantityEpsilon) {
                cancelBrackets(positions_[id]);
                positions_.remove(id);
            }
        }
    }
    post({{10, "1052"}, {34, r.value(34)}, {12, r.value(12)}, {21, now()}});
}

// ---- Orders and positions ----

void BrokerMarket::acceptWorking(WorkingOrder w)
{
    w.id = nextId(nextPending_);
    working_.insert(w.id, w);
    post(orderStatus(w, 28));
    if (w.type == kMarket || reached(w, instruments_[w.code]))
        fill(w.id);
}

bool BrokerMarket::reached(const WorkingOrder &w, const Instrument &i) const
{
    const double quote = w.side == kBuy ? i.ask : i.bid;
    if (quote <= 0)
        return false;
    switch (w.type) {
    case kMarket: return true;
    case kLimit: return w.side == kBuy ? quote <= w.price : quote >= w.price;
    case kStop: return w.side == kBuy ? quote >= w.price : quote <= w.price;
    default: return false;
    }
}

void BrokerMarket::setQuote(const QString &code, double bid, double ask)
{
    if (!instruments_.contains(code))
        return;
    instruments_[code].bid = bid;
    instruments_[code].ask = ask;
    // Fills change the orders, so decide on the ids first and look each up again.
    const QStringList ids = working_.keys();
    for (const QString &id : ids) {
        if (working_.contains(id) && working_[id].code == code && reached(working_[id], instruments_[code]))
            fill(id);
    }
}

void BrokerMarket::fill(const QString &id)
{
    const WorkingOrder w = working_.take(id);
    const Instrument &i = instruments_[w.code];
    const double price = w.side == kBuy ? i.ask : i.bid;
    Fields filled = orderStatus(w, 23);
    post(filled);
    if (!w.bracketOf.isEmpty()) {
        // The other bracket order is cancelled once the position has gone.
        closePosition(w.bracketOf, w.quantity, price, w.id, 0);
    } else if (!w.closes.isEmpty()) {
        closePosition(w.closes, w.quantity, price, w.id, w.requestId);
    } else {
        openPosition(w, price);
    }
}

void BrokerMarket::openPosition(const WorkingOrder &w, double fillPrice)
{
    Position p;
    p.id = nextId(nextPosition_);
    p.account = w.account;
    p.code = w.code;
    p.side = w.side;
    p.delivery = w.delivery;
    p.quantity = p.initialQuantity = w.quantity;
    p.price = fillPrice;
    positions_.insert(p.id, p);
    Fields f = {{10, "67"}, {73, "74"}};
    if (w.requestId != 0)
        f.append({33, QString::number(w.requestId)});
    f += Fields{{34, p.account}, {12, p.code}, {38, price(p.code, fillPrice)}, {72, nextId(nextExecution_)},
                {545, QString::number(commissionPerLot_ * w.quantity)}, {76, quantityText(w.quantity)},
                {79, w.id}, {80, p.id}, {36, QString::number(p.side)}, {117, QString::number(p.delivery)},
                {37, quantityText(w.quantity)}, {78, now()}};
    post(f);
    if (!w.takeProfit.isEmpty())
        placeBracket(positions_[p.id], kLimit, w.takeProfit);
    if (!w.stopLoss.isEmpty() && positions_.contains(p.id))
        placeBracket(positions_[p.id], kStop, w.stopLoss);
}

void BrokerMarket::placeBracket(Position &p, int32_t type, const QString &priceText)
{
    WorkingOrder w;
    w.id = nextId(nextPending_);
    w.account = p.account;
    w.code = p.code;
    w.side = opposite(p.side);
    w.type = type;
    w.delivery = p.delivery;
    w.quantity = p.quantity;
    w.price = number(priceText);
    w.bracketOf = p.id;
    (type == kLimit ? p.takeProfitOrder : p.stopLossOrder) = w.id;
    working_.insert(w.id, w);
    post(orderStatus(w, 28));
    if (reached(w, instruments_[w.code]))
        fill(w.id);
}

void BrokerMarket::closePosition(const QString &positionId, double quantity, double closePrice,
                                 const QString &byOrder, int32_t requestId)
{
    if (!positions_.contains(positionId))
        return;
    Position &p = positions_[positionId];
    const double closed = std::min(quantity, p.quantity);
    const QString closingId = nextId(nextPosition_);
    Fields execution = {{10, "67"}, {73, "74"}};
    if (requestId != 0)
        execution.append({33, QString::number(requestId)});
    execution += Fields{{34, p.account}, {12, p.code}, {38, price(p.code, closePrice)},
                        {72, nextId(nextExecution_)}, {76, "0"}, {79, byOrder}, {80, closingId},
                        {36, QString::number(opposite(p.side))}, {117, QString::number(p.delivery)},
                        {37, quantityText(closed)}, {78, now()}};
    post(execution);
    p.quantity -= closed;
    const bool finished = p.quantity < kQuantityEpsilon;
    post({{10, "67"}, {73, "73"}, {80, p.id}, {38, price(p.code, p.price)},
          {545, QString::number(commissionPerLot_ * p.initialQuantity)},
          {76, finished ? QStringLiteral("0") : quantityText(p.quantity)}, {37, quantityText(p.initialQuantity)}});
    settle(p, closingId, closed, closePrice);
    if (finished) {
        cancelBrackets(p);
        positions_.remove(positionId);
    }
}

void BrokerMarket::settle(const Position &p, const QString &closingId, double quantity, double closePrice)
{
    const Instrument &i = instruments_[p.code];
    const double sign = p.side == kBuy ? 1 : -1;
    const double pl = (closePrice - p.price) * quantity * i.contractSize * sign;
    post({{10, "66"}, {12, QString::number(i.id)}, {34, p.account}, {78, now()}, {80, p.id},
          {86, nextId(nextSettlement_)}, {87, closingId}, {88, QString::number(pl, 'f', 2)},
          {89, quantityText(quantity)}, {141, "0"}, {142, "1"}, {143, "0"},
          {545, QString::number(commissionPerLot_ * quantity)}, {604, "1"}});
}

void BrokerMarket::cancelBrackets(const Position &p)
{
    for (const QString &id : {p.takeProfitOrder, p.stopLossOrder}) {
        if (working_.contains(id))
            cancelWorking(working_[id], 0);
    }
}

void BrokerMarket::cancelWorking(const WorkingOrder &order, int32_t requestId)
{
    WorkingOrder w = working_.take(order.id);
    if (positions_.contains(w.bracketOf)) {
        Position &p = positions_[w.bracketOf];
        if (p.takeProfitOrder == w.id)
            p.takeProfitOrder.clear();
        if (p.stopLossOrder == w.id)
            p.stopLossOrder.clear();
    }
    w.requestId = requestId;
    post(orderStatus(w, 24));
}

// ---- Writing ----

BrokerMarket::Fields BrokerMarket::orderStatus(const WorkingOrder &w, int32_t status) const
{
    Fields f = {{10, "62"}, {73, QString::number(status)}};
    if (w.requestId != 0)
        f.append({33, QString::number(w.requestId)});
    f += Fields{{79, w.id}, {34, w.account}, {12, w.code}, {32, QString::number(w.type)},
                {36, QString::number(w.side)}, {117, QString::number(w.delivery)}};
    if (w.timeInForce != 0)
        f.append({43, QString::number(w.timeInForce)});
    f += Fields{{37, quantityText(w.quantity)}, {38, price(w.code, w.price)},
                {76, status == 23 ? QStringLiteral("0") : quantityText(w.quantity)}};
    if (!w.takeProfit.isEmpty())
        f.append({39, w.takeProfit});
    if (!w.stopLoss.isEmpty())
        f.append({40, w.stopLoss});
    if (!w.bracketOf.isEmpty())
        f.append({573, w.bracketOf});
    if (!w.closes.isEmpty())
        f.append({125, w.closes});
    f.append({78, now()});
    return f;
}

void BrokerMarket::post(Fields fields)
{
    fields.append({21, now()});
    if (send)
        send(fields);
}

QString BrokerMarket::now() const
{
    if (clock)
        return clock();
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString BrokerMarket::price(const QString &code, double value) const
{
    const auto it = instruments_.constFind(code);
    return QString::number(value, 'f', it == instruments_.constEnd() ? 2 : std::clamp(it->decimals, 0, 10));
}

QString BrokerMarket::nextId(int &counter)
{
    return QString::number(counter++);
}
