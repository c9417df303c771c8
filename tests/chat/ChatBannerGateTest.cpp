// Which chat texts become banners: one per room and three in all per period, the rest told as a
// count per room when the period ends.
#include "TestWait.h"
#include "chat/ChatBannerGate.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(ChatBannerGate, BusyRoomsAreCoalescedAndAPeriodShowsAtMostThree)
{
    QStringList shown;
    ChatBannerGate gate(
        50ms, [&](const QString &title, const QString &text) { shown << title + ": " + text; },
        [](int count) { return QStringLiteral("%1 new messages").arg(count); });
    for (int i = 0; i < 10; ++i)
        gate.textReceived("A", "Ann", QStringLiteral("a%1").arg(i));
    for (const char *room : {"B", "C", "D", "E"})
        gate.textReceived(room, room, "hello");
    EXPECT_EQ(shown, (QStringList{"Ann: a0", "B: hello", "C: hello"}));

    ASSERT_TRUE(tt::test::waitUntil([&] { return shown.size() == 6; }));
    EXPECT_EQ(shown.mid(3), (QStringList{"Ann: 9 new messages", "D: 1 new messages", "E: 1 new messages"}));
    tt::test::spinFor(200);
    EXPECT_EQ(shown.size(), 6) << "E's and the others' held texts were told; nothing is left";

    gate.textReceived("A", "Ann", "later");
    EXPECT_EQ(shown.size(), 7);
}
