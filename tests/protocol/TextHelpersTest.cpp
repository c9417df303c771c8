/*
 * Unit tests for four small helpers: reading the value after a message separator, stripping markup
 * tags, percent-encoding that keeps only some characters, and choosing an IPv4 address while
 * reporting host details. Each test calls static functions directly with literal inputs, so the
 * tests share no state. In the first test the log capture observes the one warning written when no
 * separator is found.
 */
#include "LogCapture.h"
#include "protocol/DeviceInfo.h"
#include "protocol/MessageChecker.h"
#include "protocol/MessageCracker.h"
#include "protocol/URLEncoding.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageCracker, GivesTheTextAfterTheFirstSeparator)
{
    // The value starts after the first match only, so a later '=' stays in the result. A separator
    // at the very end gives an empty string, not a null one.
    EXPECT_EQ(MessageCracker::GetMessageValue(u"159=a=b", u"159="), "a=b");
    EXPECT_EQ(MessageCracker::GetMessageValue(u"10=62", u"="), "62");
    EXPECT_EQ(MessageCracker::GetMessageValue(u"23=", u"="), "");
    // The capture has to exist before the failing call so that it records the message that call
    // writes.
    LogCapture log;
    // A missing separator gives a null string, which is distinct from the empty result for "23="
    // above.
    EXPECT_TRUE(MessageCracker::GetMessageValue(u"abc", u"=").isNull());
    ASSERT_EQ(log.captured().size(), 1);
    EXPECT_TRUE(log.captured().first().startsWith("GetMessageValue Exception: "));
}

TEST(MessageChecker, RemovesEveryOccurrenceOfEachTag)
{
    EXPECT_EQ(MessageChecker::removeTags("a <b>bold</b> word"), "a bold word");
    EXPECT_EQ(MessageChecker::removeTags("<p>x</p><p>y</p>"), "xy");
    // A lone '<' with no closing '>' after it is not taken as a tag, so the text comes back
    // unchanged.
    EXPECT_EQ(MessageChecker::removeTags("1.5 < 2"), "1.5 < 2");
    EXPECT_EQ(MessageChecker::removeTags("no markup"), "no markup");
}

TEST(URLEncoding, KeepsLettersDigitsAndSixMarks)
{
    EXPECT_EQ(URLEncoding::stringByAddingPercentEncodingForRFC3986("a-b._~/?c"), "a-b._~/?c");
    EXPECT_EQ(URLEncoding::stringByAddingPercentEncodingForRFC3986("a&b=c+d e#f"), "a%26b%3Dc%2Bd%20e%23f");
    // A non-ASCII letter such as é stays as it is. The euro sign and the emoji below come out as
    // their UTF-8 bytes, each byte percent-encoded.
    EXPECT_EQ(URLEncoding::stringByAddingPercentEncodingForRFC3986("né9"), "né9");
    EXPECT_EQ(URLEncoding::stringByAddingPercentEncodingForRFC3986("€😀"), "%E2%82%AC%F0%9F%98%80");
}

TEST(DeviceInfo, PicksTheSecondIpv4AddressAndReportsTheMachine)
{
    const QHostAddress loop("127.0.0.1"), lan("192.168.1.5"), other("10.0.0.9"), v6("::1");
    // The second IPv4 entry wins, not the first non-loopback one: lan comes second after loop once
    // the IPv6 entry is skipped, so other is never reached. With only one IPv4 address that one is
    // returned, and with none the result is empty.
    EXPECT_EQ(DeviceInfo::ipAddressFrom({loop, v6, lan, other}), "192.168.1.5");
    EXPECT_EQ(DeviceInfo::ipAddressFrom({loop, v6}), "127.0.0.1");
    EXPECT_EQ(DeviceInfo::ipAddressFrom({}), "");
    EXPECT_FALSE(DeviceInfo::model().isEmpty());
    EXPECT_FALSE(DeviceInfo::systemVersion().isEmpty());
    EXPECT_FALSE(DeviceInfo::userName().isEmpty());
    // The threshold lies between 1342.9 and 1343.0, and 1343.0 itself counts as at least.
    EXPECT_TRUE(DeviceInfo::isToolkitVersionAtLeast10_10(1343.0));
    EXPECT_FALSE(DeviceInfo::isToolkitVersionAtLeast10_10(1342.9));
}

} // namespace
