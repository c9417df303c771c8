/*
 * Simulates a broker's market. It holds instruments with their quotes, accounts loaded from sample
 * login data, working orders and open positions. It answers order requests from the TCP server by
 * posting order status, execution, settlement and account summary messages. attach routes five
 * request types to handle(), which parses the tags into a Request and dispatches to the new,
 * closing, edit, bulk and close handlers. Accepted orders wait in working_ until fill() runs,
 * either at once or on a later setQuote; a fill opens or closes a position, and each close settles
 * its P/L into the kept balance and sends a fresh summary. Every kind of id draws on the one
 * taken_ set through nextId. The scripted rejections rejectNext_, rejectCloses_ and rejectOffset_
 * are each used up by the request they answer.
 */
#include "BrokerMarket.h"

#include "BrokerTcpServer.h"
#include "SampleDataServerAnswers.h"
#include "SampleLoginData.h"

#include "protocol/WireTags.h"
#include "support/LenientText.h"

#include <QDateTime>
#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {

// The three separators split a payload into fields within a record, records within a section, and
// sections within a whole list, as records(), bulkOrder, closePositions and closeHedged use them.
constexpr QChar kFieldSeparator(0x05);
constexpr QChar kRecordSeparator(0x06);
constexpr QChar kSectionSeparator(0x07);
// Quantities are doubles, so a position whose remainder falls under this is treated as fully
// closed, and a close may ask for up to this much more than the position holds.
constexpr double kQuantityEpsilon = 1e-9;

// Up to twelve significant digits with no trailing zeros, so 2.5 lots is sent as "2.5" and 3 lots
// as "3".
QString quantityText(double quantity)
{
    return QString::number(quantity, 'g', 12);
}

// Every price and quantity read from a request goes through here, and the code treats a result
// that is not above zero as absent.
double number(const QString &text)
{
    return LenientText::doubleValue(text);
}

// Any value other than kBuy, not only kSell, gives kBuy.
int32_t opposite(int32_t side)
{
    return side == BrokerMarket::kBuy ? BrokerMarket::kSell : BrokerMarket::kBuy;
}

// Empty records, such as those after a trailing separator or in an empty section, are dropped.
QStringList records(const QString &section)
{
    return section.split(kRecordSeparator, Qt::SkipEmptyParts);
}

} // namespace

// One request's tags; a later field with the same tag wins.
struct BrokerMarket::Request {
    // Keyed by the numeric tag; QMap::insert replaces an existing key, which is why a repeated tag
    // keeps its last value.
    QMap<int64_t, QString> tags;

    static Request read(const QStringList &fields)
    {
        Request r;
        for (const QString &field : fields) {
            // A field needs a tag before its "="; one with no "=" (index -1) or one starting with
            // it (index 0) is skipped, and a non-numeric tag becomes tag 0.
            const qsizetype equals = field.indexOf(u'=');
            if (equals > 0)
                r.tags.insert(field.first(equals).toLongLong(), field.sliced(equals + 1));
        }
        return r;
    }
    QString value(int64_t tag) const { return tags.value(tag); }
    int32_t integer(int64_t tag) const { return LenientText::intValue(tags.value(tag)); }
    // bulkOrder overrides the Quantity tag on a copy of the request, so each record is read
    // through here with its own quantity.
    double quantity() const { return number(tags.value(WireTag::Quantity)); }
};

// ---- Set-up ----

void BrokerMarket::addInstrument(const Instrument &instrument)
{
    // Keyed by code, so adding an instrument whose code is already present replaces it, quote
    // included.
    instruments_.insert(instrument.code, instrument);
}

void BrokerMarket::addInstruments(const QList<ItemDetails> &items)
{
    // The id-to-code map is built in a first pass so that an instrument can name a quoting
    // instrument that comes later in the list.
    QHash<int64_t, QString> codes;
    for (const ItemDetails &i : items)
        codes.insert(i.InstrumentId, i.Code);
    for (const ItemDetails &i : items) {
        // A contract size of zero or less becomes 1.
        Instrument m{i.InstrumentId, i.Code, i.Bid, i.Ask, i.ContractSize > 0 ? i.ContractSize : 1, i.DecimalPlaces};
        m.plMode = i.PLCalcModeId;
        m.point = i.Point;
        // An instrument's currency names the instrument that quotes it against the market's own.
        m.calculationCode = i.CurrencyID > 0 ? codes.value(i.CurrencyID) : QString();
        addInstrument(m);
    }
}

// ---- Accounts ----

void BrokerMarket::keepAccount(const Account &account)
{
    // The id is also registered through addAccount; a second call with the same id replaces the
    // kept record.
    addAccount(account.id);
    books_.insert(account.id, account);
}

void BrokerMarket::moveBalance(const QString &accountId, double amount)
{
    // Only kept accounts move; an unknown id is ignored.
    const auto kept = books_.find(accountId);
    if (kept != books_.end())
        kept->balance += amount;
}

void BrokerMarket::keepAccount(const AccountDetails &details, const SampleLoginData &data)
{
    QHash<int64_t, QString> codes;
    for (const ItemDetails &i : data.instruments)
        codes.insert(i.InstrumentId, i.Code);
    Account a;
    a.id = QString::number(details.AccountId);
    a.balance = details.Balance;
    a.collateral = details.CollateralSecurity;
    a.storage = details.AccumulatingStorage;
    // An account without a group counts none of its floating P/L.
    a.profitShare = a.lossShare = 0;
    // Every group whose id matches is applied, so with duplicate groups the later group's shares
    // win.
    for (const GroupDetails &g : data.groups) {
        if (QString::number(g.GroupId) != details.GroupId)
            continue;
        a.profitShare = g.LeverageOnFProfit;
        a.lossShare = g.RevLeverageOnFLoss;
        for (const GroupInstrumentsPtr &s : g.GroupInstrumentCollection) {
            // Null entries and instruments missing from the login data are skipped; margin
            // calculation mode 2 marks the rates as percentages of contract value, as
            // positionMargin reads them.
            if (s && codes.contains(s->InstrumentId))
                a.margins.insert(codes.value(s->InstrumentId),
                                 Margin{s->InitialMargin, s->IntradayOrderMargin, s->BTSTOrderMargin,
                                        s->margincalculationMode == 2});
        }
    }
    // If more than one trade currency matches, the last one is kept.
    for (const TradeCurrency &c : data.tradeCurrencies) {
        if (c.currencyID == details.currencyID)
            a.conversion = Conversion{c.conversionMode, codes.value(int64_t(c.instrumentID)), c.isDirect, c.bidRate,
                                      c.askRate};
    }
    keepAccount(a);
}

void BrokerMarket::keepAccounts(const SampleLoginData &data)
{
    for (const AccountDetails &a : data.accounts)
        keepAccount(a, data);
}

void BrokerMarket::keepSample(const SampleLoginData &data)
{
    // Accounts come first. The ids of the sample answers are then reserved, so nextId never hands
    // out one of them, and only then are the sample positions added.
    keepAccounts(data);
    const SampleDataServerAnswers answers(data);
    reserveIds(answers.recordIds());
    for (const Position &position : answers.marketPositions())
        addPosition(position);
}

// Returns a copy, so changing the result does not reach the books; moveBalance changes the balance
// in place.
std::optional<BrokerMarket::Account> BrokerMarket::account(const QString &accountId) const
{
    const auto it = books_.constFind(accountId);
    if (it == books_.constEnd())
        return std::nullopt;
    return *it;
}

void BrokerMarket::reserveIds(const QStringList &ids)
{
    for (const QString &id : ids)
        taken_.insert(id);
}

double BrokerMarket::positionMargin(const Account &a, const Position &p) const
{
    const Margin m = a.margins.value(p.code);
    // Delivery mode 53 takes the overnight-to-delivery rate, 52 the intraday rate, and any other
    // mode the initial rate.
    const double perLot = p.delivery == 53 ? m.overnightToDelivery : p.delivery == 52 ? m.intraday : m.initial;
    // Fixed rates are per lot: a rate of 500 on 3 lots needs 1500.
    if (!m.percentOfContractValue)
        return perLot * p.quantity;
    // Percent rates need the contract value, and an unknown instrument gives contract size 0 and
    // so no margin. With price 1.2, contract size 100000, a 2 percent rate and 1 lot, the margin
    // is 1.2 × 100000 × 2 / 100 = 2400.
    const double contractSize = instruments_.contains(p.code) ? instruments_[p.code].contractSize : 0;
    return p.price * contractSize * perLot / 100 * p.quantity;
}

// Sums positionMargin over every position of the account; 0 for an account that is not kept.
double BrokerMarket::usedMargin(const QString &accountId) const
{
    const auto a = books_.constFind(accountId);
    if (a == books_.constEnd())
        return 0;
    double used = 0;
    for (const Position &p : positions_)
        if (p.account == accountId)
            used += positionMargin(*a, p);
    return used;
}

// Values each of the account's positions at the price it would close at now (buys at the bid,
// sells at the ask), then converts the result to the account currency. Positions on unknown
// instruments add nothing.
double BrokerMarket::floatingPL(const QString &accountId) const
{
    const auto a = books_.constFind(accountId);
    if (a == books_.constEnd())
        return 0;
    double pl = 0;
    for (const Position &p : positions_) {
        if (p.account != accountId || !instruments_.contains(p.code))
            continue;
        const Instrument &i = instruments_[p.code];
        pl += toAccountCurrency(*a, profitLoss(p, p.quantity, p.side == kBuy ? i.bid : i.ask));
    }
    return pl;
}

// Floating P/L counts only by its share: the loss share when the total is negative, otherwise the
// profit share, both in percent. With balance 10000, P/L -200 and a loss share of 50, equity is
// 9900 plus storage and collateral.
double BrokerMarket::equity(const QString &accountId) const
{
    const auto a = books_.constFind(accountId);
    if (a == books_.constEnd())
        return 0;
    const double pl = floatingPL(accountId);
    const double share = pl < 0 ? a->lossShare : a->profitShare;
    return a->balance + share * pl / 100 + a->storage + a->collateral;
}

// Sends a kept account's figures as one message; available margin is equity minus used margin and
// may be negative. An unknown account sends nothing.
void BrokerMarket::sendAccountSummary(const QString &accountId)
{
    const auto a = books_.constFind(accountId);
    if (a == books_.constEnd())
        return;
    const auto money = [](double value) { return QString::number(value, 'f', 2); };
    const double used = usedMargin(accountId);
    const double equityNow = equity(accountId);
    post({{WireTag::MessageType, "1045"},
          {WireTag::Account, accountId},
          {WireTag::Balance, money(a->balance)},
          {WireTag::UsedMargin, money(used)},
          {WireTag::Equity, money(equityNow)},
          {WireTag::AvailableMargin, money(equityNow - used)},
          {WireTag::AccumulatingStorage, money(a->storage)},
          {WireTag::CollateralSecurity, money(a->collateral)}});
}

void BrokerMarket::sendAccountSummaries()
{
    const QStringList ids = books_.keys();
    for (const QString &id : ids)
        sendAccountSummary(id);
}

// The P/L of closing `quantity` of the position at the price, in the market's terms: the
// instrument's mode decides how price and contract size make it; a buy gains as the price rises
// (in mode 2, as it falls).
double BrokerMarket::profitLoss(const Position &p, double quantity, double closePrice) const
{
    // Unknown instruments and quantities that are not above zero, NaN included, give 0.
    if (!instruments_.contains(p.code) || !(quantity > 0))
        return 0;
    const Instrument &i = instruments_[p.code];
    const double o = p.price, c = closePrice, cs = i.contractSize;
    double scale = 1;
    // Modes 5 and 6 scale by the mid quote of the instrument named by calculationCode; without
    // that instrument, or with a zero mid, the scale stays 1.
    if (instruments_.contains(i.calculationCode)) {
        const Instrument &k = instruments_[i.calculationCode];
        const double mid = (k.bid + k.ask) / 2;
        if (mid != 0)
            scale = mid;
    }
    // The modes that divide by a price need both prices above zero; otherwise they yield 0.
    const bool priced = o > 0 && c > 0;
    double r = 0;
    // A mode below 1 is treated as mode 1, and one above 6 gives 0. r is the seller's P/L and is
    // negated for a buy. In mode 1, a buy of 2 lots with contract size 100000, opened at 1.1000
    // and closed at 1.1050, gives r = -0.005 × 2 × 100000 = -1000, returned as +1000.
    switch (std::max(i.plMode, 1)) {
    case 1: r = (o - c) * quantity * cs; break;
    case 2: r = priced ? (1 / o - 1 / c) * quantity * cs : 0; break;
    // Mode 3 counts price steps: the price difference times ten to the instrument's decimals,
    // times point, per lot, rounded to a whole number.
    case 3: r = priced ? std::round((o - c) * std::pow(10.0, i.decimals) * i.point * quantity) : 0; break;
    case 4: r = priced ? (o - c) * cs * quantity / c : 0; break;
    case 5: r = (o - c) * quantity * cs * scale; break;
    case 6: r = (o - c) * quantity * cs / scale; break;
    default: r = 0; break;
    }
    return p.side == kBuy ? -r : r;
}

// Converts an amount in market terms with the account's conversion and reports the applied rate
// through rateUsed, which stays 1 whenever the amount passes unchanged.
double BrokerMarket::toAccountCurrency(const Account &a, double amount, double *rateUsed) const
{
    if (rateUsed)
        *rateUsed = 1;
    const Conversion &c = a.conversion;
    // Zero amounts and conversion mode 0 pass through unchanged.
    if (amount == 0 || c.mode == 0)
        return amount;
    const bool quoted = instruments_.contains(c.rateCode);
    // Only mode 4 can work without a quoted instrument, because it takes its rates from the
    // conversion itself.
    if (!quoted && c.mode != 4)
        return amount;
    const Instrument rate = quoted ? instruments_[c.rateCode] : Instrument();
    double p = 0;
    switch (c.mode) {
    case 1: p = rate.bid; break;
    case 2: p = rate.ask; break;
    // Modes 3 and 4 choose the rate by sign: losses at the ask, gains at the bid.
    case 3: p = amount < 0 ? rate.ask : rate.bid; break;
    case 4: p = amount < 0 ? c.askRate : c.bidRate; break;
    case 5: p = (rate.bid + rate.ask) / 2; break;
    default: return amount;
    }
    // A direct rate divides, so a direct rate that is not above zero leaves the amount
    // unconverted; otherwise the amount is multiplied. With a direct rate of 1.25, an amount of
    // 100 becomes 80.
    if (c.direct && !(p > 0))
        return amount;
    if (rateUsed)
        *rateUsed = p;
    return c.direct ? amount / p : amount * p;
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
    // Registers one handler for all five request types; each passes the type and the raw fields to
    // handle().
    for (int64_t type : {60, 72, 77, 82, 1052})
        tcp.setResponder(type, [this](const BrokerTcpMessage &m) { handle(m.type, m.fields); });
    // The sender captures the server by reference, so the server must outlive every later post;
    // before attach or another assignment of send, post() drops its messages.
    send = [&tcp](const Fields &fields) { tcp.sendSealed(fields); };
}

// Parses the tags once and routes by message type; for a type it does not serve it does nothing
// and returns false.
bool BrokerMarket::handle(int64_t type, const QStringList &fields)
{
    const Request r = Request::read(fields);
    switch (type) {
    // Type 60 is a new order unless it names a position to liquidate, in which case it becomes a
    // closing order for that position.
    case 60:
        if (r.value(WireTag::LiquidatedPositionId).isEmpty())
            newOrder(r);
        else
            closingOrder(r);
        return true;
    case 72:
        // EditKind "EBO" edits a position's take-profit and stop-loss legs; anything else edits a
        // working order.
        if (r.value(WireTag::EditKind) == u"EBO")
            editBracket(r);
        else
            editOrder(r);
        return true;
    case 77: bulkOrder(r, r.value(WireTag::BulkOrderDetails)); return true;
    case 82: closePositions(r.value(WireTag::PositionList)); return true;
    case 1052: closeHedged(r); return true;
    default: return false;
    }
}

// The checks run in a fixed order and the first failure is the reason given, so a closed market
// outranks every other fault. An empty account set accepts any account, and only market orders may
// leave out a price.
std::optional<int32_t> BrokerMarket::refusal(const Request &r) const
{
    const int32_t type = r.integer(WireTag::OrderType);
    const int32_t side = r.integer(WireTag::Side);
    if (!marketOpen_)
        return kReasonMarketClosed;
    if (!instruments_.contains(r.value(WireTag::ItemCode)))
        return kReasonUnknownInstrument;
    if (!accounts_.isEmpty() && !accounts_.contains(r.value(WireTag::Account)))
        return kReasonUnknownAccount;
    if (!(r.quantity() > 0))
        return kReasonBadQuantity;
    if ((side != kBuy && side != kSell) || (type != kMarket && type != kLimit && type != kStop))
        return kReasonNotSupported;
    if (type != kMarket && !(number(r.value(WireTag::Price)) > 0))
        return kReasonBadPrice;
    return std::nullopt;
}

// Echoes the request id when it is nonzero, and each identifying tag the request carried, so the
// rejection can be matched to what was sent.
void BrokerMarket::reject(const Request &r, int32_t reason)
{
    Fields f = {{WireTag::MessageType, "62"},
                {WireTag::OrderStatus, "25"},
                {WireTag::RejectionReason, QString::number(reason)}};
    if (r.integer(WireTag::OrderRequestId) != 0)
        f.append({WireTag::OrderRequestId, QString::number(r.integer(WireTag::OrderRequestId))});
    for (int64_t tag : {WireTag::Account, WireTag::ItemCode, WireTag::LiquidatedPositionId, WireTag::PendingOrderId,
                        WireTag::BracketPositionId}) {
        if (r.tags.contains(tag))
            f.append({tag, r.value(tag)});
    }
    f.append({WireTag::TransactionTime, now()});
    post(f);
}

void BrokerMarket::newOrder(const Request &r)
{
    // A scripted rejection takes precedence over the real checks and is used up by the next new or
    // closing order, whatever that order is.
    std::optional<int32_t> reason = rejectNext_ ? rejectNext_ : refusal(r);
    rejectNext_.reset();
    if (reason) {
        reject(r, *reason);
        return;
    }
    WorkingOrder w;
    w.requestId = r.integer(WireTag::OrderRequestId);
    w.account = r.value(WireTag::Account);
    w.code = r.value(WireTag::ItemCode);
    w.side = r.integer(WireTag::Side);
    w.type = r.integer(WireTag::OrderType);
    w.delivery = r.integer(WireTag::DeliveryMode);
    w.timeInForce = r.integer(WireTag::TimeInForce);
    w.quantity = r.quantity();
    w.price = number(r.value(WireTag::Price));
    // Take-profit and stop-loss prices are kept as the text sent, and only when they parse above
    // zero; they become bracket orders once the position opens.
    w.takeProfit = number(r.value(WireTag::TakeProfitPrice)) > 0 ? r.value(WireTag::TakeProfitPrice) : QString();
    w.stopLoss = number(r.value(WireTag::StopLossPrice)) > 0 ? r.value(WireTag::StopLossPrice) : QString();
    acceptWorking(w);
}

void BrokerMarket::closingOrder(const Request &r)
{
    std::optional<int32_t> reason = rejectNext_ ? rejectNext_ : refusal(r);
    rejectNext_.reset();
    const auto p = positions_.constFind(r.value(WireTag::LiquidatedPositionId));
    // The position must exist and belong to the account, and a close may exceed the remaining
    // quantity only by kQuantityEpsilon. These checks run only when refusal found nothing, and p
    // is dereferenced only after it is known to exist.
    if (!reason && (p == positions_.constEnd() || p->account != r.value(WireTag::Account)))
        reason = kReasonUnknownOrder;
    else if (!reason && r.quantity() > p->quantity + kQuantityEpsilon)
        reason = kReasonBadQuantity;
    if (reason) {
        reject(r, *reason);
        return;
    }
    WorkingOrder w;
    w.requestId = r.integer(WireTag::OrderRequestId);
    w.account = p->account;
    w.code = p->code;
    // The order trades against the position: the opposite side, the position's delivery mode, and
    // closes set so that fill() closes rather than opens.
    w.side = opposite(p->side);
    w.type = r.integer(WireTag::OrderType);
    w.delivery = p->delivery;
    w.quantity = r.quantity();
    w.price = number(r.value(WireTag::Price));
    w.closes = p->id;
    acceptWorking(w);
}

void BrokerMarket::editOrder(const Request &r)
{
    // Only working orders can be edited; an unknown pending order id is rejected.
    const auto it = working_.find(r.value(WireTag::PendingOrderId));
    if (it == working_.end()) {
        reject(r, kReasonUnknownOrder);
        return;
    }
    // A quantity that is not above zero cancels the order instead of editing it.
    if (!(r.quantity() > 0)) {
        cancelWorking(*it, r.integer(WireTag::OrderRequestId));
        return;
    }
    it->requestId = r.integer(WireTag::OrderRequestId);
    it->quantity = r.quantity();
    // A missing price keeps the old one, but a missing take-profit or stop-loss price clears it.
    if (number(r.value(WireTag::Price)) > 0)
        it->price = number(r.value(WireTag::Price));
    it->takeProfit = number(r.value(WireTag::TakeProfitPrice)) > 0 ? r.value(WireTag::TakeProfitPrice) : QString();
    it->stopLoss = number(r.value(WireTag::StopLossPrice)) > 0 ? r.value(WireTag::StopLossPrice) : QString();
    // The id is copied because fill() removes the order from working_.
    const QString id = it->id;
    post(orderStatus(*it, 75));
    if (reached(working_[id], instruments_[working_[id].code]))
        fill(id);
}

void BrokerMarket::editBracket(const Request &r)
{
    const QString positionId = r.value(WireTag::BracketPositionId);
    if (!positions_.contains(positionId)) {
        reject(r, kReasonUnknownOrder);
        return;
    }
    // Take profit is the limit leg, read from tag 39, and stop loss the stop leg, read from tag
    // 40; they are handled in that order.
    const std::pair<int32_t, int64_t> legs[] = {{kLimit, 39}, {kStop, 40}};
    for (const auto &[type, tag] : legs) {
        // A take profit already reached closes the position at once: then there is nothing
        // left for the stop loss to protect.
        if (!positions_.contains(positionId))
            break;
        Position &p = positions_[positionId];
        const QString existing = type == kLimit ? p.takeProfitOrder : p.stopLossOrder;
        // A leg with a positive price moves its working order or places a new one; a leg without
        // one cancels any order still working for it.
        const bool on = number(r.value(tag)) > 0;
        if (on && working_.contains(existing)) {
            working_[existing].price = number(r.value(tag));
            post(orderStatus(working_[existing], 75));
        } else if (on) {
            placeBracket(p, type, r.value(tag));
        } else if (working_.contains(existing)) {
            cancelWorking(working_[existing], r.integer(WireTag::OrderRequestId));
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
    // Each record carries an account, a quantity and a request id, and shares the rest of the
    // request. Every record goes through newOrder, so a scripted rejection hits only the first.
    for (const QString &record : records(accounts)) {
        const QStringList parts = record.split(kFieldSeparator);
        if (parts.size() < 3) {
            qWarning() << "broker: bulk order record without account, quantity and request id";
            continue;
        }
        Request one = r;
        one.tags.insert(WireTag::Account, parts[0]);
        one.tags.insert(WireTag::Quantity, parts[1]);
        one.tags.insert(WireTag::OrderRequestId, parts[2]);
        newOrder(one);
    }
}

void BrokerMarket::closePositions(const QString &payload)
{
    // Five sections are expected. When section 1 is "1", every position of the accounts listed in
    // section 0 is closed in full; otherwise section 4 lists position records with the id first
    // and the quantity third.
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
    // The scripted close rejections are taken all at once and cleared, so they apply to this
    // request only.
    const QMap<QString, int32_t> scripted = std::exchange(rejectCloses_, {});
    for (const auto &[id, quantity] : targets) {
        // Unknown positions, quantities that are not above zero and scripted ids are rejected one
        // by one, with the scripted reason or else kReasonUnknownOrder.
        if (!positions_.contains(id) || !(quantity > 0) || scripted.contains(id)) {
            Request r;
            r.tags.insert(WireTag::LiquidatedPositionId, id);
            if (positions_.contains(id)) {
                r.tags.insert(WireTag::Account, positions_[id].account);
                r.tags.insert(WireTag::ItemCode, positions_[id].code);
            }
            reject(r, scripted.value(id, kReasonUnknownOrder));
            continue;
        }
        const Position &p = positions_[id];
        const Instrument &i = instruments_[p.code];
        // Closes at the market (buys at the bid, sells at the ask) with no order id and no request
        // id.
        closePosition(id, quantity, p.side == kBuy ? i.bid : i.ask, QString(), 0);
    }
}

void BrokerMarket::closeHedged(const Request &r)
{
    // The first record of section 0 names the hedged position; section 1 lists the positions to
    // offset against it, each with an id and a quantity.
    const QStringList sections = r.value(WireTag::PositionList).split(kSectionSeparator);
    const QStringList head = sections.isEmpty() ? QStringList() : records(sections[0]).value(0).split(kFieldSeparator);
    const QString hedgedId = head.value(0);
    // A scripted rejection answers the whole request with one message and is used up.
    if (const std::optional<int32_t> refused = std::exchange(rejectOffset_, std::nullopt)) {
        post({{WireTag::MessageType, "1052"},
              {WireTag::Account, r.value(WireTag::Account)},
              {WireTag::ItemCode, r.value(WireTag::ItemCode)},
              {WireTag::RejectionReason, QString::number(*refused)}});
        return;
    }
    for (const QString &record : sections.size() > 1 ? records(sections[1]) : QStringList()) {
        const QStringList parts = record.split(kFieldSeparator);
        const QString otherId = parts.value(0);
        if (!positions_.contains(hedgedId) || !positions_.contains(otherId))
            continue;
        Position &h = positions_[hedgedId];
        Position &o = positions_[otherId];
        // Only positions of the same account and instrument on opposite sides can offset each
        // other.
        if (h.account != o.account || h.code != o.code || h.side == o.side)
            continue;
        // The offset is the smallest of the asked quantity and both remainders: asking 5 against
        // remainders of 3 and 4 offsets 3.
        const double quantity = std::min({number(parts.value(1)), h.quantity, o.quantity});
        if (!(quantity > 0))
            continue;
        // A copy of the hedged position taken before its quantity drops; settle reads its side and
        // opening price.
        const Position before = h;
        for (Position *p : {&h, &o}) {
            p->quantity -= quantity;
            post({{WireTag::MessageType, "67"},
                  {WireTag::OrderStatus, "73"},
                  {WireTag::OpenPositionId, p->id},
                  {WireTag::RemainingQuantity,
                   p->quantity < kQuantityEpsilon ? QStringLiteral("0") : quantityText(p->quantity)}});
        }
        // The hedged position is settled at the other position's opening price, with the other
        // position's id as the closing id.
        settle(before, otherId, quantity, o.price);
        const QString owner = h.account;
        // Emptied positions lose their brackets and are removed; the owner was read before any
        // removal.
        for (const QString &id : {hedgedId, otherId}) {
            if (positions_[id].quantity < kQuantityEpsilon) {
                cancelBrackets(positions_[id]);
                positions_.remove(id);
            }
        }
        sendAccountSummary(owner);
    }
    // The acknowledgment goes out even when no record matched.
    post({{WireTag::MessageType, "1052"},
          {WireTag::Account, r.value(WireTag::Account)},
          {WireTag::ItemCode, r.value(WireTag::ItemCode)},
          {WireTag::MessageTime, now()}});
}

// ---- Orders and positions ----

void BrokerMarket::acceptWorking(WorkingOrder w)
{
    // Ids come from the shared counter; market orders are announced as working only when
    // listsMarketOrders_ is set.
    w.id = nextId(nextPending_);
    working_.insert(w.id, w);
    if (w.type != kMarket || listsMarketOrders_)
        post(orderStatus(w, 28));
    // Market orders fill at once. Other orders fill now if the current quote already reaches their
    // price, otherwise on a later setQuote.
    if (w.type == kMarket || reached(w, instruments_[w.code]))
        fill(w.id);
}

bool BrokerMarket::reached(const WorkingOrder &w, const Instrument &i) const
{
    // Buys are tested against the ask and sells against the bid, and with no quote above zero
    // nothing fills. A buy limit at 1.2000 fills when the ask is 1.1990; a buy stop at 1.2000
    // fills only when the ask reaches 1.2000 or more.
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
    // Quotes for unknown codes are ignored.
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
    // The order is removed before anything else, so a nested fill cannot process it twice; the
    // fill price is the current ask for buys and the bid for sells.
    const WorkingOrder w = working_.take(id);
    const Instrument &i = instruments_[w.code];
    const double price = w.side == kBuy ? i.ask : i.bid;
    Fields filled = orderStatus(w, 23);
    post(filled);
    // A bracket order closes its position, a closing order closes the position it names, and any
    // other order opens a new position.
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
    Fields f = {{WireTag::MessageType, "67"}, {WireTag::OrderStatus, "74"}};
    if (w.requestId != 0)
        f.append({WireTag::OrderRequestId, QString::number(w.requestId)});
    f += Fields{{WireTag::Account, p.account},
                {WireTag::ItemCode, p.code},
                {WireTag::Price, price(p.code, fillPrice)},
                {WireTag::ExecutionId, nextId(nextExecution_)},
                {WireTag::Commission, QString::number(commissionPerLot_ * w.quantity)},
                {WireTag::RemainingQuantity, quantityText(w.quantity)},
                {WireTag::PendingOrderId, w.id},
                {WireTag::OpenPositionId, p.id},
                {WireTag::Side, QString::number(p.side)},
                {WireTag::DeliveryMode, QString::number(p.delivery)},
                {WireTag::Quantity, quantityText(w.quantity)},
                {WireTag::TransactionTime, now()}};
    post(f);
    sendAccountSummary(p.account);
    // The take profit is placed first. If it fills at once the position is gone, hence the check
    // before the stop loss is placed.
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
    // The leg covers the position's current quantity and trades against it; its id is recorded on
    // the position so that edits and cancellations can find it.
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
    // Unknown positions are ignored, and the quantity is clipped to what remains.
    if (!positions_.contains(positionId))
        return;
    Position &p = positions_[positionId];
    const double closed = std::min(quantity, p.quantity);
    // The closing side gets its own position id, which is reported in both the execution and the
    // settlement.
    const QString closingId = nextId(nextPosition_);
    Fields execution = {{WireTag::MessageType, "67"}, {WireTag::OrderStatus, "74"}};
    if (requestId != 0)
        execution.append({WireTag::OrderRequestId, QString::number(requestId)});
    execution += Fields{{WireTag::Account, p.account},
                        {WireTag::ItemCode, p.code},
                        {WireTag::Price, price(p.code, closePrice)},
                        {WireTag::ExecutionId, nextId(nextExecution_)},
                        {WireTag::RemainingQuantity, "0"},
                        {WireTag::PendingOrderId, byOrder},
                        {WireTag::OpenPositionId, closingId},
                        {WireTag::Side, QString::number(opposite(p.side))},
                        {WireTag::DeliveryMode, QString::number(p.delivery)},
                        {WireTag::Quantity, quantityText(closed)},
                        {WireTag::TransactionTime, now()}};
    post(execution);
    p.quantity -= closed;
    const bool finished = p.quantity < kQuantityEpsilon;
    // The original position is then reported with what remains (0 once under kQuantityEpsilon),
    // with commission over its initial quantity.
    post({{WireTag::MessageType, "67"},
          {WireTag::OrderStatus, "73"},
          {WireTag::OpenPositionId, p.id},
          {WireTag::Price, price(p.code, p.price)},
          {WireTag::Commission, QString::number(commissionPerLot_ * p.initialQuantity)},
          {WireTag::RemainingQuantity, finished ? QStringLiteral("0") : quantityText(p.quantity)},
          {WireTag::Quantity, quantityText(p.initialQuantity)}});
    // Settlement must come before removal because p refers into positions_; owner is copied for
    // the same reason.
    settle(p, closingId, closed, closePrice);
    const QString owner = p.account;
    if (finished) {
        // A bracket that triggered this close has already left working_, so only the other leg is
        // cancelled.
        cancelBrackets(p);
        positions_.remove(positionId);
    }
    sendAccountSummary(owner);
}

void BrokerMarket::settle(const Position &p, const QString &closingId, double quantity, double closePrice)
{
    const Instrument &i = instruments_[p.code];
    // A kept account is settled in its own currency, at the rate of the moment, and its balance
    // moves by the P/L as the settlement states it.
    double pl = profitLoss(p, quantity, closePrice);
    double rate = 1;
    const auto book = books_.find(p.account);
    if (book != books_.end()) {
        // The P/L is converted and rounded to cents before it moves the balance, so the balance
        // and the reported P/L agree: 12.346 becomes 12.35. An account that is not kept gets the
        // P/L in market terms at rate 1.
        pl = std::round(toAccountCurrency(*book, pl, &rate) * 100) / 100;
        book->balance += pl;
    }
    const QString rateText = QString::number(rate, 'g', 10);
    // Storage and other charges are always sent as 0, and commission is reported per lot of the
    // settled quantity.
    post({{WireTag::MessageType, "66"},
          {WireTag::SettledInstrumentId, QString::number(i.id)},
          {WireTag::Account, p.account},
          {WireTag::TransactionTime, now()},
          {WireTag::OpenPositionId, p.id},
          {WireTag::SettlementId, nextId(nextSettlement_)},
          {WireTag::ClosingPositionId, closingId},
          {WireTag::SettledPL, QString::number(pl, 'f', 2)},
          {WireTag::SettledQuantity, quantityText(quantity)},
          {WireTag::Storage, "0"},
          {WireTag::CurrencyRate, rateText},
          {WireTag::OtherCharges, "0"},
          {WireTag::Commission, QString::number(commissionPerLot_ * quantity)},
          {WireTag::AccountCurrencyRate, rateText}});
}

void BrokerMarket::cancelBrackets(const Position &p)
{
    // Only legs still working are cancelled; cleared or filled ids are skipped.
    for (const QString &id : {p.takeProfitOrder, p.stopLossOrder}) {
        if (working_.contains(id))
            cancelWorking(working_[id], 0);
    }
}

void BrokerMarket::cancelWorking(const WorkingOrder &order, int32_t requestId)
{
    // order may refer to an entry of working_, so only its id is used, and it is read before take
    // removes the entry.
    WorkingOrder w = working_.take(order.id);
    if (positions_.contains(w.bracketOf)) {
        Position &p = positions_[w.bracketOf];
        if (p.takeProfitOrder == w.id)
            p.takeProfitOrder.clear();
        if (p.stopLossOrder == w.id)
            p.stopLossOrder.clear();
    }
    // The cancellation carries the request id given, which is 0 for system cancellations;
    // orderStatus then leaves the tag out.
    w.requestId = requestId;
    post(orderStatus(w, 24));
}

// ---- Writing ----

BrokerMarket::Fields BrokerMarket::orderStatus(const WorkingOrder &w, int32_t status) const
{
    // The remaining quantity reads 0 only in the status fill() posts, and optional fields appear
    // only when they are set.
    Fields f = {{WireTag::MessageType, "62"}, {WireTag::OrderStatus, QString::number(status)}};
    if (w.requestId != 0)
        f.append({WireTag::OrderRequestId, QString::number(w.requestId)});
    f += Fields{{WireTag::PendingOrderId, w.id},
                {WireTag::Account, w.account},
                {WireTag::ItemCode, w.code},
                {WireTag::OrderType, QString::number(w.type)},
                {WireTag::Side, QString::number(w.side)},
                {WireTag::DeliveryMode, QString::number(w.delivery)}};
    if (w.timeInForce != 0)
        f.append({WireTag::TimeInForce, QString::number(w.timeInForce)});
    f += Fields{{WireTag::Quantity, quantityText(w.quantity)},
                {WireTag::Price, price(w.code, w.price)},
                {WireTag::RemainingQuantity, status == 23 ? QStringLiteral("0") : quantityText(w.quantity)}};
    if (!w.takeProfit.isEmpty())
        f.append({WireTag::TakeProfitPrice, w.takeProfit});
    if (!w.stopLoss.isEmpty())
        f.append({WireTag::StopLossPrice, w.stopLoss});
    if (!w.bracketOf.isEmpty())
        f.append({WireTag::BracketPositionId, w.bracketOf});
    if (!w.closes.isEmpty())
        f.append({WireTag::LiquidatedPositionId, w.closes});
    f.append({WireTag::TransactionTime, now()});
    return f;
}

void BrokerMarket::post(Fields fields)
{
    // Every message gets a message time; with no sender set, the message is dropped.
    fields.append({WireTag::MessageTime, now()});
    if (send)
        send(fields);
}

QString BrokerMarket::now() const
{
    // A set clock overrides the time; otherwise the current UTC time is used in the wire format.
    if (clock)
        return clock();
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString BrokerMarket::price(const QString &code, double value) const
{
    const auto it = instruments_.constFind(code);
    // Decimals are clamped to 0 through 10, and unknown codes get 2.
    return QString::number(value, 'f', it == instruments_.constEnd() ? 2 : std::clamp(it->decimals, 0, 10));
}

QString BrokerMarket::nextId(int &counter)
{
    QString id;
    // Skips every id already taken, whether by any counter or by reserveIds. With counter 700 and
    // "700" taken, it returns "701" and leaves the counter at 702.
    do {
        id = QString::number(counter++);
    } while (taken_.contains(id));
    taken_.insert(id);
    return id;
}
