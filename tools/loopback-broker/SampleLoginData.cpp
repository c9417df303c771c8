/*
 * Builds the sample login data the loopback broker serves and renders it in the two forms a login
 * answer can take. Helpers in the anonymous namespace fill user, session, instrument, group,
 * account, currency, message and resource records with fixed values. base() assembles the shared
 * part, and standard() or scaled() then add instruments followed by the per-group instrument
 * settings, which must come after the instruments they refer to. delimited() writes the records as
 * separated sections, rows and columns at fixed positions, while dataSet() writes the same records
 * as an XML data set with named tables; packed() compresses either text.
 */
#include "SampleLoginData.h"

#include "BrokerTcpServer.h"
#include "LoginDataSetNames.h"

#include <QDateTime>
#include <QLocale>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>

namespace {

// Three nesting levels: sections hold rows and rows hold columns, each level joined with its own
// separator, so a value containing one of these characters would split the text at the wrong
// place.
constexpr QChar kSectionSeparator{0x07};
constexpr QChar kRowSeparator{0x06};
constexpr QChar kColumnSeparator{0x05};

// Shortest text that reads back as the same double, so 71.3 is written as "71.3" rather than with
// padding zeros or rounding noise.
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Packs a session colour into one 0xRRGGBB integer, 0 when the session has none. Each channel,
// expected from 0 to 1, is scaled to 255, rounded and masked to a byte so it cannot spill into the
// next channel: red 1.0, green 0.5 and blue 0 give 255, 128 and 0, so 0xFF8000 = 16744448.
int32_t rgbOf(const std::optional<SessionColor> &color)
{
    if (!color)
        return 0;
    const auto byte = [](float part) { return int32_t(std::lround(part * 255.0f)) & 0xFF; };
    return (byte(color->red) << 16) | (byte(color->green) << 8) | byte(color->blue);
}

// "MM/dd/yyyy HH:mm:ss" as the delimited form's "yyyyMMddHHmmss"; the server's null time for
// no date.
QString wireDate(const QString &display)
{
    // Any string that is not exactly 19 characters, the empty string included, gives the null
    // time; digits are not checked, so a malformed 19-character string is still cut up by
    // position.
    if (display.size() != 19)
        return QStringLiteral("00010101000000");
    // Picks year, month, day, hour, minute and second out of the display form at their fixed
    // offsets 6, 0, 3, 11, 14 and 17.
    return display.mid(6, 4) + display.mid(0, 2) + display.mid(3, 2) + display.mid(11, 2)
        + display.mid(14, 2) + display.mid(17, 2);
}

// The same local time as the data set writes it: in universal time with an offset.
QString dataSetDate(const QString &display)
{
    // Parsed as local time, so the UTC hour written depends on the machine's time zone while the
    // instant stays the same; the offset is always written as +00:00 because the value has already
    // been converted.
    const QDateTime local = QDateTime::fromString(display, QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    return local.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("+00:00");
}

// One delimited row; the columns the terminal does not read hold "0".
class WireRow {
public:
    // The column count is fixed up front; set() may only be called with an index below it, and
    // every column never set keeps "0".
    explicit WireRow(int columns) : columns_(columns, QStringLiteral("0")) {}

    WireRow &set(int column, const QString &value) { columns_[column] = value; return *this; }
    // Without this overload a string literal would convert to bool, a standard conversion
    // preferred over the user-defined one to QString, and be written as "1".
    WireRow &set(int column, const char *value) { return set(column, QString::fromUtf8(value)); }
    WireRow &set(int column, int32_t value) { return set(column, QString::number(value)); }
    WireRow &set(int column, int64_t value) { return set(column, QString::number(value)); }
    WireRow &set(int column, uint64_t value) { return set(column, QString::number(value)); }
    WireRow &set(int column, double value) { return set(column, number(value)); }
    // Flags are written as 1 and 0 here, unlike the data set's true and false.
    WireRow &set(int column, bool value) { return set(column, value ? "1" : "0"); }

    QString text() const { return columns_.join(kColumnSeparator); }

private:
    QStringList columns_;
};

// One data-set row; booleans are written as the data set's "true" and "false".
class XmlRow {
public:
    // Opening the table element here and closing it in the destructor ties one row to the object's
    // lifetime: callers build a temporary, so each row closes at the end of its statement and rows
    // never nest.
    XmlRow(QXmlStreamWriter &xml, const QString &table) : xml_(xml) { xml_.writeStartElement(table); }
    ~XmlRow() { xml_.writeEndElement(); }

    // Each column becomes a child element holding its value as text, written in the order the
    // calls are chained.
    XmlRow &set(const QString &column, const QString &value) { xml_.writeTextElement(column, value); return *this; }
    XmlRow &set(const QString &column, int32_t value) { return set(column, QString::number(value)); }
    XmlRow &set(const QString &column, int64_t value) { return set(column, QString::number(value)); }
    XmlRow &set(const QString &column, uint64_t value) { return set(column, QString::number(value)); }
    XmlRow &set(const QString &column, double value) { return set(column, number(value)); }
    XmlRow &set(const QString &column, bool value)
    {
        return set(column, value ? QStringLiteral("true") : QStringLiteral("false"));
    }

private:
    QXmlStreamWriter &xml_;
};

// Turns each record into a WireRow with write and joins the rows; an empty list gives an empty
// section.
template <typename Record, typename Write>
QString rows(const QList<Record> &records, Write write)
{
    QStringList out;
    out.reserve(records.size());
    for (const Record &record : records)
        out.append(write(record).text());
    return out.join(kRowSeparator);
}

// Sorted by numeric instrument id so both output forms list a group's settings in the same fixed
// order, whatever order the collection hands its values back in.
QList<GroupInstrumentsPtr> settingsOf(const GroupDetails &group)
{
    QList<GroupInstrumentsPtr> list = group.GroupInstrumentCollection.values();
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a->InstrumentId < b->InstrumentId; });
    return list;
}

// ---- The standard records ------------------------------------------------------------------

ItemType type(int32_t id, const char *name)
{
    ItemType t;
    t.InstrumentTypeId = id;
    t.InstrumentTypeName = QString::fromUtf8(name);
    return t;
}

// limit switches on entering and editing limit and contingent orders, market the market ones;
// orders execute if either is on, and the trading status is 1 with market orders, 2 without. The
// pre-open session, limit only, therefore executes orders but publishes no trades and gets status
// 2.
SessionSettings session(uint64_t id, const char *name, bool limit, bool market, int32_t rgb)
{
    SessionSettings s;
    s.settingsID = id;
    s.settingsName = QString::fromUtf8(name);
    s.enterLimitOrder = s.editLimitOrder = s.allowNewContigent = s.allowEditContigent = limit;
    s.enterMarketOrder = s.editMarketOrder = s.allowNewMarket = market;
    s.allowNewTpSl = limit; // as the delimited form derives it
    s.executeOrders = market || limit;
    s.publishMarketData = true;
    s.publishTradeData = market;
    s.sessionColor = SessionColor::fromRgb(rgb);
    s.marketTradingStatus = market ? 1 : 2;
    return s;
}

// The values a sample instrument is built from; spread is the distance from bid to ask, and
// currencyId is 0 for most instruments.
struct InstrumentSpec {
    int32_t id;
    const char *code;
    const char *name;
    int32_t typeId;
    double tick;
    int32_t decimals;
    double contractSize;
    double bid;
    double spread;
    int32_t currencyId;
    bool watchable;
};

// Derives every price from the bid: the ask adds the spread, high and low sit 1% either side, open
// and previous close just below, and the circuit limits 10% either side, each rounded to the
// instrument's decimals. Crude oil at 71.25 with spread 0.05 and 2 decimals gets ask 71.30, high
// 71.96, low 70.54 and open 70.89. Bid and Last keep the spec's value unrounded.
ItemDetails instrument(const InstrumentSpec &spec)
{
    // Prices as a server sends them: on the instrument's decimal places.
    const auto price = [&spec](double value) {
        // Ten to the power of the decimals, so rounding value times scale to an integer and
        // dividing back keeps that many places: 71.9625 becomes 7196 / 100.
        const double scale = std::pow(10.0, spec.decimals);
        return std::round(value * scale) / scale;
    };
    ItemDetails i;
    i.InstrumentId = spec.id;
    i.Code = QString::fromUtf8(spec.code);
    i.Name = QString::fromUtf8(spec.name);
    i.CurrencyID = spec.currencyId;
    i.Enabled = true;
    i.InstrumentTypeId = spec.typeId;
    i.TickSize = spec.tick;
    i.Point = spec.tick;
    i.DecimalPlaces = spec.decimals;
    i.MonthCode = QStringLiteral("Z25");
    i.ContractSize = spec.contractSize;
    i.UnitId = 1;
    i.TradingStatusId = i.instrumentTradingStatus = 1;
    i.IsAvailableForWatchlist = spec.watchable;
    i.MaxUpdateFrequency = 0.5;
    i.CutOffLimitPercentCP = 10;
    i.FND = QStringLiteral("12/15/2025 12:00:00");
    i.LTD = QStringLiteral("12/19/2025 16:30:00");
    i.CircuitLimit = 5;
    // Instruments with a currency id of their own get calculation mode 5, the rest mode 1; in the
    // standard set these are USDJPY and DE40.
    i.PLCalcModeId = spec.currencyId > 0 ? 5 : 1;
    i.Bid = spec.bid;
    i.Ask = price(spec.bid + spec.spread);
    i.Last = spec.bid;
    i.High = price(spec.bid * 1.01);
    i.Low = price(spec.bid * 0.99);
    i.DayOpen = price(spec.bid * 0.995);
    i.PrevClose = price(spec.bid * 0.998);
    i.UpdateTime = QStringLiteral("11/03/2025 09:30:15");
    i.CurrentTradeSessionSettingId = 1;
    i.HedgeModeId = 1;
    i.MaxHoldingDays = 30;
    i.HighlightColor = 0;
    i.availableOrderTypes = 1 | 2 | 4 | 32 | 64 | 128; // market, take profit, stop loss, close, limit, stop
    i.isAvailableForTrading = true;
    i.availableOrderSettings = 3;
    i.mostSignificantDigitLength = 2;
    // Prices quoted to a fraction of a pip show that last digit small; the two before it large.
    i.leastSignificantDigitLength = spec.decimals >= 3 ? 1 : 0;
    i.priceTick = spec.tick;
    i.circuitLimitUp = price(spec.bid * 1.1);
    i.circuitLimitDown = price(spec.bid * 0.9);
    i.orderSettings2 = 0;
    return i;
}

GroupDetails group(int32_t id, const char *name, int32_t profitShare)
{
    GroupDetails g;
    g.GroupId = id;
    g.Name = QString::fromUtf8(name);
    g.TradingEnabled = true;
    g.CompanyId = 1;
    g.IsNewsEnabled = g.IsChatEnabled = true;
    g.InstrumentLimit = 50;
    g.WatchlistItemLimit = 40;
    g.MaxOrderQty = 100;
    g.OrderQtyStep = 0.01;
    g.IsTrailingStopEnabled = true;
    g.MarginCallLevel = 100;
    g.StopOutLevel = 50;
    g.LeverageOnFProfit = profitShare;
    g.RevLeverageOnFLoss = 100;
    g.ReportHistoryDaysLimit = 90;
    g.SendMailReports = true;
    g.CreditRating = 3;
    return g;
}

// One group's settings for one instrument. Spread type 0 gets no spread on either side, every
// other type 2 on both; callers hand out detailsId from one running counter so it stays distinct
// across groups.
GroupInstrumentsPtr groupSetting(const GroupDetails &g, const ItemDetails &i, int32_t spreadType, int32_t detailsId)
{
    auto s = std::make_shared<GroupInstruments>();
    s->groupdetailsid = detailsId;
    s->GroupId = g.GroupId;
    s->InstrumentId = i.InstrumentId;
    s->OrderQtyStep = 0.01;
    s->MinOrderQty = 0.01;
    s->MaxOrderQty = 50;
    s->SpreadBid = s->SpreadAsk = spreadType == 0 ? 0 : 2;
    s->SpreadTypeId = spreadType;
    s->BuyInterestRate = -2.5;
    s->SellInterestRate = 0.75;
    s->LimitMinPips = 5;
    s->StopMinPips = 5;
    s->AllowShortSelling = true;
    s->InitialMargin = 1000;
    s->LimitOrderMargin = 1000;
    s->LiquidationMargin = 500;
    s->IntradayOrderMargin = 500;
    s->BTSTOrderMargin = 800;
    s->OverNightMargin = 1000;
    s->Commission = 2.5;
    s->AutoExecutionModeId = 1;
    s->MarginCalcModeId = 1;
    s->margincalculationMode = 1;
    s->availableOrderSettings = 3;
    s->isAvailableForTrading = true;
    return s;
}

// GroupId is kept as the group's number in text, and equity and available margin start equal to
// the balance.
AccountDetails account(int32_t id, const char *name, int32_t groupId, uint64_t currencyId, double balance)
{
    AccountDetails a;
    a.AccountId = id;
    a.AccountName = QString::fromUtf8(name);
    a.GroupId = QString::number(groupId);
    a.tradeAccountType = 1;
    a.Balance = balance;
    a.Equity = balance;
    a.AvailableMargin = balance;
    a.HedgeModeId = 1;
    a.TradeRouteId = 1;
    a.AutoExecutionModeId = 1;
    a.AccountEnabled = true;
    a.InstrumentLimit = 50;
    a.WatchlistItemLimit = 40;
    a.AccountAccessTypeId = a.accountaccessType = AccountDetails::TRADE_AC;
    a.TradingStatusId = a.tradingStatus = AccountDetails::Normal;
    a.AccumulatingStorage = -12.5;
    a.primaryAccountHolderUserid = 1001;
    a.availableOrderTypes = 1 | 2 | 4 | 32 | 64 | 128; // market, take profit, stop loss, close, limit, stop
    a.accountSettings = 0;
    a.currencyID = currencyId;
    a.accountSettings2 = QStringLiteral("0");
    a.oneSideMargin = 0;
    return a;
}

// One template for both currency record types, which share these fields; both rates start at 1.
template <typename Currency>
Currency currency(uint64_t id, const char *code, uint64_t instrumentId, int64_t mode, bool direct)
{
    Currency c;
    c.currencyID = id;
    c.currencyCode = QString::fromUtf8(code);
    c.instrumentID = instrumentId;
    c.bidRate = c.askRate = 1;
    c.conversionMode = mode;
    c.isDirect = direct;
    c.depositRate = 1;
    return c;
}

LoginInfoMessage loginMessage(int32_t code, const char *text)
{
    LoginInfoMessage m;
    m.ErrorCode = code;
    m.DisplayMode = 1;
    m.Message = QString::fromUtf8(text);
    return m;
}

ResourceDetails resource(uint64_t id, const char *caption, const char *url, const char *icon)
{
    ResourceDetails r;
    r.resourceId = id;
    r.caption = QString::fromUtf8(caption);
    r.URL = QString::fromUtf8(url);
    r.iconResourceId = QString::fromUtf8(icon);
    r.groupName = QStringLiteral("Help");
    r.resourceType = QStringLiteral("link");
    r.productId = 7;
    r.enabled = true;
    return r;
}

// Gives every group one setting per instrument, keyed by the instrument id as text, so a repeated
// id would replace the earlier setting. Spread types cycle with group and instrument index: group
// 0 starts at type 0, group 1 at type 1. With the standard two groups and eight instruments the
// details ids run from 1 to 16.
void fillGroupSettings(SampleLoginData &data)
{
    int32_t detailsId = 1;
    for (int g = 0; g < data.groups.size(); ++g) {
        GroupDetails &grp = data.groups[g];
        for (int k = 0; k < data.instruments.size(); ++k) {
            const int32_t spreadType = (g + k) % 4; // none, fixed, minimum and top-up spreads
            auto s = groupSetting(grp, data.instruments[k], spreadType, detailsId++);
            grp.GroupInstrumentCollection.insert(QString::number(s->InstrumentId), s);
        }
    }
}

// The records shared by both sample sets. It holds no instruments and its groups hold no settings
// yet; the accounts' group ids 11 and 12 match the groups built here, and scaled() replaces both.
SampleLoginData base()
{
    SampleLoginData d;
    d.user.UserId = 1001;
    d.user.LastRefId = 41;
    d.user.NewRefId = 42;
    d.user.DdeEnabled = 1;
    d.user.UserEnabled = true;
    d.user.UserTypeId = 1;
    d.user.AppModeId = 1;
    d.user.CanChangePassword = true;
    d.user.tradePubPort = 0;
    d.user.systemCurrencyId = 1;
    d.productId = 7;
    d.user.productID = 7;
    d.types = {type(1, "Energy"), type(2, "Metals"), type(3, "Currencies"), type(4, "Indices")};
    d.sessions = {session(1, "Regular", true, true, 0x2E7D32), session(2, "Pre-open", true, false, 0xF9A825),
                  session(3, "Closed", false, false, 0xC62828)};
    d.groups = {group(11, "Standard", 100), group(12, "Professional", 80)};
    d.accounts = {account(5001, "Main USD", 11, 1, 25000), account(5002, "Pro EUR", 12, 2, 100000)};
    d.loginMessages = {loginMessage(10, "Your account is locked. Please contact support."),
                       loginMessage(11, "Your account has been disabled."),
                       loginMessage(12, "https://downloads.loopback.invalid/terminal")};
    d.resources = {resource(1, "User guide", "https://help.loopback.invalid/guide", "guide"),
                   resource(2, "Economic calendar", "https://help.loopback.invalid/calendar", "")};
    // The euro entries refer to instrument 301, which is EURUSD in the standard set; the list form
    // uses conversion mode 5 and the trade form mode 1 with the direct flag set.
    d.currencyList = {currency<CurrenyList>(1, "USD", 0, 0, false), currency<CurrenyList>(2, "EUR", 301, 5, false)};
    d.tradeCurrencies = {currency<TradeCurrency>(1, "USD", 0, 0, false), currency<TradeCurrency>(2, "EUR", 301, 1, true)};
    return d;
}

} // namespace

// Eight fixed instruments, two for each type 1 to 4, followed by their settings, which need the
// instrument list filled first.
SampleLoginData SampleLoginData::standard()
{
    SampleLoginData d = base();
    const InstrumentSpec specs[] = {
        {101, "CL", "Crude Oil", 1, 0.01, 2, 1000, 71.25, 0.05, 0, true},
        {102, "NG", "Natural Gas", 1, 0.001, 3, 10000, 3.412, 0.004, 0, true},
        {201, "XAUUSD", "Gold Spot", 2, 0.01, 2, 100, 2385.4, 0.3, 0, true},
        {202, "XAGUSD", "Silver Spot", 2, 0.001, 3, 5000, 28.115, 0.02, 0, false},
        {301, "EURUSD", "Euro / US Dollar", 3, 0.00001, 5, 100000, 1.08412, 0.00008, 0, true},
        {302, "USDJPY", "US Dollar / Yen", 3, 0.001, 3, 100000, 151.245, 0.012, 302, true},
        {401, "US500", "US 500 Index", 4, 0.25, 2, 50, 5210.25, 0.5, 0, true},
        {402, "DE40", "Germany 40 Index", 4, 0.5, 1, 25, 18150.5, 1.0, 301, true},
    };
    for (const InstrumentSpec &spec : specs)
        d.instruments.append(instrument(spec));
    fillGroupSettings(d);
    return d;
}

// Generated data for larger loads: instruments numbered from 1000, and as many groups as it takes
// to hold groupInstruments settings, each filled with up to one setting per instrument.
SampleLoginData SampleLoginData::scaled(int instruments, int groupInstruments)
{
    SampleLoginData d = base();
    // At least one instrument, so every generated group has something to hold.
    instruments = std::max(instruments, 1);
    d.instruments.reserve(instruments);
    for (int k = 0; k < instruments; ++k) {
        // Five-digit zero padding keeps codes of equal width up to index 99999: index 7 gives
        // "SYM00007".
        const QByteArray code = "SYM" + QByteArray::number(k).rightJustified(5, '0');
        const QByteArray name = "Instrument " + QByteArray::number(k);
        // The spec only points into code and name, so instrument() must copy them before these
        // byte arrays go out of scope at the end of the iteration. Types cycle 1 to 4, bids run
        // from 100 to 1096 with k % 997, every tenth instrument gets currency 301 and every third
        // is watchable.
        const InstrumentSpec spec{1000 + k, code.constData(), name.constData(), 1 + k % 4, 0.01, 2,
                                  100, 100.0 + k % 997, 0.05, k % 10 == 0 ? 301 : 0, k % 3 == 0};
        d.instruments.append(instrument(spec));
    }
    d.groups.clear();
    int32_t detailsId = 1;
    // Groups are opened until the running details id passes groupInstruments: with 3 instruments
    // and 7 settings, group 100 gets ids 1 to 3, group 101 ids 4 to 6 and group 102 only id 7.
    for (int g = 0; detailsId <= groupInstruments; ++g) {
        GroupDetails grp = group(100 + g, "Generated", 100);
        for (int k = 0; k < instruments && detailsId <= groupInstruments; ++k) {
            auto s = groupSetting(grp, d.instruments[k], (g + k) % 4, detailsId++);
            grp.GroupInstrumentCollection.insert(QString::number(s->InstrumentId), s);
        }
        d.groups.append(grp);
    }
    // The base accounts are spread over the generated groups in turn, replacing the group ids
    // base() gave them.
    for (int a = 0; a < d.accounts.size(); ++a)
        d.accounts[a].GroupId = QString::number(d.groups[a % d.groups.size()].GroupId);
    return d;
}

// Fills 22 sections at fixed positions; the reader finds each table by its index, so sections 7, 9
// to 15, 17 and 18 stay empty rather than being dropped. Columns inside a row are likewise placed
// by index, with the gaps left at "0".
QString SampleLoginData::delimited() const
{
    QStringList sections(22);
    // DdeEnabled is an integer written as a flag, so any non-zero value becomes 1.
    sections[0] = WireRow(16)
        .set(0, user.UserId).set(1, user.LastRefId).set(2, user.NewRefId).set(3, user.DdeEnabled != 0)
        .set(4, user.UserEnabled).set(5, user.UserTypeId).set(6, user.ForceLogoutRefId)
        .set(7, user.ForceLogoutLoadServerId).set(8, user.AppModeId).set(9, user.CanChangePassword)
        .set(10, user.tradePubPort).set(11, user.marketdepthPort).set(12, user.hdServerPort)
        .set(15, user.systemCurrencyId).text();
    // Product name and builds are fixed strings; column 3 stays "0".
    sections[1] = WireRow(5).set(0, productId).set(1, "Loopback Terminal").set(2, "1.0.0").set(4, "1.0.0").text();
    sections[2] = rows(types, [](const ItemType &t) {
        return WireRow(2).set(0, t.InstrumentTypeId).set(1, t.InstrumentTypeName);
    });
    sections[3] = rows(sessions, [](const SessionSettings &s) {
        return WireRow(16)
            .set(0, s.settingsID).set(1, s.settingsName).set(2, s.enterLimitOrder).set(3, s.enterMarketOrder)
            .set(4, s.editLimitOrder).set(5, s.editMarketOrder).set(6, s.executeOrders)
            .set(7, s.publishMarketData).set(8, s.publishTradeData).set(9, s.matchMMWithMMOrders)
            .set(10, s.enterMarketMakerOrder).set(11, s.editMarketMakertOrder).set(12, rgbOf(s.sessionColor))
            .set(13, s.useELP).set(15, s.marketTradingStatus);
    });
    // Instruments take 47 columns; columns 34 to 36, 39 and 40 stay "0", and the three dates go
    // through wireDate.
    sections[4] = rows(instruments, [](const ItemDetails &i) {
        return WireRow(47)
            .set(0, i.InstrumentId).set(1, i.Name).set(2, i.Code).set(3, i.CurrencyID).set(4, i.Enabled)
            .set(5, i.InstrumentTypeId).set(6, i.TickSize).set(7, i.Point).set(8, i.DecimalPlaces)
            .set(9, i.MonthCode).set(10, i.ContractSize).set(11, i.UnitId).set(12, i.TradingStatusId)
            .set(13, i.IsAvailableForWatchlist).set(14, i.UnderlyingInstrumentId).set(15, i.MaxUpdateFrequency)
            .set(16, i.CutOffLimitPercentCP).set(17, wireDate(i.FND)).set(18, wireDate(i.LTD))
            .set(19, i.CircuitLimit).set(20, i.PLCalcModeId).set(21, i.Bid).set(22, i.Ask).set(23, i.Last)
            .set(24, i.High).set(25, i.Low).set(26, i.DayOpen).set(27, i.PrevClose)
            .set(28, wireDate(i.UpdateTime)).set(29, i.CurrentTradeSessionSettingId).set(30, i.HedgeModeId)
            .set(31, i.MaxHoldingDays).set(32, i.HighlightColor).set(33, i.availableOrderTypes)
            .set(37, i.isAvailableForTrading).set(38, i.availableOrderSettings)
            .set(41, i.mostSignificantDigitLength).set(42, i.leastSignificantDigitLength)
            .set(43, i.priceTick).set(44, i.circuitLimitUp).set(45, i.circuitLimitDown).set(46, i.orderSettings2);
    });
    sections[5] = rows(groups, [](const GroupDetails &g) {
        return WireRow(22)
            .set(0, g.GroupId).set(1, g.Name).set(2, g.TradingEnabled).set(3, g.CompanyId)
            .set(5, g.IsNewsEnabled).set(6, g.IsMailEnabled).set(7, g.IsChatEnabled).set(8, g.IsEAEnabled)
            .set(9, g.InstrumentLimit).set(10, g.WatchlistItemLimit).set(11, g.MaxOrderQty)
            .set(12, g.OrderQtyStep).set(13, g.IsTrailingStopEnabled).set(14, g.MarginCallLevel)
            .set(15, g.StopOutLevel).set(16, g.LeverageOnFProfit).set(17, g.RevLeverageOnFLoss)
            .set(18, g.ReportHistoryDaysLimit).set(19, g.SendMailReports).set(20, g.SendExecutionSMS)
            .set(21, g.CreditRating);
    });
    // All groups' settings share one section, ordered by group and then by instrument id, instead
    // of one section per group.
    QStringList settingRows;
    for (const GroupDetails &g : groups) {
        for (const GroupInstrumentsPtr &s : settingsOf(g)) {
            settingRows.append(WireRow(28)
                .set(0, s->groupdetailsid).set(1, s->GroupId).set(2, s->InstrumentId).set(3, s->OrderQtyStep)
                .set(4, s->MaxOrderQty).set(5, s->MinOrderQty).set(6, s->SpreadBid).set(7, s->SpreadAsk)
                .set(8, s->SpreadTypeId).set(9, s->BuyInterestRate).set(10, s->SellInterestRate)
                .set(11, s->LimitMinPips).set(12, s->StopMinPips).set(13, s->AllowShortSelling)
                .set(14, s->InitialMargin).set(15, s->LimitOrderMargin).set(16, s->LiquidationMargin)
                .set(17, s->IntradayOrderMargin).set(18, s->BTSTOrderMargin).set(19, s->OverNightMargin)
                .set(20, s->Commission).set(21, s->AutoExecutionModeId).set(22, s->MarginCalcModeId)
                .set(26, s->availableOrderSettings).set(27, s->isAvailableForTrading).text());
        }
    }
    sections[6] = settingRows.join(kRowSeparator);
    // Account rows leave columns 3, 11, 21, 25 to 27 and 29 to 32 at "0".
    sections[8] = rows(accounts, [](const AccountDetails &a) {
        return WireRow(36)
            .set(0, a.AccountId).set(1, a.GroupId).set(2, a.tradeAccountType).set(4, a.Balance)
            .set(5, a.UnrealisedPL).set(6, a.LeverageOnPositions).set(7, a.CollateralSecurity)
            .set(8, a.UsedMargin).set(9, a.Equity).set(10, a.AvailableMargin).set(12, a.HedgeModeId)
            .set(13, a.TradeRouteId).set(14, a.AutoExecutionModeId).set(15, a.AccountName)
            .set(16, a.AccountEnabled).set(17, a.InstrumentLimit).set(18, a.WatchlistItemLimit)
            .set(19, a.AccountAccessTypeId).set(20, a.TradingStatusId).set(22, a.AccumulatingStorage)
            .set(23, a.primaryAccountHolderUserid).set(24, a.availableOrderTypes).set(28, a.accountSettings)
            .set(33, a.currencyID).set(34, a.accountSettings2).set(35, a.oneSideMargin);
    });
    // Message rows put the display mode first, then the text and the code.
    sections[16] = rows(loginMessages, [](const LoginInfoMessage &m) {
        return WireRow(3).set(0, m.DisplayMode).set(1, m.Message).set(2, m.ErrorCode);
    });
    sections[19] = rows(resources, [](const ResourceDetails &r) {
        return WireRow(11)
            .set(0, r.resourceId).set(1, r.caption).set(2, r.URL).set(3, r.iconResourceId).set(4, r.groupName)
            .set(5, r.resourceType).set(6, r.productId).set(7, r.isNew).set(8, r.showFocus).set(9, r.enabled)
            .set(10, r.extraData);
    });
    // Currency list rows stop after the conversion mode at six columns; trade currency rows add
    // the direct flag and deposit rate as columns 6 and 7.
    const auto currencyRow = [](const TradeCurrency &c, int columns) {
        WireRow row(columns);
        row.set(0, c.currencyID).set(1, c.currencyCode).set(2, c.instrumentID).set(3, c.bidRate)
            .set(4, c.askRate).set(5, c.conversionMode);
        if (columns > 6)
            row.set(6, c.isDirect).set(7, c.depositRate);
        return row;
    };
    sections[20] = rows(currencyList, [&](const CurrenyList &c) { return currencyRow(c, 6); });
    sections[21] = rows(tradeCurrencies, [&](const TradeCurrency &c) { return currencyRow(c, 8); });
    return sections.join(kSectionSeparator);
}

// Writes the same records as an XML document rooted at NewDataSet, one element per row named after
// its table and one child per column, with names from the login data-set constants. Dates go
// through dataSetDate and flags read true or false. The data set carries fewer columns than the
// delimited form: instruments stop at the order types, and sessions have no trading status.
QString SampleLoginData::dataSet() const
{
    QString text;
    QXmlStreamWriter xml(&text);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("NewDataSet"));
    XmlRow(xml, TableName_userinfo)
        .set(UserId_userinfo, user.UserId).set(LastRefId_userinfo, user.LastRefId)
        .set(NewRefId_userinfo, user.NewRefId).set(DdeEnabled_userinfo, user.DdeEnabled)
        .set(UserEnabled_userinfo, user.UserEnabled).set(UserTypeId_userinfo, user.UserTypeId)
        .set(ForceLogoutRefId_userinfo, user.ForceLogoutRefId)
        .set(ForceLogoutLoadServerId_userinfo, user.ForceLogoutLoadServerId)
        .set(AppModeId_userinfo, user.AppModeId).set(CanChangePassword_userinfo, user.CanChangePassword)
        .set(tradePubPort_userinfo, user.tradePubPort).set(marketdepthPort_userinfo, user.marketdepthPort)
        .set(hdServerPort_userinfo, user.hdServerPort).set(OfflineMessageCount_userinfo, user.OfflineMessageCount);
    // The same fixed product name and builds as section 1 of the delimited form.
    XmlRow(xml, TableName_productinfo)
        .set(ProductId_productinfo, productId).set(ProductName_productinfo, QStringLiteral("Loopback Terminal"))
        .set(LatestBuild_productinfo, QStringLiteral("1.0.0"))
        .set(LatestSupportedBuild_productinfo, QStringLiteral("1.0.0"));
    for (const AccountDetails &a : accounts) {
        XmlRow(xml, TableName_accountdetails)
            .set(AccountId_accountdetails, a.AccountId).set(AccountName_accountdetails, a.AccountName)
            .set(AccountEnabled_accountdetails, a.AccountEnabled)
            .set(tradeAccountType_accountdetails, a.tradeAccountType).set(GroupId_accountdetails, a.GroupId)
            .set(BranchId_accountdetails, a.BranchId).set(Balance_accountdetails, a.Balance)
            .set(UnrealisedPL_accountdetails, a.UnrealisedPL).set(UsedMargin_accountdetails, a.UsedMargin)
            .set(AvailableMargin_accountdetails, a.AvailableMargin).set(Equity_accountdetails, a.Equity)
            .set(CollateralSecurity_accountdetails, a.CollateralSecurity)
            .set(LeverageOnPositions_accountdetails, a.LeverageOnPositions)
            .set(AccumulatingStorage_accountdetails, a.AccumulatingStorage)
            .set(HedgeModeId_accountdetails, a.HedgeModeId).set(InstrumentLimit_accountdetails, a.InstrumentLimit)
            .set(WatchlistItemLimit_accountdetails, a.WatchlistItemLimit)
            .set(AutoExecutionModeId_accountdetails, a.AutoExecutionModeId)
            .set(TradeRouteId_accountdetails, a.TradeRouteId)
            .set(availableOrderTypes_accountdetails, a.availableOrderTypes)
            .set(AccountAccessTypeId_accountdetails, a.AccountAccessTypeId)
            .set(TradingStatusId_accountdetails, a.TradingStatusId);
    }
    for (const ItemType &t : types) {
        XmlRow(xml, TableName_itemtype)
            .set(InstrumentTypeId_itemtype, t.InstrumentTypeId).set(InstrumentTypeName_itemtype, t.InstrumentTypeName);
    }
    for (const ItemDetails &i : instruments) {
        XmlRow(xml, TableName_itemdetails)
            .set(Code_itemdetails, i.Code).set(InstrumentId_itemdetails, i.InstrumentId).set(Name_itemdetails, i.Name)
            .set(CurrencyID_itemdetails, i.CurrencyID).set(Enabled_itemdetails, i.Enabled)
            .set(InstrumentTypeId_itemdetails, i.InstrumentTypeId).set(TickSize_itemdetails, i.TickSize)
            .set(Point_itemdetails, i.Point).set(DecimalPlaces_itemdetails, i.DecimalPlaces)
            .set(MonthCode_itemdetails, i.MonthCode).set(ContractSize_itemdetails, i.ContractSize)
            .set(UnitId_itemdetails, i.UnitId).set(TradingStatusId_itemdetails, i.TradingStatusId)
            .set(IsAvailableForWatchlist_itemdetails, i.IsAvailableForWatchlist)
            .set(UnderlyingInstrumentId_itemdetails, i.UnderlyingInstrumentId)
            .set(MaxUpdateFrequency_itemdetails, i.MaxUpdateFrequency)
            .set(CutOffLimitPercentCP_itemdetails, i.CutOffLimitPercentCP)
            .set(FND_itemdetails, dataSetDate(i.FND)).set(LTD_itemdetails, dataSetDate(i.LTD))
            .set(CircuitLimit_itemdetails, i.CircuitLimit).set(PLCalcModeId_itemdetails, i.PLCalcModeId)
            .set(Bid_itemdetails, i.Bid).set(Ask_itemdetails, i.Ask).set(Last_itemdetails, i.Last)
            .set(High_itemdetails, i.High).set(Low_itemdetails, i.Low).set(DayOpen_itemdetails, i.DayOpen)
            .set(PrevClose_itemdetails, i.PrevClose).set(UpdateTime_itemdetails, dataSetDate(i.UpdateTime))
            .set(CurrentTradeSessionSettingId_itemdetails, i.CurrentTradeSessionSettingId)
            .set(availableOrderTypes_itemdetails, i.availableOrderTypes);
    }
    // Settings come before the groups themselves, in the same sorted order as the delimited form.
    for (const GroupDetails &g : groups) {
        for (const GroupInstrumentsPtr &s : settingsOf(g)) {
            XmlRow(xml, TableName_groupinstruments)
                .set(GroupId_groupinstruments, s->GroupId).set(groupdetailsid_groupinstruments, s->groupdetailsid)
                .set(InstrumentId_groupinstruments, s->InstrumentId)
                .set(AllowShortSelling_groupinstruments, s->AllowShortSelling)
                .set(AutoExecutionModeId_groupinstruments, s->AutoExecutionModeId)
                .set(BTSTOrderMargin_groupinstruments, s->BTSTOrderMargin)
                .set(Commission_groupinstruments, s->Commission).set(InitialMargin_groupinstruments, s->InitialMargin)
                .set(IntradayOrderMargin_groupinstruments, s->IntradayOrderMargin)
                .set(LimitMinPips_groupinstruments, s->LimitMinPips)
                .set(LimitOrderMargin_groupinstruments, s->LimitOrderMargin)
                .set(LiquidationMargin_groupinstruments, s->LiquidationMargin)
                .set(MarginCalcModeId_groupinstruments, s->MarginCalcModeId)
                .set(MaxOrderQty_groupinstruments, s->MaxOrderQty).set(MinOrderQty_groupinstruments, s->MinOrderQty)
                .set(OrderQtyStep_groupinstruments, s->OrderQtyStep)
                .set(OverNightMargin_groupinstruments, s->OverNightMargin)
                .set(PLCalcModeId_groupinstruments, s->PLCalcModeId).set(SpreadAsk_groupinstruments, s->SpreadAsk)
                .set(SpreadBid_groupinstruments, s->SpreadBid).set(SpreadTypeId_groupinstruments, s->SpreadTypeId)
                .set(StopMinPips_groupinstruments, s->StopMinPips)
                .set(BuyInterestRate_groupinstruments, s->BuyInterestRate)
                .set(SellInterestRate_groupinstruments, s->SellInterestRate);
        }
    }
    for (const GroupDetails &g : groups) {
        XmlRow(xml, TableName_groupdetails)
            .set(GroupId_groupdetails, g.GroupId).set(Name_groupdetails, g.Name)
            .set(TradingEnabled_groupdetails, g.TradingEnabled).set(CompanyId_groupdetails, g.CompanyId)
            .set(IsNewsEnabled_groupdetails, g.IsNewsEnabled).set(IsMailEnabled_groupdetails, g.IsMailEnabled)
            .set(IsChatEnabled_groupdetails, g.IsChatEnabled).set(IsEAEnabled_groupdetails, g.IsEAEnabled)
            .set(InstrumentLimit_groupdetails, g.InstrumentLimit)
            .set(WatchlistItemLimit_groupdetails, g.WatchlistItemLimit)
            .set(MaxOrderQty_groupdetails, g.MaxOrderQty).set(OrderQtyStep_groupdetails, g.OrderQtyStep)
            .set(IsTrailingStopEnabled_groupdetails, g.IsTrailingStopEnabled)
            .set(MarginCallLevel_groupdetails, g.MarginCallLevel).set(StopOutLevel_groupdetails, g.StopOutLevel)
            .set(LeverageOnFProfit_groupdetails, g.LeverageOnFProfit)
            .set(RevLeverageOnFLoss_groupdetails, g.RevLeverageOnFLoss)
            .set(ReportHistoryDaysLimit_groupdetails, g.ReportHistoryDaysLimit)
            .set(SendMailReports_groupdetails, g.SendMailReports)
            .set(SendExecutionSMS_groupdetails, g.SendExecutionSMS).set(CreditRating_groupdetails, g.CreditRating);
    }
    for (const SessionSettings &s : sessions) {
        XmlRow(xml, TableName_sessionsetting)
            .set(settingsID_sessionsetting, s.settingsID).set(settingsName_sessionsetting, s.settingsName)
            .set(editLimitOrder_sessionsetting, s.editLimitOrder)
            .set(editMarketMakertOrder_sessionsetting, s.editMarketMakertOrder)
            .set(editMarketOrder_sessionsetting, s.editMarketOrder)
            .set(enterLimitOrder_sessionsetting, s.enterLimitOrder)
            .set(enterMarketMakerOrder_sessionsetting, s.enterMarketMakerOrder)
            .set(enterMarketOrder_sessionsetting, s.enterMarketOrder)
            .set(executeOrders_sessionsetting, s.executeOrders)
            .set(matchMMWithMMOrders_sessionsetting, s.matchMMWithMMOrders)
            .set(publishMarketData_sessionsetting, s.publishMarketData)
            .set(publishTradeData_sessionsetting, s.publishTradeData)
            .set(sessionColor_sessionsetting, rgbOf(s.sessionColor)).set(useELP_sessionsetting, s.useELP);
    }
    // Closes the root element; the writer appends to text as it goes, so the string is complete
    // once the document is ended.
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

// Compresses the text with the TCP server's own routine, so either form can be carried packed.
QString SampleLoginData::packed(const QString &text)
{
    return BrokerTcpServer::compressPayload(text);
}
