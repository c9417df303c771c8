/*
 * Builds the sample data server's answers: fixed delimited record sets (positions, orders,
 * executions, instruments, schedules, users, approvals, resources), XML account statements and
 * synthetic chart bars, with cancelled orders and financial transactions taken from a ledger
 * seeded with the sample's account balances. payload() picks the text for a request's context, and
 * answer() wraps it in a 1024 frame; chart requests (type 1040) get a 1041 frame and resource
 * downloads a three-part reply. install() puts a copy of this object on the server as the handler
 * for types 1023 and 1040. fail() instead overrides a single context with a chosen broken answer.
 */
#include "SampleDataServerAnswers.h"

#include "LoopbackBroker.h"
#include "protocol/WireTags.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QRandomGenerator>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>

namespace {

// Separates the fields of one row, while kRecord separates the rows; a field text holding either
// character would split its record when read back.
constexpr QChar kField{0x05};
constexpr QChar kRecord{0x06};

QString rowOf(const QStringList &fields)
{
    return fields.join(kField);
}

QString answerOf(const QStringList &rows)
{
    return rows.join(kRecord);
}

QString n(double value)
{
    return QString::number(value, 'g', 10);
}

// The sample's positions: account, position id, instrument, side, quantity and price.
struct Position {
    // Plain C strings, so the table below can be a constant array of literals; readers turn them
    // into QString where needed.
    const char *account;
    const char *id;
    int32_t instrument;
    bool buy;
    double qty;
    double price;
};

// Two positions on account 5001 and one on 5002. openPositions, marketPositions, equityHitPrices
// and statement all read this table, so a change here shows in each of them; executedPositions
// repeats the ids by hand.
const Position kPositions[] = {
    {"5001", "9001", 101, true, 2, 71.1},
    {"5001", "9002", 201, false, 1, 2390.1},
    {"5002", "9003", 301, true, 1, 1.0835},
};

// The quantity is written twice, as initial and as remaining amount, and the two reference fields
// are built from the id, so id 9001 gives "T9001" and "E9001".
QString openRow(const Position &p)
{
    return rowOf({p.id, p.account, QString::number(p.instrument), p.buy ? "1" : "0", "T" + QString(p.id), "",
                  "E" + QString(p.id), n(p.qty), n(p.qty), n(p.price), "5", "20251103091500", "1", "dealer",
                  "-12.5", "1", QString(p.id), "1", "1", "-1.25", "20251104000000", "00010101000000"});
}

// The price goes into the eleventh field; type 2 copies it into the twelfth and type 3 into the
// thirteenth, with the other slot left "0". bracketOf names the position an order belongs to, or
// is empty for an order standing alone.
QString pendingRow(const char *id, const char *account, int32_t instrument, int type, double price,
                   const char *bracketOf)
{
    QStringList f{id, QString("T") + id, account, QString::number(instrument), "1", QString::number(type), "1", "0",
                  "0", "1", n(price), type == 2 ? n(price) : "0", type == 3 ? n(price) : "0", "0", "1", "1", "",
                  "0", "0", "0", "0", "0.05", "1", id, "20251103091600", bracketOf, "0", "0", ""};
    return rowOf(f);
}

// One statement row element of the given columns.
void writeRow(QXmlStreamWriter &xml, const QString &table, const QList<std::pair<QString, QString>> &columns)
{
    // Each column becomes one child element of the table element, in the order given; the writer
    // escapes the values.
    xml.writeStartElement(table);
    for (const auto &[name, value] : columns)
        xml.writeTextElement(name, value);
    xml.writeEndElement();
}

BrokerDataServer::Reply frameReply(const QList<std::pair<int, QString>> &fields)
{
    return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame(fields));
}

} // namespace

namespace {

// Keys each balance by the account id as decimal text; two accounts with the same id keep only the
// later balance. The ledger is seeded with today's date.
std::shared_ptr<BrokerLedger> sampleLedger(const SampleLoginData &data)
{
    QMap<QString, double> balances;
    for (const AccountDetails &a : data.accounts)
        balances.insert(QString::number(a.AccountId), a.Balance);
    return std::make_shared<BrokerLedger>(BrokerLedger::sample(QDate::currentDate(), balances));
}

} // namespace

// The ledger is built from data_, which already holds the moved-in data, and not from the
// parameter it was moved out of.
SampleDataServerAnswers::SampleDataServerAnswers(SampleLoginData data)
    : data_(std::move(data)), ledger_(sampleLedger(data_))
{
}

QString SampleDataServerAnswers::openPositions() const
{
    QStringList rows;
    for (const Position &p : kPositions)
        rows << openRow(p);
    // A position closed earlier in the day: no quantity left, so it is listed among the
    // executions only.
    rows << rowOf({"8995", "5001", "101", "0", "T8995", "", "E8995", "1", "0", "70.4", "2.5", "20251103081000", "1",
                   "dealer", "0", "1", "8995", "1", "1", "0", "20251104000000", "00010101000000"});
    return answerOf(rows);
}

// The instrument code comes from the sample's instruments by id; with no match it stays default,
// and with several matches the last one wins. Quantity and initial quantity start equal.
QList<BrokerMarket::Position> SampleDataServerAnswers::marketPositions() const
{
    QList<BrokerMarket::Position> positions;
    for (const Position &p : kPositions) {
        BrokerMarket::Position m;
        m.id = QString::fromLatin1(p.id);
        m.account = QString::fromLatin1(p.account);
        for (const ItemDetails &i : data_.instruments)
            if (i.InstrumentId == p.instrument)
                m.code = i.Code;
        m.side = p.buy ? BrokerMarket::kBuy : BrokerMarket::kSell;
        m.quantity = m.initialQuantity = p.qty;
        m.price = p.price;
        positions.append(m);
    }
    return positions;
}

// Collects the first field, the id, of every record across five answers; removeDuplicates keeps
// the first occurrence, so 9001, listed both as open and as executed, appears once. SkipEmptyParts
// keeps an empty answer from adding an empty id.
QStringList SampleDataServerAnswers::recordIds() const
{
    QStringList ids;
    for (const QString &answer : {openPositions(), pendingOrders(), settledPositions(), cancelledOrders(),
                                  executedPositions()}) {
        for (const QString &record : answer.split(kRecord, Qt::SkipEmptyParts))
            ids << record.section(kField, 0, 0);
    }
    ids.removeDuplicates();
    return ids;
}

// One order standing alone on instrument 101 and a pair on 201 tied to position 9002.
QString SampleDataServerAnswers::pendingOrders() const
{
    return answerOf({pendingRow("7001", "5001", 101, 2, 70.5, ""),
                     pendingRow("7002", "5001", 201, 2, 2370, "9002"),   // take profit of 9002
                     pendingRow("7003", "5001", 201, 3, 2400.5, "9002")}); // its stop loss
}

// Record 8002 names 8995 as its opening position, which links it to the zero-quantity row that
// openPositions lists.
QString SampleDataServerAnswers::settledPositions() const
{
    return answerOf({rowOf({"8001", "5001", "201", "8801", "8802", "1", "125.5", "20251102160000", "1", "-2", "5",
                            "0", "1", "2380", "2392.55", "20251101100000", "20251102160000", "1", "0", "1"}),
                     rowOf({"8002", "5001", "101", "8995", "8996", "1", "-85", "20251103110500", "1", "0", "2.5",
                            "0.75", "1", "70.4", "69.55", "20251103081000", "20251103110500", "2", "0", "1"}),
                     rowOf({"8003", "5002", "301", "8803", "8804", "0.5", "37.5", "20251103143000", "1", "-0.4", "1.25",
                            "0", "0", "1.0912", "1.0837", "20251102090000", "20251103143000", "1", "0", "1"})});
}

// Asks the ledger with null bounds for the period; payload() passes the request's period instead.
QString SampleDataServerAnswers::cancelledOrders(const QString &accountId) const
{
    return ledger_->cancelledOrders(accountId, QDateTime(), QDateTime());
}

// Only the named account's positions, numbered from 1 in table order, so account 5002 gets one
// record numbered 1 and an unknown account an empty answer. The second price is 98% of the entry
// price.
QString SampleDataServerAnswers::equityHitPrices(const QString &accountId) const
{
    QStringList rows;
    int k = 1;
    for (const Position &p : kPositions)
        if (accountId == QLatin1String(p.account))
            rows << rowOf({QString::number(k++), "1", p.id, QString::number(p.instrument), n(p.price),
                           n(p.price * 0.98), p.account, "-150", "0", "0", p.buy ? "1" : "0", n(p.qty), "1", "100"});
    return answerOf(rows);
}

QString SampleDataServerAnswers::financialTransactions(const QString &accountId) const
{
    return ledger_->financialTransactions(accountId, QDateTime(), QDateTime(), QString());
}

QString SampleDataServerAnswers::bankAccounts(const QString &accountId) const
{
    // Each sample account banks elsewhere, so a receipt shows whose bank account it got.
    if (accountId == u"5002")
        return answerOf({rowOf({"14", "7654321", "9", "Loopback Savings", "2", "", "Second Loopback Bank"})});
    if (accountId == u"5001")
        return answerOf({rowOf({"12", "3456789", "7", "Loopback Clearing", "1", "", "First Loopback Bank"})});
    // Any other account gets an empty answer, not a record with empty fields.
    return QString();
}

// The ids here are written by hand and match kPositions plus the closed 8995, so editing
// kPositions does not change this list.
QString SampleDataServerAnswers::executedPositions() const
{
    return answerOf({rowOf({"9001", "5001", "101", "1", "2", "2", "71.1", "1", "1", "20251103091500",
                            "20251104000000", "00010101000000", "7000", "", ""}),
                     rowOf({"8995", "5001", "101", "0", "0", "1", "70.4", "1", "1", "20251103081000",
                            "20251104000000", "00010101000000", "", "", ""}),
                     rowOf({"9002", "5001", "201", "0", "1", "1", "2390.1", "2", "1", "20251103093000",
                            "20251104000000", "00010101000000", "6990", "", ""}),
                     rowOf({"9003", "5002", "301", "1", "1", "1", "1.0835", "1", "2", "20251103100000",
                            "20251104000000", "00010101000000", "", "", ""})});
}

// One record per instrument of the sample's login data; the icon name is the lowercased code with
// ".png", so code "ABC" gives "abc.png".
QString SampleDataServerAnswers::instruments() const
{
    QStringList rows;
    for (const ItemDetails &i : data_.instruments)
        rows << rowOf({QString::number(i.InstrumentId), QString::number(i.InstrumentTypeId), "LBX",
                       i.Name + " futures", "", i.Code.toLower() + ".png", "1", "1", ""});
    return answerOf(rows);
}

// Five days with two sessions each and ids running 1 to 10: a type-2 session from 08:00 to 09:00,
// then a type-1 session to 17:30. Day 3, for example, gets ids 5 and 6.
QString SampleDataServerAnswers::sessionSchedule(const QString &marketId) const
{
    QStringList rows;
    int id = 1;
    for (int day = 1; day <= 5; ++day) {
        rows << rowOf({QString::number(id++), marketId, "2", QString::number(day), "08:00", "09:00"});
        rows << rowOf({QString::number(id++), marketId, "1", QString::number(day), "09:00", "17:30"});
    }
    return answerOf(rows);
}

// The logged-in user plus two fixed users, each mapped to the account the request names.
QString SampleDataServerAnswers::userMap(const QString &accountId) const
{
    return answerOf({rowOf({QString::number(data_.user.UserId), accountId, "1", "owner"}),
                     rowOf({"1002", accountId, "3", "viewer"}), rowOf({"1003", accountId, "2", "closer"})});
}

QString SampleDataServerAnswers::approvalRequests() const
{
    return answerOf({rowOf({"31", "1", "1", "0", "0", "20251103080000", "0", "1001", "Withdrawal to bank", "1"})});
}

QString SampleDataServerAnswers::financialApprovals() const
{
    return answerOf({rowOf({"31", "41", "0", "5001", "1000", "0", "2", "0", "2", "20251103080000", "First Loopback Bank",
                            "Main", "DE001", "LB001"})});
}

// Three ordinary resources and two whose names a client must reject before using them as file
// paths.
QString SampleDataServerAnswers::resourceSearch() const
{
    return answerOf({rowOf({"calendar.ics", "1", "7", "1", "cal-001.ics", "CAL", "*.ics", "crc1", "1"}),
                     rowOf({"holidays.ics", "1", "7", "1", "cal-002.ics", "CAL", "*.ics", "crc2", "1"}),
                     rowOf({"icons.txt", "2", "7", "1", "ico-001.txt", "ICO", "*.txt", "crc3", "1"}),
                     // Names no client may take as they stand: one leads out of the folder, one
                     // is an absolute path.
                     rowOf({"../x", "2", "7", "1", "ico-002.txt", "ICO", "*.txt", "crc4", "1"}),
                     rowOf({QString::fromLatin1(kAbsoluteResourceName), "1", "7", "1", "cal-003.ics", "CAL", "*.ics",
                            "crc5", "1"})});
}

QString SampleDataServerAnswers::payGateSettings() const
{
    return answerOf({rowOf({"3", "Card payments", "1", "https://pay.loopback.invalid/start", "20251101000000", "1", "1"})});
}

// Any name containing ".ics" gets a one-event calendar that carries the name in its header, its
// UID and its summary; any other name gets a single line. Static, so the download path can use it
// without the sample data.
QString SampleDataServerAnswers::resourceFileText(const QString &name)
{
    if (name.contains(QLatin1String(".ics")))
        return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Loopback Broker//Resources//EN\r\n"
                              "X-NAME:%1\r\nBEGIN:VEVENT\r\nUID:%1@loopback.invalid\r\nDTSTAMP:20261201T000000Z\r\n"
                              "DTSTART;VALUE=DATE:20261225\r\nSUMMARY:%1\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
            .arg(name);
    return QStringLiteral("resource %1\n").arg(name);
}

// Two summary rows for the account, newest first, then a Table5 and a Table6 row per instrument,
// then the detail rows, then Table7 to Table9. The detail rows take their table from k % 4 and
// their position from k % 3, so with extraRows 1 the fifth row (k = 4) is a Table1 row for the
// second position.
QString SampleDataServerAnswers::statement(const QString &accountId, int extraRows) const
{
    QString out;
    QXmlStreamWriter xml(&out);
    xml.writeStartElement(QStringLiteral("NewDataSet"));
    // Money figures with three decimals, so that a reader that rounds through binary numbers
    // shows other cents than the exact figures ("2.675" is 2.68, "0.125" is 0.13).
    writeRow(xml, "Table", {{"TAHId", "2"}, {"TAHDate", "2025-11-03T00:00:00"}, {"AccountId", accountId},
                            {"AccountName", "Main USD"}, {"Balance", "24000"}, {"Equity", "23850.5"},
                            {"UnrealisedPL", "-150.255"}, {"AccumulatingStorage", "1.5"},
                            {"CollateralSecurity", "1000"}, {"UsedMargin", "1420.125"},
                            {"AvailableMargin", "22430.375"}, {"TradingEnabled", "true"}, {"TradingStatusId", "1"}});
    writeRow(xml, "Table", {{"TAHId", "1"}, {"TAHDate", "2025-11-01T00:00:00.000"}, {"AccountId", accountId},
                            {"AccountName", "Main USD"}, {"Balance", "20000"}, {"OpeningBalanceOfDay", "20000"}});
    for (const ItemDetails &i : data_.instruments) {
        writeRow(xml, "Table5", {{"InstrumentId", QString::number(i.InstrumentId)}, {"Name", i.Name}, {"Code", i.Code},
                                 {"DecimalPlaces", QString::number(i.DecimalPlaces)}});
        writeRow(xml, "Table6", {{"InstrumentId", QString::number(i.InstrumentId)}, {"Bid", n(i.Bid)}, {"Ask", n(i.Ask)}});
    }
    // With extraRows 0 each of Table1 to Table4 appears once; a value below -4 leaves no detail
    // rows at all.
    const int rows = 4 + extraRows;
    for (int k = 0; k < rows; ++k) {
        const Position &p = kPositions[k % 3];
        const QString id = QString::number(10000 + k);
        switch (k % 4) {
        case 0:
            writeRow(xml, "Table1", {{"PositionId", id}, {"AccountId", accountId},
                                     {"InstrumentId", QString::number(p.instrument)}, {"IsBuy", p.buy ? "true" : "false"},
                                     {"PositionInitialQty", n(p.qty)}, {"PositionQty", n(p.qty)},
                                     {"OrderPrice", n(p.price)}, {"CommisionPaid", "5"},
                                     {"UnrealisedPL", "-150.255"}, {"AccumulatingStorage", "1.5"},
                                     {"DeliveryModeId", "1"},
                                     {"PositionDate", "2025-11-02T10:15:00.250"}, {"ValueDate", "2025-11-03T00:00:00"}});
            break;
        case 1:
            writeRow(xml, "Table2", {{"PendingOrderId", id}, {"AccountId", accountId},
                                     {"InstrumentId", QString::number(p.instrument)}, {"IsBuy", "true"},
                                     {"OrderTypeId", "2"}, {"OrderQty", "1"}, {"RemainingQty", "1"},
                                     {"OrderPrice", n(p.price * 0.99)}, {"TimeInForceId", "1"},
                                     {"DeliveryModeId", "2"}, {"OrderTime", "2025-11-02T11:00:00"}});
            break;
        case 2:
            // Detail ids are 10000 + k and the references derive from k as well: k = 2 gives
            // settlement 10002 with references 9002 and 9102.
            writeRow(xml, "Table3", {{"SettlementId", id}, {"AccountId", accountId},
                                     {"InstrumentId", QString::number(p.instrument)}, {"SettledQty", "1"},
                                     {"SettledPL", "42.5"}, {"IsBuy", "false"}, {"OpenPrice", n(p.price)},
                                     {"ClosePrice", n(p.price * 1.01)}, {"CommisionPaid", "2.675"},
                                     {"AccumulatingStorage", "0.125"}, {"OtherCharges", "0.335"},
                                     {"CurrencyRate", "1"}, {"DeliveryModeId", "1"},
                                     {"RefPositionId", QString::number(9000 + k)},
                                     {"RefClosingPositionId", QString::number(9100 + k)},
                                     {"SettlementDate", "2025-11-02T16:00:00"}, {"OpenDate", "2025-11-01T09:00:00"},
                                     {"CloseDate", "2025-11-02T16:00:00.500"}});
            break;
        default:
            writeRow(xml, "Table4", {{"CrAmount", "500"}, {"DrAmount", "0"}, {"FinancialTransactionTypeId", "1"},
                                     {"SubFinancialTransactionTypeId", "1"}, {"AccountId", accountId}});
        }
    }
    writeRow(xml, "Table7", {{"AccountId", accountId}, {"MarginCallCount", "1"}});
    writeRow(xml, "Table8", {{"AccountId", accountId}, {"ClientId", "1001"}, {"Address1", "1 Loopback Lane"}});
    writeRow(xml, "Table9", {{"AccountId", accountId}, {"CompanyAddress", "Loopback Brokers, 127 Local Road"}});
    xml.writeEndElement();
    return out;
}

namespace {
// Seconds per bar of each interval code the terminal sends; ticks come a second apart.
int64_t barSeconds(const QString &interval)
{
    // A code that is not listed falls back to one second, the same as ticks.
    static const QHash<QString, int64_t> seconds{{"T", 1},     {"O", 60},     {"5", 300},    {"1", 600},
                                                {"15", 900},  {"3", 1800},   {"H", 3600},   {"D", 86400},
                                                {"W", 604800}, {"BA", 1}};
    return seconds.value(interval, 1);
}
} // namespace

// Starts from the instrument's bid, its decimals clamped to 0..8 and a spread of at least one
// price step; an unknown code keeps 100, two decimals and 0.02.
QString SampleDataServerAnswers::chartData(const QString &itemCode, const QString &interval, int points) const
{
    double price = 100;
    int decimals = 2;
    double spread = 0.02;
    for (const ItemDetails &i : data_.instruments) {
        if (i.Code == itemCode) {
            price = i.Bid;
            decimals = std::clamp(int(i.DecimalPlaces), 0, 8);
            spread = std::max(i.Ask - i.Bid, std::pow(10.0, -decimals));
        }
    }
    // A negative count gives an empty series, and a huge one is held to 100000 bars.
    points = std::clamp(points, 0, 100000);
    const double step = std::pow(10.0, -decimals);
    const int64_t seconds = barSeconds(interval);
    // Aligns the newest bar down to a whole bar length: with 300-second bars, second 1003 becomes
    // 900.
    const int64_t newest = QDateTime::currentSecsSinceEpoch() / seconds * seconds;
    // The bars walk back from the quote as it stands, the same walk for the same instrument and
    // interval, so the newest bar ends where the price stream goes on.
    QRandomGenerator walk(quint32(qHash(itemCode + u'^' + interval)));
    QList<double> closes(points);
    double close = price;
    // Fills the closes backwards, so the last close equals the current price. Each earlier close
    // moves -4 to +4 steps, scaled by the number of ten-minute spans in a bar: hourly bars move up
    // to 24 steps, and a close never goes below one step.
    for (int k = points - 1; k >= 0; --k) {
        closes[k] = close;
        close = std::max(step, close + step * double(int(walk.bounded(9)) - 4) * std::max<int64_t>(1, seconds / 600));
    }
    const auto text = [decimals](double v) { return QString::number(v, 'f', decimals); };
    const bool bidAsk = interval == u"BA";
    QStringList dates, times, closeTexts, highs, lows, opens;
    // The first bar opens at the walk's final value, the close before the oldest bar; each later
    // bar opens at the previous close.
    double open = close;
    for (int k = 0; k < points; ++k) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(newest - int64_t(points - 1 - k) * seconds);
        dates << QLocale::c().toString(at, QStringLiteral("MM/dd/yy"));
        times << QLocale::c().toString(at, QStringLiteral("HH:mm:ss"));
        const double c = closes[k];
        closeTexts << text(c);
        // For the bid/ask interval the high and low columns carry the close and the close plus the
        // spread instead of a range.
        if (bidAsk) {
            highs << text(c);
            lows << text(c + spread);
        } else {
            // The high and the low reach 1 to 4 steps past the open and close, drawn from the same
            // seeded generator after the closes, and the low never falls below one step.
            const double reach = step * double(1 + walk.bounded(4));
            highs << text(std::max(open, c) + reach);
            lows << text(std::max(step, std::min(open, c) - reach));
        }
        opens << text(open);
        open = c;
    }
    // The header names code, interval and count; six comma lists follow, joined by '#'. Zero
    // points gives "<CH~X^O~0>#####<END>".
    const QString header = QStringLiteral("<CH~%1^%2~%3>").arg(itemCode, interval).arg(points);
    return header + QStringList{dates.join(u','), times.join(u','), closeTexts.join(u','), highs.join(u','),
                                lows.join(u','), opens.join(u',')}.join(u'#') + QStringLiteral("<END>");
}

// Contexts are matched exactly and case-sensitively, and an unknown context gets an empty payload.
// The first three answers ignore the account and the period.
QString SampleDataServerAnswers::payload(const BrokerDataServer::Request &r) const
{
    const QString &c = r.context;
    const QString account = r.fields.value(WireTag::Account);
    if (c == u"getopenpositions") return openPositions();
    if (c == u"getpendingorders") return pendingOrders();
    if (c == u"getsettledpositions") return settledPositions();
    // The login asks for every account's (no account named), the statement for one account's.
    // The period, when the query names one: the ledger answers what falls inside it.
    const QDateTime from = BrokerLedger::wireTime(r.fields.value(WireTag::FromDate));
    const QDateTime to = BrokerLedger::wireTime(r.fields.value(WireTag::ToDate));
    if (c == u"getcancelledorders") return ledger_->cancelledOrders(account, from, to);
    if (c == u"getequityhitpriceinfo") return equityHitPrices(account);
    if (c == u"getfinancialtransactions")
        return ledger_->financialTransactions(account, from, to, r.fields.value(WireTag::TransactionType));
    // An account the ledger keeps books for gets the ledger's statement for the period; any other
    // gets the fixed XML statement with no extra rows, whatever period was asked.
    if (c == u"getdsaccountstatement")
        return ledger_->book(account) ? ledger_->statement(account, from, to, data_.instruments) : statement(account);
    if (c == u"getbankaccounts") return bankAccounts(account);
    if (c == u"getexecutedpositions") return executedPositions();
    if (c == u"getinstruments") return instruments();
    if (c == u"getsessionschedule")
        return sessionSchedule(r.fields.value(WireTag::MarketId));
    if (c == u"getusermapwithmyaccount") return userMap(account);
    // Answers success without recording anything.
    if (c == u"addedituac") return QStringLiteral("success");
    if (c == u"getapprovalrequest") return approvalRequests();
    if (c == u"getfinancialapprovals") return financialApprovals();
    if (c == u"resourcesearch") return resourceSearch();
    if (c == u"paygategetsettings") return payGateSettings();
    return QString();
}

// Chart requests are chosen by message type, whatever their context; every other request is chosen
// by its context.
BrokerDataServer::Reply SampleDataServerAnswers::answer(const BrokerDataServer::Request &r) const
{
    if (r.messageType == 1040) {
        const QString text = chartData(r.fields.value(WireTag::ItemCode), r.fields.value(WireTag::ChartInterval),
                                       r.fields.value(WireTag::BarCount).toInt());
        return frameReply({{WireTag::MessageType, "1041"},
                           {WireTag::RequestId, r.fields.value(WireTag::RequestId)},
                           {WireTag::MessageTime, LoopbackBroker::wireTimeNow()},
                           {WireTag::ChartData, text}});
    }
    if (r.context == u"resourcedownload") {
        // The record names the file; the packed file travels beside it. Sent in three parts,
        // as a large download is.
        const QString name = r.fields.value(WireTag::RecordData).section(kField, 0, 0).section(kRecord, 0, 0);
        const QByteArray frame = BrokerDataServer::makeFrame(
            {{WireTag::MessageType, "1024"},
             {WireTag::RequestId, r.fields.value(WireTag::RequestId)},
             {WireTag::MessageTime, LoopbackBroker::wireTimeNow()},
             {WireTag::RequestContext, r.context},
             {WireTag::RecordData, rowOf({name, "1"})},
             {WireTag::CompressedPayload, SampleLoginData::packed(resourceFileText(name))}});
        // The last part takes the remainder: a 10-byte frame splits into 3, 3 and 4 bytes.
        const qsizetype third = frame.size() / 3;
        return BrokerDataServer::Reply::multipart({frame.left(third), frame.mid(third, third), frame.mid(2 * third)});
    }
    // An empty payload is still sent as a reply with empty record data.
    return frameReply({{WireTag::MessageType, "1024"},
                       {WireTag::RequestId, r.fields.value(WireTag::RequestId)},
                       {WireTag::MessageTime, LoopbackBroker::wireTimeNow()},
                       {WireTag::RequestContext, r.context},
                       {WireTag::RecordData, payload(r)}});
}

// The handler captures a copy of this object, so it works on the data as it stood when install()
// was called.
void SampleDataServerAnswers::install(BrokerDataServer &server) const
{
    const SampleDataServerAnswers self = *this;
    const auto handler = [self](const BrokerDataServer::Request &r) { return self.answer(r); };
    server.setTypeHandler(1023, handler);
    server.setTypeHandler(1040, handler);
}

// Overrides one context with a handler built on a copy of this object. These replies carry no
// message time, unlike those of answer().
void SampleDataServerAnswers::fail(BrokerDataServer &server, const QString &context, Failure failure) const
{
    const SampleDataServerAnswers self = *this;
    server.setContextHandler(context, [self, failure](const BrokerDataServer::Request &r) {
        QString payload;
        switch (failure) {
        case Failure::NoAnswer:
            return BrokerDataServer::Reply::none();
        case Failure::EmptySet:
            break;
        case Failure::Error:
            payload = QStringLiteral("ERROR");
            break;
        case Failure::TruncatedRow:
            payload = self.payload(r);
            // Cuts off half of the text after the last record separator: a 100-character payload
            // whose last separator sits at index 80 loses 10 characters. With no separator,
            // lastIndexOf gives -1 and about half of the single record goes; an empty payload
            // loses nothing.
            payload.chop((payload.size() - payload.lastIndexOf(kRecord)) / 2);
            break;
        }
        return frameReply({{WireTag::MessageType, "1024"},
                           {WireTag::RequestId, r.fields.value(WireTag::RequestId)},
                           {WireTag::RequestContext, r.context},
                           {WireTag::RecordData, payload}});
    });
}
