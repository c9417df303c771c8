#pragma once
// The bars of one chart answer, oldest first, as growing arrays of numbers. A bar's time is the
// server's date and time as written ("MM/dd/yy HH:mm:ss", no zone), counted in seconds from
// 1 January 1970 without any zone conversion, so the labels read back exactly what was sent.
//
// For the mini-tick interval ("BA") the server sends the bid prices as the highs and the ask
// prices as the lows; the bid-and-ask chart draws them from there.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <limits>
#include <vector>

struct ChartBars {
    static constexpr int64_t kNoTime = std::numeric_limits<int64_t>::min();

    std::vector<int64_t> time;
    std::vector<double> open;
    std::vector<double> high;
    std::vector<double> low;
    std::vector<double> close;
    // The bid and ask lines: the highs and lows as delivered, the prices of a live reading after.
    std::vector<double> bid;
    std::vector<double> ask;
    // The close of the newest bar as its text was written, which the live bar compares a
    // new price with character for character.
    QString lastCloseText;

    std::size_t size() const { return close.size(); }
    bool empty() const { return close.empty(); }
    void clear();
    void reserve(std::size_t n);
    void append(int64_t t, double o, double h, double l, double c);

    // Bounds-checked readers: an index outside the bars reads 0 (kNoTime for the time).
    double closeAt(int64_t i) const { return inside(i) ? close[std::size_t(i)] : 0; }
    double openAt(int64_t i) const { return inside(i) ? open[std::size_t(i)] : 0; }
    double highAt(int64_t i) const { return inside(i) ? high[std::size_t(i)] : 0; }
    double lowAt(int64_t i) const { return inside(i) ? low[std::size_t(i)] : 0; }
    double bidAt(int64_t i) const { return inside(i) ? bid[std::size_t(i)] : 0; }
    double askAt(int64_t i) const { return inside(i) ? ask[std::size_t(i)] : 0; }
    int64_t timeAt(int64_t i) const { return inside(i) ? time[std::size_t(i)] : kNoTime; }
    bool inside(int64_t i) const { return i >= 0 && i < int64_t(close.size()); }
};

// "MM/dd/yy" and "HH:mm:ss" (two-digit years are 20yy) as ChartBars seconds; kNoTime when
// either does not read as a date and time.
int64_t chartBarTime(QStringView date, QStringView time);

// The outcome of a chart answer.
enum class ChartAnswerStatus {
    Loaded,    // at least one whole bar
    Empty,     // the server had no bars
    Refused,   // the server answered with an error
    Truncated, // the answer was cut short or its lists are malformed
    TimedOut,  // no answer came in time
};

struct ChartAnswer {
    QString key; // the header's chart key; null when the header has none
    ChartAnswerStatus status = ChartAnswerStatus::Empty;
    ChartBars bars;
};

// Reads a chart answer: a header tag "<..~key~..>", then the lists of dates, times, closes,
// highs, lows and opens separated by "#" (empty fields skipped), each list's values separated by
// "," (empty values skipped), ending with "<END>". A bar needs a value in all six lists, so the
// bars are as many as the shortest list has, and at most the newest kMaxBarsPerAnswer of them
// (the most the broker sends). An answer without its end tag is truncated.
inline constexpr std::size_t kMaxBarsPerAnswer = 100000;
ChartAnswer parseChartAnswer(QStringView text);

// The header's chart key: the second "~" piece of the text between the first character and the
// first ">". Null when there is none.
QString chartAnswerKey(QStringView text);
