#include "dataserver/StatementRow.h"

#include "support/Formatter.h"
#include "support/LenientText.h"

#include <QDate>
#include <QTime>

namespace {

bool digitsAt(QStringView s, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count; ++i)
        if (s[i].unicode() < u'0' || s[i].unicode() > u'9')
            return false;
    return true;
}

int number(QStringView s, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i)
        value = value * 10 + (s[i].unicode() - u'0');
    return value;
}

// "yyyy-MM-ddTHH:mm:ss" or the same with ".SSS": the shape the data server writes. The fields
// are moved, not re-computed, so a time that a daylight-saving change skips keeps its clock time.
bool isPlainDataServerTime(QStringView s)
{
    if (s.size() != 19 && s.size() != 23)
        return false;
    if (s[4] != u'-' || s[7] != u'-' || s[10] != u'T' || s[13] != u':' || s[16] != u':')
        return false;
    if (!digitsAt(s, 0, 4) || !digitsAt(s, 5, 2) || !digitsAt(s, 8, 2) || !digitsAt(s, 11, 2)
        || !digitsAt(s, 14, 2) || !digitsAt(s, 17, 2))
        return false;
    if (s.size() == 23 && (s[19] != u'.' || !digitsAt(s, 20, 3)))
        return false;
    return QDate::isValid(number(s, 0, 4), number(s, 5, 2), number(s, 8, 2))
           && QTime::isValid(number(s, 11, 2), number(s, 14, 2), number(s, 17, 2));
}

// "MM/dd/yyyy" and, with the time, " HH:mm:ss" written at `out`; the length written.
qsizetype rearranged(QStringView s, bool withTime, char16_t *out)
{
    const char16_t *in = s.utf16();
    const auto copy = [&out](const char16_t *from, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            *out++ = from[i];
    };
    char16_t *const start = out;
    copy(in + 5, 2);
    *out++ = u'/';
    copy(in + 8, 2);
    *out++ = u'/';
    copy(in, 4);
    if (withTime) {
        *out++ = u' ';
        copy(in + 11, 8);
    }
    return out - start;
}

QString display(QStringView text, bool withTime)
{
    if (isPlainDataServerTime(text)) {
        char16_t out[19];
        return QString(reinterpret_cast<const QChar *>(out), rearranged(text, withTime, out));
    }
    // Anything else goes through the general reader, which returns it unchanged when it is no
    // data-server time at all.
    return Formatter::formatDateandTimeFromStringDestinationFormat(
        text.toString(), QLatin1String(withTime ? DISPLAY_DATE_TIME_FORMAT : DISPLAY_DATE_FORMAT));
}

} // namespace

QString StatementRow::displayDateTime(QStringView text)
{
    return display(text, true);
}

QString StatementRow::displayDate(QStringView text)
{
    return display(text, false);
}

int32_t StatementRow::side(QStringView isBuy)
{
    return LenientText::boolValue(isBuy) ? 0 : 1;
}
