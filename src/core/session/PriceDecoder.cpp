#include "session/PriceDecoder.h"

#include "support/LenientText.h"
#include "support/RateLimitedLog.h"

#include <QDebug>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr qsizetype kPriceFieldCount = 11; // code, time, base, seven prices, decimal count
constexpr qsizetype kFirstPrice = 3;
constexpr qsizetype kLastPrice = 9;

constexpr std::array<double, PriceDecoder::kMaxDecimalCount + 1> kPowersOfTen = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

constexpr std::array<int64_t, 16> kPowersOfTenInt = {1,           10,           100,           1000,
                                                     10000,       100000,       1000000,       10000000,
                                                     100000000,   1000000000,   10000000000,   100000000000,
                                                     1000000000000, 10000000000000, 100000000000000,
                                                     1000000000000000};

// A number of units of 10^-scale below this (under 10^9 whole) counts in millionths below 10^15.
constexpr int64_t kMicroLimit(int scale)
{
    return kPowersOfTenInt[size_t(9 + scale)];
}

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

// A field that is a short plain decimal: an optional sign, then at most 15 digits with at most
// one point, and no exponent after them. Such a mantissa and its power of ten are exact doubles,
// so one division gives the double that the general scanner reads; fields of any other shape
// (leading spaces, longer numbers, exponents) are left to the general scanner.
struct ShortDecimal {
    int64_t mantissa = 0; // the digits without the point, below 10^15
    int scale = 0;        // digits after the point
    bool negative = false;

    double value() const
    {
        const double magnitude = scale == 0 ? double(mantissa) : double(mantissa) / kPowersOfTen[size_t(scale)];
        return negative ? -magnitude : magnitude;
    }
};

inline bool readShortDecimal(QStringView field, ShortDecimal &out)
{
    const char16_t *p = field.utf16();
    const char16_t *const end = p + field.size();
    bool negative = false;
    if (p != end && (*p == u'-' || *p == u'+')) {
        negative = *p == u'-';
        ++p;
    }
    uint64_t mantissa = 0; // wraps for long numbers, which are not used
    const char16_t *const digits = p;
    for (unsigned digit; p != end && (digit = unsigned(*p) - u'0') <= 9; ++p)
        mantissa = mantissa * 10 + digit;
    qsizetype count = p - digits;
    int scale = 0;
    if (p != end && *p == u'.') {
        const char16_t *const fraction = ++p;
        for (unsigned digit; p != end && (digit = unsigned(*p) - u'0') <= 9; ++p)
            mantissa = mantissa * 10 + digit;
        scale = int(p - fraction);
        count += scale;
    }
    if (count == 0 || count > 15 || (p != end && (*p == u'e' || *p == u'E')))
        return false;
    out.mantissa = int64_t(mantissa);
    out.scale = scale;
    out.negative = negative;
    return true;
}

// A field of an optional '-' and 1 to 15 digits, nothing else: the offsets as the server sends them.
bool wholeUnits(QStringView field, int64_t &units)
{
    const char16_t *p = field.utf16();
    const char16_t *const end = p + field.size();
    const bool negative = p != end && *p == u'-';
    if (negative)
        ++p;
    if (p == end || end - p > 15)
        return false;
    int64_t value = 0;
    for (; p != end; ++p) {
        const unsigned digit = unsigned(*p) - u'0';
        if (digit > 9)
            return false;
        value = value * 10 + digit;
    }
    units = negative ? -value : value;
    return true;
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
    // Find the separators first: the decimal count is the last field, whatever their number.
    // The array is left uninitialised: clearing it costs more than the scan, and only the
    // separators found are read.
    const char16_t *separators[kPriceFieldCount];
    qsizetype count = 0;
    const char16_t *lastSeparator = nullptr;
    const char16_t *const chars = text.utf16();
    const char16_t *const end = chars + text.size();
    const char16_t *p = chars;
    const auto found = [&](const char16_t *at) {
        if (count < kPriceFieldCount)
            separators[count] = at;
        ++count;
        lastSeparator = at;
    };
#if defined(__SSE2__)
    // Eight characters at a time: the separators of a block come out as a bit mask.
    const __m128i separator = _mm_set1_epi16(MessageInnerTagSeperator);
    for (; end - p >= 8; p += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(block, separator))) & 0x5555u;
        for (; mask != 0; mask &= mask - 1)
            found(p + (__builtin_ctz(mask) >> 1));
    }
#endif
    for (; p != end; ++p) {
        if (*p == MessageInnerTagSeperator)
            found(p);
    }
    if (count < kPriceFieldCount - 1)
        return Fault::TooFewFields;
    const auto field = [&](qsizetype i) {
        return QStringView(i == 0 ? chars : separators[i - 1] + 1, separators[i]);
    };
    const QStringView lastField(lastSeparator + 1, end);
    ShortDecimal shortBase;
    const bool baseIsShort = readShortDecimal(field(2), shortBase);
    const std::optional<double> base = baseIsShort ? shortBase.value() : LenientText::scanDouble(field(2));
    if (!base)
        return Fault::NoBase;
    ShortDecimal shortDecimals;
    const std::optional<double> decimals =
        readShortDecimal(lastField, shortDecimals) ? shortDecimals.value() : LenientText::scanDouble(lastField);
    if (!decimals)
        return Fault::NoDecimalCount;
    if (*decimals < 0 || *decimals > kMaxDecimalCount || *decimals != std::floor(*decimals))
        return Fault::BadDecimalCount;
    const int d = int(*decimals);
    const double dot = kPowersOfTen[size_t(d)];

    // With a short base of at most six decimals and a count of at most six, every whole offset
    // below 10^9 units gives a price that is a decimal of at most six places; counted in
    // millionths it is a whole number, and the rounded double sum is exactly that number over
    // 10^6. The general rounding below gives the same double, only slower.
    const bool exact =
        baseIsShort && shortBase.scale <= 6 && d <= 6 && shortBase.mantissa < kMicroLimit(shortBase.scale);
    int64_t baseMicros = 0, unitLimit = 0, microsPerUnit = 0;
    if (exact) {
        baseMicros = shortBase.mantissa * kPowersOfTenInt[size_t(6 - shortBase.scale)];
        if (shortBase.negative)
            baseMicros = -baseMicros;
        unitLimit = kMicroLimit(d);
        microsPerUnit = kPowersOfTenInt[size_t(6 - d)];
    }

    std::array<double, kLastPrice + 1> price{};
    for (qsizetype i = kFirstPrice; i <= kLastPrice; ++i) {
        bool whole = false;
        int64_t units = 0;
        const QStringView offsetField = field(i);
        if (exact && wholeUnits(offsetField, units) && (units < 0 ? -units : units) < unitLimit) {
            price[i] = double(baseMicros + units * microsPerUnit) / 1e6;
            continue;
        }
        const std::optional<double> offset = scanNumber(offsetField, &whole);
        if (offset)
            price[i] = roundToSixDecimals(scaledOffset(*offset, whole, d, dot) + *base);
    }
    out.code = field(0);
    out.time = field(1);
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

namespace {

// The carried figures of a spread update into its instrument; the time is the caller's.
void copyCarriedPrices(ItemDetails &r, const PriceUpdate &u)
{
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

} // namespace

void PriceDecoder::UpdateItemCollection(ItemDetails &r, PriceUpdate &u)
{
    r.ApplySpread(u);
    r.UpdateTime = u.Time;
    copyCarriedPrices(r, u);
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
    // The update lives only for this call: its code is the record's own characters, borrowed
    // rather than shared, and it carries no time. Every tick would otherwise take and drop
    // references to both texts, atomic operations that cost as much as the whole decode.
    PriceUpdate u;
    u.ItemCode = QString::fromRawData(item.Code.constData(), item.Code.size());
    fillPrices(u, fields);
    item.ApplySpread(u);
    // Ticks of one second share the time text: the record keeps its copy when it already holds it.
    const QString &time = timeCache_.toDisplayDateTime(fields.time);
    if (!item.UpdateTime.isSharedWith(time) || item.UpdateTime.constData() != time.constData() ||
        item.UpdateTime.size() != time.size())
        item.UpdateTime = time;
    copyCarriedPrices(item, u);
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
