#include "session/PriceDecoder.h"

#include "support/LenientText.h"
#include "support/RateLimitedLog.h"

#include <QDebug>
#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr qsizetype kPriceFieldCount = 11; // code, time, base, seven prices, decimal count
constexpr qsizetype kFirstPrice = 3;
constexpr qsizetype kLastPrice = 9;

constexpr std::array<double, PriceDecoder::kMaxDecimalCount + 1> kPowersOfTen = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool startsWith(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() && text.first(prefix.size()) == prefix;
}

// Offsets are whole numbers in practice; read those without the general scanner.
std::optional<double> scanNumber(QStringView field, bool *whole)
{
    const qsizetype n = field.size();
    qsizetype i = 0;
    bool negative = false;
    if (n > 0 && field[0] == u'-') {
        negative = true;
        i = 1;
    }
    *whole = false;
    if (n - i >= 1 && n - i <= 15) {
        int64_t value = 0;
        qsizetype k = i;
        for (; k < n; ++k) {
            const char16_t c = field[k].unicode();
            if (c < u'0' || c > u'9')
                break;
            value = value * 10 + (c - u'0');
        }
        if (k == n) {
            *whole = true;
            return negative ? -double(value) : double(value);
        }
    }
    return LenientText::scanDouble(field);
}

// offset / 10^d rounded to six decimals. A whole offset of at most 15 digits scaled by at most
// six places is already the double nearest to a decimal of at most six places, which the
// rounding would give back unchanged.
double scaledOffset(double offset, bool whole, int decimals, double dot)
{
    const double scaled = offset / dot;
    if (whole && decimals <= 6 && std::fabs(scaled) < 1e9)
        return scaled;
    return PriceDecoder::roundToSixDecimals(scaled);
}

// The same as printing with "%f" and reading back, for any finite x.
double roundBySixDecimalText(double x)
{
    char buffer[400];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6);
    if (printed.ec != std::errc())
        return x;
    double value = 0;
    std::from_chars(buffer, printed.ptr, value);
    return value;
}

void logDropped(QStringView text, PriceDecoder::Fault fault)
{
    // A stream of bad texts must not fill the log.
    static RateLimitedLog log;
    log.warning(QStringLiteral("price text dropped: %1 - %2")
                    .arg(QLatin1String(PriceDecoder::faultText(fault)), text.left(80).toString()));
}

bool carried(QStringView field)
{
    bool whole = false;
    return scanNumber(field, &whole).has_value();
}

} // namespace

double PriceDecoder::roundToSixDecimals(double x)
{
    // Fast path: when x * 10^6 lies clearly away from a half, rounding the product gives the
    // integer that the decimal text would hold, and dividing it by 10^6 gives the double that
    // reading the text back gives. Near a half (within the product's rounding error), or for
    // large values, take the text route.
    if (!(std::fabs(x) < 4.0e9))
        return std::isfinite(x) ? roundBySixDecimalText(x) : x;
    const double y = x * 1e6;
    // floor(y) through a truncating conversion: |y| < 2^52, so it is exact.
    double floorY = double(int64_t(y));
    if (floorY > y)
        floorY -= 1;
    const double fraction = y - floorY;
    const double errorBound = (std::fabs(y) + 1) * 0x1p-50;
    if (std::fabs(fraction - 0.5) <= errorBound)
        return roundBySixDecimalText(x);
    const double rounded = fraction < 0.5 ? floorY : floorY + 1;
    return rounded / 1e6;
}

PriceDecoder::Route PriceDecoder::route(QStringView text, QStringView *payload)
{
    if (startsWith(text, u"MD_")) {
        *payload = text.sliced(3);
        return Route::MarketDepth;
    }
    if (startsWith(text, u"IS;")) {
        const QStringView rest = text.sliced(3);
        const qsizetype end = rest.indexOf(u';');
        *payload = end < 0 ? rest : rest.first(end);
        return Route::InstrumentStatus;
    }
    if (startsWith(text, u"*#bm#*:")) {
        *payload = text;
        return Route::Broadcast;
    }
    *payload = text;
    return Route::Price;
}

PriceDecoder::Fault PriceDecoder::parse(QStringView text, Fields &out)
{
    // Cut the fields first: the decimal count is the last one, whatever their number.
    std::array<QStringView, kPriceFieldCount> f;
    qsizetype count = 0;
    qsizetype start = 0;
    const char16_t *chars = text.utf16();
    const qsizetype size = text.size();
    QStringView lastField;
    for (qsizetype k = 0; k <= size; ++k) {
        if (k < size && chars[k] != MessageInnerTagSeperator)
            continue;
        lastField = text.sliced(start, k - start);
        if (count < kPriceFieldCount)
            f[count] = lastField;
        ++count;
        start = k + 1;
    }
    if (count < kPriceFieldCount)
        return Fault::TooFewFields;
    const std::optional<double> base = LenientText::scanDouble(f[2]);
    if (!base)
        return Fault::NoBase;
    const std::optional<double> decimals = LenientText::scanDouble(lastField);
    if (!decimals)
        return Fault::NoDecimalCount;
    if (*decimals < 0 || *decimals > kMaxDecimalCount || *decimals != std::floor(*decimals))
        return Fault::BadDecimalCount;
    const double dot = kPowersOfTen[size_t(*decimals)];

    std::array<double, kLastPrice + 1> price{};
    for (qsizetype i = kFirstPrice; i <= kLastPrice; ++i) {
        bool whole = false;
        const std::optional<double> offset = scanNumber(f[i], &whole);
        if (offset)
            price[i] = roundToSixDecimals(scaledOffset(*offset, whole, int(*decimals), dot) + *base);
    }
    out.code = f[0];
    out.time = f[1];
    out.dotPosition = dot;
    out.last = price[3];
    out.bid = price[4];
    out.ask = price[5];
    out.high = price[6];
    out.low = price[7];
    out.open = price[8];
    out.previousClose = price[9];
    return Fault::None;
}

namespace {

void fillPrices(PriceUpdate &u, const PriceDecoder::Fields &f)
{
    u.DotPosition = f.dotPosition;
    u.Last = f.last;
    u.Bid = f.bid;
    u.Ask = f.ask;
    u.High = f.high;
    u.Low = f.low;
    u.Open = f.open;
    u.PreviousClose = f.previousClose;
}

} // namespace

std::optional<PriceUpdate> PriceDecoder::decode(QStringView text)
{
    Fields fields;
    const Fault fault = parse(text, fields);
    if (fault != Fault::None) {
        logDropped(text, fault);
        return std::nullopt;
    }
    PriceUpdate u;
    u.ItemCode = fields.code.toString();
    u.Time = WireTimeText::toDisplayDateTime(fields.time);
    fillPrices(u, fields);
    return u;
}

const char *PriceDecoder::faultText(Fault fault)
{
    switch (fault) {
    case Fault::None: return "none";
    case Fault::TooFewFields: return "fewer than eleven fields";
    case Fault::NoBase: return "no base price";
    case Fault::NoDecimalCount: return "no decimal count";
    case Fault::BadDecimalCount: return "decimal count out of range";
    }
    return "unknown";
}

void PriceDecoder::UpdateItemCollection(ItemDetails &r, PriceUpdate &u)
{
    r.ApplySpread(u);
    r.UpdateTime = u.Time;
    if (u.Bid != 0)
        r.Bid = u.Bid;
    if (u.Ask != 0)
        r.Ask = u.Ask;
    if (u.Last != 0)
        r.Last = u.Last;
    if (u.High != 0)
        r.High = u.High;
    if (u.Low != 0)
        r.Low = u.Low;
    if (u.Open != 0)
        r.Open = u.Open;
    if (u.PreviousClose != 0)
        r.PrevClose = u.PreviousClose;
    r.isPriceUpdateReceived = true;
}

void PriceDecoder::UpdateItemCollection(const InstrumentIndex &instruments, PriceUpdate &update)
{
    if (ItemDetails *item = instruments.byCode(update.ItemCode))
        UpdateItemCollection(*item, update);
}

ItemDetails *PriceDecoder::PriceUpdateDecode(QStringView text, const InstrumentIndex &instruments)
{
    Fields fields;
    const Fault fault = parse(text, fields);
    if (fault != Fault::None) {
        ++dropped_;
        logDropped(text, fault);
        return nullptr;
    }
    ItemDetails *found = instruments.byCode(fields.code);
    if (!found)
        return nullptr;
    ItemDetails &item = *found;
    PriceUpdate u;
    u.ItemCode = item.Code; // the same text, shared
    u.Time = timeCache_.toDisplayDateTime(fields.time);
    fillPrices(u, fields);
    UpdateItemCollection(item, u);
    return &item;
}

QString PriceDecoder::coalescingKey(QStringView text)
{
    if (startsWith(text, u"MD_")) {
        const qsizetype end = text.indexOf(u';');
        return end < 0 ? QString() : text.first(end + 1).toString();
    }
    if (startsWith(text, u"IS;") || startsWith(text, u"*#bm#*:"))
        return QString();
    const qsizetype end = text.indexOf(QChar(MessageInnerTagSeperator));
    return end <= 0 ? QString() : text.first(end).toString();
}

std::optional<QString> PriceDecoder::mergeTexts(const QString &older, const QString &newer)
{
    if (startsWith(newer, u"MD_"))
        return newer;
    const QList<QStringView> n = QStringView(newer).split(QChar(MessageInnerTagSeperator));
    if (n.size() != kPriceFieldCount)
        return std::nullopt;
    bool carriesAll = true;
    for (qsizetype i = kFirstPrice; i <= kLastPrice && carriesAll; ++i)
        carriesAll = carried(n[i]);
    if (carriesAll)
        return newer;
    const QList<QStringView> o = QStringView(older).split(QChar(MessageInnerTagSeperator));
    // Offsets count from the base in units of the decimal count: only texts that share both
    // can lend each other a price.
    if (o.size() != kPriceFieldCount || o[2] != n[2] || o[kPriceFieldCount - 1] != n[kPriceFieldCount - 1])
        return std::nullopt;
    QString merged;
    merged.reserve(newer.size() + older.size());
    for (qsizetype i = 0; i < kPriceFieldCount; ++i) {
        if (i > 0)
            merged += QChar(MessageInnerTagSeperator);
        const bool lend = i >= kFirstPrice && i <= kLastPrice && !carried(n[i]) && carried(o[i]);
        merged += lend ? o[i] : n[i];
    }
    return merged;
}
