#include "LogCapture.h"
#include "protocol/MessageBase.h"

#include <gtest/gtest.h>

namespace {

QMap<int64_t, QString> tableOf(const MessageBase &message)
{
    QMap<int64_t, QString> out;
    for (auto it = message.messageDataDictionary.cbegin(); it != message.messageDataDictionary.cend(); ++it)
        out.insert(it.key(), it->toString());
    return out;
}

TEST(MessageBaseParse, StoresFieldsByTagWithTheLaterDuplicateWinning)
{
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
        SCOPED_TRACE(c.name);
        LogCapture log;
        MessageBase message;
        message.setMessage(c.fields);
        EXPECT_EQ(tableOf(message), c.table);
        EXPECT_EQ(log.captured().size(), c.logLines) << log.all().toStdString();
        if (c.logLines) {
            EXPECT_TRUE(log.captured().first().startsWith("GetMessageValue Exception: "));
        }
    }
}

TEST(MessageBaseParse, TextValueGivesNumbersInDecimalAndNullForAbsentTags)
{
    MessageBase message;
    message.messageDataDictionary.insert(10, 1018);
    message.messageDataDictionary.insert(23, QStringLiteral("trader"));
    message.messageDataDictionary.insert(1038, 250.5);
    message.messageDataDictionary.insert(34, int64_t(9000000000));
    message.messageDataDictionary.insert(581, uint64_t(18000000000000000000u));
    EXPECT_EQ(message.textValue(10), "1018");
    EXPECT_EQ(message.textValue(23), "trader");
    EXPECT_EQ(message.textValue(1038), "250.5");
    EXPECT_EQ(message.textValue(34), "9000000000");
    EXPECT_EQ(message.textValue(581), "18000000000000000000");
    EXPECT_TRUE(message.textValue(99).isNull());
}

} // namespace
