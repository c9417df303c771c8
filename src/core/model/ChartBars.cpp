/*
 * Turns the text of a chart answer into ChartBars and keeps those bars as parallel arrays.
 * parseChartAnswer sorts out the plain cases first: an error word, a missing end tag, or too few
 * lists. It then strips every tag, splits the rest into six "#" lists and counts each list's
 * values to find how many whole bars there are. Only the newest kMaxBarsPerAnswer of those values
 * are read. Dates and times go through barTime, which reads seconds since 1970 with no zone, and
 * prices go through from_chars. append pushes into all seven arrays at once, which keeps them one
 * length, the length size() reads from close.
 */
#include "model/ChartBars.h"

#include <QByteArray>
#include <QDate>
#include <algorithm>
#include <charconv>
#include <string_view>

void ChartBars::clear()
{
    time.clear();
    open.clear();
    high.clear();
    low.clear();
    close.clear();
    bid.clear();
    ask.clear();
    lastCloseText.clear();
}

void ChartBars::reserve(std::size_t n)
{
    time.reserve(n);
    open.reserve(n);
    high.reserve(n);
    low.reserve(n);
    close.reserve(n);
    bid.reserve(n);
    ask.reserve(n);
}

void ChartBars::append(int64_t t, double o, double h, double l, double c)
{
    time.push_back(t);
    open.push_back(o);
    high.push_back(h);
    low.push_back(l);
    close.push_back(c);
    // The delivered highs and lows also start the bid and ask lines, since for the mini-tick
    // interval they are the bid and ask prices.
    bid.push_back(h);
    ask.push_back(l);
}

namespace {

// Subtracting this Julian day number makes 1 January 1970 day 0.
constexpr int64_t kJulianDayOf1970 = 2440588;

// A run of one to four digits; -1 when the text is anything else.
int number(std::string_view s)
{
    // Four digits at most keeps n within 9999, far inside int.
    if (s.empty() || s.size() > 4)
        return -1;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Three numbers separated by `sep`; false unless there are exactly three.
bool threeNumbers(std::string_view s, char sep, int out[3], std::size_t widths[3])
{
    for (int k = 0; k < 3; ++k) {
        // The first two parts end at a separator and the third runs to the end, so "1/2/3/4"
        // fails: its third part "3/4" is not all digits.
        const std::size_t end = k < 2 ? s.find(sep) : s.size();
        if (end == std::string_view::npos)
            return false;
        const std::string_view part = s.substr(0, end);
        out[k] = number(part);
        // The digit count lets barTime tell a two-digit year from a four-digit one.
        widths[k] = part.size();
        if (out[k] < 0)
            return false;
        // The last part has no separator after it to skip.
        s.remove_prefix(k < 2 ? end + 1 : end);
    }
    return true;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

int64_t barTime(std::string_view date, std::string_view time)
{
    int d[3], t[3];
    std::size_t dw[3], tw[3];
    if (!threeNumbers(trimmed(date), '/', d, dw) || !threeNumbers(trimmed(time), ':', t, tw))
        return ChartBars::kNoTime;
    // The server writes two-digit years; they are this century's.
    const int year = dw[2] <= 2 ? 2000 + d[2] : d[2];
    // QDate::isValid rejects a day the month does not have, leap years included, so "02/30/24"
    // reads kNoTime. A one- or two-digit year is moved into this century: "5" reads 2005, "24"
    // reads 2024.
    if (!QDate::isValid(year, d[0], d[1]) || t[0] > 23 || t[1] > 59 || t[2] > 59)
        return ChartBars::kNoTime;
    const int64_t days = QDate(year, d[0], d[1]).toJulianDay() - kJulianDayOf1970;
    // For example, "01/02/70" at "00:00:01" is day 1, so it reads 86400 + 1 = 86401.
    return days * 86400 + t[0] * 3600 + t[1] * 60 + t[2];
}

// The longest leading part of the text that forms a number; 0 when there is none.
double price(std::string_view s)
{
    s = trimmed(s);
    // from_chars does not take a leading '+', so it is dropped here; it reads a '-' itself.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    (void)ptr;
    // from_chars stops at the first character that cannot continue the number, so "12.5abc" reads
    // 12.5, while "abc" fails and reads 0.
    return ec == std::errc() ? v : 0;
}

// Calls f on every non-empty piece of s between separators.
template <typename F>
void forEachPiece(std::string_view s, char sep, F &&f)
{
    std::size_t start = 0;
    // Each step moves start just past a separator, and after the last piece start is size + 1,
    // which ends the loop. Pieces between adjacent separators are empty and are skipped.
    while (start <= s.size()) {
        std::size_t end = s.find(sep, start);
        if (end == std::string_view::npos)
            end = s.size();
        if (end > start)
            f(s.substr(start, end - start));
        start = end + 1;
    }
}

// The text with every "<...>" removed; a "<" without a later ">" stays with what follows it.
QByteArray withoutTags(QStringView text)
{
    // The parser works on Latin-1 bytes, one per character, so its string_view readers can walk
    // the text.
    const QByteArray in = text.toLatin1();
    QByteArray out;
    out.reserve(in.size());
    qsizetype i = 0;
    while (i < in.size()) {
        const qsizetype open = in.indexOf('<', i);
        if (open < 0) {
            out.append(in.constData() + i, in.size() - i);
            break;
        }
        const qsizetype close = in.indexOf('>', open);
        if (close < 0) {
            out.append(in.constData() + i, in.size() - i);
            break;
        }
        out.append(in.constData() + i, open - i);
        // Resuming after the '>' drops the tag with its contents. Tags do not nest: "<a<b>c>"
        // leaves "c>".
        i = close + 1;
    }
    return out;
}

} // namespace

int64_t chartBarTime(QStringView date, QStringView time)
{
    const QByteArray d = date.toLatin1();
    const QByteArray t = time.toLatin1();
    return barTime(std::string_view(d.constData(), std::size_t(d.size())),
                   std::string_view(t.constData(), std::size_t(t.size())));
}

QString chartAnswerKey(QStringView text)
{
    if (text.isEmpty())
        return QString();
    // The header runs from the second character to the first '>'. The first character is taken as
    // the tag's '<' without being checked.
    const qsizetype end = text.indexOf(u'>');
    if (end < 0)
        return QString();
    const QStringView header = text.mid(1, end - 1);
    const qsizetype first = header.indexOf(u'~');
    if (first < 0)
        return QString();
    const qsizetype second = header.indexOf(u'~', first + 1);
    // When there is no second '~', mid with -1 runs to the end of the header. For example,
    // "<A~ES^1~x>" gives the key "ES^1".
    const QStringView key = header.mid(first + 1, second < 0 ? -1 : second - first - 1);
    return key.isEmpty() ? QString() : key.toString();
}

ChartAnswer parseChartAnswer(QStringView text)
{
    ChartAnswer answer;
    const QStringView whole = text.trimmed();
    if (whole.isEmpty())
        return answer; // Empty
    if (whole.compare(u"ERROR", Qt::CaseInsensitive) == 0) {
        answer.status = ChartAnswerStatus::Refused;
        return answer;
    }
    // The key is read before the end-tag check, so a truncated answer still names its key to the
    // store.
    answer.key = chartAnswerKey(whole);
    if (!whole.endsWith(u"<END>")) {
        answer.status = ChartAnswerStatus::Truncated;
        return answer;
    }

    // Once the tags are gone, the header and "<END>" leave no text behind, so the first "#" piece
    // is the dates.
    const QByteArray body = withoutTags(whole);
    const std::string_view all(body.constData(), std::size_t(body.size()));
    std::string_view lists[6];
    int listCount = 0;
    forEachPiece(all, '#', [&](std::string_view list) {
        // Pieces holding only blanks do not count as lists, and any lists past the sixth are
        // ignored.
        if (listCount < 6 && !trimmed(list).empty())
            lists[listCount++] = list;
    });
    if (listCount == 0)
        return answer; // Empty
    if (listCount < 6) {
        answer.status = ChartAnswerStatus::Truncated;
        return answer;
    }

    // Each list's values, counted first: only the newest kMaxBarsPerAnswer bars are read, so an
    // answer of millions of bars costs no more than the most the broker sends.
    auto values = [](std::string_view list, auto &&take) {
        std::size_t index = 0;
        forEachPiece(list, ',', [&](std::string_view v) {
            if (!trimmed(v).empty())
                take(index++, v);
        });
    };
    // Starting at the largest size_t lets the first list's count replace it.
    std::size_t n = std::numeric_limits<std::size_t>::max();
    for (const std::string_view &list : lists) {
        std::size_t count = 0;
        values(list, [&](std::size_t, std::string_view) { ++count; });
        n = std::min(n, count);
    }
    if (n == 0)
        return answer; // Empty
    // For example, with n = 150000, first is 50000 and kept is 100000, which reads indexes 50000
    // to 149999.
    const std::size_t first = n > kMaxBarsPerAnswer ? n - kMaxBarsPerAnswer : 0;
    const std::size_t kept = n - first;
    std::vector<std::string_view> dates, times;
    std::vector<double> numbers[4]; // closes, highs, lows, opens
    std::string_view closeText;
    // The bound i < n also drops the surplus values of the lists longer than the shortest one.
    const auto inRange = [&](std::size_t i) { return i >= first && i < n; };
    dates.reserve(kept);
    times.reserve(kept);
    values(lists[0], [&](std::size_t i, std::string_view v) { if (inRange(i)) dates.push_back(v); });
    values(lists[1], [&](std::size_t i, std::string_view v) { if (inRange(i)) times.push_back(v); });
    for (int k = 0; k < 4; ++k) {
        numbers[k].reserve(kept);
        values(lists[2 + k], [&](std::size_t i, std::string_view v) {
            if (!inRange(i))
                return;
            numbers[k].push_back(price(v));
            // The newest bar's close as sent, for the live bar to compare with.
            if (k == 0 && i == n - 1)
                closeText = v;
        });
    }

    ChartBars &bars = answer.bars;
    bars.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i)
        bars.append(barTime(dates[i], times[i]), numbers[3][i], numbers[1][i], numbers[2][i], numbers[0][i]);
    closeText = trimmed(closeText);
    bars.lastCloseText = QString::fromLatin1(closeText.data(), qsizetype(closeText.size()));
    answer.status = ChartAnswerStatus::Loaded;
    return answer;
}
