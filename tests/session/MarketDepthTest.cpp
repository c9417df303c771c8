/*
 * Exercises three decoders of inbound trading text, each through a static function given literal
 * input. MarketDepthDecoder splits "code;buy levels;sell levels" into two maps of level lists
 * keyed by code. TagField::read splits one "tag=value" field into its tag and a view of its value.
 * InstrumentStatusDecoder changes the session setting of an instrument it finds in a map it is
 * handed.
 */
#include "protocol/TagField.h"
#include "session/InstrumentStatusDecoder.h"
#include "session/MarketDepthDecoder.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(MarketDepthDecoder, ReplacesBothSidesOfTheBook)
{
    MarketDepthDecoder::DepthMap buy, sell;
    // Levels are split on '|' and a trailing empty level is dropped, so "2050.1,5|2050.0,12|"
    // gives two entries.
    ASSERT_TRUE(MarketDepthDecoder::MarketDepthDecode(u"GOLD;2050.1,5|2050.0,12|;2050.3,7", buy, sell));
    EXPECT_EQ(buy["GOLD"], QStringList({"2050.1,5", "2050.0,12"}));
    EXPECT_EQ(sell["GOLD"], QStringList({"2050.3,7"}));
    // Empty sides replace the earlier lists with empty ones but keep the code as a key.
    ASSERT_TRUE(MarketDepthDecoder::MarketDepthDecode(u"GOLD;;", buy, sell));
    EXPECT_TRUE(buy.contains("GOLD") && buy["GOLD"].isEmpty());
    EXPECT_TRUE(sell.contains("GOLD") && sell["GOLD"].isEmpty());
    // Further fields are ignored; levels keep all their parts.
    ASSERT_TRUE(MarketDepthDecoder::MarketDepthDecode(u"OIL;1,2,x||3,4;5,6;extra", buy, sell));
    EXPECT_EQ(buy["OIL"], QStringList({"1,2,x", "3,4"}));
    EXPECT_EQ(sell["OIL"], QStringList({"5,6"}));
}

TEST(MarketDepthDecoder, DropsTextsThatNameNoBook)
{
    MarketDepthDecoder::DepthMap buy, sell;
    buy.insert("GOLD", {"1,1"});
    // Texts with fewer than three ';' parts, or with an empty code, are rejected. The maps then
    // stay as they were, so buy keeps its one GOLD entry.
    for (const char *text : {"", "GOLD", "GOLD;1,1", ";1,1;2,2"})
        EXPECT_FALSE(MarketDepthDecoder::MarketDepthDecode(QString(text), buy, sell)) << text;
    EXPECT_EQ(buy.size(), 1);
    EXPECT_EQ(buy["GOLD"], QStringList({"1,1"}));
    EXPECT_TRUE(sell.isEmpty());
}

TEST(TagField, ReadsTheValueAfterTheTagsOwnDigits)
{
    struct Case {
        const char *field;
        int32_t tag;
        const char *value; // nullptr: not applied
    };
    // The tag is the integer before the first '=', with leading spaces, leading zeros and a minus
    // sign accepted. The value is everything after that '=', even if it contains another '='.
    // "1x2=5" still yields tag 1 but no value.
    const Case cases[] = {
        {"159=a=b", 159, "a=b"}, {"12=", 12, ""}, {"012=x", 12, "x"}, {" 12=x", 12, "x"},
        {"noequals", 0, nullptr}, {"", 0, nullptr}, {"abc=1", 0, nullptr}, {"1x2=5", 1, nullptr},
        {"-5=x", -5, "x"},
    };
    for (const Case &c : cases) {
        const QString field(c.field); // the field's value is a view into this text
        const TagField f = TagField::read(field);
        EXPECT_EQ(f.tag, c.tag) << c.field;
        EXPECT_EQ(f.hasValue, c.value != nullptr) << c.field;
        if (c.value) {
            EXPECT_EQ(f.value.toString(), QString(c.value)) << c.field;
        }
    }
}

TEST(InstrumentStatusDecoder, SwitchesTheSessionSettingOfAKnownInstrument)
{
    struct Case {
        const char *what;
        QStringList fields;
        int32_t want;
    };
    // A wanted value of 3 means the setting is unchanged. Zero, negative, non-numeric,
    // over-32-bit, unknown-instrument and missing-instrument inputs all leave it alone. The later
    // 574 field wins whatever its position relative to 12.
    const Case cases[] = {
        {"setting 5", {"10=1049", "12=GOLD", "574=5", ""}, 5},
        {"the later field wins", {"10=1049", "574=4", "12=GOLD", "574=6"}, 6},
        {"setting 0", {"10=1049", "12=GOLD", "574=0"}, 3},
        {"negative setting", {"10=1049", "12=GOLD", "574=-2"}, 3},
        {"no setting", {"10=1049", "12=GOLD"}, 3},
        {"setting not a number", {"10=1049", "12=GOLD", "574=abc"}, 3},
        {"setting beyond 32 bits", {"10=1049", "12=GOLD", "574=4294967297"}, 3},
        {"unknown instrument", {"10=1049", "12=SILVER", "574=5"}, 3},
        {"no instrument", {"10=1049", "574=5"}, 3},
    };
    for (const Case &c : cases) {
        InstrumentStatusDecoder::ItemMap items;
        auto gold = std::make_shared<ItemDetails>();
        gold->Code = "GOLD";
        gold->CurrentTradeSessionSettingId = 3;
        items.insert("GOLD", gold);
        InstrumentStatusDecoder::messageCrackerOnInstrumentStatusChange(c.fields, items);
        EXPECT_EQ(gold->CurrentTradeSessionSettingId, c.want) << c.what;
        // The map keeps one entry: an unknown instrument is never added.
        EXPECT_EQ(items.size(), 1) << c.what;
    }
}

} // namespace
