/*
 * Checks PriceDecoder on texts of 0x04-separated fields: code, yyyyMMddhhmmss time, base price,
 * seven integer offsets for last, bid, ask, high, low, open and previous close, and a decimal
 * count as the last field. Each price is base plus offset / 10^count, rounded to six decimals; a
 * price that is empty or comes to 0 is not carried. The tests also cover fault codes from parse,
 * rounding against printf's %f text, routing by prefix, and applying updates to an ItemDetails
 * through InstrumentIndex. The last test checks that SymbolSpreads keeps a spread only when every
 * account's group agrees.
 */
#include "session/PriceDecoder.h"
#include "session/SymbolSpreads.h"

#include <gtest/gtest.h>
#include <charconv>
#include <cstdio>
#include <random>

namespace {

// Builds a price text from its fields, separated by 0x04.
QString priceText(const QStringList &fields)
{
    return fields.join(QChar(0x04));
}

// With base 50.5 and count 2, the offsets 25, 20, 30, 40, 10, 15, 5 give 50.75, 50.70, 50.80,
// 50.90, 50.60, 50.65, 50.55.
const QStringList kExample = {"GOLD", "20240131235959", "50.5", "25", "20", "30", "40", "10", "15", "5", "2"};

// Expected figures in field order, where 0 means the price is not carried.
struct DecodeCase {
    const char *what;
    QStringList fields;
    double last, bid, ask, high, low, open, previousClose;
};

// Traces: -100/100 = -1 gives 49.5. 123/10^8 rounds to 0.000001. With count 1, "+3" gives 10.3 and
// "1e1" is read as ten, so 10 + 1 = 11. Base -1 plus 100/100 is 0, so nothing is carried.
const DecodeCase kDecodeCases[] = {
    {"worked example", kExample, 50.75, 50.70, 50.80, 50.90, 50.60, 50.65, 50.55},
    {"empty ask is not carried",
     {"GOLD", "20240131235959", "50.5", "25", "20", "", "40", "10", "15", "5", "2"},
     50.75, 50.70, 0, 50.90, 50.60, 50.65, 50.55},
    {"negative offsets go below the base; -100 is one unit",
     {"GOLD", "20240131235959", "50.5", "-100", "-25", "0", "", "", "", "", "2"},
     49.5, 50.25, 50.5, 0, 0, 0, 0},
    {"eight decimals keep six",
     {"X", "20240131235959", "1", "123", "", "", "", "", "", "", "8"}, 1.000001, 0, 0, 0, 0, 0, 0},
    {"a number scanner's reading: spaces before, text after",
     {"X", "20240131235959", " 10", "  5", "7abc", "abc", "-", "+3", "1e1", "", "1"},
     10.5, 10.7, 0, 0, 10.3, 11, 0},
    {"fields between the prices and the count are ignored",
     {"X", "t", "100", "1", "2", "3", "4", "5", "6", "7", "junk", "more", "0"}, 101, 102, 103, 104, 105, 106, 107},
    {"a price that comes to 0 is not carried",
     {"X", "t", "-1", "100", "", "", "", "", "", "", "2"}, 0, 0, 0, 0, 0, 0, 0},
};

TEST(PriceDecoder, DecodesPricesAsOffsetsFromTheBase)
{
    for (const DecodeCase &c : kDecodeCases) {
        const std::optional<PriceUpdate> u = PriceDecoder::decode(priceText(c.fields));
        ASSERT_TRUE(u.has_value()) << c.what;
        EXPECT_EQ(u->ItemCode, c.fields[0]) << c.what;
        EXPECT_DOUBLE_EQ(u->Last, c.last) << c.what;
        EXPECT_DOUBLE_EQ(u->Bid, c.bid) << c.what;
        EXPECT_DOUBLE_EQ(u->Ask, c.ask) << c.what;
        EXPECT_DOUBLE_EQ(u->High, c.high) << c.what;
        EXPECT_DOUBLE_EQ(u->Low, c.low) << c.what;
        EXPECT_DOUBLE_EQ(u->Open, c.open) << c.what;
        EXPECT_DOUBLE_EQ(u->PreviousClose, c.previousClose) << c.what;
    }
}

// Count 2 gives DotPosition 10^2 = 100, and the time is written as MM/dd/yyyy hh:mm:ss.
TEST(PriceDecoder, ConvertsTheTimeAndKeepsTheDotPosition)
{
    const std::optional<PriceUpdate> u = PriceDecoder::decode(priceText(kExample));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Time, "01/31/2024 23:59:59");
    EXPECT_DOUBLE_EQ(u->DotPosition, 100);

    QStringList badTime = kExample;
    // An impossible date leaves Time null, yet the prices still decode.
    badTime[1] = "20240231000000"; // 31 February
    const std::optional<PriceUpdate> v = PriceDecoder::decode(priceText(badTime));
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->Time.isNull());
    EXPECT_DOUBLE_EQ(v->Bid, 50.70);
}

// Each malformed text must give its own Fault from parse and no value from decode. Counts run from
// 0 to 15, so 16 is refused, as are -1 and 2.5.
TEST(PriceDecoder, DropsTextsThatWouldMakeUpPrices)
{
    struct Case {
        const char *what;
        QString text;
        PriceDecoder::Fault fault;
    };
    QStringList noBase = kExample, noCount = kExample, negativeCount = kExample, hugeCount = kExample,
                fractionCount = kExample;
    noBase[2] = "n/a";
    noCount[10] = "";
    negativeCount[10] = "-1";
    hugeCount[10] = "16";
    fractionCount[10] = "2.5";
    const Case cases[] = {
        {"ten fields", priceText(kExample.mid(0, 10)), PriceDecoder::Fault::TooFewFields},
        {"empty text", QString(), PriceDecoder::Fault::TooFewFields},
        {"base not a number", priceText(noBase), PriceDecoder::Fault::NoBase},
        {"count missing", priceText(noCount), PriceDecoder::Fault::NoDecimalCount},
        {"negative count", priceText(negativeCount), PriceDecoder::Fault::BadDecimalCount},
        {"count beyond a double's digits", priceText(hugeCount), PriceDecoder::Fault::BadDecimalCount},
        {"fractional count", priceText(fractionCount), PriceDecoder::Fault::BadDecimalCount},
    };
    for (const Case &c : cases) {
        PriceDecoder::Fields fields;
        EXPECT_EQ(PriceDecoder::parse(c.text, fields), c.fault) << c.what;
        EXPECT_FALSE(PriceDecoder::decode(c.text)) << c.what;
    }
}

// The reference prints with %f, which gives six decimals, and reads the text back, so the rounding
// must match decimal text and not a plain multiply-and-round.
TEST(PriceDecoder, RoundsLikeTheSixDecimalText)
{
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> magnitude(-12, 12);
    std::uniform_int_distribution<int64_t> offsets(-100000000, 100000000);
    auto viaText = [](double x) {
        char buffer[512];
        const int n = std::snprintf(buffer, sizeof buffer, "%f", x);
        double back = 0;
        std::from_chars(buffer, buffer + n, back);
        return back;
    };
    for (int k = 0; k < 200000; ++k) {
        // Odd k gives plus or minus 10^u with u between -12 and 12. Even k gives a whole offset
        // divided by up to 10^8, plus a multiple of 0.0000005, to land on or near halves at the
        // seventh decimal.
        const double x = k % 2 ? std::pow(10.0, magnitude(random)) * (k % 4 == 1 ? 1 : -1)
                               : double(offsets(random)) / std::pow(10.0, k % 9) + 0.0000005 * (k % 7);
        ASSERT_EQ(PriceDecoder::roundToSixDecimals(x), viaText(x)) << x;
    }
    // Through the decoder: every price is the six-decimal text of (the six-decimal text of the
    // scaled offset) plus the base.
    std::uniform_int_distribution<int> decimals(0, 15);
    for (int k = 0; k < 20000; ++k) {
        const int d = decimals(random);
        // Every third offset is scaled by 1000 so values reach about 10^11.
        const int64_t offset = offsets(random) * (k % 3 ? 1 : 1000);
        const QString base = QString::number(double(offsets(random)) / 1000, 'f', 3);
        const QStringList fields = {"X", "t", base, QString::number(offset), "", "", "", "", "", "",
                                    QString::number(d)};
        const std::optional<PriceUpdate> u = PriceDecoder::decode(priceText(fields));
        ASSERT_TRUE(u);
        // Two roundings in this order: the scaled offset is rounded first, then the sum with the
        // base. For example, offset 123 with count 8 rounds to 0.000001 before the base is added.
        const double want = viaText(viaText(double(offset) / std::pow(10.0, d)) + base.toDouble());
        ASSERT_EQ(u->Last, want) << offset << " " << d << " " << base.toStdString();
    }
    // Bases of every shape the server may send: signs, leading zeros, up to six decimals and
    // beyond, large magnitudes; offsets around the largest whole counts.
    const char *const bases[] = {"1.2345", "-0.000001", "+12.5", "007.25", "-0", "0", "123456789.123456",
                                 "0.1234567", "-99999999.999999", "1e2", "999999999", "5."};
    // Edge offsets reach 15 digits, still whole numbers a double holds exactly.
    const int64_t edgeOffsets[] = {0, 1, -1, 999999999, -999999999, 999999999999999, -999999999999999};
    for (const char *base : bases) {
        for (int d = 0; d <= 8; ++d) {
            for (int k = 0; k < 40; ++k) {
                const int64_t offset = k < 7 ? edgeOffsets[k] : offsets(random) * (k % 3 ? 1 : 10000);
                const QStringList fields = {"X", "t", base, QString::number(offset), "", "", "", "", "", "",
                                            QString::number(d)};
                const std::optional<PriceUpdate> u = PriceDecoder::decode(priceText(fields));
                ASSERT_TRUE(u);
                const double want =
                    viaText(viaText(double(offset) / std::pow(10.0, d)) + QString::fromLatin1(base).toDouble());
                ASSERT_EQ(u->Last, want) << offset << " " << d << " " << base;
            }
        }
    }
    // Exact halves at the seventh decimal and their neighbours.
    for (double x : {0.0000005, 0.0000015, 1.0000005, -2.5000005, 123.4567895, 0.1234565}) {
        // Each exact half is checked together with the next double above it, where the text
        // rounding flips.
        EXPECT_EQ(PriceDecoder::roundToSixDecimals(x), viaText(x)) << x;
        EXPECT_EQ(PriceDecoder::roundToSixDecimals(std::nextafter(x, 10)), viaText(std::nextafter(x, 10))) << x;
    }
}

// "MD_" and "IS;" are stripped from the payload, and an IS payload stops at the next ';'.
// Broadcast keeps the whole text, and anything else, including "MDX" and empty text, is a Price
// with the text unchanged.
TEST(PriceDecoder, RoutesByPrefix)
{
    struct Case {
        QString text;
        PriceDecoder::Route route;
        QString payload;
    };
    const Case cases[] = {
        {"MD_GOLD;1,2;3,4", PriceDecoder::Route::MarketDepth, "GOLD;1,2;3,4"},
        {"IS;\x01" "10=1049\x03" "12=GOLD\x03\x02", PriceDecoder::Route::InstrumentStatus,
         "\x01" "10=1049\x03" "12=GOLD\x03\x02"},
        {"IS;first;second", PriceDecoder::Route::InstrumentStatus, "first"},
        {"*#bm#*:hello", PriceDecoder::Route::Broadcast, "*#bm#*:hello"},
        {"MDX", PriceDecoder::Route::Price, "MDX"},
        {"", PriceDecoder::Route::Price, ""},
    };
    for (const Case &c : cases) {
        QStringView payload;
        EXPECT_EQ(PriceDecoder::route(c.text, &payload), c.route) << c.text.toStdString();
        EXPECT_EQ(payload.toString(), c.payload) << c.text.toStdString();
    }
}

// Distinct non-zero figures show which ones a tick overwrote. InstrumentId 7 matches the "7" key
// used by the spread settings in the last test.
ItemDetailsPtr makeItem(const QString &code)
{
    auto item = std::make_shared<ItemDetails>();
    item->Code = code;
    item->InstrumentId = 7;
    item->Bid = 1;
    item->Ask = 2;
    item->Last = 3;
    item->High = 4;
    item->Low = 5;
    item->Open = 6;
    item->PrevClose = 7;
    item->DayOpen = 8;
    return item;
}

TEST(PriceDecoder, UpdatesOnlyTheCarriedFiguresOfItsInstrument)
{
    InstrumentIndex::ItemMap items;
    InstrumentIndex index(items);
    items.insert("GOLD", makeItem("GOLD"));
    items.insert("SILVER", makeItem("SILVER"));
    PriceDecoder decoder;

    // Base 50 with count 1: offsets 10 and 20 give last 51 and bid 52, and the other figures keep
    // their values.
    QStringList onlyQuote = {"GOLD", "20240131235959", "50", "10", "20", "", "", "", "", "", "1"};
    EXPECT_EQ(decoder.PriceUpdateDecode(priceText(onlyQuote), index), items["GOLD"].get());
    const ItemDetails &gold = *items["GOLD"];
    EXPECT_DOUBLE_EQ(gold.Last, 51);
    EXPECT_DOUBLE_EQ(gold.Bid, 52);
    EXPECT_DOUBLE_EQ(gold.Ask, 2); // not carried: kept
    EXPECT_DOUBLE_EQ(gold.High, 4);
    EXPECT_DOUBLE_EQ(gold.PrevClose, 7);
    EXPECT_DOUBLE_EQ(gold.DayOpen, 8);
    EXPECT_EQ(gold.UpdateTime, "01/31/2024 23:59:59");
    EXPECT_TRUE(gold.isPriceUpdateReceived);
    EXPECT_FALSE(items["SILVER"]->isPriceUpdateReceived);

    // A time that does not parse clears the update time; an unknown code changes nothing.
    onlyQuote[1] = "garbage";
    decoder.PriceUpdateDecode(priceText(onlyQuote), index);
    EXPECT_TRUE(gold.UpdateTime.isNull());
    onlyQuote[0] = "COPPER";
    // An unknown code returns nullptr and adds no entry to the map.
    EXPECT_EQ(decoder.PriceUpdateDecode(priceText(onlyQuote), index), nullptr);
    EXPECT_EQ(items.size(), 2);
}

TEST(PriceDecoder, AppliesTheSpreadOnlyWithBothSidesInTheTick)
{
    InstrumentIndex::ItemMap items;
    InstrumentIndex index(items);
    ItemDetailsPtr item = makeItem("GOLD");
    item->Spreadtype = ItemDetails::TopupSpread;
    item->BidSpread = 1;
    item->AskSpread = 2;
    item->priceTick = 0.25;
    items.insert("GOLD", item);
    PriceDecoder decoder;

    // Base 100, count 2: bid offset 0 gives 100 and ask offset 100 gives 101. The spread then
    // takes 1 × 0.25 off the bid (99.75) and adds 2 × 0.25 to the ask (101.5).
    decoder.PriceUpdateDecode(priceText({"GOLD", "20240131235959", "100", "", "0", "100", "", "", "", "", "2"}), index);
    EXPECT_DOUBLE_EQ(item->Bid, 99.75);
    EXPECT_DOUBLE_EQ(item->Ask, 101.5);

    // No ask in the tick: the bid is taken as it came, the ask kept.
    decoder.PriceUpdateDecode(priceText({"GOLD", "20240131235959", "100", "", "50", "", "", "", "", "", "2"}), index);
    // 100 + 50/100 = 100.5, stored without the 1 × 0.25 spread because the tick has no ask.
    EXPECT_DOUBLE_EQ(item->Bid, 100.5);
    EXPECT_DOUBLE_EQ(item->Ask, 101.5);
}

// Three accounts sit in groups "1", "2" and "missing", and the missing group is skipped. Groups
// without the instrument, or with type 0 or 4, do not count. When the remaining settings agree,
// they apply (100 - 0.25 = 99.75, 100 + 0.5 = 100.5). When they differ, the result is type 4 with
// zero spreads and the prices stay at 100.
TEST(SymbolSpreads, AccountsMustAgreeOnTheSpread)
{
    auto settings = [](int type, int bid, int ask) {
        auto s = std::make_shared<GroupInstruments>();
        s->SpreadTypeId = type;
        s->SpreadBid = bid;
        s->SpreadAsk = ask;
        return s;
    };
    auto group = [](const QString &id, GroupInstrumentsPtr forInstrument7) {
        auto g = std::make_shared<GroupDetails>();
        if (forInstrument7)
            g->GroupInstrumentCollection.insert("7", forInstrument7);
        return std::make_pair(id, g);
    };
    struct Case {
        const char *what;
        GroupInstrumentsPtr first, second;
        int32_t type, bid, ask;
        double wantBid, wantAsk;
    };
    const Case cases[] = {
        {"equal settings", settings(3, 1, 2), settings(3, 1, 2), 3, 1, 2, 99.75, 100.5},
        {"different spreads", settings(3, 1, 2), settings(3, 1, 3), 4, 0, 0, 100, 100},
        {"different types", settings(3, 1, 2), settings(1, 1, 2), 4, 0, 0, 100, 100},
        {"a group without the instrument", settings(3, 1, 2), nullptr, 3, 1, 2, 99.75, 100.5},
        {"a group with type 0 or 4", settings(4, 9, 9), settings(3, 1, 2), 3, 1, 2, 99.75, 100.5},
        {"no settings at all", nullptr, settings(0, 1, 1), 0, 0, 0, 100, 100},
    };
    for (const Case &c : cases) {
        SymbolSpreads::ItemMap items;
        ItemDetailsPtr item = makeItem("GOLD");
        item->Bid = item->Ask = 100;
        item->priceTick = 0.25;
        items.insert("GOLD", item);
        SymbolSpreads::GroupMap groups;
        groups.insert(group("1", c.first).first, group("1", c.first).second);
        groups.insert(group("2", c.second).first, group("2", c.second).second);
        SymbolSpreads::AccountMap accounts;
        for (const char *groupId : {"1", "2", "missing"}) {
            auto a = std::make_shared<AccountDetails>();
            a->GroupId = groupId;
            // Account keys come from the running size, giving "1", "2" and "3".
            accounts.insert(QString::number(accounts.size() + 1), a);
        }
        SymbolSpreads::SetAllSymbolsSpread(items, accounts, groups);
        EXPECT_EQ(item->Spreadtype, c.type) << c.what;
        EXPECT_EQ(item->BidSpread, c.bid) << c.what;
        EXPECT_EQ(item->AskSpread, c.ask) << c.what;
        EXPECT_DOUBLE_EQ(item->Bid, c.wantBid) << c.what;
        EXPECT_DOUBLE_EQ(item->Ask, c.wantAsk) << c.what;
    }
}

} // namespace
