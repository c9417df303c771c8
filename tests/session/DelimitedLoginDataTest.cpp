/*
 * Tests that DelimitedLoginDataLoader, given a payload built with the row, section, payload and
 * instrument helpers, fills a LoginDataCollections with users, products, instrument types,
 * instruments, session settings, groups and their per-instrument settings, accounts, login
 * messages, resources and currencies. The local load helper runs one FillWireDetails pass on a
 * fresh loader and hands back the collections and the count of skipped rows. Several cases check
 * values that join two sections, such as type names and watchlist strings on instruments,
 * calculation instruments, group settings filed under listed groups only, and trade currencies
 * that need section 21.
 */
#include "LoginDataTestSupport.h"
#include "session/DelimitedLoginDataLoader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using namespace logindata_test;

namespace {

// The loader is local to this call, so only the filled collections survive it; skipped is written
// only when a pointer is given, after the whole payload is read.
LoginDataCollections load(const QString &text, int *skipped = nullptr)
{
    LoginDataCollections data;
    DelimitedLoginDataLoader loader(data);
    loader.FillWireDetails(text);
    if (skipped)
        *skipped = loader.skippedRows();
    return data;
}

// Instrument types 1 (Energy) and 2 (Metals); passed as section 2, they give type-1 instruments
// the name Energy and the Energy watchlist key seen in later tests.
const QString kTypes = section({row({"1", "Energy"}), row({"2", "Metals"})});

// Rows of the group settings section, numbered from 1 in the order they are made.
class GroupSettingRows {
public:
    // Builds a 28-column settings row, all "0" except the row id in column 0, group in column 1
    // and instrument in column 2. The id is what expectGroupSettings compares with groupdetailsid,
    // so each test uses one object and ids follow the order rows were made.
    QString operator()(int group, int instrument)
    {
        QStringList c(28, "0");
        c[0] = QString::number(++rowId_);
        c[1] = QString::number(group);
        c[2] = QString::number(instrument);
        return row(c);
    }

private:
    // Pre-incremented, so the first row gets id 1, the second 2, and so on.
    int rowId_ = 0;
};

// Per group, the row number of the setting filed under each instrument key, and no others.
void expectGroupSettings(const LoginDataCollections &data, const std::map<int, std::map<QString, int>> &expected)
{
    // For each expected group, its collection must hold exactly the listed instrument keys;
    // groupdetailsid shows which row's record was kept, and GroupId and InstrumentId must match
    // where the record was filed.
    for (const auto &[group, settings] : expected) {
        SCOPED_TRACE(group);
        const auto &collection = data.GroupDetailCollection[QString::number(group)]->GroupInstrumentCollection;
        // The size check catches extra keys that the loop below would never visit.
        ASSERT_EQ(collection.size(), qsizetype(settings.size()));
        for (const auto &[key, id] : settings) {
            const GroupInstrumentsPtr &s = collection.value(key);
            ASSERT_TRUE(s) << key.toStdString();
            EXPECT_EQ(s->groupdetailsid, id) << key.toStdString();
            EXPECT_EQ(s->GroupId, group);
            EXPECT_EQ(QString::number(s->InstrumentId), key);
        }
    }
}

} // namespace

TEST(DelimitedLoginData, AbsentAndEmptyPayloads)
{
    // A null QString loads nothing: no user record, and instrumentsRead stays false.
    const LoginDataCollections absent = load(QString());
    EXPECT_FALSE(absent.userInfo);
    EXPECT_FALSE(absent.instrumentsRead);

    // The empty text is one empty user section: a new user with every field at its start.
    const LoginDataCollections empty = load(QStringLiteral(""));
    // An empty but non-null text still makes a user record with zero fields, yet sets neither read
    // flag, since no instrument or account section follows.
    ASSERT_TRUE(empty.userInfo);
    EXPECT_EQ(empty.userInfo->UserId, 0);
    EXPECT_EQ(empty.userInfo->marketdepthPort, 0);
    EXPECT_TRUE(empty.ItemCollection.isEmpty());
    EXPECT_FALSE(empty.instrumentsRead);
    EXPECT_FALSE(empty.accountsRead);
}

TEST(DelimitedLoginData, UserAndProductReadOnlyTheirFirstRow)
{
    const QString user = section({row({"1001", "41", "42", "Y", "1", "3", "0", "0", "1", "true", "0",
                                       "5556", "5557", "x", "x", "9"}),
                                  row({"9999"})});
    // Both sections carry a second row ("9999" and "8") that must not overwrite the first.
    const LoginDataCollections data = load(payload({{0, user}, {1, section({row({"7", "Name"}), row({"8"})})}}));
    ASSERT_TRUE(data.userInfo);
    const UserInfo &u = *data.userInfo;
    // Column 0 gives UserId 1001, column 2 NewRefId 42, columns 11 and 12 the two ports, column 15
    // systemCurrencyId 9; productID 7 is column 0 of the product section's first row.
    EXPECT_EQ(u.UserId, 1001);
    EXPECT_EQ(u.NewRefId, 42);
    EXPECT_EQ(u.DdeEnabled, 1);
    EXPECT_TRUE(u.UserEnabled);
    EXPECT_EQ(u.UserTypeId, 3);
    EXPECT_TRUE(u.CanChangePassword);
    EXPECT_EQ(u.marketdepthPort, 5556);
    EXPECT_EQ(u.hdServerPort, 5557);
    EXPECT_EQ(u.systemCurrencyId, 9u);
    EXPECT_EQ(u.productID, 7u);
}

TEST(DelimitedLoginData, FivePayloadSectionsStopBeforeGroupsAndAccounts)
{
    QStringList cl = instrument(101, "CL", "Crude Oil", 1);
    // The payload ends at section 4, so reading stops after instruments: instrumentsRead is set,
    // accountsRead is not, and groups and accounts stay empty.
    const LoginDataCollections data = load(payload({{0, row({"1"})}, {2, kTypes}, {4, row(cl)}}));
    EXPECT_TRUE(data.instrumentsRead);
    EXPECT_FALSE(data.accountsRead);
    EXPECT_EQ(data.ItemCollection.keys(), QStringList{"CL"});
    EXPECT_TRUE(data.GroupDetailCollection.isEmpty());
    EXPECT_TRUE(data.AccountDetailCollection.isEmpty());

    // A separator right after section 3 leaves an empty instrument section: still "read".
    const LoginDataCollections cut = load(payload({{0, row({"1"})}, {2, kTypes}, {4, ""}}));
    EXPECT_TRUE(cut.instrumentsRead);
    EXPECT_TRUE(cut.ItemCollection.isEmpty());
}

TEST(DelimitedLoginData, InstrumentColumnsAndDerivedValues)
{
    QStringList full = instrument(101, "CL", "Crude Oil", 1);
    // Tick columns 6 and 43 are 0 and column 8 is 3, so both ticks fall back to 10^-3 = 0.001.
    // Column 17 20240131235959 is shown as "01/31/2024 23:59:59"; the column 18 value and the
    // empty column 28 give empty but non-null texts.
    full[3] = "0"; full[6] = "0"; full[8] = "3"; full[12] = "5"; full[17] = "20240131235959";
    full[18] = "00010101000000"; full[28] = ""; full[43] = "0";
    // This row ends before column 43, so it gets no tick at all although columns 6 and 8 match the
    // full row; its column 17 names 30 February, which parses to no time and leaves FND null.
    QStringList cutShort = instrument(102, "NG", "Natural Gas", 1, true, true, 43);
    cutShort[6] = "0"; cutShort[8] = "3"; cutShort[12] = "3"; cutShort[17] = "20240230120000";
    // Column 6 sets TickSize and column 43 priceTick separately; an unparsable column 28 leaves
    // UpdateTime null rather than empty.
    QStringList withTick = instrument(103, "HO", "Heating Oil", 1);
    withTick[6] = "0.0001"; withTick[43] = "0.0005"; withTick[28] = "garbage";
    const LoginDataCollections data = load(payload({{2, kTypes}, {4, section({row(full), row(cutShort), row(withTick)})}}));

    const ItemDetails &cl = *data.ItemCollection["CL"];
    EXPECT_DOUBLE_EQ(cl.TickSize, 0.001); // no tick size: the last of three decimal places
    EXPECT_DOUBLE_EQ(cl.priceTick, 0.001);
    EXPECT_EQ(cl.TradingStatusId, 5);
    EXPECT_EQ(cl.instrumentTradingStatus, 0);
    EXPECT_EQ(cl.FND, "01/31/2024 23:59:59");
    EXPECT_TRUE(cl.LTD.isEmpty() && !cl.LTD.isNull());
    EXPECT_TRUE(cl.UpdateTime.isEmpty() && !cl.UpdateTime.isNull());
    EXPECT_EQ(cl.InstrumentTypeName, "Energy");

    const ItemDetails &ng = *data.ItemCollection["NG"]; // cut before column 43: no tick step
    EXPECT_DOUBLE_EQ(ng.TickSize, 0);
    EXPECT_DOUBLE_EQ(ng.priceTick, 0);
    EXPECT_EQ(ng.instrumentTradingStatus, 3);
    EXPECT_TRUE(ng.FND.isNull()); // 30 February is no time

    const ItemDetails &ho = *data.ItemCollection["HO"];
    EXPECT_DOUBLE_EQ(ho.TickSize, 0.0001);
    EXPECT_DOUBLE_EQ(ho.priceTick, 0.0005);
    EXPECT_TRUE(ho.UpdateTime.isNull());

    // Each type name maps to a comma-joined list of "code:name" entries in row order.
    EXPECT_EQ(data.symbolTypeCollection["Energy"], "CL:Crude Oil,NG:Natural Gas,HO:Heating Oil");
}

// Types that share a name share one list, written in row order; a later instruments section
// adds to the lists the earlier one wrote.
TEST(DelimitedLoginData, TypesOfOneNameShareTheirWatchlistEntriesInRowOrder)
{
    // One loader is kept so the second call below adds to the same collections.
    LoginDataCollections data;
    DelimitedLoginDataLoader loader(data);
    // Types 2 and 3 are both named Metals, so GLD (type 2), SLV (type 3) and PLT (type 2) land in
    // one list in row order; PLT's empty name leaves "PLT:".
    loader.FillWireDetails(payload({{2, section({row({"1", "Energy"}), row({"2", "Metals"}), row({"3", "Metals"})})},
                                    {4, section({row(instrument(201, "GLD", "Gold", 2)), row(instrument(202, "SLV", "Silver", 3)),
                                                 row(instrument(101, "CL", "Crude", 1)), row(instrument(203, "PLT", "", 2))})}}));
    EXPECT_EQ(data.symbolTypeCollection["Metals"], "GLD:Gold,SLV:Silver,PLT:");
    EXPECT_EQ(data.symbolTypeCollection["Energy"], "CL:Crude");

    // FillWireItemDetails reads an instruments section alone and appends to the existing lists; an
    // empty code gives ":Palladium".
    loader.FillWireItemDetails(section({row(instrument(204, "", "Palladium", 3)), row(instrument(102, "NG", "Gas", 1))}));
    EXPECT_EQ(data.symbolTypeCollection["Metals"], "GLD:Gold,SLV:Silver,PLT:,:Palladium");
    EXPECT_EQ(data.symbolTypeCollection["Energy"], "CL:Crude,NG:Gas");
}

TEST(DelimitedLoginData, WatchlistEntriesAndCalculationInstruments)
{
    QStringList gold = instrument(201, "GLD", "Gold", 2);
    QStringList silver = instrument(202, "SLV", "Silver", 2);
    // Rows made with a false fifth or sixth helper argument (PLT, PAL, DAX, ORP) are filed in
    // ItemCollection but left out of the Metals list below.
    QStringList platinum = instrument(203, "PLT", "Platinum", 2, false);
    QStringList disabled = instrument(204, "PAL", "Palladium", 2, true, false);
    QStringList eur = instrument(301, "EUR", "Euro", 2);
    QStringList dax = instrument(401, "DAX", "Dax", 2, false);
    // Column 3 holds the currency id: 301 is EUR's id, so DAX links to EUR; ORP's 999 matches no
    // instrument id and links nothing.
    dax[3] = "301";
    QStringList orphan = instrument(402, "ORP", "Orphan", 2, false);
    orphan[3] = "999";
    QStringList goldAgain = instrument(205, "GLD", "Gold II", 2);
    const LoginDataCollections data = load(payload({{2, kTypes}, {4, section({row(gold), row(silver), row(platinum),
        row(disabled), row(eur), row(dax), row(orphan), row(goldAgain)})}}));

    // Eight rows, seven codes: the map keeps one GLD, the later row.
    EXPECT_EQ(data.ItemCollection.size(), 7); // the second GLD replaced the first
    EXPECT_EQ(data.ItemCollection["GLD"]->Name, "Gold II");
    // The watchlist keeps both GLD entries even though ItemCollection holds only the second.
    EXPECT_EQ(data.symbolTypeCollection["Metals"], "GLD:Gold,SLV:Silver,EUR:Euro,GLD:Gold II");
    EXPECT_EQ(data.ItemCollection["DAX"]->CalculationItems.lock(), data.ItemCollection["EUR"]);
    EXPECT_FALSE(data.ItemCollection["ORP"]->CalculationItems.lock());
    EXPECT_FALSE(data.ItemCollection["GLD"]->CalculationItems.lock());
}

// An instrument's calculation instrument is the first instrument in code order whose id is its
// currency id, whether the ids ascend with the codes or not, and whatever order the rows come in.
TEST(DelimitedLoginData, CalculationInstrumentIsTheFirstInCodeOrderWithTheCurrencyId)
{
    struct Row {
        int id;
        const char *code;
        int currency;
    };
    struct Case {
        const char *name;
        std::vector<Row> rows;
        std::map<QString, QString> linked; // code -> calculation instrument's code, "" for none
    };
    // First case traced: B's currency 1 is A's id, C's 4 is its own id, D's 3 and E's 9 match no
    // id. In the shared-id cases C's 7 resolves to A, the first code, even when B's row comes
    // first; in the last case B's second row replaces the first, taking away its currency.
    const std::vector<Case> cases = {
        {"ids ascend with the codes",
         {{1, "A", 0}, {2, "B", 1}, {4, "C", 4}, {5, "D", 3}, {6, "E", 9}},
         {{"A", ""}, {"B", "A"}, {"C", "C"}, {"D", ""}, {"E", ""}}},
        {"rows out of code order, ids ascending with the codes",
         {{3, "C", 0}, {1, "A", 3}, {2, "B", 2}},
         {{"A", "C"}, {"B", "B"}, {"C", ""}}},
        {"ids do not ascend",
         {{5, "A", 0}, {2, "B", 5}, {3, "C", 2}, {1, "D", 4}},
         {{"A", ""}, {"B", "A"}, {"C", "B"}, {"D", ""}}},
        {"two instruments share an id",
         {{7, "A", 0}, {7, "B", 0}, {8, "C", 7}},
         {{"A", ""}, {"B", ""}, {"C", "A"}}},
        {"two instruments share an id, rows out of code order",
         {{7, "B", 0}, {7, "A", 0}, {8, "C", 7}},
         {{"A", ""}, {"B", ""}, {"C", "A"}}},
        {"the last code filed again, now without a currency",
         {{7, "A", 0}, {8, "B", 7}, {5, "B", 0}},
         {{"A", ""}, {"B", ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList rows;
        for (const Row &r : c.rows) {
            QStringList columns = instrument(r.id, r.code, r.code, 1);
            // Overwrites the currency id in column 3 after the helper has built the row.
            columns[3] = QString::number(r.currency);
            rows << row(columns);
        }
        const LoginDataCollections data = load(payload({{2, kTypes}, {4, section(rows)}}));
        ASSERT_EQ(data.ItemCollection.size(), qsizetype(c.linked.size()));
        for (const auto &[code, expected] : c.linked) {
            // CalculationItems is a weak link; lock gives null when nothing was linked.
            const ItemDetailsPtr calculation = data.ItemCollection.value(code)->CalculationItems.lock();
            EXPECT_EQ(calculation ? calculation->Code : QString(""), expected) << qPrintable(code);
        }
    }
}

TEST(DelimitedLoginData, SessionSettingsDeriveTheirRights)
{
    // Full row: enter limit 1, enter market 0, edit limit 1; red; status 2.
    const QString full = row({"4", "Main", "1", "0", "1", "0", "1", "1", "0", "0", "0", "0",
                              QString::number(0xFF0000), "1", "x", "2"});
    // This row stops after column 3, so allowNewTpSl takes the enter-market value 1 and
    // sessionColor stays empty.
    const QString cut = row({"5", "Cut", "0", "1"});                   // ends after column 3
    // Column 12 is present as "0", so this session gets black rather than no color.
    const QString black = row({"6", "Black", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    const LoginDataCollections data = load(payload({{3, section({full, cut, black})}}));

    const SessionSettings &s = *data.SessionSettingCollection["4"];
    EXPECT_TRUE(s.allowNewContigent);
    EXPECT_FALSE(s.allowNewMarket);
    EXPECT_TRUE(s.allowEditContigent);
    EXPECT_TRUE(s.allowNewTpSl); // the edit-limit column comes last
    EXPECT_TRUE(s.publishMarketData);
    EXPECT_FALSE(s.publishTradeData);
    // 0xFF0000 gives full red with alpha 1, so a colour read from the row is opaque.
    EXPECT_EQ(s.sessionColor, SessionColor::fromRgb(0xFF0000));
    EXPECT_EQ(s.sessionColor->red, 1.0f);
    EXPECT_EQ(s.sessionColor->alpha, 1.0f);
    EXPECT_EQ(s.marketTradingStatus, 2u);
    EXPECT_TRUE(data.SessionSettingCollection["5"]->allowNewTpSl); // = enter market order
    EXPECT_FALSE(data.SessionSettingCollection["5"]->sessionColor.has_value());
    EXPECT_EQ(data.SessionSettingCollection["6"]->sessionColor, SessionColor::fromRgb(0));
}

// Settings rows repeat most of their values from row to row; each setting still holds its own
// row's values, also after a row that was skipped (a group not loaded) or empty.
TEST(DelimitedLoginData, SettingsKeepTheirOwnValuesWhereRowsRepeatTheRowBefore)
{
    // Column 3 is the order-quantity step, 6 the bid spread, 9 the buy interest rate and 14 the
    // initial margin; the other 28 columns stay "0".
    const auto setting = [](const char *group, const char *instrument, const char *step, const char *spread,
                            const char *interest, const char *margin) {
        QStringList c(28, "0");
        c[1] = group; c[2] = instrument; c[3] = step; c[6] = spread; c[9] = interest; c[14] = margin;
        return row(c);
    };
    // The group-99 row is skipped, since section 5 lists only group 11, and a null row sits before
    // 105; both rows after these must still get their own values, not the previous row's.
    const LoginDataCollections data = load(payload({
        {5, section({row({"11", "Standard"})})},
        {6, section({setting("11", "101", "0.5", "2", "-2.5", "1000"), setting("11", "102", "0.5", "2", "-2.5", "1000"),
                     setting("99", "103", "0.25", "4", "1.5", "800"), setting("11", "104", "0.25", "4", "1.5", "800"),
                     QString(), setting("11", "105", "0.25", "4", "1.5", "800")})}}));

    const auto &settings = data.GroupDetailCollection["11"]->GroupInstrumentCollection;
    // Rows for 101, 102, 104 and 105; 103 belonged to group 99.
    ASSERT_EQ(settings.size(), 4);
    struct Expected {
        const char *instrument;
        double step;
        int32_t spread;
        double interest, margin;
    };
    for (const Expected &e : {Expected{"101", 0.5, 2, -2.5, 1000}, Expected{"102", 0.5, 2, -2.5, 1000},
                              Expected{"104", 0.25, 4, 1.5, 800}, Expected{"105", 0.25, 4, 1.5, 800}}) {
        SCOPED_TRACE(e.instrument);
        const GroupInstrumentsPtr s = settings.value(e.instrument);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->OrderQtyStep, e.step);
        EXPECT_EQ(s->SpreadBid, e.spread);
        EXPECT_EQ(s->BuyInterestRate, e.interest);
        EXPECT_EQ(s->InitialMargin, e.margin);
        EXPECT_EQ(s->GroupId, 11);
    }
}

TEST(DelimitedLoginData, GroupsAccountsAndTheirMappedCodes)
{
    QStringList setting(28, "0");
    // Column 1 is the group, 2 the instrument, 6 the bid spread (2); the copies below differ from
    // this row only in column 22, or in the group for orphan.
    setting[1] = "11"; setting[2] = "101"; setting[6] = "2"; setting[8] = "1";
    QStringList mode2 = setting, mode3 = setting, orphan = setting;
    mode2[2] = "102"; mode2[22] = "2";
    mode3[2] = "103"; mode3[22] = "3";
    // Group 99 is not in section 5, so this row is not filed and group 11 ends with three
    // settings.
    orphan[1] = "99";
    QStringList account(36, "0");
    // Column 0 is the account id, 1 the group, 15 the name, 19 the access type and 20 the trading
    // status.
    account[0] = "5001"; account[1] = "11"; account[15] = "Main"; account[19] = "10"; account[20] = "6";
    QStringList odd = account;
    // The access type 5 and status 7 come out as 0, while the first account's 10 and 6 are kept;
    // the group "011" stays as text and matches no group key.
    odd[0] = "5002"; odd[1] = "011"; odd[19] = "5"; odd[20] = "7";
    const LoginDataCollections data = load(payload({
        {5, section({row({"11", "Standard", "1", "1", "x", "1"}), row({"12", "Pro"})})},
        {6, section({row(setting), row(mode2), row(mode3), row(orphan)})},
        {8, section({row(account), row(odd)})}}));

    const GroupDetails &standard = *data.GroupDetailCollection["11"];
    EXPECT_TRUE(standard.IsNewsEnabled);
    EXPECT_EQ(standard.GroupInstrumentCollection.size(), 3);
    EXPECT_TRUE(data.GroupDetailCollection["12"]->GroupInstrumentCollection.isEmpty());
    // The three records differ only in their column 22 (0, 2 and 3), yet the modes read back as
    // 926, 2 and 0.
    EXPECT_EQ(standard.GroupInstrumentCollection["101"]->margincalculationMode, 926);
    EXPECT_EQ(standard.GroupInstrumentCollection["101"]->SpreadBid, 2);
    EXPECT_EQ(standard.GroupInstrumentCollection["102"]->margincalculationMode, 2);
    EXPECT_EQ(standard.GroupInstrumentCollection["103"]->margincalculationMode, 0);

    EXPECT_TRUE(data.accountsRead);
    const AccountDetails &main = *data.AccountDetailCollection["5001"];
    EXPECT_EQ(main.AccountName, "Main");
    EXPECT_EQ(main.accountaccessType, 10);
    EXPECT_EQ(main.tradingStatus, 6);
    const AccountDetails &other = *data.AccountDetailCollection["5002"];
    EXPECT_EQ(other.accountaccessType, 0);
    EXPECT_EQ(other.tradingStatus, 0);
    EXPECT_FALSE(data.GroupDetailCollection.contains(other.GroupId)); // "011" names no group
}

// Groups usually list their settings for the same instruments in the same order; each still
// gets records of its own, and a later row for an instrument replaces the earlier one.
TEST(DelimitedLoginData, GroupsListingTheSameInstrumentsKeepTheirOwnSettings)
{
    // Rows 1–16 give groups 11–14 the instruments 101, 102, 101, 103, so each group keeps its
    // second 101 (ids 3, 7, 11, 15); rows 17–20 follow.
    GroupSettingRows setting;
    QStringList rows;
    for (const int group : {11, 12, 13, 14})
        for (const int instrument : {101, 102, 101, 103})
            rows << setting(group, instrument);
    rows << setting(12, 104) << setting(11, 104); // a second run of a group already filled
    rows << setting(15, 103) << setting(15, 101);  // other instruments, another order
    const std::vector<int> groups = {11, 12, 13, 14, 15};
    QStringList groupRows;
    for (const int group : groups)
        groupRows << row({QString::number(group)});
    GroupInstrumentsPtr kept;
    {
        const LoginDataCollections data = load(payload({{5, section(groupRows)}, {6, section(rows)}}));
        // rowId of each group's rows: 4 per group in order, then the later ones
        const std::map<int, std::map<QString, int>> expected = {
            {11, {{"101", 3}, {"102", 2}, {"103", 4}, {"104", 18}}},
            {12, {{"101", 7}, {"102", 6}, {"103", 8}, {"104", 17}}},
            {13, {{"101", 11}, {"102", 10}, {"103", 12}}},
            {14, {{"101", 15}, {"102", 14}, {"103", 16}}},
            {15, {{"101", 20}, {"103", 19}}},
        };
        expectGroupSettings(data, expected);
        // Writing one group's record leaves another group's record for the same instrument at 0,
        // so groups never share records.
        data.GroupDetailCollection["13"]->GroupInstrumentCollection["102"]->SpreadBid = 9;
        EXPECT_EQ(data.GroupDetailCollection["14"]->GroupInstrumentCollection["102"]->SpreadBid, 0);
        // Holds group 14's 103 record past the scope, where the collections are destroyed.
        kept = data.GroupDetailCollection["14"]->GroupInstrumentCollection["103"];
    }
    // A record held on to outlives the collections it was loaded into.
    EXPECT_EQ(kept->groupdetailsid, 16);
}

TEST(DelimitedLoginData, AGroupFilledAgainBeforeAnotherFollowsItsInstrumentsKeepsBothTheirOwnSettings)
{
    GroupSettingRows setting;
    QStringList rows;
    for (const int instrument : {101, 102, 103})
        rows << setting(11, instrument);
    // Row 4 names an unlisted group and is skipped, yet still uses an id, so group 11's 104 row
    // gets id 5 and group 12 starts at 6.
    rows << setting(99, 101);                         // a group the login data does not list
    rows << setting(11, 104);                         // group 11 again
    for (const int instrument : {101, 102, 103})
        rows << setting(12, instrument);              // the instruments of group 11's first run
    const LoginDataCollections data =
        load(payload({{5, section({row({"11"}), row({"12"})})}, {6, section(rows)}}));
    const std::map<int, std::map<QString, int>> expected = {
        {11, {{"101", 1}, {"102", 2}, {"103", 3}, {"104", 5}}},
        {12, {{"101", 6}, {"102", 7}, {"103", 8}}},
    };
    expectGroupSettings(data, expected);
}

// Groups that follow one group's instruments before and after that group is filled again each
// keep their own settings, and so does the group filled again.
TEST(DelimitedLoginData, GroupsFollowingTheSameInstrumentsAroundAGroupFilledAgainKeepTheirOwnSettings)
{
    GroupSettingRows setting;
    QStringList rows;
    for (const int group : {11, 12})
        for (const int instrument : {101, 102, 103})
            rows << setting(group, instrument);
    // Row 7 returns to group 11 between group 12 (rows 4–6) and groups 13–14 (rows 8–13).
    rows << setting(11, 104); // group 11 again
    for (const int group : {13, 14})
        for (const int instrument : {101, 102, 103})
            rows << setting(group, instrument);
    const LoginDataCollections data =
        load(payload({{5, section({row({"11"}), row({"12"}), row({"13"}), row({"14"})})}, {6, section(rows)}}));
    const std::map<int, std::map<QString, int>> expected = {
        {11, {{"101", 1}, {"102", 2}, {"103", 3}, {"104", 7}}},
        {12, {{"101", 4}, {"102", 5}, {"103", 6}}},
        {13, {{"101", 8}, {"102", 9}, {"103", 10}}},
        {14, {{"101", 11}, {"102", 12}, {"103", 13}}},
    };
    expectGroupSettings(data, expected);
}

TEST(DelimitedLoginData, LoginMessagesResourcesAndCurrencies)
{
    QStringList account(34, "0");
    // Column 33 is the account's currency id: 1 for this account, 2 and 3 for the copies below.
    account[0] = "1"; account[33] = "1";
    QStringList euro = account, yen = account;
    euro[0] = "2"; euro[33] = "2";
    yen[0] = "3"; yen[33] = "3";
    const LoginDataCollections data = load(payload({
        {8, section({row(account), row(euro), row(yen)})},
        {16, section({row({"1", "zero", "0"}), row({"1", "sixteen", "16"}), row({"1", "hundred", "100"}),
                      row({"2", "update", "15"}), row({"1", "locked", "10"}), row({"1", "top", "1001"}),
                      row({"1", "short"})})},
        {19, section({row({"1", "Guide", "https://a", "icon"}), row({"2", "Calendar", "https://b", ""}),
                      row({"3", "Guide 2", "https://c", "icon"}), row({"4", "No icon column", "https://d"})})},
        {20, section({row({"1", "USD", "0", "1", "1", "0"}), row({"2", "EUR", "301", "1", "1", "5"})})},
        {21, section({row({"1", "USD", "0", "1", "1", "0", "1", "0.5"})})}}));

    // Messages are keyed by column 2; rows with 0, 16 and 100 are not filed, nor is the short row
    // without column 2, and QMap orders the text keys "10", "1001", "15".
    EXPECT_EQ(data.loginInfoMessageCollection.keys(), (QStringList{"10", "1001", "15"}));
    EXPECT_EQ(data.loginInfoMessageCollection["15"]->Message, "update");
    // DisplayMode 2 is column 0 of the "update" row.
    EXPECT_EQ(data.loginInfoMessageCollection["15"]->DisplayMode, 2);

    // Resources are keyed by column 3, or by the caption when column 3 is empty; the later "icon"
    // row replaces the first, and the row without column 3 is not filed.
    EXPECT_EQ(data.resourceCollection.keys(), (QStringList{"Calendar", "icon"}));
    EXPECT_EQ(data.resourceCollection["icon"]->caption, "Guide 2");

    // USD in both lists ends as the trade currency; EUR is linked to its currency-list entry.
    const TradeCurrencyPtr usd = data.AccountDetailCollection["1"]->tradeCurrency;
    // Currency 1 appears in sections 20 and 21, so the account gets the section-21 record, deposit
    // rate 0.5 from its column 7.
    ASSERT_TRUE(usd);
    EXPECT_TRUE(usd->isDirect);
    EXPECT_DOUBLE_EQ(usd->depositRate, 0.5);
    ASSERT_TRUE(data.AccountDetailCollection["2"]->tradeCurrency);
    // Currency 2 is only in section 20, so the account is linked to that list entry; currency 3 is
    // in neither list and stays unlinked.
    EXPECT_TRUE(std::dynamic_pointer_cast<CurrenyList>(data.AccountDetailCollection["2"]->tradeCurrency));
    EXPECT_FALSE(data.AccountDetailCollection["3"]->tradeCurrency);

    // Without section 21 no account is linked, even to a listed currency.
    const LoginDataCollections noTrade = load(payload({{8, row(account)},
                                                       {20, row({"1", "USD", "0", "1", "1", "0"})}}));
    // Section 20 alone links nothing: trade currencies are filed only from section 21.
    EXPECT_FALSE(noTrade.AccountDetailCollection["1"]->tradeCurrency);
}

// Malformed payloads: each loads what can be filed and skips the rest, never a crash.
TEST(DelimitedLoginData, MalformedPayloads)
{
    // Two well-formed instrument rows shared by the first case.
    const QString cl = row(instrument(101, "CL", "Crude Oil", 1));
    const QString ng = row(instrument(102, "NG", "Natural Gas", 1));
    struct Case {
        const char *name;
        QString payload;
        int skipped;
        std::function<void(const LoginDataCollections &)> check;
    };
    // "5,X" and "7" are too short to be instruments, making the two skips; the good rows around
    // them are still filed and listed in order.
    const Case cases[] = {
        {"short instrument rows between good rows", payload({{2, kTypes}, {4, section({cl, row({"5", "X"}), "7", ng})}}), 2,
         [](const LoginDataCollections &d) {
             EXPECT_EQ(d.ItemCollection.keys(), (QStringList{"CL", "NG"}));
             EXPECT_EQ(d.symbolTypeCollection["Energy"], "CL:Crude Oil,NG:Natural Gas");
         }},
        {"a watchable instrument of an unknown type", payload({{2, kTypes}, {4, section({row(instrument(9, "UFO", "Unknown", 77)), cl})}}), 0,
         [](const LoginDataCollections &d) {
             // Type 77 is in no type list: the instrument is filed with a null type name and adds
             // no watchlist key.
             EXPECT_EQ(d.ItemCollection.size(), 2);
             EXPECT_TRUE(d.ItemCollection["UFO"]->InstrumentTypeName.isNull());
             EXPECT_EQ(d.symbolTypeCollection.keys(), QStringList{"Energy"});
         }},
        {"instruments before their types", payload({{4, cl}, {5, kTypes}}), 0,
         [](const LoginDataCollections &d) {
             // kTypes sits in section 5 here, so no type names are found for instruments.
             EXPECT_TRUE(d.ItemCollection["CL"]->InstrumentTypeName.isNull());
             EXPECT_TRUE(d.symbolTypeCollection.isEmpty());
         }},
        {"unread sections hold anything", payload({{4, cl}, {7, "\x01garbage"}, {9, "x"}, {17, "y"}, {25, row({"z"})}}), 0,
         [](const LoginDataCollections &d) { EXPECT_EQ(d.ItemCollection.size(), 1); }},
        {"separators only", QString(30, QChar(0x07)) + QString(5, QChar(0x06)) + QString(5, QChar(0x05)), 0,
         [](const LoginDataCollections &d) {
             // A payload of separators alone still gives a user record and marks accounts read,
             // with no accounts filed.
             EXPECT_TRUE(d.userInfo);
             EXPECT_TRUE(d.accountsRead);
             EXPECT_TRUE(d.AccountDetailCollection.isEmpty());
         }},
        {"a row far wider than any reader looks", payload({{2, kTypes}, {4, cl + QString(5000, QChar(0x05))}}), 0,
         [](const LoginDataCollections &d) { EXPECT_EQ(d.ItemCollection.size(), 1); }},
        {"numbers that are not numbers", payload({{0, row({"abc", "", "1e9999", "maybe", "-"})}, {8, row({"x", "g", "y", "", "NaN", "inf"})}}), 0,
         [](const LoginDataCollections &d) {
             // Unparsable numbers read as 0, except NewRefId, which comes out 1 from "1e9999"; the
             // account id "x" files the account under "0".
             EXPECT_EQ(d.userInfo->UserId, 0);
             EXPECT_EQ(d.userInfo->NewRefId, 1);
             EXPECT_EQ(d.userInfo->DdeEnabled, 0);
             ASSERT_TRUE(d.AccountDetailCollection.contains("0"));
             EXPECT_EQ(d.AccountDetailCollection["0"]->Balance, 0);
             EXPECT_EQ(d.AccountDetailCollection["0"]->UnrealisedPL, 0);
         }},
        {"settings of a group that is not loaded", payload({{5, row({"11"})}, {6, section({row({"1", "12", "101"}), row({"2", "11", "101"})})}}), 1,
         [](const LoginDataCollections &d) {
             // Group 12 is not listed, so its setting row is the one skip and group 11 keeps its
             // one setting.
             EXPECT_EQ(d.GroupDetailCollection.keys(), QStringList{"11"});
             EXPECT_EQ(d.GroupDetailCollection["11"]->GroupInstrumentCollection.size(), 1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1, so a case where the loader reports no count fails the check below.
        int skipped = -1;
        const LoginDataCollections data = load(c.payload, &skipped);
        EXPECT_EQ(skipped, c.skipped);
        c.check(data);
    }
}
