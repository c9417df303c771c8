// The indicators against figures worked out apart from this code: the written examples by hand,
// and the eight-bar fixture's tables by tests/model/indicator_figures.py, which follows the
// written formulas through their decimal texts.
#include "model/Indicators.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <gtest/gtest.h>

using namespace Indicators;

namespace {

using Texts = std::vector<std::string>;

Texts texts(const Series &s, const char *format = "%.4f")
{
    Texts out;
    for (double v : s) {
        char b[64];
        std::snprintf(b, sizeof b, format, v);
        out.emplace_back(b);
    }
    return out;
}

// Bars of (open, high, low, close); all but the last are drawn.
struct Fixture {
    ChartBars store;
    explicit Fixture(std::initializer_list<std::array<double, 4>> bars)
    {
        for (const auto &b : bars)
            store.append(0, b[0], b[1], b[2], b[3]);
    }
    Bars bars() const { return Bars::of(store, int64_t(store.size()) - 1); }
    Bars drawnAll() const { return Bars::of(store, int64_t(store.size())); }
};

const Fixture kEight{{10, 12, 9, 11}, {11, 13, 10, 12}, {12, 12.5, 10.5, 11}, {11, 14, 11, 13.5},
                     {13.5, 15, 13, 14}, {14, 14.5, 12, 12.5}, {12.5, 13, 11.5, 12}, {12, 13.5, 11, 13}};

struct Case {
    const char *name;
    std::function<Series(const Bars &)> run;
    Texts expected;
    const char *format = "%.4f";
};

const Case kFixtureCases[] = {
    {"sma3", [](const Bars &b) { return simpleMovingAverage(b.closes(), 3); },
     {"11.0000", "11.5000", "11.3333", "12.1667", "12.8333", "13.3333", "12.8333", "12.5000"}},
    {"ema3", [](const Bars &b) { return exponentialMovingAverage(b.closes(), 3); },
     {"11.0000", "11.5000", "11.3333", "12.4167", "13.2083", "12.8542", "12.4271", "12.7135"}},
    {"bb3x2 mid", [](const Bars &b) { return bollingerBands(b.closes(), 3, 2).mid; },
     {"11.0000", "11.5000", "11.3333", "12.1667", "12.8333", "13.3333", "12.8333", "12.5000"}},
    {"bb3x2 upper", [](const Bars &b) { return bollingerBands(b.closes(), 3, 2).upper; },
     {"11.0000", "12.5000", "12.2761", "14.2215", "15.4580", "14.5806", "14.5330", "13.3165"}},
    {"bb3x2 lower", [](const Bars &b) { return bollingerBands(b.closes(), 3, 2).lower; },
     {"11.0000", "10.5000", "10.3905", "10.1119", "10.2087", "12.0861", "11.1337", "11.6835"}},
    {"stddev3", [](const Bars &b) { return standardDeviation(b.closes(), 3); },
     {"0.0000", "0.5000", "0.4714", "1.0274", "1.3123", "0.6236", "0.8498", "0.4082"}},
    {"alligator jaws 5", [](const Bars &b) { return alligator(b, 5, 3, 2).jaws; },
     {"10.5000", "11.0000", "11.1667", "11.5000", "12.0000", "12.5500", "12.7000"}},
    {"alligator teeth 3", [](const Bars &b) { return alligator(b, 5, 3, 2).teeth; },
     {"10.5000", "11.0000", "11.1667", "11.8333", "12.6667", "13.2500", "13.1667"}},
    {"alligator lips 2", [](const Bars &b) { return alligator(b, 5, 3, 2).lips; },
     {"10.5000", "11.0000", "11.5000", "12.0000", "13.2500", "13.6250", "12.7500"}},
    {"macd 2,4,3 line", [](const Bars &b) { return macd(b.closes(), 2, 4, 3).line; },
     {"0.0000", "0.0000", "-0.1666", "0.8472", "0.8491", "0.2230", "-0.0950", "0.1334"}},
    {"macd 2,4,3 signal", [](const Bars &b) { return macd(b.closes(), 2, 4, 3).signal; },
     {"0.0000", "0.0000", "-0.0555", "0.3958", "0.6225", "0.4227", "0.1639", "0.1486"}},
    {"macd 2,4,3 histogram", [](const Bars &b) { return macd(b.closes(), 2, 4, 3).histogram; },
     {"0.0000", "0.0000", "-0.1111", "0.4514", "0.2266", "-0.1997", "-0.2589", "-0.0152"}},
    {"roc2", [](const Bars &b) { return rateOfChange(b.closes(), 2); },
     {"0.0000", "0.0000", "0.0000", "12.5000", "27.2727", "-7.4074", "-14.2857", "4.0000"}},
    {"momentum2", [](const Bars &b) { return momentum(b, 2); },
     {"0.0000", "0.0000", "100.0000", "112.5000", "127.2727", "92.5926", "85.7143"}},
    {"rsi3", [](const Bars &b) { return relativeStrengthIndex(b.closes(), 3); },
     {"100.00", "100.00", "33.33", "84.62", "88.24", "36.59", "26.32", "65.29"}, "%.2f"},
    {"trix2", [](const Bars &b) { return trix(b.closes(), 2); },
     {"0.0000", "1.1364", "0.4162", "6.2168", "7.0488", "1.2769", "-1.8586", "0.2709"}},
    {"stochastic 3 main", [](const Bars &b) { return stochastic(b, 3, 2, 2).main; },
     {"66.6667", "66.6667", "50.0000", "87.5000", "77.7778", "37.5000", "14.2857"}},
    {"stochastic 3,2,2 signal", [](const Bars &b) { return stochastic(b, 3, 2, 2).signal; },
     {"66.6667", "66.6667", "62.5001", "63.5417", "75.6945", "70.1389", "41.7659"}},
    {"williams3", [](const Bars &b) { return williamsPercentRange(b, 3); },
     {"-33.3333", "-33.3333", "-50.0000", "-12.5000", "-22.2222", "-62.5000", "-85.7143"}},
    {"demarker3", [](const Bars &b) { return deMarker(b, 3); },
     {"1.0000", "1.0000", "1.0000", "1.0000", "1.0000", "0.7143", "0.4000"}},
    {"rvi3 main", [](const Bars &b) { return relativeVigourIndex(b, 3).main; },
     {"0.3333", "0.3333", "0.0555", "0.2222", "0.1944", "0.1611", "-0.2278"}},
    {"rvi3 signal", [](const Bars &b) { return relativeVigourIndex(b, 3).signal; },
     {"0.3333", "0.3333", "0.0555", "0.4444", "0.3472", "-0.1264", "-0.2298"}},
    {"cci3", [](const Bars &b) { return commodityChannelIndex(b, 3); },
     {"0.0000", "0.0000", "19.9982", "100.0056", "92.0009", "-38.4631", "-94.1183"}},
    {"atr3", [](const Bars &b) { return averageTrueRange(b, 3); },
     {"3.0000", "3.0000", "2.6667", "2.7778", "2.5185", "2.5124", "2.1749"}},
    {"bears3", [](const Bars &b) { return bearsPower(b, 3); },
     {"-2.0000", "-1.5000", "-0.8333", "-1.4167", "-0.2083", "-0.8542", "-0.9271", "-1.7135"}},
    {"bulls3", [](const Bars &b) { return bullsPower(b, 3); },
     {"1.0000", "1.5000", "1.1667", "1.5833", "1.7917", "1.6458", "0.5729", "0.7865"}},
    {"awesome", [](const Bars &b) { return awesomeOscillator(b); },
     {"0.0000", "0.0000", "0.0000", "0.0000", "0.0000", "0.3417", "0.4857"}},
    {"accelerator", [](const Bars &b) { return acceleratorOscillator(b); },
     {"0.0000", "0.0000", "0.0000", "0.0000", "0.0000", "0.2734", "0.3202"}},
    {"aroon3 up", [](const Bars &b) { return aroon(b, 3).up; }, {"100", "100", "66", "33", "33", "66", "100"}, "%.0f"},
    {"aroon3 down", [](const Bars &b) { return aroon(b, 3).down; }, {"100", "100", "100", "100", "100", "100", "33"},
     "%.0f"},
    {"aroon3 oscillator", [](const Bars &b) { return aroonOscillator(b, 3); },
     {"0.000000", "0.000000", "-34.000000", "-67.000000", "-67.000000", "-34.000000", "67.000000"}, "%f"},
};

} // namespace

TEST(Indicators, EveryIndicatorMatchesTheWorkedFiguresOfTheFixture)
{
    for (const Case &c : kFixtureCases)
        EXPECT_EQ(texts(c.run(kEight.bars()), c.format), c.expected) << c.name;
}

// The written examples, worked by hand.
TEST(Indicators, HandWorkedExamples)
{
    const Series closes{10, 11, 12, 13};
    EXPECT_EQ(texts(simpleMovingAverage(closes, 3)), (Texts{"10.0000", "10.5000", "11.0000", "12.0000"}));
    EXPECT_EQ(texts(exponentialMovingAverage(closes, 3)), (Texts{"10.0000", "10.5000", "11.0000", "12.0000"}));
    const Bands b = bollingerBands(Series{10, 12}, 2, 2);
    EXPECT_EQ(texts(b.mid), (Texts{"10.0000", "11.0000"}));
    EXPECT_EQ(texts(b.upper), (Texts{"10.0000", "13.0000"}));
    EXPECT_EQ(texts(b.lower), (Texts{"10.0000", "9.0000"}));
    EXPECT_EQ(texts(standardDeviation(Series{10, 12, 12}, 2)), (Texts{"0.0000", "1.0000", "0.0000"}));
    EXPECT_EQ(texts(relativeStrengthIndex(Series{10, 11, 11, 10}, 3), "%.2f"),
              (Texts{"100.00", "100.00", "100.00", "20.00"}));
    EXPECT_EQ(texts(rateOfChange(Series{100, 110, 121, 133.1}, 2)), (Texts{"0.0000", "0.0000", "21.0000", "21.0000"}));

    const Fixture rising{{100, 100, 100, 100}, {110, 110, 110, 110}, {0, 0, 0, 0}};
    EXPECT_EQ(texts(momentum(rising.bars(), 1)), (Texts{"0.0000", "110.0000"}));
    const Fixture first{{11, 12, 10, 11}, {0, 0, 0, 0}};
    EXPECT_EQ(texts(stochastic(first.bars(), 5, 1, 1).main), (Texts{"50.0000"}));
    EXPECT_EQ(texts(williamsPercentRange(first.bars(), 5)), (Texts{"-50.0000"}));
    const Fixture atr{{11, 12, 10, 11}, {12, 13, 11, 12}, {10, 12, 9, 10}, {0, 0, 0, 0}};
    EXPECT_EQ(texts(averageTrueRange(atr.bars(), 2)), (Texts{"2.0000", "2.0000", "2.5000"}));
    const Fixture highs{{1, 1, 1, 1}, {3, 3, 1, 3}, {2, 2, 1, 2}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    EXPECT_EQ(texts(aroon(highs.bars(), 3).up, "%.0f"), (Texts{"100", "100", "66", "100"}));
}

TEST(Indicators, APeriodOfZeroGivesNoValues)
{
    const Bars b = kEight.bars();
    const Values c = b.closes();
    const std::pair<const char *, Series> empties[] = {
        {"sma", simpleMovingAverage(c, 0)}, {"ema", exponentialMovingAverage(c, 0)},
        {"bollinger", bollingerBands(c, 0, 2).mid}, {"stddev", standardDeviation(c, 0)},
        {"alligator jaws", alligator(b, 0, 3, 2).jaws}, {"macd fast", macd(c, 0, 4, 3).line},
        {"macd signal", macd(c, 2, 4, 0).signal}, {"roc", rateOfChange(c, 0)}, {"momentum", momentum(b, 0)},
        {"rsi", relativeStrengthIndex(c, 0)}, {"trix", trix(c, 0)}, {"stochastic k", stochastic(b, 0, 1, 1).main},
        {"stochastic slowing", stochastic(b, 3, 0, 1).signal}, {"williams", williamsPercentRange(b, 0)},
        {"demarker", deMarker(b, 0)}, {"rvi", relativeVigourIndex(b, 0).signal},
        {"cci", commodityChannelIndex(b, 0)}, {"atr", averageTrueRange(b, 0)}, {"bears", bearsPower(b, 0)},
        {"bulls", bullsPower(b, 0)}, {"aroon", aroon(b, 0).up}, {"aroon oscillator", aroonOscillator(b, 0)},
    };
    for (const auto &[name, series] : empties)
        EXPECT_TRUE(series.empty()) << name;
    // The other Alligator lines keep their periods.
    EXPECT_EQ(alligator(b, 0, 3, 2).teeth.size(), 7u);
}

TEST(Indicators, APeriodLongerThanTheBarsAveragesWhatThereIs)
{
    const Bars b = kEight.bars();
    const Series sma = simpleMovingAverage(b.closes(), 50);
    EXPECT_EQ(texts(sma).back(), "12.3750"); // the mean of all eight closes
    EXPECT_EQ(texts(exponentialMovingAverage(b.closes(), 50)), texts(sma));
    // ATR needs a full window for its start value: none, and nothing read past the bars.
    EXPECT_TRUE(averageTrueRange(b, 8).empty());
    EXPECT_EQ(averageTrueRange(b, 7).size(), 7u);
    EXPECT_EQ(texts(aroon(b, 50).up, "%.0f"), Texts(7, "100"));
}

TEST(Indicators, ADivisionByZeroIsAGapNotAnInfiniteValue)
{
    // Bar 1 is flat: its high equals its low, and it makes neither a higher high nor a lower low.
    const Fixture flat{{10, 11, 9, 10}, {10, 10, 10, 10}, {10, 11, 9, 10}, {9, 12, 8, 11}, {11, 13, 10, 12}, {0, 0, 0, 0}};
    const Bars b = flat.bars();
    const Series stoch = stochastic(b, 1, 1, 1).main;
    EXPECT_TRUE(std::isnan(stoch[1]));
    EXPECT_EQ(texts(Series{stoch[3]}), Texts{"75.0000"});
    EXPECT_TRUE(std::isnan(williamsPercentRange(b, 1)[1]));
    EXPECT_TRUE(std::isnan(commodityChannelIndex(b, 1)[1]));

    const Series demarker = deMarker(b, 1);
    EXPECT_EQ(texts(Series{demarker[0]}), Texts{"1.0000"});
    EXPECT_TRUE(std::isnan(demarker[1]));

    // A bar whose high equals its low leaves a gap for as long as it is in the window, and the
    // lines carry on after it.
    const Rvi rvi = relativeVigourIndex(b, 2);
    EXPECT_TRUE(std::isnan(rvi.ratios[1]));
    EXPECT_TRUE(std::isnan(rvi.main[1]) && std::isnan(rvi.main[2]));
    EXPECT_TRUE(std::isfinite(rvi.main[3]) && std::isfinite(rvi.signal[4]));
    // (0 + 0.5) / 2 over bars 2 and 3, then on from there.
    EXPECT_EQ(texts(Series{rvi.main[3]}), Texts{"0.2500"});

    // A zero close as the reference of a rate of change or momentum.
    EXPECT_TRUE(std::isnan(rateOfChange(Series{0, 5}, 1)[1]));
    const Fixture zero{{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    EXPECT_TRUE(std::isnan(momentum(zero.bars(), 1)[1]));
}

TEST(Indicators, EqualValuesNeverMakeANegativeVariance)
{
    // 0.1 has no exact binary form: the running sums can make the variance a hair below 0.
    const Series same(40, 0.1);
    for (double v : standardDeviation(same, 7))
        EXPECT_EQ(v, 0.0);
    for (double v : bollingerBands(same, 7, 2).upper)
        EXPECT_FALSE(std::isnan(v));
}

TEST(Indicators, BarsAreColouredAgainstTheBarBeforeThem)
{
    EXPECT_EQ(risingBars(Series{0, 1, 0.5, 0.5, -1}), (std::vector<bool>{true, true, false, true, false}));
    EXPECT_EQ(risingBars(Series{-0.1}), std::vector<bool>{false}); // the first against 0
}

TEST(Indicators, BarsReadNothingBeyondTheStore)
{
    // After live bars the drawn count can reach the store's size: the closes stop at its end.
    const Bars all = kEight.drawnAll();
    EXPECT_EQ(all.closes().size(), 8u);
    EXPECT_EQ(all.count(), 8u);
    EXPECT_EQ(momentum(all, 2).size(), 8u);
    const Bars none = Bars::of(ChartBars{}, 5);
    EXPECT_TRUE(none.closes().empty());
    EXPECT_TRUE(awesomeOscillator(none).empty());
    EXPECT_TRUE(aroonOscillator(none, 3).empty());
}

TEST(Indicators, RoundingReadsBackWhatTheDecimalTextSays)
{
    // Exact halves round to even as the text does; the rest as the text of the binary value.
    EXPECT_EQ(rounded(0.03125, 4), 0.0312);
    EXPECT_EQ(rounded(0.09375, 4), 0.0938);
    EXPECT_EQ(rounded(2.675, 2), 2.67); // 2.67499999... in binary
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-20000, 20000);
    for (int i = 0; i < 20000; ++i) {
        // Values near a half of the last decimal, where a scaled product could round wrongly.
        const double v = i % 2 ? spread(random) : std::round(spread(random) * 1e4) / 1e4 + 0.00005;
        char b[64];
        const int n = std::snprintf(b, sizeof b, "%.4f", v);
        double back = 0;
        std::from_chars(b, b + n, back);
        ASSERT_EQ(rounded(v, 4), back) << b;
    }
}
