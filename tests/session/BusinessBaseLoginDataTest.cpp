// The login data through the session: message 33 in either form fills the session's collections
// and applies the spreads; a payload that cannot be read leaves the session as it was.
#include "SampleLoginData.h"
#include "BusinessBaseTestAccess.h"
#include "SessionTestSupport.h"

#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "model/UserInfo.h"

#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// Sends message 33 with a packed payload. Field 160 picks the form: WIRE for delimited text, XML
// for a data set.
void feedLoginData(TestSession &s, const QString &text, bool wireForm)
{
    s.feed({{10, "33"}, {19, "7301"}, {21, "20240305140709"}, {160, wireForm ? "WIRE" : "XML"},
            {1050, SampleLoginData::packed(text)}});
}

} // namespace

TEST(SessionLoginData, BothFormsFillTheSessionAndApplyTheSpreads)
{
    const SampleLoginData sample = SampleLoginData::standard();
    // Each form runs on a fresh session, so the results of one form cannot carry over into the
    // other.
    for (const bool wireForm : {true, false}) {
        SCOPED_TRACE(wireForm ? "delimited" : "data set");
        TestSession s;
        feedLoginData(s, wireForm ? sample.delimited() : sample.dataSet(), wireForm);
        ASSERT_TRUE(s->user());
        EXPECT_EQ(s->user()->UserId, 1001);
        EXPECT_EQ(s->instrumentStore().map().size(), sample.instruments.size());
        EXPECT_EQ(s->accountStore().size(), 2);
        EXPECT_EQ(s->groups()["11"]->GroupInstrumentCollection.size(), sample.instruments.size());
        EXPECT_EQ(tt::test::inside(*s).symbolTypeLists()["Energy"], "CL:Crude Oil,NG:Natural Gas");
        EXPECT_FALSE(s->watchlist().isEmpty()) << "the watchlist follows the instruments";
        // The accounts' two groups: only one sets a spread for crude oil, they disagree on gas.
        EXPECT_EQ(s->instrumentStore().map()["CL"]->Spreadtype, ItemDetails::FixedSpread);
        EXPECT_EQ(s->instrumentStore().map()["CL"]->BidSpread, 2);
        EXPECT_EQ(s->instrumentStore().map()["NG"]->Spreadtype, ItemDetails::ConflictingSpread);
        // Only the delimited form carries login info messages and resources. The data-set form is
        // the one that keeps its loaded tables.
        EXPECT_EQ(tt::test::inside(*s).loginInfoMessages().size(), wireForm ? 3 : 0);
        EXPECT_EQ(tt::test::inside(*s).resources().size(), wireForm ? 2 : 0);
        EXPECT_EQ(tt::test::inside(*s).loginDataTables().isEmpty(), wireForm);
    }
}

TEST(SessionLoginData, APayloadThatCannotBeReadLeavesTheSessionAsItWas)
{
    TestSession s;
    // Loads a good state first, so each failure below can be checked against it.
    ASSERT_TRUE(tt::test::inside(*s).FillWireDetails(SampleLoginData::standard().delimited()));
    const auto userBefore = s->user();
    const auto itemsBefore = s->instrumentStore().map();

    EXPECT_FALSE(tt::test::inside(*s).FillWireDetails(QString()));
    // The broken inputs are: an empty text, an unclosed element, mismatched tags and text with no
    // markup. Each one fails to parse and leaves no tables, so FillTableDetails has nothing to
    // load.
    const char *broken[] = {"", "<NewDataSet><Table1><userid>9</userid></Table1>", "<a><b></a>", "plain text"};
    for (const char *text : broken) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(tt::test::inside(*s).parseXml(QString::fromUtf8(text)));
        EXPECT_TRUE(tt::test::inside(*s).loginDataTables().isEmpty());
        tt::test::inside(*s).FillTableDetails(); // nothing to load
    }
    // The data-set message with a broken document takes the same road.
    s.feed({{10, "33"}, {160, "XML"}, {1050, SampleLoginData::packed("<NewDataSet><Table1>")}});
    // The checks compare pointers: the same user object, the same codes and the same first
    // instrument record as before.
    EXPECT_EQ(s->user(), userBefore);
    EXPECT_EQ(s->user()->UserId, 1001);
    EXPECT_EQ(s->instrumentStore().map().keys(), itemsBefore.keys());
    EXPECT_EQ(s->instrumentStore().map().first(), itemsBefore.first());
}

TEST(SessionLoginData, SpreadsWaitForTheAccounts)
{
    SampleLoginData sample = SampleLoginData::standard();
    // The sections are separated by 0x07, and the first five carry the instruments without any
    // accounts.
    const QStringList sections = sample.delimited().split(QChar(0x07));
    TestSession s;
    ASSERT_TRUE(tt::test::inside(*s).FillWireDetails(sections.mid(0, 5).join(QChar(0x07))));
    EXPECT_EQ(s->instrumentStore().map().size(), sample.instruments.size());
    // Without accounts no group can be matched, so no spread is set.
    EXPECT_EQ(s->instrumentStore().map()["CL"]->Spreadtype, ItemDetails::NoSpread);
    EXPECT_TRUE(s->accountStore().isEmpty());
}

TEST(SessionLoginData, PricesReachTheRecordsOfAReload)
{
    const QStringList sections = SampleLoginData::standard().delimited().split(QChar(0x07));
    const QString instrumentsOnly = sections.mid(0, 5).join(QChar(0x07));
    const QString tick =
        QStringList{"CL", "20240131235959", "50", "10", "20", "", "", "", "", "", "1"}.join(QChar(0x04));
    TestSession s;
    ASSERT_TRUE(tt::test::inside(*s).FillWireDetails(instrumentsOnly));
    tt::test::inside(*s).PriceUpdateDecode(tick);
    // The same instruments read again, as new records under the same codes, with no accounts
    // after them.
    const auto before = s->instrumentStore().map()["CL"];
    // Reading the instruments again creates new records under the same codes. The tick after it
    // must reach the new record, not the one that was replaced.
    ASSERT_TRUE(tt::test::inside(*s).FillWireDetails(instrumentsOnly));
    ASSERT_NE(s->instrumentStore().map()["CL"], before);
    tt::test::inside(*s).PriceUpdateDecode(tick);
    EXPECT_DOUBLE_EQ(s->instrumentStore().map()["CL"]->Bid, 52);
    EXPECT_TRUE(s->instrumentStore().map()["CL"]->isPriceUpdateReceived);
}
