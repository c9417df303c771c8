/*
 * Checks a fourteen-digit yyyyMMddHHmmss text field by field against the calendar. It then copies
 * its characters straight into "MM/dd/yyyy HH:mm:ss" without building a date object. WireTimeCache
 * keeps the last input and output, so a repeated time returns the stored text.
 */
#include "support/WireTimeText.h"

namespace {

constexpr qsizetype kWireLength = 14;

int twoDigits(QStringView s, qsizetype at)
{
    // Assumes both characters are digits, which isValidWireTime checks first. For example, "07"
    // gives 0*10+7 = 7.
    return (s[at].unicode() - u'0') * 10 + (s[at + 1].unicode() - u'0');
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already lie in 1..12. A year divisible by 400 gets a 29-day February, while a
    // year divisible by 100 but not 400 gets 28.
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool isNoTime(QStringView wire)
{
    return wire.isEmpty() || wire == u"00010101000000";
}

// Copies wire[from, from+count) into out at position at.
void put(QChar *out, qsizetype at, QStringView wire, qsizetype from, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        out[at + i] = wire[from + i];
}

} // namespace

bool WireTimeText::isValidWireTime(QStringView wire)
{
    if (wire.size() != kWireLength)
        return false;
    for (QChar c : wire) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const int year = twoDigits(wire, 0) * 100 + twoDigits(wire, 2);
    const int month = twoDigits(wire, 4);
    const int day = twoDigits(wire, 6);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    return twoDigits(wire, 8) < 24 && twoDigits(wire, 10) < 60 && twoDigits(wire, 12) < 60;
}

QString WireTimeText::toDisplayDateTime(QStringView wire)
{
    // The empty literal is not null, unlike the QString() returned for a bad text, so callers can
    // tell "no time" from "invalid".
    if (isNoTime(wire))
        return QStringLiteral("");
    if (!isValidWireTime(wire))
        return QString();
    QString out(19, Qt::Uninitialized);
    QChar *p = out.data();
    put(p, 0, wire, 4, 2);
    p[2] = u'/';
    put(p, 3, wire, 6, 2);
    p[5] = u'/';
    put(p, 6, wire, 0, 4);
    p[10] = u' ';
    put(p, 11, wire, 8, 2);
    p[13] = u':';
    put(p, 14, wire, 10, 2);
    p[16] = u':';
    put(p, 17, wire, 12, 2);
    return out;
}

QString WireTimeText::toDisplayDate(QStringView wire)
{
    const QString full = toDisplayDateTime(wire);
    return full.isEmpty() ? full : full.left(10);
}

const QString &WireTimeCache::toDisplayDateTime(QStringView wire)
{
    // filled_ tells the first call apart from a cached empty input.
    if (!filled_ || wire != lastWire_) {
        lastWire_ = wire.toString();
        lastDisplay_ = WireTimeText::toDisplayDateTime(wire);
        filled_ = true;
    }
    return lastDisplay_;
}
