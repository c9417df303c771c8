#pragma once
// The body of a chart answer (message 1041's text after its header) with `count` bars, for the
// tests of answers too large to write by hand: each bar on 03/02/26, a minute after the last
// (wrapping at midnight), with open, high, low and close all equal to its index.
#include <QString>
#include <QStringList>

namespace tt::test {

inline QString chartAnswerBody(int count)
{
    QStringList dates, times, prices;
    for (int i = 0; i < count; ++i) {
        dates << "03/02/26";
        times << QStringLiteral("%1:%2:00").arg(i / 60 % 24, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'));
        prices << QString::number(i);
    }
    const QString list = prices.join(u',');
    return dates.join(u',') + u'#' + times.join(u',') + u'#' + list + u'#' + list + u'#' + list + u'#' + list
           + "<END>";
}

} // namespace tt::test
