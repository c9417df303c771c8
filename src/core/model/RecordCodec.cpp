/*
 * Frames fields into one record and splits a text's first record back into fields.
 */
#include "model/RecordCodec.h"

namespace RecordCodec {

bool hasFramingByte(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() <= 0x07)
            return true;
    return false;
}

QString encode(const QStringList &fields)
{
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Any field with a character at or below 0x07 empties the whole result.
        if (hasFramingByte(fields[i]))
            return QString();
        out += fields[i];
        out += i + 1 < fields.size() ? kFieldSeparator : kRecordSeparator;
    }
    return out;
}

QStringList firstRecordFields(const QString &text)
{
    const qsizetype end = text.indexOf(kRecordSeparator);
    // With no record separator, the whole text counts as one record.
    return (end < 0 ? text : text.left(end)).split(kFieldSeparator);
}

} // namespace RecordCodec
