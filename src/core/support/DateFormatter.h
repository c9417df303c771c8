#pragma once
// A date formatter for Unicode date-field patterns ("yyyy-MM-dd'T'HH:mm:ss.SSS",
// "MMM dd, yyyy hh:mm:ss a", "ZZZ" offsets...) in the fixed en_US locale. Made anew for each
// use; it holds no state beyond its pattern and zone.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

class DateFormatter {
public:
    explicit DateFormatter(const QString &pattern);

    // The whole text must match the pattern; an invalid QDateTime when it does not. Without a
    // zone field the text is read in `timeZone` (the machine's local zone when unset).
    QDateTime dateFromString(const QString &text) const;
    // The date printed in `timeZone` (local when unset); a null text for an invalid date.
    QString stringFromDate(const QDateTime &date) const;

    QString pattern;
    QTimeZone timeZone; // invalid: the machine's local time zone
};
