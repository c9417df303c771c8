/*
 * Checks three login-time records: the login message enum accepts exactly the listed codes, a
 * default user has both ports at zero, and a session colour is built from the low 24 bits of the
 * server's integer as channels in 0..1 with full alpha.
 */
#include "model/LoginInfoMessage.h"
#include "model/SessionSettings.h"
#include "model/UserInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(LoginInfoMessage, KnowsExactlyTheLoginMessageCodes)
{
    for (int32_t code : {1, 7, 15, 101, 102, 103, 201, 202, 301, 401, 403, 406, 1001})
        EXPECT_TRUE(LoginInfoMessage::isEnumDefined(code)) << code;
    // The neighbours of each valid code and both int32 extremes must be rejected, so a range check
    // in place of exact membership would fail here.
    for (int32_t code : {INT32_MIN, -1, 0, 16, 100, 104, 200, 203, 300, 302, 400, 407, 1000, 1002, INT32_MAX})
        EXPECT_FALSE(LoginInfoMessage::isEnumDefined(code)) << code;
}

TEST(UserInfo, HasNoPortsBeforeTheLoginData)
{
    const UserInfo user;
    EXPECT_EQ(user.marketdepthPort, 0);
    EXPECT_EQ(user.hdServerPort, 0);
}

TEST(SessionSettings, ColourFromTheServersInteger)
{
    EXPECT_FALSE(SessionSettings().sessionColor.has_value());

    // 0xFF8000 splits into red 255, green 128 and blue 0, each divided by 255.
    const SessionColor orange = SessionColor::fromRgb(0xFF8000);
    EXPECT_FLOAT_EQ(orange.red, 1.0f);
    EXPECT_FLOAT_EQ(orange.green, 128.0f / 255.0f);
    EXPECT_NEAR(orange.green, 0.502, 0.001);
    EXPECT_FLOAT_EQ(orange.blue, 0.0f);
    EXPECT_FLOAT_EQ(orange.alpha, 1.0f);

    // Bits above the low 24 carry no colour.
    EXPECT_EQ(SessionColor::fromRgb(0x7F00FF8000LL), orange);
    EXPECT_EQ(SessionColor::fromRgb(-1), (SessionColor{1, 1, 1, 1}));
}

} // namespace
