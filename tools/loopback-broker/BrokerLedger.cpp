/*
 * Keeps one Book of dated entries per account and derives everything else from them on demand.
 * Balances come from summing entry effects up to a moment. A statement is written as XML rows.
 * Deposit and withdrawal listings and cancelled-order listings are records of 0x05-separated
 * fields joined by 0x06. Money stays in Decimal throughout and becomes text only when written.
 * balanceEffects defines what each entry does to the balance and is shared by balanceBefore and
 * sample, so sample's back-computed opening balance and later balance queries agree.
 */
#include "BrokerLedger.h"

#include <QLocale>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {

// Field and record separators of the listing formats.
constexpr QChar kField{0x05};
constexpr QChar kRecord{0x06};
// Wire times are fourteen digits, year first, with no separators; wire() and wireTime() share the
// format, so wireTime reads back what wire writes.
constexpr char kWireFormat[] = "yyyyMMddHHmmss";

// Literal amounts for sample; text Decimal cannot parse yields a default-constructed Decimal
// instead of an empty optional.
Decimal d(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text)).value_or(Decimal());
}

QString xmlTime(const QDateTime &t)
{
    // The C locale keeps digits and separators independent of the machine's locale.
    return QLocale::c().toString(t, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString wire(const QDateTime &t)
{
    return QLocale::c().toString(t, QLatin1String(kWireFormat));
}

bool within(const QDateTime &t, const QDateTime &from, const QDateTime &to)
{
    // An invalid bound leaves that side open, and both bounds are inclusive.
    return (!from.isValid() || t >= from) && (!to.isValid() || t <= to);
}

void writeRow(QXmlStreamWriter &xml, const QString &table, const QList<std::pair<QString, QString>> &columns)
{
    xml.writeStartElement(table);
    for (const auto &[name, value] : columns)
        xml.writeTextElement(name, value);
    xml.writeEndElement();
}

// One booked line of the statement's financial transactions.
void writeTransaction(QXmlStreamWriter &xml, const QString &account, int type, const Decimal &net)
{
    // Zero counts as a credit; a net of -12.5 goes to DrAmount as 12.5, with CrAmount 0.
    const bool credit = !net.isNegative();
    writeRow(xml, "Table4", {{"CrAmount", credit ? net.toString() : "0"},
                             {"DrAmount", credit ? "0" : (-net).toString()},
                             {"FinancialTransactionTypeId", QString::number(type)},
                             {"SubFinancialTransactionTypeId", QString::number(type)},
                             {"AccountId", account}});
}

// What each entry does to the balance, at its time.
QList<std::pair<QDateTime, Decimal>> balanceEffects(const BrokerLedger::Book &b)
{
    QList<std::pair<QDateTime, Decimal>> effects;
    for (const BrokerLedger::Movement &m : b.money)
        effects.append({m.at, m.amount});
    for (const BrokerLedger::Settlement &s : b.settlements)
        effects.append({s.at, s.profitLoss - s.commission - s.storage - s.otherCharges});
    for (const BrokerLedger::OpenPosition &p : b.open)
        effects.append({p.at, -p.commission});
    return effects;
}

QDateTime at(const QDate &day, int hour, int minute)
{
    // Local time on that day.
    return QDateTime(day, QTime(hour, minute));
}

} // namespace

QDateTime BrokerLedger::wireTime(const QString &text)
{
    // Text not in that format gives an invalid QDateTime.
    return QLocale::c().toDateTime(text, QLatin1String(kWireFormat));
}

void BrokerLedger::addBook(const Book &book)
{
    books_.append(book);
}

const BrokerLedger::Book *BrokerLedger::book(const QString &account) const
{
    // The first book with the account wins; the pointer stays valid only while books_ is left
    // unchanged.
    for (const Book &b : books_)
        if (b.account == account)
            return &b;
    return nullptr;
}

Decimal BrokerLedger::balanceBefore(const QString &account, const QDateTime &moment) const
{
    const Book *b = book(account);
    // An unknown account reads as a default Decimal rather than an error.
    if (!b)
        return Decimal();
    Decimal balance = b->opening;
    // Entries at exactly moment are left out, and an invalid moment takes every entry.
    for (const auto &[when, amount] : balanceEffects(*b))
        if (!moment.isValid() || when < moment)
            balance = balance + amount;
    return balance;
}

bool BrokerLedger::post(const QString &account, const Decimal &amount, const QString &narration)
{
    // Only the first book with this account gets the entry, timed now; an unknown account books
    // nothing and returns false.
    for (Book &b : books_) {
        if (b.account != account)
            continue;
        b.money.append({nextMovement_++, QDateTime::currentDateTime(), amount, narration});
        return true;
    }
    return false;
}

QString BrokerLedger::statement(const QString &account, const QDateTime &from, const QDateTime &to,
                                const QList<ItemDetails> &instruments) const
{
    const Book *b = book(account);
    if (!b)
        return QString();
    // Opening is everything strictly before from; the loops below add the entries inside the
    // period, both ends included, to reach closing.
    const Decimal opening = balanceBefore(account, from);
    Decimal closing = opening;
    Decimal profits, losses, commission, storage, otherCharges;
    QList<const Movement *> movements;
    for (const Movement &m : b->money)
        if (within(m.at, from, to)) {
            movements.append(&m);
            closing = closing + m.amount;
        }
    QList<const Settlement *> settled;
    for (const Settlement &s : b->settlements)
        if (within(s.at, from, to)) {
            settled.append(&s);
            // A zero result is counted with the profits.
            if (s.profitLoss.isNegative())
                losses = losses + s.profitLoss;
            else
                profits = profits + s.profitLoss;
            commission = commission + s.commission;
            storage = storage + s.storage;
            otherCharges = otherCharges + s.otherCharges;
            closing = closing + s.profitLoss - s.commission - s.storage - s.otherCharges;
        }
    // Positions and orders as they stand at the end of the period.
    QList<const OpenPosition *> open;
    Decimal floating, openStorage;
    // A position opened by the end of the period is listed with its full floating result and
    // storage. Its commission enters closing only when it was opened inside the period, since
    // commissions of earlier positions are already in opening.
    for (const OpenPosition &p : b->open)
        if (!to.isValid() || p.at <= to) {
            open.append(&p);
            floating = floating + p.floatingPL;
            openStorage = openStorage + p.storage;
            if (within(p.at, from, to)) {
                commission = commission + p.commission;
                closing = closing - p.commission;
            }
        }
    // Equity is the balance plus the floating result of the listed positions, and AvailableMargin
    // below subtracts usedMargin from it.
    const Decimal equity = closing + floating;

    QString out;
    QXmlStreamWriter xml(&out);
    xml.writeStartElement(QStringLiteral("NewDataSet"));
    // The closing row (TAHId 2, dated to) is written before the opening row (TAHId 1, dated from).
    writeRow(xml, "Table", {{"TAHId", "2"}, {"TAHDate", xmlTime(to)}, {"AccountId", account},
                            {"AccountName", b->name}, {"Balance", closing.toString()}, {"Equity", equity.toString()},
                            {"UnrealisedPL", floating.toString()}, {"AccumulatingStorage", openStorage.toString()},
                            {"CollateralSecurity", "0"}, {"UsedMargin", b->usedMargin.toString()},
                            {"AvailableMargin", (equity - b->usedMargin).toString()}, {"TradingEnabled", "true"},
                            {"TradingStatusId", "1"}});
    writeRow(xml, "Table", {{"TAHId", "1"}, {"TAHDate", xmlTime(from)}, {"AccountId", account},
                            {"AccountName", b->name}, {"Balance", opening.toString()},
                            {"OpeningBalanceOfDay", opening.toString()}});
    for (const ItemDetails &i : instruments) {
        writeRow(xml, "Table5", {{"InstrumentId", QString::number(i.InstrumentId)}, {"Name", i.Name}, {"Code", i.Code},
                                 {"DecimalPlaces", QString::number(i.DecimalPlaces)}});
        // Prices with up to ten significant digits.
        writeRow(xml, "Table6", {{"InstrumentId", QString::number(i.InstrumentId)},
                                 {"Bid", QString::number(i.Bid, 'g', 10)}, {"Ask", QString::number(i.Ask, 'g', 10)}});
    }
    for (const OpenPosition *p : std::as_const(open))
        writeRow(xml, "Table1", {{"PositionId", QString::number(p->id)}, {"AccountId", account},
                                 {"InstrumentId", QString::number(p->instrument)}, {"IsBuy", p->buy ? "true" : "false"},
                                 {"PositionInitialQty", p->lots}, {"PositionQty", p->lots}, {"OrderPrice", p->price},
                                 {"CommisionPaid", p->commission.toString()}, {"UnrealisedPL", p->floatingPL.toString()},
                                 {"AccumulatingStorage", p->storage.toString()}, {"DeliveryModeId", "1"},
                                 {"PositionDate", xmlTime(p->at)}, {"ValueDate", xmlTime(p->at.addDays(1))}});
    // Pending orders placed by the end of the period are listed, each written as a buy with the
    // same order type.
    for (const PendingOrder &o : b->pending)
        if (!to.isValid() || o.at <= to)
            writeRow(xml, "Table2", {{"PendingOrderId", QString::number(o.id)}, {"AccountId", account},
                                     {"InstrumentId", QString::number(o.instrument)}, {"IsBuy", "true"},
                                     {"OrderTypeId", "2"}, {"OrderQty", o.lots}, {"RemainingQty", o.lots},
                                     {"OrderPrice", o.price}, {"TimeInForceId", "1"}, {"DeliveryModeId", "2"},
                                     {"OrderTime", xmlTime(o.at)}});
    // Reference ids come from the settlement id: 5000 gives 4000 and 6000.
    for (const Settlement *s : std::as_const(settled))
        writeRow(xml, "Table3", {{"SettlementId", QString::number(s->id)}, {"AccountId", account},
                                 {"InstrumentId", QString::number(s->instrument)}, {"SettledQty", s->lots},
                                 {"SettledPL", s->profitLoss.toString()}, {"IsBuy", s->buy ? "true" : "false"},
                                 {"OpenPrice", s->openPrice}, {"ClosePrice", s->closePrice},
                                 {"CommisionPaid", s->commission.toString()},
                                 {"AccumulatingStorage", s->storage.toString()},
                                 {"OtherCharges", s->otherCharges.toString()},
                                 {"CurrencyRate", "1"}, {"DeliveryModeId", "1"},
                                 {"RefPositionId", QString::number(s->id - 1000)},
                                 {"RefClosingPositionId", QString::number(s->id + 1000)},
                                 {"SettlementDate", xmlTime(s->at)}, {"OpenDate", xmlTime(s->opened)},
                                 {"CloseDate", xmlTime(s->at)}});
    // Deposits and withdrawals one row each; the trading results one row per kind, as the
    // summary reads the first row of a kind.
    for (const Movement *m : std::as_const(movements))
        writeTransaction(xml, account, m->amount.isNegative() ? 2 : 1, m->amount);
    // Charges are summed over the period and passed negated, so each kind appears as one debit;
    // in-period commissions of 3 and 1.5 give one type-4 row with DrAmount 4.5.
    if (!commission.isZero())
        writeTransaction(xml, account, 4, -commission);
    if (!otherCharges.isZero())
        writeTransaction(xml, account, 5, -otherCharges);
    if (!storage.isZero())
        writeTransaction(xml, account, 6, -storage);
    // Profits and losses stay separate rows of types 7 and 8 instead of netting, and a kind with a
    // zero total gets no row.
    if (!profits.isZero())
        writeTransaction(xml, account, 7, profits);
    if (!losses.isZero())
        writeTransaction(xml, account, 8, losses);
    // The last three tables carry fixed values apart from the account and the book's client
    // address.
    writeRow(xml, "Table7", {{"AccountId", account}, {"MarginCallCount", "0"}});
    writeRow(xml, "Table8", {{"AccountId", account}, {"ClientId", "1001"}, {"Address1", b->clientAddress}});
    writeRow(xml, "Table9", {{"AccountId", account}, {"CompanyAddress", "Loopback Brokers, 127 Local Road"}});
    xml.writeEndElement();
    return out;
}

QString BrokerLedger::financialTransactions(const QString &account, const QDateTime &from, const QDateTime &to,
                                            const QString &code) const
{
    const Book *b = book(account);
    if (!b)
        return QString();
    QList<Movement> asked;
    for (const Movement &m : b->money) {
        // A movement's own code follows its sign: negative is WID, anything else DEP.
        const QString own = m.amount.isNegative() ? QStringLiteral("WID") : QStringLiteral("DEP");
        // An empty code or #DWR takes both kinds; a code other than these, DEP and WID matches
        // nothing.
        const bool anyCode = code.isEmpty() || code == u"#DWR";
        if (within(m.at, from, to) && (anyCode || code == own))
            asked.append(m);
    }
    // std::sort is not stable, so movements at the same moment may come in either order.
    std::sort(asked.begin(), asked.end(), [](const Movement &a, const Movement &b) { return a.at < b.at; });
    QStringList rows;
    for (const Movement &m : std::as_const(asked)) {
        const bool deposit = !m.amount.isNegative();
        // The balance once this movement and everything booked at the same moment are in.
        const Decimal after = balanceBefore(account, m.at.addSecs(1));
        // The movement id fills both the first and fourth fields; a withdrawal of -500 shows 0 as
        // credit, 500 as debit and WID as its kind.
        rows << QStringList{QString::number(m.id), QStringLiteral("DWR"), account, QString::number(m.id),
                            deposit ? m.amount.toString() : QStringLiteral("0"),
                            deposit ? QStringLiteral("0") : (-m.amount).toString(), after.toString(),
                            deposit ? QStringLiteral("DEP") : QStringLiteral("WID"), m.narration, wire(m.at)}
                    .join(kField);
    }
    // Rows are joined by 0x06 with no trailing separator, and no match gives an empty string.
    return rows.join(kRecord);
}

QString BrokerLedger::cancelledOrders(const QString &account, const QDateTime &from, const QDateTime &to) const
{
    QStringList rows;
    // An empty account lists the cancelled orders of every book.
    for (const Book &b : books_) {
        if (!account.isEmpty() && b.account != account)
            continue;
        for (const CancelledOrder &o : b.cancelled) {
            if (!within(o.at, from, to))
                continue;
            // Order 6001 gets the ticket "T6001" and a second id 7001; the side is 1 for a buy and
            // 2 for a sell, and one price fills every price field.
            rows << QStringList{QString::number(o.id), o.lots, "T" + QString::number(o.id), QString::number(o.id + 1000),
                                QString::number(o.instrument), b.account, o.buy ? "1" : "2", wire(o.at), "1001", "1",
                                "1", o.price, o.price, o.price, o.price, "2", o.price,
                                QLocale::c().toString(o.at, QStringLiteral("HH:mm:ss"))}
                        .join(kField);
        }
    }
    return rows.join(kRecord);
}

BrokerLedger BrokerLedger::sample(const QDate &today, const QMap<QString, double> &balancesNow)
{
    const QDate day = today;
    Book usd;
    usd.account = QStringLiteral("5001");
    usd.name = QStringLiteral("Main USD");
    usd.currency = QStringLiteral("USD");
    usd.usedMargin = d("1420.125");
    usd.clientAddress = QStringLiteral("1 Loopback Lane");
    // Movements are given as id, time, amount and narration, the order post uses; the USD ones sum
    // to 3000 - 500 + 2500 - 1000 = 4000.
    usd.money = {{601, at(day.addDays(-20), 10, 0), d("3000"), "Bank transfer"},
                 {602, at(day.addDays(-6), 14, 0), d("-500"), "Withdrawal to bank"},
                 {603, at(day, 8, 0), d("2500"), "Bank transfer"},
                 {604, at(day, 9, 0), d("-1000"), "Withdrawal to bank"}};
    // Figures with three decimals, so that a reader that rounds through binary numbers shows
    // other cents than the exact ones ("2.675" is 2.68, "0.125" is 0.13).
    usd.settlements = {{9101, at(day.addDays(-2), 9, 0), at(day.addDays(-1), 16, 0), 101, false, "1", "69.00", "70.20",
                        d("120"), d("3"), d("0.5"), Decimal()},
                       {10004, at(day.addDays(-2), 8, 45), at(day.addDays(-1), 15, 0), 201, true, "1", "2391.1",
                        "2392.65", d("-15.255"), d("1.5"), d("0.335"), Decimal()},
                       {10002, at(day.addDays(-1), 11, 0), at(day, 10, 0), 301, false, "1", "1.0835", "1.0878",
                        d("42.5"), d("2.675"), d("0.125"), d("0.335")}};
    // The second position opened after noon, so the morning's statement leaves it out.
    usd.open = {{9001, at(day, 7, 30), 101, true, "2", "71.1", d("5"), d("-150.255"), d("1.5")},
                {9002, at(day, 12, 30), 201, false, "1", "2390.1", d("2.5"), d("35.1"), d("0")}};
    usd.pending = {{10001, at(day, 8, 30), 101, "1", "70.4"}};
    usd.cancelled = {{6001, at(day, 9, 30), 101, true, "1", "71.3"}, {6002, at(day, 9, 45), 201, false, "2.5", "2391"}};

    Book eur;
    eur.account = QStringLiteral("5002");
    eur.name = QStringLiteral("Pro EUR");
    eur.currency = QStringLiteral("EUR");
    eur.usedMargin = d("216.7");
    eur.clientAddress = QStringLiteral("2 Loopback Lane");
    // The EUR movements sum to 20000 + 1000 - 300 = 20700.
    eur.money = {{611, at(day.addDays(-15), 9, 0), d("20000"), "Bank transfer"},
                 {612, at(day, 8, 15), d("1000"), "Bank transfer"},
                 {613, at(day, 9, 15), d("-300"), "Withdrawal to bank"}};
    eur.settlements = {{9201, at(day.addDays(-4), 10, 0), at(day.addDays(-3), 11, 0), 301, false, "1", "1.0841", "1.0823",
                        d("-18.2"), d("1.5"), d("0.35"), Decimal()},
                       {10012, at(day, 7, 0), at(day, 11, 0), 301, false, "1", "1.0820", "1.0851", d("31"), d("1.5"),
                        d("0.1"), Decimal()}};
    eur.open = {{9003, at(day, 7, 40), 301, true, "1", "1.0835", d("1"), d("12.4"), d("0.2")}};
    eur.pending = {{10011, at(day, 9, 50), 301, "1", "1.08"}};
    eur.cancelled = {{6003, at(day, 10, 15), 301, true, "1", "1.0839"}};

    BrokerLedger ledger;
    for (Book *b : {&usd, &eur}) {
        // Opened so that the balance after every entry is the account's balance now.
        Decimal entries;
        for (const auto &[when, amount] : balanceEffects(*b))
            entries = entries + amount;
        // An account missing from balancesNow is taken as 0, so its opening is the negated sum of
        // its entries. If balancesNow holds 10000 for 5001, that book opens at 10000 less the 4000
        // of movements, less its settlement and commission effects.
        const Decimal now = Decimal::fromDouble(balancesNow.value(b->account, 0));
        b->opening = now - entries;
        ledger.addBook(*b);
    }
    return ledger;
}
