// Which chat texts, notices and offline-message counts become banners: one per room and three in
// all per period, the rest told as a count per room when the period ends.
#include "TestWait.h"
#include "chat/ChatBannerGate.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Kind = ChatBannerGate::Kind;

namespace {
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::ChatText: return QStringLiteral("chat");
    case Kind::Notice: return QStringLiteral("notice");
    case Kind::OfflineCount: return QStringLiteral("count");
    }
    return {};
}

struct Gate {
    QStringList shown;
    ChatBannerGate gate{50ms,
                        [this](Kind kind, const QString &title, const QString &text) {
                            shown << kindName(kind) + " " + title + ": " + text;
                        },
                        [](int64_t count) { return QStringLiteral("%1 new messages").arg(count); }};
};
} // namespace

TEST(ChatBannerGate, BusyRoomsAreCoalescedAndAPeriodShowsAtMostThree)
{
    Gate g;
    for (int i = 0; i < 10; ++i)
        g.gate.textReceived(Kind::ChatText, "A", "Ann", QStringLiteral("a%1").arg(i));
    for (const char *room : {"B", "C", "D", "E"})
        g.gate.textReceived(Kind::ChatText, room, room, "hello");
    EXPECT_EQ(g.shown, (QStringList{"chat Ann: a0", "chat B: hello", "chat C: hello"}));

    ASSERT_TRUE(tt::test::waitUntil([&] { return g.shown.size() == 6; }));
    EXPECT_EQ(g.shown.mid(3), (QStringList{"chat Ann: 9 new messages", "chat D: 1 new messages", "chat E: 1 new messages"}));
    tt::test::spinFor(200);
    EXPECT_EQ(g.shown.size(), 6) << "E's and the others' held texts were told; nothing is left";

    g.gate.textReceived(Kind::ChatText, "A", "Ann", "later");
    EXPECT_EQ(g.shown.size(), 7);
}

// Notices and offline-message counts share the period's banners with the chat; a room of one
// kind is not a room of another of the same key, and held counts are told as their sum.
TEST(ChatBannerGate, NoticesAndOfflineCountsShareThePeriodAndHeldCountsAreSummed)
{
    Gate g;
    for (int i = 0; i < 5000; ++i) {
        g.gate.textReceived(Kind::Notice, "N1", "Holiday hours", "You have a notice.");
        g.gate.textReceived(Kind::OfflineCount, QString(), "Messages", "You have 2 new messages.", 2);
    }
    g.gate.textReceived(Kind::ChatText, "N1", "Ann", "hi");
    g.gate.textReceived(Kind::ChatText, "B", "Bob", "hi");
    EXPECT_EQ(g.shown, (QStringList{"notice Holiday hours: You have a notice.", "count Messages: You have 2 new messages.",
                                    "chat Ann: hi"}));

    ASSERT_TRUE(tt::test::waitUntil([&] { return g.shown.size() == 6; }));
    EXPECT_EQ(g.shown.mid(3), (QStringList{"notice Holiday hours: 4999 new messages", "count Messages: 9998 new messages",
                                           "chat Bob: 1 new messages"}));
    tt::test::spinFor(200);
    EXPECT_EQ(g.shown.size(), 6);
}
