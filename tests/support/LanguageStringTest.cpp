/*
 * Checks text lookup by language index and id: which table an index selects, what a missing id
 * shows, how ids are padded, and how a product localization list swaps one id for another before
 * lookup. The language choice and the login data live in the shared AppDelegate, so TearDown
 * resets both after each test.
 */
#include "support/LanguageString.h"
#include "session/AppDelegate.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"
#include "QStringPrinting.h"

#include <gtest/gtest.h>

namespace {

class LanguageStringTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        AppDelegate::shared().setLogindata(nullptr);
        AppDelegate::shared().setSelectedLanguage(0);
    }
};

} // namespace

TEST_F(LanguageStringTest, LanguageIndexChoosesTheTable)
{
    // Index 0, as well as 7, -1 and INT64_MIN, reads the English table.
    for (int64_t index : {int64_t(0), int64_t(7), int64_t(-1), INT64_MIN})
        EXPECT_EQ(LanguageString::stringforSelectedLanguage(index, LanguageIds::k0012), "Account") << index;
    // Each of the other six indexes reads its own table.
    const char *const accounts[] = {"账户", "खाता", "حساب", "حساب", "الحساب", "Счёт"};
    for (int64_t index = 1; index <= 6; ++index)
        EXPECT_EQ(LanguageString::stringforSelectedLanguage(index, LanguageIds::k0012), QString::fromUtf8(accounts[index - 1]))
            << index;
    EXPECT_EQ(LanguageString::languageFolder(6), "ru");
    // stringForKey uses the selected language, and 9 gives the English text.
    AppDelegate::shared().setSelectedLanguage(9);
    EXPECT_EQ(LanguageString::stringForKey(LanguageIds::k0012), "Account");
}

TEST_F(LanguageStringTest, MissingIdsShowThemselves)
{
    EXPECT_EQ(LanguageString::stringforSelectedLanguage(0, "99999"), "99999");
    // No fallback to English: an id the Russian table lacks shows as itself there too.
    EXPECT_EQ(LanguageString::stringforSelectedLanguage(6, "99999"), "99999");
    // An empty id gives an empty but non-null text, and a null id gives an empty text.
    const QString none = LanguageString::stringforSelectedLanguage(0, "");
    EXPECT_TRUE(none.isEmpty() && !none.isNull());
    EXPECT_EQ(LanguageString::stringforSelectedLanguage(0, QString()), "");
}

TEST_F(LanguageStringTest, IdsArePaddedToFourDigits)
{
    struct Case { const char *in; const char *out; };
    // Ids shorter than four characters get leading zeros, whether or not they are digits; longer
    // ones stay as they are.
    const Case cases[] = {{"7", "0007"}, {"37", "0037"}, {"192", "0192"}, {"0192", "0192"},
                          {"10980", "10980"}, {"", ""}, {"ab", "00ab"}};
    for (const Case &c : cases)
        EXPECT_EQ(LanguageString::setLanguageKey(c.in), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(LanguageStringTest, BuildSubstitutesIds)
{
    // Without login data no id is substituted.
    EXPECT_EQ(LanguageString::getProductBasedKeyForKey("0192"), "0192"); // no login settings yet
    auto settings = std::make_shared<LoginInputdata>();
    // A mapped id is looked up under its replacement, and an unmapped id reads its own text.
    settings->productLocalizationList = {{"0192", "0012"}, {"0072", "0075"}};
    AppDelegate::shared().setLogindata(settings);
    EXPECT_EQ(LanguageString::stringforSelectedLanguage(0, "0192"), "Account");
    EXPECT_EQ(LanguageString::stringforSelectedLanguage(0, LanguageIds::k0072), "Position Id");
    EXPECT_EQ(LanguageString::stringforSelectedLanguage(0, "0998"), "0998"); // a key without a text
    EXPECT_EQ(LanguageString::stringforSelectedLanguage(0, LanguageIds::k0074), "Request Id");
}
