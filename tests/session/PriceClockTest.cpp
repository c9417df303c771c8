// The session's one price clock: the first beat at once and for everything, then a beat a second
// naming only the instruments that ticked or whose depth changed and the accounts whose figures
// changed.
#include "TestWait.h"
#include "model/ItemDetails.h"
#include "session/PriceClock.h"

#include <gtest/gtest.h>

namespace {

struct PriceClockBeats : ::testing::Test {
    PriceClockBeats()
        : clock(
              [this](ClockBeat &) { ++reckoned; }, [this] { return figures; })
    {
        QObject::connect(&clock, &PriceClock::beat, [this](const ClockBeat &beat) { beats.push_back(beat); });
    }

    bool beatsReach(std::size_t count) { return tt::test::waitUntil([&] { return beats.size() >= count; }, 10000); }

    QHash<int32_t, PriceClock::Figures> figures{{5001, {25000, 0, 25000, 0, 25000}}, {5002, {1000, 0, 1000, 0, 1000}}};
    int reckoned = 0;
    std::vector<ClockBeat> beats;
    PriceClock clock;
};

} // namespace

TEST_F(PriceClockBeats, TheFirstBeatComesAtOnceForEverythingThenEachNamesOnlyWhatChanged)
{
    ItemDetails eurusd, usdjpy;
    clock.start();
    ASSERT_TRUE(beatsReach(1));
    EXPECT_TRUE(beats[0].everything) << "the login's figures show without waiting a second";
    EXPECT_EQ(beats[0].accounts, (QSet<int32_t>{5001, 5002}));
    EXPECT_EQ(reckoned, 1) << "the figures are worked out once a beat";

    // One instrument ticks twice, another's depth changes and one account's equity moves: the
    // next beat names just them.
    clock.instrumentTicked(&eurusd);
    clock.instrumentTicked(&eurusd);
    clock.depthChanged(&usdjpy);
    figures[5001].floatingPL = 12.5;
    figures[5001].equity = 25012.5;
    ASSERT_TRUE(beatsReach(2));
    EXPECT_FALSE(beats[1].everything);
    EXPECT_EQ(beats[1].instruments, (QSet<const ItemDetails *>{&eurusd}));
    EXPECT_TRUE(beats[1].ticked(&eurusd));
    EXPECT_FALSE(beats[1].ticked(&usdjpy));
    EXPECT_EQ(beats[1].depths, (QSet<const ItemDetails *>{&usdjpy}));
    EXPECT_TRUE(beats[1].depthChanged(&usdjpy));
    EXPECT_FALSE(beats[1].depthChanged(&eurusd)) << "a tick is no change of depth";
    EXPECT_EQ(beats[1].accounts, QSet<int32_t>{5001});
    EXPECT_EQ(reckoned, 2);

    // Nothing ticked and no figure moved: the beat still comes, naming nothing.
    ASSERT_TRUE(beatsReach(3));
    EXPECT_TRUE(beats[2].instruments.isEmpty());
    EXPECT_TRUE(beats[2].depths.isEmpty());
    EXPECT_TRUE(beats[2].accounts.isEmpty());
}

TEST_F(PriceClockBeats, AStoppedClockBeatsNoMoreAndItsNextStartIsForEverythingAgain)
{
    ItemDetails eurusd;
    clock.start();
    ASSERT_TRUE(beatsReach(1));
    clock.instrumentTicked(&eurusd);
    clock.depthChanged(&eurusd);
    clock.stop();
    EXPECT_FALSE(clock.isRunning());
    tt::test::spinFor(1500);
    EXPECT_EQ(beats.size(), 1u);

    clock.start();
    ASSERT_TRUE(beatsReach(2));
    EXPECT_TRUE(beats[1].everything);
    EXPECT_TRUE(beats[1].instruments.isEmpty()) << "a tick before the stop belongs to the old run";
    EXPECT_TRUE(beats[1].depths.isEmpty());
    EXPECT_EQ(beats[1].accounts, (QSet<int32_t>{5001, 5002}));
}
