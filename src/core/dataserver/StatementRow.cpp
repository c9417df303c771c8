#include "dataserver/StatementRow.h"

#include "support/Formatter.h"
#include "support/LenientText.h"

#include <QDate>
#include <QTime>
#include <algorithm>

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

QString rearranged(QStringView s, bool withTime)
{
    QString out;
    out.reserve(19);
    out.append(s.sliced(5, 2)).append(u'/').append(s.sliced(8, 2)).append(u'/').append(s.first(4));
    if (withTime)
        out.append(u' ').append(s.sliced(11, 8));
    return out;
}

QString display(const QString &text, bool withTime)
{
    if (isPlainDataServerTime(text))
        return rearranged(text, withTime);
    // Anything else goes through the general reader, which returns it unchanged when it is no
    // data-server time at all.
    return Formatter::formatDateandTimeFromStringDestinationFormat(
        text, QLatin1String(withTime ? DISPLAY_DATE_TIME_FORMAT : DISPLAY_DATE_FORMAT));
}

} // namespace

const QString *StatementRow::find(const QString &column) const
{
    const auto it = row_.constFind(column);
    return it == row_.constEnd() ? nullptr : &it.value();
}

void StatementRow::read(const QString &column, QString &field) const
{
    if (const QString *v = find(column))
        field = *v;
}

void StatementRow::read(const QString &column, int32_t &field) const
{
    if (const QString *v = find(column))
        field = LenientText::intValue(*v);
}

void StatementRow::read(const QString &column, int64_t &field) const
{
    if (const QString *v = find(column))
        field = LenientText::longLongValue(*v);
}

void StatementRow::read(const QString &column, uint64_t &field) const
{
    if (const QString *v = find(column))
        field = uint64_t(LenientText::longLongValue(*v));
}

void StatementRow::read(const QString &column, double &field) const
{
    if (const QString *v = find(column))
        field = LenientText::doubleValue(*v);
}

void StatementRow::read(const QString &column, bool &field) const
{
    if (const QString *v = find(column))
        field = LenientText::boolValue(*v);
}

void StatementRow::readSide(const QString &column, int32_t &tradingMode) const
{
    if (const QString *v = find(column))
        tradingMode = LenientText::boolValue(*v) ? 0 : 1;
}

void StatementRow::readDisplayDateTime(const QString &column, QString &field) const
{
    if (const QString *v = find(column))
        field = displayDateTime(*v);
}

void StatementRow::readDisplayDate(const QString &column, QString &field) const
{
    if (const QString *v = find(column))
        field = displayDate(*v);
}

QString StatementRow::displayDateTime(const QString &text)
{
    return display(text, true);
}

QString StatementRow::displayDate(const QString &text)
{
    return display(text, false);
}

QList<const DataSetRow *> StatementRow::inOrder(const DataSetTable &table)
{
    QList<std::pair<QStringView, const DataSetRow *>> keyed;
    keyed.reserve(table.size());
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        keyed.append({QStringView(it.key()), &it.value()});
    // Row numbers are decimal texts without leading zeros: shorter is smaller.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
    });
    QList<const DataSetRow *> rows;
    rows.reserve(keyed.size());
    for (const auto &k : keyed)
        rows.append(k.second);
    return rows;
}
