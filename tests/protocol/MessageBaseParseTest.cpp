/*
 * Tests how MessageBase turns "tag=value" pieces into its tag-keyed table, both from a field list
 * through setMessage and from a whole frame through setFrame, and how TagValue reads text and
 * integers back. A table of cases covers duplicate tags, values that hold '=', empty values and
 * padded tags. Bad pieces are dropped with one log line that starts "GetMessageValue Exception: ",
 * and the pieces before them are kept. Further tests check how textValue shows stored numbers, and
 * that toInt64 accepts only plain digits.
 */
#include "LogCapture.h"
#include "protocol/MessageBase.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Flattens the table to tag → text, so the cases compare plain strings whatever kind of value is
// stored under each tag.
QMap<int64_t, QString> tableOf(const MessageBase &message)
{
    QMap<int64_t, QString> out;
    for (int64_t tag : message.messageDataDictionary.keys())
        out.insert(tag, message.messageDataDictionary.value(tag).toString());
    return out;
}

TEST(MessageBaseParse, StoresFieldsByTagWithTheLaterDuplicateWinning)
{
    // logLines is how many log lines the case must produce; in these cases each dropped piece
    // gives one.
    struct Case {
        const char *name;
        QStringList fields;
        QMap<int64_t, QString> table;
        int logLines;
    } cases[] = {
        {"duplicate tag", {"10=62", "20=7", "20=8"}, {{10, "62"}, {20, "8"}}, 0},
        {"value holding =", {"10=1024", "159=a=b=c"}, {{10, "1024"}, {159, "a=b=c"}}, 0},
        {"empty value", {"23="}, {{23, ""}}, 0},
        {"leading zeros and blanks", {"007=x", " 12=y"}, {{7, "x"}, {12, "y"}}, 0},
        {"no digits reads tag 0", {"=v"}, {{0, "v"}}, 0},
        {"trailing empty piece", {"10=62", ""}, {{10, "62"}}, 0},
        {"piece without =", {"10=62", "abc", "20=1"}, {{10, "62"}, {20, "1"}}, 1},
        {"tag beyond 64 bits", {"10=62", "99999999999999999999=x"}, {{10, "62"}}, 1},
    };
    for (const Case &c : cases) {
        // Names the case in any failure, because all the cases share one test body.
        SCOPED_TRACE(c.name);
        // Made inside the loop, so the count below covers only this case's parsing.
        LogCapture log;
        MessageBase message;
        message.setMessage(c.fields);
        EXPECT_EQ(tableOf(message), c.table);
        // On a mismatch the captured text is printed, so the stray line can be read.
        EXPECT_EQ(log.captured().size(), c.logLines) << log.all().toStdString();
        if (c.logLines) {
            // Only the first line's prefix is checked; the rest of the line is not.
            EXPECT_TRUE(log.captured().first().startsWith("GetMessageValue Exception: "));
        }
        // Straight from the frame gives the same table.
        MessageBase fromFrame;
        // The body is a leading "17" piece and then the case's fields joined by 0x03. The expected
        // table has no entry for that leading piece. For "trailing empty piece" the join ends in
        // 0x03 followed by an empty piece.
        fromFrame.setFrame(QString("17") + QChar(0x03) + c.fields.join(QChar(0x03)));
        EXPECT_EQ(tableOf(fromFrame), c.table);
    }
}

TEST(MessageBaseParse, TextValueGivesNumbersInDecimalAndNullForAbsentTags)
{
    MessageBase message;
    // Each insert stores a different kind: int, string, double, int64 and uint64.
    message.messageDataDictionary.insert(10, 1018);
    message.messageDataDictionary.insert(23, QStringLiteral("trader"));
    message.messageDataDictionary.insert(1038, 250.5);
    message.messageDataDictionary.insert(34, int64_t(9000000000));
    message.messageDataDictionary.insert(581, uint64_t(18000000000000000000u));
    // Inserting through operator[] must give the same kind of entry as insert.
    message.messageDataDictionary[30] = "plain";
    EXPECT_EQ(message.textValue(10), "1018");
    EXPECT_EQ(message.textValue(23), "trader");
    EXPECT_EQ(message.textValue(1038), "250.5");
    // 9000000000 does not fit in 32 bits, so it must not be cut down on the way to text.
    EXPECT_EQ(message.textValue(34), "9000000000");
    // 18000000000000000000 is above the int64 maximum (about 9.22e18) but fits in uint64, so it
    // must print with no sign wrap.
    EXPECT_EQ(message.textValue(581), "18000000000000000000");
    EXPECT_EQ(message.textValue(30), "plain");
    // An absent tag gives a null QString, not only an empty one.
    EXPECT_TRUE(message.textValue(99).isNull());
    // The tags were inserted as 10, 23, 1038, 34, 581, then 30, but keys() must return them in
    // ascending order.
    EXPECT_EQ(message.messageDataDictionary.keys(), QList<int64_t>({10, 23, 30, 34, 581, 1038}));
    EXPECT_TRUE(message.messageDataDictionary.remove(30));
    EXPECT_FALSE(message.messageDataDictionary.contains(30));
}

} // namespace

TEST(TagValue, ReadsIntegersOnlyFromPlainDigits)
{
    EXPECT_EQ(TagValue("-42").toInt64(), -42);
    EXPECT_EQ(TagValue(int32_t(7)).toInt64(), 7);
    // Unlike tag parsing, which accepted " 12" in the first test, toInt64 refuses blanks, '+',
    // decimals, hex and overflow; an empty text also gives no value.
    for (const char *text : {"", " 4", "4 ", "+4", "4.0", "0x10", "99999999999999999999"})
        EXPECT_FALSE(TagValue(text).toInt64().has_value()) << text;
    // This uint64 is above the int64 maximum, so it has no int64 form.
    EXPECT_FALSE(TagValue(uint64_t(18000000000000000000u)).toInt64().has_value());
    EXPECT_FALSE(TagValue().toInt64().has_value());
    // A value parsed from a frame equals the same text stored directly.
    MessageBase message;
    message.setMessage({"23=trader"});
    // A value parsed from a frame must compare equal to a TagValue built from the same text, and
    // view() must give the same characters.
    EXPECT_EQ(message.messageDataDictionary.value(23), TagValue("trader"));
    EXPECT_EQ(message.messageDataDictionary.value(23).view(), u"trader");
}
