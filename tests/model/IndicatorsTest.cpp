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
#include <string_view>
#include <gtest/gtest.h>

using namespace Indicators;

namespace {

using Texts = std::vector<std::string>;

// Prints each value with the given printf format, so a series is checked against the decimal text
// a reader would see rather than against exact doubles. Four places is the default most expected
// tables use.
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
    // Appends the rows in the order written, each as open, high, low and close with a time of 0,
    // so row i becomes bar i.
    explicit Fixture(std::initializer_list<std::array<double, 4>> bars)
    {
        for (const auto &b : bars)
            store.append(0, b[0], b[1], b[2], b[3]);
    }
    // Hands the indicators a drawn count one short of the store, leaving the last row undrawn.
    // That is why each hand-worked fixture below ends in an all-zero row that must not show in its
    // results.
    Bars bars() const { return Bars::of(store, int64_t(store.size()) - 1); }
    // Draws every stored bar, so a test can check that nothing past the store's end is read.
    Bars drawnAll() const { return Bars::of(store, int64_t(store.size())); }
};

// Closes run 11, 12, 11, 13.5, 14, 12.5, 12, 13. Through bars() seven bars are drawn, yet the
// close-based cases get eight values while the bar-based ones get seven. For sma3, index 3 is (12
// + 11 + 13.5) / 3 = 12.1667, and the last is (12.5 + 12 + 13) / 3 = 12.5.
const Fixture kEight{{10, 12, 9, 11}, {11, 13, 10, 12}, {12, 12.5, 10.5, 11}, {11, 14, 11, 13.5},
                     {13.5, 15, 13, 14}, {14, 14.5, 12, 12.5}, {12.5, 13, 11.5, 12}, {12, 13.5, 11, 13}};

// One indicator line under test. run computes it for given bars and value places, expected holds
// its texts, and format, four places unless stated, is how they are printed.
struct Case {
    const char *name;
    std::function<Series(const Bars &, int places)> run;
    Texts expected;
    const char *format = "%.4f";
};

// Worked checks on the eight-bar fixture. ema3 weighs each new close by a half, so index 3 is
// (13.5 + 11.3333) / 2 = 12.4167. roc2 at index 3 is (13.5 − 12) / 12 × 100 = 12.5. bears3 and
// bulls3 are the low and high less ema3: bar 0 gives 9 − 11 = −2 and 12 − 11 = 1. atr3 at index 3
// is (2.6667 × 2 + 3) / 3 = 2.7778. The aroon oscillator, printed with %f, shows up and down hold
// whole numbers: 66 − 100 = −34.
const Case kFixtureCases[] = {
    {"sma3", [](const Bars &b, int p) { return simpleMovingAverage(b.closes(), 3, p); },
     {"11.0000", "11.5000", "11.3333", "12.1667", "12.8333", "13.3333", "12.8333", "12.5000"}},
    {"ema3", [](const Bars &b, int p) { return exponentialMovingAverage(b.closes(), 3, p); },
     {"11.0000", "11.5000", "11.3333", "12.4167", "13.2083", "12.8542", "12.4271", "12.7135"}},
    {"bb3x2 mid", [](const Bars &b, int p) { return bollingerBands(b.closes(), 3, 2, p).mid; },
     {"11.0000", "11.5000", "11.3333", "12.1667", "12.8333", "13.3333", "12.8333", "12.5000"}},
    {"bb3x2 upper", [](const Bars &b, int p) { return bollingerBands(b.closes(), 3, 2, p).upper; },
     {"11.0000", "12.5000", "12.2761", "14.2215", "15.4580", "14.5806", "14.5330", "13.3165"}},
    {"bb3x2 lower", [](const Bars &b, int p) { return bollingerBands(b.closes(), 3, 2, p).lower; },
     {"11.0000", "10.5000", "10.3905", "10.1119", "10.2087", "12.0861", "11.1337", "11.6835"}},
    {"stddev3", [](const Bars &b, int p) { return standardDeviation(b.closes(), 3, p); },
     {"0.0000", "0.5000", "0.4714", "1.0274", "1.3123", "0.6236", "0.8498", "0.4082"}},
    {"alligator jaws 5", [](const Bars &b, int p) { return alligator(b, 5, 3, 2, p).jaws; },
     {"10.5000", "11.0000", "11.1667", "11.5000", "12.0000", "12.5500", "12.7000"}},
    {"alligator teeth 3", [](const Bars &b, int p) { return alligator(b, 5, 3, 2, p).teeth; },
     {"10.5000", "11.0000", "11.1667", "11.8333", "12.6667", "13.2500", "13.1667"}},
    {"alligator lips 2", [](const Bars &b, int p) { return alligator(b, 5, 3, 2, p).lips; },
     {"10.5000", "11.0000", "11.5000", "12.0000", "13.2500", "13.6250", "12.7500"}},
    {"macd 2,4,3 line", [](const Bars &b, int p) { return macd(b.closes(), 2, 4, 3, p).line; },
     {"0.0000", "0.0000", "-0.1666", "0.8472", "0.8491", "0.2230", "-0.0950", "0.1334"}},
    {"macd 2,4,3 signal", [](const Bars &b, int p) { return macd(b.closes(), 2, 4, 3, p).signal; },
     {"0.0000", "0.0000", "-0.0555", "0.3958", "0.6225", "0.4227", "0.1639", "0.1486"}},
    {"macd 2,4,3 histogram", [](const Bars &b, int p) { return macd(b.closes(), 2, 4, 3, p).histogram; },
     {"0.0000", "0.0000", "-0.1111", "0.4514", "0.2266", "-0.1997", "-0.2589", "-0.0152"}},
    {"roc2", [](const Bars &b, int p) { return rateOfChange(b.closes(), 2, p); },
     {"0.0000", "0.0000", "0.0000", "12.5000", "27.2727", "-7.4074", "-14.2857", "4.0000"}},
    {"momentum2", [](const Bars &b, int p) { return momentum(b, 2, p); },
     {"0.0000", "0.0000", "100.0000", "112.5000", "127.2727", "92.5926", "85.7143"}},
    {"rsi3", [](const Bars &b, int) { return relativeStrengthIndex(b.closes(), 3); },
     {"100.00", "100.00", "33.33", "84.62", "88.24", "36.59", "26.32", "65.29"}, "%.2f"},
    {"trix2", [](const Bars &b, int p) { return trix(b.closes(), 2, p); },
     {"0.0000", "1.1364", "0.4162", "6.2168", "7.0488", "1.2769", "-1.8586", "0.2709"}},
    {"stochastic 3 main", [](const Bars &b, int p) { return stochastic(b, 3, 2, 2, p).main; },
     {"66.6667", "66.6667", "50.0000", "87.5000", "77.7778", "37.5000", "14.2857"}},
    {"stochastic 3,2,2 signal", [](const Bars &b, int p) { return stochastic(b, 3, 2, 2, p).signal; },
     {"66.6667", "66.6667", "62.5001", "63.5417", "75.6945", "70.1389", "41.7659"}},
    {"williams3", [](const Bars &b, int p) { return williamsPercentRange(b, 3, p); },
     {"-33.3333", "-33.3333", "-50.0000", "-12.5000", "-22.2222", "-62.5000", "-85.7143"}},
    {"demarker3", [](const Bars &b, int p) { return deMarker(b, 3, p); },
     {"1.0000", "1.0000", "1.0000", "1.0000", "1.0000", "0.7143", "0.4000"}},
    {"rvi3 main", [](const Bars &b, int p) { return relativeVigourIndex(b, 3, p).main; },
     {"0.3333", "0.3333", "0.0555", "0.2222", "0.1944", "0.1611", "-0.2278"}},
    {"rvi3 signal", [](const Bars &b, int p) { return relativeVigourIndex(b, 3, p).signal; },
     {"0.3333", "0.3333", "0.0555", "0.4444", "0.3472", "-0.1264", "-0.2298"}},
    {"cci3", [](const Bars &b, int p) { return commodityChannelIndex(b, 3, p); },
     {"0.0000", "0.0000", "19.9982", "100.0056", "92.0009", "-38.4631", "-94.1183"}},
    {"atr3", [](const Bars &b, int p) { return averageTrueRange(b, 3, p); },
     {"3.0000", "3.0000", "2.6667", "2.7778", "2.5185", "2.5124", "2.1749"}},
    {"bears3", [](const Bars &b, int p) { return bearsPower(b, 3, p); },
     {"-2.0000", "-1.5000", "-0.8333", "-1.4167", "-0.2083", "-0.8542", "-0.9271", "-1.7135"}},
    {"bulls3", [](const Bars &b, int p) { return bullsPower(b, 3, p); },
     {"1.0000", "1.5000", "1.1667", "1.5833", "1.7917", "1.6458", "0.5729", "0.7865"}},
    {"awesome", [](const Bars &b, int p) { return awesomeOscillator(b, p); },
     {"0.0000", "0.0000", "0.0000", "0.0000", "0.0000", "0.3417", "0.4857"}},
    {"accelerator", [](const Bars &b, int p) { return acceleratorOscillator(b, p); },
     {"0.0000", "0.0000", "0.0000", "0.0000", "0.0000", "0.2734", "0.3202"}},
    {"aroon3 up", [](const Bars &b, int) { return aroon(b, 3).up; }, {"100", "100", "66", "33", "33", "66", "100"}, "%.0f"},
    {"aroon3 down", [](const Bars &b, int) { return aroon(b, 3).down; }, {"100", "100", "100", "100", "100", "100", "33"},
     "%.0f"},
    {"aroon3 oscillator", [](const Bars &b, int) { return aroonOscillator(b, 3); },
     {"0.000000", "0.000000", "-34.000000", "-67.000000", "-67.000000", "-34.000000", "67.000000"}, "%f"},
};

// A five-decimal currency pair rising a few points a bar, then falling back; its values keep
// seven decimals.
const Fixture kFiveDecimals{{1.08412, 1.08431, 1.08405, 1.08427}, {1.08427, 1.08446, 1.08421, 1.08441},
                            {1.08441, 1.08452, 1.08433, 1.08449}, {1.08449, 1.08472, 1.08444, 1.08468},
                            {1.08468, 1.08479, 1.08455, 1.08461}, {1.08461, 1.08466, 1.08438, 1.08442},
                            {1.08442, 1.08450, 1.08429, 1.08436}, {1.08436, 1.08447, 1.08430, 1.08444}};

// The figures of the five-decimal fixture, case by case in the order of kFixtureCases.
const Texts kFiveDecimalFigures[] = {
    {"1.0842700", "1.0843400", "1.0843900", "1.0845267", "1.0845933", "1.0845700", "1.0844633", "1.0844067"}, // sma3
    {"1.0842700", "1.0843400", "1.0843900", "1.0845350", "1.0845725", "1.0844962", "1.0844281", "1.0844341"}, // ema3
    {"1.0842700", "1.0843400", "1.0843900", "1.0845267", "1.0845933", "1.0845700", "1.0844633", "1.0844067"}, // bb3x2 mid
    {"1.0842700", "1.0844800", "1.0845718", "1.0847531", "1.0847502", "1.0847897", "1.0846765", "1.0844747"}, // bb3x2 upper
    {"1.0842700", "1.0842000", "1.0842082", "1.0843002", "1.0844364", "1.0843503", "1.0842502", "1.0843387"}, // bb3x2 lower
    {"0.0000000", "0.0000700", "0.0000909", "0.0001132", "0.0000785", "0.0001098", "0.0001066", "0.0000340"}, // stddev3
    {"1.0841800", "1.0842575", "1.0843133", "1.0843800", "1.0844380", "1.0845060", "1.0845180"}, // alligator 5
    {"1.0841800", "1.0842575", "1.0843133", "1.0844467", "1.0845583", "1.0845900", "1.0845283"}, // alligator 3
    {"1.0841800", "1.0842575", "1.0843800", "1.0845025", "1.0846250", "1.0845950", "1.0844575"}, // alligator 2
    {"0.0000000", "0.0000000", "0.0000499", "0.0001374", "0.0000851", "0.0000013", "-0.0000318", "-0.0000086"}, // macd 2,4,3 line
    {"0.0000000", "0.0000000", "0.0000166", "0.0000770", "0.0000810", "0.0000412", "0.0000047", "-0.0000020"}, // macd 2,4,3 signal
    {"0.0000000", "0.0000000", "0.0000333", "0.0000604", "0.0000041", "-0.0000399", "-0.0000365", "-0.0000066"}, // macd 2,4,3 histogram
    {"0.0000000", "0.0000000", "0.0202901", "0.0248983", "0.0110651", "-0.0239702", "-0.0230498", "0.0018443"}, // roc2
    {"0.0000000", "0.0000000", "100.0202901", "100.0248983", "100.0110651", "99.9760298", "99.9769502"}, // momentum2
    {"100.00", "100.00", "100.00", "100.00", "65.43", "22.75", "16.11", "52.82"}, // rsi3
    {"0.0000000", "0.0016140", "0.0066126", "0.0106053", "0.0066115", "-0.0018718", "-0.0053295", "-0.0022684"}, // trix2
    {"84.5940468", "79.9905236", "93.6197341", "92.1534698", "60.8738761", "9.7495598", "13.9954907"}, // stoch 3 main
    {"84.5940468", "83.4431660", "84.5487070", "89.8458654", "84.7001374", "55.9126954", "23.5921215"}, // stoch 3,2,2 signal
    {"-15.4059532", "-20.0094764", "-6.3802659", "-7.8465302", "-39.1261239", "-90.2504402", "-86.0045093"}, // williams3
    {"1.0000000", "1.0000000", "1.0000000", "1.0000000", "1.0000000", "0.6134969", "0.2118182"}, // demarker3
    {"0.5769231", "0.5684616", "0.5193252", "0.5532080", "0.2693191", "-0.0972222", "-0.4186508"}, // rvi3 main
    {"0.5769231", "0.5684616", "0.5193252", "0.5989483", "0.1536408", "-0.2624653", "-0.2740898"}, // rvi3 signal
    {"0.0000000", "0.0000000", "83.6307234", "100.0357293", "64.8824021", "-99.9482692", "-86.0830155"}, // cci3
    {"0.0002600", "0.0002550", "0.0002333", "0.0002489", "0.0002459", "0.0002573", "0.0002415"}, // atr3
    {"-0.0002200", "-0.0001300", "-0.0000600", "-0.0000950", "-0.0000225", "-0.0001162", "-0.0001381", "-0.0001341"}, // bears3
    {"0.0000400", "0.0001200", "0.0001300", "0.0001850", "0.0002175", "0.0001638", "0.0000719", "0.0000359"}, // bulls3
    {"0.0000000", "0.0000000", "0.0000000", "0.0000000", "0.0000000", "0.0000543", "0.0000744"}, // ao
    {"0.0000000", "0.0000000", "0.0000000", "0.0000000", "0.0000000", "0.0000434", "0.0000487"}, // ac
    {"100", "100", "33", "33", "33", "66", "100"}, // aroon3 up
    {"100", "100", "100", "100", "100", "33", "33"}, // aroon3 down
    {"0.000000", "0.000000", "-67.000000", "-67.000000", "-67.000000", "33.000000", "67.000000"}, // aroon3 oscillator
};

} // namespace

// Every case must give the same table at zero, one and two decimals. Each case then runs on the
// five-decimal fixture against its own row.
TEST(Indicators, EveryIndicatorMatchesTheWorkedFiguresOfTheFixture)
{
    // Instruments quoted to two decimals or fewer keep four.
    for (int decimals : {0, 1, 2})
        for (const Case &c : kFixtureCases)
            EXPECT_EQ(texts(c.run(kEight.bars(), valuePlaces(decimals)), c.format), c.expected)
                << c.name << " at " << decimals << " decimals";
    // Ties the two tables together: a case added to kFixtureCases without a five-decimal row fails
    // to compile instead of reading past the end.
    static_assert(std::size(kFiveDecimalFigures) == std::size(kFixtureCases));
    for (std::size_t i = 0; i < std::size(kFixtureCases); ++i) {
        const Case &c = kFixtureCases[i];
        // Seven value places print four-place cases to seven decimals. Cases with their own
        // format, such as rsi at two places or aroon at none, keep that format.
        const char *format = std::string_view(c.format) == "%.4f" ? "%.7f" : c.format;
        EXPECT_EQ(texts(c.run(kFiveDecimals.bars(), valuePlaces(5)), format), kFiveDecimalFigures[i]) << c.name;
    }
}

TEST(Indicators, FiveDecimalPricesKeepTheirMovesInTheIndicators)
{
    // These are the only place counts the tests fix; the figure tables rest on 4 and 7.
    EXPECT_EQ(valuePlaces(0), 4);
    EXPECT_EQ(valuePlaces(2), 4);
    EXPECT_EQ(valuePlaces(3), 5);
    EXPECT_EQ(valuePlaces(5), 7);
    const Bars b = kFiveDecimals.bars();
    const int places = valuePlaces(5);
    // Rising, MACD's line and signal stand above 0; falling back, the line drops below its signal.
    const Macd m = macd(b.closes(), 2, 4, 3, places);
    // Index 3 holds the highest close, 1.08468; by index 6 the closes have fallen back to 1.08436.
    EXPECT_GT(m.line[3], 0);
    EXPECT_GT(m.signal[3], 0);
    EXPECT_LT(m.line[6], 0);
    EXPECT_LT(m.histogram[6], 0);
    // At four places these moves would vanish: the stddev3 value 0.0000340 at index 7 would read
    // 0.0000, and the positivity checks below would fail.
    const Series deviation = standardDeviation(b.closes(), 3, places);
    // Index 0 is skipped: a single close has no spread, and the table shows 0.0000000 there.
    for (std::size_t i = 1; i < deviation.size(); ++i)
        EXPECT_GT(deviation[i], 0) << i;
    const Bands bands = bollingerBands(b.closes(), 3, 2, places);
    // The bands stay apart at each later index only while the deviation survives rounding.
    for (std::size_t i = 1; i < bands.mid.size(); ++i) {
        EXPECT_GT(bands.upper[i], bands.mid[i]) << i;
        EXPECT_GT(bands.mid[i], bands.lower[i]) << i;
    }
}

// The written examples, worked by hand.
TEST(Indicators, HandWorkedExamples)
{
    // The first two averages use only the closes there are: 10, then (10 + 11) / 2. The EMA gives
    // the same texts, since at index 3 it is 0.5 × 13 + 0.5 × 11 = 12.
    const Series closes{10, 11, 12, 13};
    EXPECT_EQ(texts(simpleMovingAverage(closes, 3)), (Texts{"10.0000", "10.5000", "11.0000", "12.0000"}));
    EXPECT_EQ(texts(exponentialMovingAverage(closes, 3)), (Texts{"10.0000", "10.5000", "11.0000", "12.0000"}));
    // Closes 10 and 12 have mean 11 and population deviation 1, so bands two deviations wide sit
    // at 13 and 9.
    const Bands b = bollingerBands(Series{10, 12}, 2, 2);
    EXPECT_EQ(texts(b.mid), (Texts{"10.0000", "11.0000"}));
    EXPECT_EQ(texts(b.upper), (Texts{"10.0000", "13.0000"}));
    EXPECT_EQ(texts(b.lower), (Texts{"10.0000", "9.0000"}));
    // A window of two slides along: 10 and 12 differ by a deviation of 1, and 12 and 12 by 0.
    EXPECT_EQ(texts(standardDeviation(Series{10, 12, 12}, 2)), (Texts{"0.0000", "1.0000", "0.0000"}));
    EXPECT_EQ(texts(relativeStrengthIndex(Series{10, 11, 11, 10}, 3), "%.2f"),
              (Texts{"100.00", "100.00", "100.00", "20.00"}));
    // Each value is the rise over two closes: 121 / 100 and 133.1 / 110 both make 21%.
    EXPECT_EQ(texts(rateOfChange(Series{100, 110, 121, 133.1}, 2)), (Texts{"0.0000", "0.0000", "21.0000", "21.0000"}));

    // The zero row is never drawn, so momentum gives two values: 0 where there is no reference
    // yet, then 110 / 100 × 100 = 110.
    const Fixture rising{{100, 100, 100, 100}, {110, 110, 110, 110}, {0, 0, 0, 0}};
    EXPECT_EQ(texts(momentum(rising.bars(), 1)), (Texts{"0.0000", "110.0000"}));
    const Fixture first{{11, 12, 10, 11}, {0, 0, 0, 0}};
    // A single bar closing mid-range, with the window of five longer than the bars: (11 − 10) /
    // (12 − 10) is 50 for the stochastic and −50 for Williams.
    EXPECT_EQ(texts(stochastic(first.bars(), 5, 1, 1).main), (Texts{"50.0000"}));
    EXPECT_EQ(texts(williamsPercentRange(first.bars(), 5)), (Texts{"-50.0000"}));
    const Fixture atr{{11, 12, 10, 11}, {12, 13, 11, 12}, {10, 12, 9, 10}, {0, 0, 0, 0}};
    // The true ranges are 2, 2 and 3, the last from the previous close of 12 down to the low of 9.
    // Smoothed over two, they give (2 × 1 + 3) / 2 = 2.5 at index 2.
    EXPECT_EQ(texts(averageTrueRange(atr.bars(), 2)), (Texts{"2.0000", "2.0000", "2.5000"}));
    const Fixture highs{{1, 1, 1, 1}, {3, 3, 1, 3}, {2, 2, 1, 2}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    EXPECT_EQ(texts(aroon(highs.bars(), 3).up, "%.0f"), (Texts{"100", "100", "66", "100"}));
}

// Storage handed back with other figures in it, shorter or longer than the result.
Series handedBack(std::size_t n)
{
    return Series(n, 7.25);
}

TEST(Indicators, FiguresWrittenIntoHandedBackSeriesAreThoseOfFreshOnes)
{
    const Bars b = kFiveDecimals.bars();
    const Values c = b.closes();
    const int p = valuePlaces(5);
    // Each indicator's figures, computed with series of n values handed back (none for 0).
    using Run = std::function<std::vector<Series>(std::size_t n)>;
    // Wraps a one-line result so that single- and multi-line indicators compare the same way.
    const auto one = [](Series s) { return std::vector<Series>{std::move(s)}; };
    const std::pair<const char *, Run> cases[] = {
        {"sma", [&](std::size_t n) { return one(simpleMovingAverage(c, 3, p, handedBack(n))); }},
        {"ema", [&](std::size_t n) { return one(exponentialMovingAverage(c, 3, p, handedBack(n))); }},
        {"ema seeded", [&](std::size_t n) { return one(exponentialMovingAverage(c, c.first(2), 3, p, handedBack(n))); }},
        {"bollinger",
         [&](std::size_t n) {
             // Each line of a multi-line indicator gets its own handed-back storage.
             const Bands x = bollingerBands(c, 3, 2, p, {handedBack(n), handedBack(n), handedBack(n)});
             return std::vector{x.mid, x.upper, x.lower};
         }},
        {"stddev", [&](std::size_t n) { return one(standardDeviation(c, 3, p, handedBack(n))); }},
        {"alligator",
         [&](std::size_t n) {
             const Alligator x = alligator(b, 5, 3, 2, p, {handedBack(n), handedBack(n), handedBack(n)});
             return std::vector{x.jaws, x.teeth, x.lips};
         }},
        {"macd",
         [&](std::size_t n) {
             const Macd x = macd(c, 2, 4, 3, p, {handedBack(n), handedBack(n), handedBack(n)});
             return std::vector{x.line, x.signal, x.histogram};
         }},
        {"roc", [&](std::size_t n) { return one(rateOfChange(c, 2, p, handedBack(n))); }},
        {"momentum", [&](std::size_t n) { return one(momentum(b, 2, p, handedBack(n))); }},
        {"rsi", [&](std::size_t n) { return one(relativeStrengthIndex(c, 3, handedBack(n))); }},
        {"trix", [&](std::size_t n) { return one(trix(c, 2, p, handedBack(n))); }},
        {"stochastic",
         [&](std::size_t n) {
             const Stochastic x = stochastic(b, 3, 2, 2, p, {handedBack(n), handedBack(n)});
             return std::vector{x.main, x.signal};
         }},
        {"williams", [&](std::size_t n) { return one(williamsPercentRange(b, 3, p, handedBack(n))); }},
        {"demarker", [&](std::size_t n) { return one(deMarker(b, 3, p, handedBack(n))); }},
        {"rvi",
         [&](std::size_t n) {
             const Rvi x = relativeVigourIndex(b, 3, p, {handedBack(n), handedBack(n), handedBack(n)});
             // The RVI's ratios are compared too, not only its main and signal lines.
             return std::vector{x.ratios, x.main, x.signal};
         }},
        {"cci", [&](std::size_t n) { return one(commodityChannelIndex(b, 3, p, handedBack(n))); }},
        {"atr", [&](std::size_t n) { return one(averageTrueRange(b, 3, p, handedBack(n))); }},
        {"bears", [&](std::size_t n) { return one(bearsPower(b, 3, p, handedBack(n))); }},
        {"bulls", [&](std::size_t n) { return one(bullsPower(b, 3, p, handedBack(n))); }},
        {"awesome", [&](std::size_t n) { return one(awesomeOscillator(b, p, handedBack(n))); }},
        {"accelerator", [&](std::size_t n) { return one(acceleratorOscillator(b, p, handedBack(n))); }},
        {"aroon",
         [&](std::size_t n) {
             const Aroon x = aroon(b, 3, {handedBack(n), handedBack(n)});
             return std::vector{x.up, x.down};
         }},
        {"aroon oscillator", [&](std::size_t n) { return one(aroonOscillator(b, 3, handedBack(n))); }},
    };
    for (const auto &[name, run] : cases) {
        const std::vector<Series> fresh = run(0);
        // Every result here has seven or eight values, so 3 is shorter and 50 longer: both growing
        // and shrinking the storage are covered.
        for (std::size_t n : {3u, 50u}) {
            const std::vector<Series> refilled = run(n);
            // Ends the test before the loop below could index past a shorter result list.
            ASSERT_EQ(refilled.size(), fresh.size());
            // Seventeen significant digits tell any two finite doubles apart, so the texts agree
            // only where the figures are identical.
            for (std::size_t k = 0; k < fresh.size(); ++k)
                EXPECT_EQ(texts(refilled[k], "%.17g"), texts(fresh[k], "%.17g")) << name << " " << k << " from " << n;
        }
    }
}

TEST(Indicators, APeriodOfZeroGivesNoValues)
{
    // A zero in any period a line depends on empties that line. The MACD signal period alone
    // empties the signal, and the slowing alone empties the stochastic signal.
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
    // The eight closes sum to 99, so the last value is 99 / 8.
    const Series sma = simpleMovingAverage(b.closes(), 50);
    EXPECT_EQ(texts(sma).back(), "12.3750"); // the mean of all eight closes
    // No point here gets past the period, and every EMA text matches the SMA's.
    EXPECT_EQ(texts(exponentialMovingAverage(b.closes(), 50)), texts(sma));
    // ATR needs a full window for its start value: none, and nothing read past the bars.
    EXPECT_TRUE(averageTrueRange(b, 8).empty());
    // Seven drawn bars make a full window of seven, giving one value per bar.
    EXPECT_EQ(averageTrueRange(b, 7).size(), 7u);
    // With the window longer than the bars, every Aroon up value is 100.
    EXPECT_EQ(texts(aroon(b, 50).up, "%.0f"), Texts(7, "100"));
}

TEST(Indicators, ADivisionByZeroIsAGapNotAnInfiniteValue)
{
    // Bar 1 is flat: its high equals its low, and it makes neither a higher high nor a lower low.
    const Fixture flat{{10, 11, 9, 10}, {10, 10, 10, 10}, {10, 11, 9, 10}, {9, 12, 8, 11}, {11, 13, 10, 12}, {0, 0, 0, 0}};
    const Bars b = flat.bars();
    // With a period of 1, each bar is its own window. Bar 1's range is 0, so its percentage has a
    // zero denominator.
    const Series stoch = stochastic(b, 1, 1, 1).main;
    EXPECT_TRUE(std::isnan(stoch[1]));
    // Bar 3, after the gap: (11 − 8) / (12 − 8) = 75.
    EXPECT_EQ(texts(Series{stoch[3]}), Texts{"75.0000"});
    EXPECT_TRUE(std::isnan(williamsPercentRange(b, 1)[1]));
    EXPECT_TRUE(std::isnan(commodityChannelIndex(b, 1)[1]));

    const Series demarker = deMarker(b, 1);
    // Bar 0, with nothing before it, reads 1. Bar 1 makes no move either way, so its ratio is 0 /
    // 0.
    EXPECT_EQ(texts(Series{demarker[0]}), Texts{"1.0000"});
    EXPECT_TRUE(std::isnan(demarker[1]));

    // A bar whose high equals its low leaves a gap for as long as it is in the window, and the
    // lines carry on after it.
    const Rvi rvi = relativeVigourIndex(b, 2);
    // The ratio of close less open to high less low: bar 1 gives 0 / 0, bar 2 gives (10 − 10) /
    // (11 − 9) = 0, and bar 3 gives (11 − 9) / (12 − 8) = 0.5.
    EXPECT_TRUE(std::isnan(rvi.ratios[1]));
    EXPECT_TRUE(std::isnan(rvi.main[1]) && std::isnan(rvi.main[2]));
    EXPECT_TRUE(std::isfinite(rvi.main[3]) && std::isfinite(rvi.signal[4]));
    // (0 + 0.5) / 2 over bars 2 and 3, then on from there.
    EXPECT_EQ(texts(Series{rvi.main[3]}), Texts{"0.2500"});

    // A zero close as the reference of a rate of change or momentum.
    EXPECT_TRUE(std::isnan(rateOfChange(Series{0, 5}, 1)[1]));
    // The zero row at the end is undrawn; bar 0's close of 0 is the reference for bar 1.
    const Fixture zero{{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    EXPECT_TRUE(std::isnan(momentum(zero.bars(), 1)[1]));
}

TEST(Indicators, EqualValuesNeverMakeANegativeVariance)
{
    // 0.1 has no exact binary form: the running sums can make the variance a hair below 0.
    const Series same(40, 0.1);
    // Every deviation must come out exactly 0, and a negative variance under the square root would
    // give NaN, which the band check below would catch.
    for (double v : standardDeviation(same, 7))
        EXPECT_EQ(v, 0.0);
    for (double v : bollingerBands(same, 7, 2).upper)
        EXPECT_FALSE(std::isnan(v));
}

TEST(Indicators, BarsAreColouredAgainstTheBarBeforeThem)
{
    // A value equal to the one before counts as rising: 0.5 after 0.5 gives true, and bar 0 at
    // exactly 0 gives true as well.
    EXPECT_EQ(risingBars(Series{0, 1, 0.5, 0.5, -1}), (std::vector<bool>{true, true, false, true, false}));
    EXPECT_EQ(risingBars(Series{-0.1}), std::vector<bool>{false}); // the first against 0
}

TEST(Indicators, BarsReadNothingBeyondTheStore)
{
    // After live bars the drawn count can reach the store's size: the closes stop at its end.
    const Bars all = kEight.drawnAll();
    EXPECT_EQ(all.closes().size(), 8u);
    EXPECT_EQ(all.count(), 8u);
    // Once the last bar is drawn, momentum gives a value for each of the eight bars.
    EXPECT_EQ(momentum(all, 2).size(), 8u);
    // A drawn count of 5 on an empty store yields no bars at all.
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
    // The fixed seed makes any failure repeat.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-20000, 20000);
    for (int i = 0; i < 20000; ++i) {
        // Values near a half of the last decimal, where a scaled product could round wrongly.
        const double v = i % 2 ? spread(random) : std::round(spread(random) * 1e4) / 1e4 + 0.00005;
        char b[64];
        const int n = std::snprintf(b, sizeof b, "%.4f", v);
        double back = 0;
        // Reading the text back gives the double the text denotes, which rounded must equal
        // exactly.
        std::from_chars(b, b + n, back);
        ASSERT_EQ(rounded(v, 4), back) << b;
    }
}

TEST(Indicators, ExactHalvesRoundAsTheirTextDoes)
{
    // The only doubles exactly half-way between two d-decimal texts are odd multiples of
    // 2^-(d+1); each, and its two neighbours, against the text-formatting rule.
    const auto textRule = [](double v, int decimals) {
        char b[400];
        const int n = std::snprintf(b, sizeof b, "%.*f", decimals, v);
        double back = 0;
        std::from_chars(b, b + n, back);
        return back;
    };
    std::mt19937_64 random(47);
    for (int decimals = 0; decimals <= 12; ++decimals) {
        // The odd factors stay at or under 2^(50 − 3d), so 2 × odd + 1 stays below 2^53 and ldexp
        // forms each half exactly.
        std::uniform_int_distribution<int64_t> odd(0, int64_t(1) << std::max(8, 50 - 3 * decimals));
        for (int i = 0; i < 20000; ++i) {
            const double half = std::ldexp(double(2 * odd(random) + 1), -(decimals + 1));
            // Each half is checked, along with its negation and, for the positive half, both
            // neighbours. A neighbour is no longer a tie and must round the way its own text does.
            for (double v : {half, -half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)})
                ASSERT_EQ(rounded(v, decimals), textRule(v, decimals)) << v << " at " << decimals;
        }
    }
}
