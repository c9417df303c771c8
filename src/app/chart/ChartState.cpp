/*
 * Holds one chart's state: its instrument and interval, the bars loaded from the login's chart
 * store, the visible window over them, the value range, the live bid and ask, the crosshair and
 * the overlays. A key given to setValue passes through loadChartView and showChart to
 * getChartValues, which shows a held answer or asks the source for bars. Answers arrive in
 * storeChanged, which hands loaded bars to processBars. After that the market's price clock drives
 * newChartData, which writes the live bar while reading_ is set. Window moves recompute the value
 * range through findHighLow, and changes that a drawing should show emit changed.
 */
#include "chart/ChartState.h"

#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"

#include "AppTexts.h"
#include "model/ChartDataStore.h"
#include "support/Formatter.h"
#include "support/ChartLanguageIds.h"
#include "support/LanguageIds.h"

#include <QDate>
#include <QLocale>
#include <QLoggingCategory>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcChart, "tt.chart")

namespace {

// One row per interval: the code used in requests and store keys, the text id of its name, and a
// line logged when the interval is chosen.
struct Interval {
    const char *code;
    const char *nameId;
    const char *logLine; // null: none
    // How old the login's held answer may be when a chart loads it: one bar of the interval,
    // a minute for the tick charts.
    std::chrono::seconds answerAge;
};

using std::chrono::seconds;
// Indexed by the interval index that setValue reads from the key. Row 0 is the fallback, for the
// code and for the answer age.
const std::array<Interval, 10> kIntervals{{
    {"T", LanguageIds::k30604, nullptr, seconds(60)},
    {"O", LanguageIds::k30605, "1 minute", seconds(60)},
    {"5", LanguageIds::k30606, "5 minute", seconds(300)},
    {"1", LanguageIds::k30607, "10 Minute", seconds(600)},
    {"15", LanguageIds::k30608, "15 Minute", seconds(900)},
    {"3", LanguageIds::k30609, "30 Minute", seconds(1800)},
    {"H", LanguageIds::k30610, "hourly chart", seconds(3600)},
    {"D", LanguageIds::k30611, "Daily chart", seconds(86400)},
    {"W", LanguageIds::k30612, "Weekly chart", seconds(604800)},
    {"BA", LanguageIds::k30613, nullptr, seconds(60)},
}};

// Guards every lookup into kIntervals. A negative index read from a key such as "-1#2" fails here
// too.
bool inTable(int64_t index)
{
    return index >= 0 && index < int64_t(kIntervals.size());
}

// The integer value of a decimal text, 0 when it has none.
int64_t leadingInteger(QStringView text)
{
    // Trimmed first, so that " 7" reads as 7.
    text = text.trimmed();
    qsizetype n = 0;
    if (n < text.size() && (text[n] == u'-' || text[n] == u'+'))
        ++n;
    // The cap of 18 characters, sign included, keeps the number within int64_t; a longer run of
    // digits is cut to its first ones.
    while (n < text.size() && text[n].isDigit() && n < 18)
        ++n;
    bool ok = false;
    // Examples: "12abc" reads the prefix "12" as 12; "abc" leaves an empty prefix and "-" alone
    // fails to parse, and both give 0.
    const int64_t v = text.first(n).toLongLong(&ok);
    return ok ? v : 0;
}

// "MM/dd/yyyy HH:mm:ss" of an instrument's update time as bar seconds.
int64_t updateTime(const QString &text)
{
    const QStringView t(text);
    const qsizetype blank = t.indexOf(u' ');
    // The text is split at its first blank into a date part and a time part; text without a blank
    // gives kNoTime.
    return blank < 0 ? ChartBars::kNoTime : chartBarTime(t.first(blank), t.sliced(blank + 1));
}

} // namespace

ChartState::ChartState(ChartSource &source, QObject *parent) : QObject(parent), source_(source)
{
    // The chart connects to the clock once, for its whole life. Ticks do nothing unless reading_
    // is set, which happens only for a loaded chart with live updates enabled.
    connect(&SessionFacade::shared().market(), &MarketDataFacade::priceClock, this, [this] {
        if (reading_)
            newChartData();
    });
}

ChartState::~ChartState()
{
    disconnect(storeConnection_);
}

QString ChartState::intervalCode(int64_t index)
{
    // An index outside the table falls back to "T", the code of row 0.
    return QString::fromLatin1(inTable(index) ? kIntervals[std::size_t(index)].code : "T");
}

const char *ChartState::intervalNameId(int64_t index)
{
    // Null outside the table; title() then leaves the interval name empty.
    return inTable(index) ? kIntervals[std::size_t(index)].nameId : nullptr;
}

void ChartState::setValue(const QString &itemCode, const QString &key)
{
    // The key has the form "interval#type", so "3#2" selects interval row 3 and chart type 2. A
    // missing part reads as an empty text and so as 0.
    const QStringList parts = key.split(u'#');
    currentInterval_ = leadingInteger(parts.value(0));
    type_ = int(leadingInteger(parts.value(1)));
    symbolName_ = itemCode;
    loadChartView();
}

void ChartState::loadChartView()
{
    const ItemDetailsPtr item = source_.instrument(symbolName_);
    // Takes the instrument's own code, or empty when the source has no instrument; the load then
    // ends as NoInstrument.
    symbolName_ = item ? item->Code : QString();
    dotPosition_ = item ? item->DecimalPlaces : 0;
    // Each load starts with a window kShownBars wide, placed at the end, with no bar selected and
    // theme 0.
    lengthX_ = kShownBars;
    isChartEnd_ = true;
    selectedIndex_ = -1;
    theme_ = 0;
    showChart(currentInterval_);
}

void ChartState::showChart(int64_t intervalIndex)
{
    if (inTable(intervalIndex)) {
        const Interval &i = kIntervals[std::size_t(intervalIndex)];
        chartInterval_ = QString::fromLatin1(i.code);
        intervalNameId_ = i.nameId;
        currentInterval_ = intervalIndex;
        if (i.logLine)
            qCInfo(lcChart) << i.logLine;
    } else {
        // The name and index stay as they were.
        chartInterval_ = QStringLiteral("T");
    }
    // The live bar gets the raw index, even one outside the table. It is reset so that no reading
    // of the previous chart carries into the new bars.
    liveBar_.setInterval(intervalIndex);
    liveBar_.reset();
    // With no instrument the key stays empty, and getChartValues only emits changed.
    chartKey_ = symbolName_.isEmpty() ? QString() : ChartDataStore::chartKey(symbolName_, chartInterval_);
    // The previous instrument's bars go at once: the chart shows none while it waits.
    clearBars(symbolName_.isEmpty() ? Status::NoInstrument : Status::Waiting);
    getChartValues();
}

void ChartState::attachStore()
{
    const ChartDataStore *store = source_.chartStore();
    // Returning on the same store keeps a single connection. A new login's store replaces the old
    // one's connection.
    if (store == store_)
        return;
    disconnect(storeConnection_);
    store_ = store;
    if (store)
        storeConnection_ = connect(store, &ChartDataStore::chartDataChanged, this, &ChartState::storeChanged);
}

void ChartState::getChartValues()
{
    lengthX_ = kShownBars;
    requestId_ = 0;
    if (chartKey_.isEmpty()) {
        emit changed();
        return;
    }
    attachStore();
    const ChartDataStore::Entry *entry = store_ ? store_->entry(chartKey_) : nullptr;
    // A held answer is shown at once, without waiting for the server.
    if (entry && entry->status == ChartAnswerStatus::Loaded) {
        processBars(*entry->bars);
        // The shared pointer of the shown answer is kept, so that storeChanged can tell a
        // different answer by identity.
        shownAnswer_ = entry->bars;
        // Bars older than one bar of the interval are shown while newer ones are asked for.
        const seconds age = inTable(currentInterval_) && chartInterval_ != u"T"
                                ? kIntervals[std::size_t(currentInterval_)].answerAge
                                : kIntervals[0].answerAge;
        // A request already in flight counts as a refresh. Otherwise, on a 5-minute chart ("5",
        // 300 s), an answer older than 300 s is asked for again; tick charts use row 0's 60 s.
        refreshing_ = store_->isPending(chartKey_);
        if (!refreshing_ && store_->isOlderThan(chartKey_, age))
            refreshing_ = source_.requestChartBars(symbolName_, chartInterval_, kRequestedBars) != 0;
        return;
    }
    // Another load of the same key is already waiting; the status stays Waiting and storeChanged
    // picks up that answer.
    if (store_ && store_->isPending(chartKey_)) {
        emit changed(); // its answer serves this load too
        return;
    }
    requestId_ = source_.requestChartBars(symbolName_, chartInterval_, kRequestedBars);
    // Id 0 means nothing was sent, so the chart shows TimedOut at once instead of waiting.
    if (requestId_ == 0)
        clearBars(Status::TimedOut);
    emit changed();
}

void ChartState::storeChanged(const QString &key, uint64_t requestId)
{
    // Matched by the chart's own key: an answer for a key loaded before and since replaced
    // is not this chart's, whichever order the answers come in.
    Q_UNUSED(requestId);
    // Ignores other keys, a missing store, and a loaded chart that asked for nothing, so late
    // answers do not replace the bars on show.
    if (key != chartKey_ || !store_ || (status_ == Status::Loaded && !refreshing_))
        return;
    const ChartDataStore::Entry *entry = store_->entry(key);
    if (!entry)
        return;
    if (status_ == Status::Loaded) {
        // Asked again for aged bars: newer ones are loaded, a failure keeps the held ones.
        refreshing_ = store_->isPending(key);
        // owner_before in both directions is false only for the same control block. So "newer"
        // means a different answer object, not different contents.
        const bool newer = entry->status == ChartAnswerStatus::Loaded &&
                           (shownAnswer_.owner_before(entry->bars) || entry->bars.owner_before(shownAnswer_));
        // Indicators shown were worked out over the held bars, so those stay with them.
        if (newer && !analysis_) {
            refreshing_ = false;
            liveBar_.reset();
            processBars(*entry->bars);
            shownAnswer_ = entry->bars;
        }
        return;
    }
    // Bars that come after the chart gave up waiting still serve it; a failure changes only a
    // chart that waits.
    if (status_ != Status::Waiting && entry->status != ChartAnswerStatus::Loaded)
        return;
    // The Loaded case returns, because processBars already emits changed.
    switch (entry->status) {
    case ChartAnswerStatus::Loaded:
        processBars(*entry->bars);
        shownAnswer_ = entry->bars;
        return;
    case ChartAnswerStatus::Empty: clearBars(Status::Empty); break;
    case ChartAnswerStatus::Refused: clearBars(Status::Refused); break;
    case ChartAnswerStatus::Truncated: clearBars(Status::Truncated); break;
    case ChartAnswerStatus::TimedOut: clearBars(Status::TimedOut); break;
    }
    emit changed();
}

// Emits nothing, so callers emit changed themselves. Zeroing the live prices also empties bidTag
// and askTag.
void ChartState::clearBars(Status status)
{
    refreshing_ = false;
    shownAnswer_.reset();
    bars_.clear();
    dataPoints_ = 0;
    fromX_ = 0;
    maxY_ = minY_ = 0;
    liveBid_ = liveAsk_ = 0;
    status_ = status;
}

void ChartState::processBars(const ChartBars &bars)
{
    bars_ = bars; // the live bar writes into the chart's own copy
    status_ = Status::Loaded;
    // The index of the last bar: 500 bars give 499, and no bars give -1.
    dataPoints_ = int64_t(bars_.size()) - 1;
    // The window is kShownBars wide, narrowed to the series but never below kMinWindow, and fromX_
    // places its end at dataPoints_.
    lengthX_ = std::max(kMinWindow, std::min(kShownBars, double(dataPoints_)));
    fromX_ = std::max<int64_t>(0, int64_t(double(dataPoints_) - lengthX_));
    isChartEnd_ = true;
    // The last close seeds the live lines. The instrument's bid and ask replace it only when both
    // are non-zero.
    liveBid_ = liveAsk_ = bars_.closeAt(lastIndex());
    if (const ItemDetailsPtr item = source_.instrument(symbolName_); item && item->Bid != 0 && item->Ask != 0) {
        liveBid_ = item->Bid;
        liveAsk_ = item->Ask;
    }
    // A bid and ask chart carries no crosshair.
    if (type_ == BidAsk)
        crosshair_ = false;
    findHighLow();
    // Live reading starts only now, when bars exist to write into, and only if live updates are
    // enabled.
    reading_ = liveEnabled_;
    emit changed();
}

void ChartState::setChartAnalysisState(bool enabled)
{
    if (analysis_ == enabled)
        return;
    analysis_ = enabled;
    emit changed(); // the live bar and the tags are drawn as paused, or live again
}

QString ChartState::pausedText() const
{
    return analysis_ ? appText(QString::fromLatin1(LanguageIds::k33136)) : QString();
}

void ChartState::setDataLive(bool live)
{
    if (dataLive_ == live)
        return;
    dataLive_ = live;
    emit changed();
}

void ChartState::setLiveUpdatesEnabled(bool enabled)
{
    liveEnabled_ = enabled;
    // Emits nothing. Enabling before the bars arrive leaves reading_ false until processBars sets
    // it.
    reading_ = enabled && status_ == Status::Loaded;
}

void ChartState::typeSegmentChanged(uint64_t segment)
{
    // Segments 0 to 2 map to types 1 to 3; any other segment, or the current type, changes
    // nothing.
    if (segment > 2 || type_ == int(segment) + 1)
        return;
    static const char *const names[] = {"Line", "OHLC", "Candlestick"};
    type_ = int(segment) + 1;
    qCInfo(lcChart) << names[segment];
    // The range is redone, because bar types widen it by the high, low and open.
    findHighLow();
    emit changed();
}

QString ChartState::title() const
{
    if (symbolName_.isEmpty())
        return QString();
    // Gives "code, name"; with no name id, nothing follows the comma.
    return QStringLiteral("%1, %2").arg(symbolName_, intervalNameId_ ? appText(QString::fromLatin1(intervalNameId_)) : QString());
}

QString ChartState::statusText() const
{
    // NoInstrument and Empty show the same text.
    switch (status_) {
    case Status::Idle:
    case Status::Loaded: return QString();
    case Status::NoInstrument: return appText(QString::fromLatin1(LanguageIds::k30619));
    case Status::Waiting: return appText(QString::fromLatin1(LanguageIds::k30618));
    case Status::Empty: return appText(QString::fromLatin1(LanguageIds::k30619));
    case Status::Refused: return appText(QString::fromLatin1(LanguageIds::k30620));
    case Status::Truncated: return appText(QString::fromLatin1(LanguageIds::k30621));
    case Status::TimedOut: return appText(QString::fromLatin1(LanguageIds::k30622));
    }
    return QString();
}

void ChartState::findHighLow()
{
    // Seeded from the first visible close. The first value in the loop replaces the seed, so it
    // remains only for a window without bars.
    maxY_ = minY_ = bars_.closeAt(fromX_);
    // Exclusive end: fromX_ 10 and lengthX_ 20.5 give ceil(30.5) = 31, so bars 10 to 30 are read
    // when dataPoints_ is at least 31.
    const int64_t end = std::min<int64_t>(dataPoints_, int64_t(std::ceil(double(fromX_) + lengthX_)));
    bool first = true;
    auto widen = [&](double v) {
        if (first) {
            maxY_ = minY_ = v;
            first = false;
        }
        maxY_ = std::max(maxY_, v);
        minY_ = std::min(minY_, v);
    };
    for (int64_t i = std::max<int64_t>(0, fromX_); i < end; ++i) {
        const std::size_t k = std::size_t(i);
        widen(bars_.close[k]);
        // A line chart reads closes only; OHLC and candles add high, low and open; bid and ask
        // charts add both prices.
        if (type_ == Bars || type_ == Candlesticks) {
            widen(bars_.high[k]);
            widen(bars_.low[k]);
            widen(bars_.open[k]);
        } else if (type_ == BidAsk) {
            widen(bars_.bid[k]);
            widen(bars_.ask[k]);
        }
    }
}

void ChartState::valueRange(double *low, double *high) const
{
    double lo = minY_, hi = maxY_;
    // With a single bar loaded, the range comes from its close.
    if (status_ == Status::Loaded && dataPoints_ <= 0 && !bars_.empty())
        lo = hi = bars_.closeAt(lastIndex());
    // The live lines belong in view too when the window shows the newest bar.
    if (isChartEnd_ && status_ == Status::Loaded && liveBid_ != 0) {
        lo = std::min({lo, liveBid_, liveAsk_});
        hi = std::max({hi, liveBid_, liveAsk_});
    }
    double span = hi - lo;
    // The negated test also catches a NaN span.
    if (!(span > 0)) {
        // All visible values equal (or a single bar): a range of four of the instrument's last
        // decimals around them, so that they draw as a line with labels instead of no range.
        span = std::pow(10.0, -std::clamp(dotPosition_, 0, 8)) * 4;
        lo -= span / 2;
    }
    *low = lo - span * 0.2 / 100;
    *high = *low + span + span * 10 / 100;
}

std::vector<int64_t> ChartState::axisPositions() const
{
    std::vector<int64_t> out;
    // The step is the whole window when it is 6 bars or fewer, else a third of it, and at least 1.
    // For example, 90 bars give ticks every 30.
    const double step = std::max(1.0, lengthX_ <= 6 ? lengthX_ : lengthX_ / 3);
    // Starts one bar before the window, so a tick just left of fromX_ is still kept.
    const double first = double(fromX_) - 1;
    const double last = double(fromX_) + lengthX_;
    // Counted from bar 0, as every chart of the instrument places them; the loop jumps to the
    // window instead of walking 100,000 bars.
    int64_t p = 0;
    if (first > step) {
        // first 299 and step 30 give skip = int(269 / 30) = 8, so p reaches 240. The loop below
        // then passes 240 and 270 and pushes 300.
        const int64_t skip = int64_t((first - step) / step);
        for (int64_t k = 0; k < skip && p < dataPoints_; ++k)
            p = int64_t(double(p) + step);
    }
    int guard = 0;
    // The guard caps the walk at 1,000 steps, whatever the window.
    while (p < dataPoints_ && double(p) <= last && guard++ < 1000) {
        if (double(p) >= first)
            out.push_back(p);
        const int64_t next = int64_t(double(p) + step);
        p = next > p ? next : p + 1;
    }
    return out;
}

QString ChartState::timeText(int64_t seconds) const
{
    if (seconds == ChartBars::kNoTime)
        return QString();
    // Floor division keeps times before 0 on the previous day: -1 gives days -1 and rest 86399,
    // shown as "23:59". 90061 gives day 1, "01:01".
    const int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const int64_t rest = seconds - days * 86400;
    const QDate date = QDate::fromJulianDay(days + 2440588);
    // A fixed English locale, so month names do not follow the system language.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString hm = QStringLiteral("%1:%2").arg(rest / 3600, 2, 10, QLatin1Char('0')).arg(rest / 60 % 60, 2, 10, QLatin1Char('0'));
    // Daily and weekly charts show the date only; tick and bid-ask charts show hh:mm:ss; the
    // others show day, month and hh:mm.
    if (chartInterval_ == u"D" || chartInterval_ == u"W")
        return english.toString(date, QStringLiteral("dd MMM yyyy"));
    if (chartInterval_ == u"T" || chartInterval_ == u"BA")
        return hm + QStringLiteral(":%1").arg(rest % 60, 2, 10, QLatin1Char('0'));
    return english.toString(date, QStringLiteral("dd MMM ")) + hm;
}

QString ChartState::axisLabel(int64_t p) const
{
    return timeText(bars_.timeAt(p));
}

QString ChartState::bidTag() const
{
    return liveBid_ != 0 ? Formatter::formatDecimal(liveBid_, dotPosition_) : QString();
}

QString ChartState::askTag() const
{
    return liveAsk_ != 0 ? Formatter::formatDecimal(liveAsk_, dotPosition_) : QString();
}

bool ChartState::newChartData()
{
    // Paused analysis keeps the bars still, and a chart that is not loaded has no bars to write
    // into.
    if (analysis_ || status_ != Status::Loaded)
        return false;
    const ItemDetailsPtr item = source_.instrument(symbolName_);
    if (!item || item->Last == 0)
        return false; // no trade price: nothing to draw a bar from
    LiveReading r;
    r.time = updateTime(item->UpdateTime);
    // The trade price goes in as text with the instrument's decimal places.
    r.price = Formatter::formatDecimal(item->Last, item->DecimalPlaces);
    r.bid = item->Bid;
    r.ask = item->Ask;
    // An unchanged bar means no redraw, and the live lines keep their previous prices.
    if (liveBar_.apply(bars_, r) == LiveBar::Outcome::Unchanged)
        return false;
    liveBid_ = r.bid;
    liveAsk_ = r.ask;
    // Only a window at the end follows the new bar; a window panned back stays where it is.
    if (isChartEnd_)
        followEnd();
    emit changed();
    return true;
}

void ChartState::followEnd()
{
    // With 101 bars (last index 100) and lengthX_ 50: dataPoints_ becomes 101 and fromX_ becomes
    // 52.
    dataPoints_ = lastIndex() + 1;
    fromX_ = std::max<int64_t>(0, int64_t(double(dataPoints_) - lengthX_ + 1));
    findHighLow();
}

void ChartState::setWindow(double from, double length)
{
    // Only a loaded, interactive chart moves.
    if (!interactive() || status_ != Status::Loaded)
        return;
    from = std::max(0.0, from);
    // The length is clamped to the series, but kMinWindow wins where the series is shorter.
    double len = std::min(length, double(dataPoints_));
    len = std::max(len, kMinWindow);
    int64_t start = int64_t(from);
    if (double(start) + len >= double(dataPoints_))
        start = std::max<int64_t>(0, int64_t(double(dataPoints_) - len + 1));
    fromX_ = start;
    lengthX_ = len;
    // Set only where fromX_ + lengthX_ equals dataPoints_ exactly.
    isChartEnd_ = double(dataPoints_) == double(fromX_) + lengthX_;
    findHighLow();
    emit changed();
}

void ChartState::pan(double bars)
{
    // Nothing to pan while the whole series is in view.
    if (lengthX_ >= double(dataPoints_))
        return;
    setWindow(double(fromX_) + bars, lengthX_);
}

void ChartState::zoom(double factor, double anchor)
{
    if (!(factor > 0))
        return;
    const double length = std::clamp(lengthX_ * factor, kMinWindow, std::max(kMinWindow, double(dataPoints_)));
    // The anchor keeps its share of the window. fromX_ 100, lengthX_ 50 and anchor 125 give share
    // 0.5; factor 2 then gives length 100 from 75, so the anchor stays in the middle.
    const double share = lengthX_ > 0 ? std::clamp((anchor - double(fromX_)) / lengthX_, 0.0, 1.0) : 1.0;
    setWindow(anchor - share * length, length);
}

void ChartState::scrollToEnd()
{
    if (status_ != Status::Loaded)
        return;
    isChartEnd_ = true;
    // Unlike followEnd, dataPoints_ becomes the last bar's index itself.
    dataPoints_ = lastIndex();
    fromX_ = std::max<int64_t>(0, int64_t(double(dataPoints_) - lengthX_ + 1));
    findHighLow();
    emit changed();
}

void ChartState::crosshairToggleSelection()
{
    // Toggles; it turns on only on an interactive chart, and turning off also lets go of a held
    // crosshair.
    crosshair_ = !crosshair_ && interactive();
    if (!crosshair_)
        releaseCrosshair();
    emit changed();
}

void ChartState::resetCrosshairToggle()
{
    // Emits changed only through releaseCrosshair, and only when the crosshair was held.
    crosshair_ = false;
    releaseCrosshair();
}

void ChartState::pressCrosshair(int64_t position)
{
    // A press counts only while the toggle is on, and a drag only while held. Dragging onto the
    // same bar causes no redraw.
    if (!crosshair_)
        return;
    selectedIndex_ = position;
    held_ = true;
    emit changed();
}

void ChartState::dragCrosshair(int64_t position)
{
    if (!held_ || position == selectedIndex_)
        return;
    selectedIndex_ = position;
    emit changed();
}

void ChartState::releaseCrosshair()
{
    if (!held_)
        return;
    held_ = false;
    emit changed();
}

QString ChartState::readout() const
{
    // A selection outside the bars gives no read-out.
    if (!bars_.inside(selectedIndex_))
        return QString();
    const int64_t i = selectedIndex_;
    const auto price = [this](double v) { return Formatter::formatDecimal(v, dotPosition_); };
    return QStringLiteral("%1\n%2: %3\n%4: %5\n%6: %7\n%8: %9")
        .arg(timeText(bars_.timeAt(i)), appText(QString::fromLatin1(LanguageIds::k0195)), price(bars_.highAt(i)),
             appText(QString::fromLatin1(LanguageIds::k0196)), price(bars_.lowAt(i)),
             appText(QString::fromLatin1(LanguageIds::k10987)), price(bars_.openAt(i)),
             appText(QString::fromLatin1(LanguageIds::k0246)), price(bars_.closeAt(i)));
}

void ChartState::applyChartTheme(int64_t theme)
{
    theme_ = theme;
    // Any theme is stored, but only themes 0 and 1 reload the chart.
    if (theme != 0 && theme != 1)
        return;
    // showChart drops the bars and loads them again.
    showChart(currentInterval_);
    // The load inside keeps the chosen theme: only the host's load starts over in black.
    theme_ = theme;
    emit changed();
}

void ChartState::setOverlay(const QString &identifier, const QColor &colour, std::vector<double> values)
{
    // Keeps at most one overlay per identifier; the new one goes to the end of the list.
    removeOverlay(identifier);
    overlays_.push_back({identifier, colour, std::move(values)});
    emit changed();
}

void ChartState::removeOverlay(const QString &identifier)
{
    std::erase_if(overlays_, [&](const Overlay &o) { return o.identifier == identifier; });
    emit changed();
}

std::vector<double> ChartState::takeOverlayValues(const QString &identifier)
{
    // Moves the values out and leaves the overlay listed with none. An unknown identifier gives an
    // empty vector.
    for (Overlay &o : overlays_)
        if (o.identifier == identifier)
            return std::exchange(o.values, {});
    return {};
}

void ChartState::clearOverlays()
{
    overlays_.clear();
    emit changed();
}
