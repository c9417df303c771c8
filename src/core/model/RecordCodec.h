#pragma once
// Shared pieces of the delimited record form that travels inside a tag value: every field is
// followed by 0x05, the last one by 0x06 instead. Fields are not escaped, so a text holding a
// framing byte (0x00-0x07) cannot be encoded: it would split the record or the frame around it.
#include "support/MessageConstants.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace RecordCodec {

inline constexpr QChar kFieldSeparator = QLatin1Char(MessageInnerTagSeperatortw);
inline constexpr QChar kRecordSeparator = QLatin1Char(MessageInnerTagSeperatorthr);

// True when the text holds a byte that the record or frame format reserves.
bool hasFramingByte(QStringView text);

// Joins the fields in the record form; a null text when a field holds a framing byte.
QString encode(const QStringList &fields);

// The fields of the first record of the text (what follows its 0x06 is ignored).
QStringList firstRecordFields(const QString &text);

} // namespace RecordCodec
