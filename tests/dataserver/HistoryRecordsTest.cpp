/*
 * Tests the row readers of the history record classes on their own, with rows from the shared
 * builders. Each initWithMessage splits a row into fields, reads them by position and returns an
 * empty optional when the row has fewer fields than its class needs. The tests pin the field
 * positions of an open-position row, the lenient conversion of flags and numbers, each class's
 * minimum field count, and the optional trailing fields of pending and settled rows.
 */
#include "DataServerTestSupport.h"
#include "dataserver/CancelledOrderHD.h"
#include "dataserver/EquityHitPriceInfos.h"
#include "dataserver/OpenOrderHD.h"
#include "dataserver/PendingOrderHD.h"
#include "dataserver/SettledOrderHD.h"

#include <gtest/gtest.h>

using namespace ds_test;

TEST(HistoryRecords, ReadsAnOpenPositionRowByPosition)
{
    // openRow puts the initial quantity 10 at field 7, the open quantity 4 at 8, the price 1.25 at
    // 9 and the commission 5 at 10; the record keeps the commission as paid, unscaled.
    const auto h = OpenOrderHD::initWithMessage(openRow("P7", "1002", 12, true, 10, 4, 1.25, 5));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->PositionId, "P7");
    EXPECT_EQ(h->AccountId, "1002");
    EXPECT_EQ(h->InstrumentId, 12);
    EXPECT_TRUE(h->IsBuy);
    EXPECT_EQ(h->PositionInitialQty, 10);
    EXPECT_EQ(h->PositionQty, 4);
    EXPECT_EQ(h->OrderPrice, 1.25);
    EXPECT_EQ(h->CommisionPaid, 5);
    EXPECT_EQ(h->PositionDate, "20240131235959");
    // The record keeps this server value raw; the order fill turns it into an empty expiry date.
    EXPECT_EQ(h->ExpiryDate, "00010101000000");
}

// Every field converts leniently; nothing in a field makes a row fail.
TEST(HistoryRecords, ConvertsFieldsLeniently)
{
    struct Case {
        const char *flag;
        bool isBuy;
        const char *real;
        double value;
        const char *integer;
        int32_t number;
    };
    // Flags read true for "1", "true" and "Y" and false for "False", "0" and empty; numbers take
    // their leading numeric part, so " 12.5abc" gives 12.5 and "42x" gives 42, text with none
    // gives 0, and integers beyond 32 bits clamp to INT32_MAX or INT32_MIN.
    const Case cases[] = {
        {"False", false, " 12.5abc", 12.5, "42x", 42},
        {"1", true, "abc", 0, "", 0},
        {"true", true, "1e3", 1000, " -7", -7},
        {"Y", true, "-0.5", -0.5, "99999999999", INT32_MAX},
        {"0", false, "", 0, "-99999999999", INT32_MIN},
        {"", false, ".5", 0.5, "+3", 3},
    };
    for (const Case &c : cases) {
        // Fields 3, 9 and 2 are the buy flag, the price and the instrument, as in openRow; every
        // other field stays "0".
        QStringList f = fields(22);
        f[3] = c.flag;
        f[9] = c.real;
        f[2] = c.integer;
        const auto h = OpenOrderHD::initWithMessage(row(f));
        ASSERT_TRUE(h) << c.flag;
        EXPECT_EQ(h->IsBuy, c.isBuy) << c.flag;
        EXPECT_DOUBLE_EQ(h->OrderPrice, c.value) << c.real;
        EXPECT_EQ(h->InstrumentId, c.number) << c.integer;
    }
}

// A row short of its class's fields makes no record; extra fields are ignored.
TEST(HistoryRecords, NeedsEveryFieldOfItsClass)
{
    struct Case {
        const char *name;
        int needed;
        bool (*reads)(const QString &);
    };
    // Each class is tried one field below, at and one above its count of 22, 29, 18, 18 or 14, and
    // a null row never reads.
    const Case cases[] = {
        {"open", 22, [](const QString &r) { return OpenOrderHD::initWithMessage(r).has_value(); }},
        {"pending", 29, [](const QString &r) { return PendingOrderHD::initWithMessage(r).has_value(); }},
        {"settled", 18, [](const QString &r) { return SettledOrderHD::initWithMessage(r).has_value(); }},
        {"cancelled", 18, [](const QString &r) { return CancelledOrderHD::initWithMessage(r).has_value(); }},
        {"equity hit", 14, [](const QString &r) { return EquityHitPriceInfos::initWithMessage(r).has_value(); }},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(c.reads(row(fields(c.needed - 1)))) << c.name;
        EXPECT_TRUE(c.reads(row(fields(c.needed)))) << c.name;
        EXPECT_TRUE(c.reads(row(fields(c.needed + 1)))) << c.name;
        EXPECT_FALSE(c.reads(QString())) << c.name;
    }
}

TEST(HistoryRecords, PendingRowOfThirtyFieldsIgnoresTheLast)
{
    // Field 28 is read as the touch time and field 29 is ignored, so 29 is the most fields a
    // pending record uses.
    QStringList f = fields(30, {{0, "W1"}, {25, "P7"}, {28, "touch"}, {29, "extra"}});
    const auto h = PendingOrderHD::initWithMessage(row(f));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->PendingOrderId, "W1");
    EXPECT_EQ(h->RefPositionIdOfBracket, "P7");
    EXPECT_EQ(h->TouchDateTime, "touch");
}

TEST(HistoryRecords, SettledRowReadsTheAccountCurrencyRateOnlyWhenPresent)
{
    // With nineteen fields the 5 at position 18 is not taken as the rate, which stays 0; with
    // twenty, field 19's 1.5 is.
    const auto nineteen = SettledOrderHD::initWithMessage(row(fields(19, {{18, "5"}})));
    ASSERT_TRUE(nineteen);
    EXPECT_EQ(nineteen->accountCurrencyRate, 0);
    const auto twenty = SettledOrderHD::initWithMessage(row(fields(20, {{18, "5"}, {19, "1.5"}})));
    ASSERT_TRUE(twenty);
    EXPECT_EQ(twenty->accountCurrencyRate, 1.5);
    // Field 18 changes nothing: every other field is as in a row of eighteen.
    const auto eighteen = SettledOrderHD::initWithMessage(row(fields(18)));
    EXPECT_EQ(nineteen->DeliveryModeId, eighteen->DeliveryModeId);
    EXPECT_EQ(nineteen->ClosePositionDate, eighteen->ClosePositionDate);
}

TEST(HistoryRecords, TextFieldsAreKeptAsSent)
{
    // Blanks around the id and an empty reason stay as sent: text fields are not trimmed.
    QStringList f = fields(18, {{0, " C 1 "}, {6, ""}, {17, "10:00"}});
    const auto h = CancelledOrderHD::initWithMessage(row(f));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->CancelledOrderId, " C 1 ");
    EXPECT_TRUE(h->CancelReasonId.isEmpty());
    EXPECT_EQ(h->OrderTime, "10:00");
}
