/*
 * Reads one tag=value field in two ways. read() parses a 32-bit tag and then searches for that
 * tag's own decimal form followed by "=" to find where the value starts. split() simply cuts at
 * the first "=" and keeps a 64-bit tag.
 */
#include "protocol/TagField.h"

#include "support/LenientText.h"

#include <QString>

TagField TagField::read(QStringView field)
{
    TagField result;
    const qsizetype equals = field.indexOf(u'=');
    if (equals < 0)
        return result;
    result.tag = LenientText::intValue(field.first(equals));
    // A field whose tag reads as 0 comes back without a value.
    if (result.tag == 0)
        return result;
    // For "12=a=b" the prefix is "12=", found at 0, so the value is "a=b".
    const QString prefix = QString::number(result.tag) + u'=';
    const qsizetype at = field.indexOf(prefix);
    if (at < 0)
        return result;
    result.value = field.sliced(at + prefix.size());
    result.hasValue = true;
    return result;
}

std::optional<std::pair<int64_t, QStringView>> TagField::split(QStringView field)
{
    const qsizetype equals = field.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return std::pair{LenientText::longLongValue(field.first(equals)), field.sliced(equals + 1)};
}
