#pragma once
// The conversions of statement columns that are not plain lenient readings: data-server times
// re-written for display, and "IsBuy" into a side.
#include <QString>
#include <QStringView>
#include <cstdint>

class StatementRow {
public:
    // The data-server time ("yyyy-MM-dd'T'HH:mm:ss" with or without ".SSS") at the same clock
    // time in the display pattern ("MM/dd/yyyy HH:mm:ss" or "MM/dd/yyyy"); "" for an empty
    // text; the text itself when it is no such time.
    static QString displayDateTime(QStringView text);
    static QString displayDate(QStringView text);
    static QString displayDateTime(const QString &text) { return displayDateTime(QStringView(text)); }
    static QString displayDate(const QString &text) { return displayDate(QStringView(text)); }
    // "IsBuy" into a side: a buy is 0, a sell 1.
    static int32_t side(QStringView isBuy);
};
