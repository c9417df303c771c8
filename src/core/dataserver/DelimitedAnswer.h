#pragma once
// The payload of a data-server answer in its delimited form: records separated by 0x06, the
// fields of a record by 0x05.
#include <QList>
#include <QString>
#include <QStringView>

class DelimitedAnswer {
public:
    // An answer without records: the empty text, or "ERROR" in any letter case. An absent
    // (null) payload is not one: it simply has no records.
    static bool isEmptyOrError(const QString &payload);
    // The non-empty records in order, as views into the payload.
    static QList<QStringView> records(QStringView payload);
};
