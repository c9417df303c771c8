#include "support/LogMasking.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char16_t FieldEnd = 0x03;

// The tag of a "tag=value" text, read the way the inbound parser reads it: blanks, an optional
// sign, then the digits up to the first other character. -1 when there is no "=".
int64_t tagOfField(QStringView field)
{
    const qsizetype eq = field.indexOf(u'=');
    if (eq < 0)
        return -1;
    QStringView head = field.first(eq);
    qsizetype i = 0;
    while (i < head.size() && (head[i] == u' ' || head[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < head.size() && (head[i] == u'+' || head[i] == u'-'))
        negative = head[i++] == u'-';
    int64_t tag = 0;
    for (; i < head.size() && head[i] >= u'0' && head[i] <= u'9'; ++i) {
        if (tag > 1000000)   // far beyond every secret tag; stop before it could overflow
            return -1;
        tag = tag * 10 + (head[i].unicode() - u'0');
    }
    return negative ? -tag : tag;
}

QString maskOneField(QStringView field, bool registration = false)
{
    const int64_t tag = tagOfField(field);
    const bool personal = registration
        && std::find(std::begin(LogMasking::PersonalTags), std::end(LogMasking::PersonalTags), tag)
            != std::end(LogMasking::PersonalTags);
    if (!LogMasking::isSecretTag(tag) && !personal)
        return field.toString();
    return field.first(field.indexOf(u'=') + 1).toString() + LogMasking::mask();
}

} // namespace

QString LogMasking::mask()
{
    return QStringLiteral("********");
}

bool LogMasking::isSecretTag(int64_t tag)
{
    return std::find(std::begin(SecretTags), std::end(SecretTags), tag) != std::end(SecretTags);
}

QString LogMasking::maskFrame(QStringView frame)
{
    // The message type is the value of tag 10 (the first field of the body).
    bool registration = false;
    for (qsizetype start = 0; start <= frame.size();) {
        qsizetype end = frame.indexOf(FieldEnd, start);
        if (end < 0)
            end = frame.size();
        const QStringView field = frame.sliced(start, end - start);
        if (tagOfField(field) == 10) {
            registration = field.sliced(field.indexOf(u'=') + 1).trimmed()
                == QString::number(RegistrationMessageType);
            break;
        }
        start = end + 1;
    }
    QString out;
    out.reserve(frame.size());
    qsizetype start = 0;
    while (start <= frame.size()) {
        qsizetype end = frame.indexOf(FieldEnd, start);
        if (end < 0)
            end = frame.size();
        out += maskOneField(frame.sliced(start, end - start), registration);
        if (end < frame.size())
            out += QChar(FieldEnd);
        start = end + 1;
    }
    return out;
}

QStringList LogMasking::maskFields(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &field : fields)
        out << maskOneField(field);
    return out;
}

QString LogMasking::maskSecret(QStringView secret)
{
    return secret.isEmpty() ? QString() : mask();
}
