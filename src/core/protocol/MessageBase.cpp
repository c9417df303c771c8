/*
 * Builds outbound frames from ordered field lists, and reads inbound fields into the tag table. A
 * builder passes its fields to sendToTradingServer or sendToDataServer. Both call writeFrame,
 * which checks every value through fieldText and joins the pieces. The trading road then seals the
 * frame through EncryptMessage, while the data road sends it plain with routing data. Inbound,
 * setMessage (from a list) and setFrame (from a raw frame, through scanFields) append each field
 * and settle the table once at the end. Skipped inbound pieces feed one process-wide counter and a
 * rate-limited warning.
 */
#include "protocol/MessageBase.h"

#include "protocol/Envelope.h"
#include "protocol/FrameCodec.h"
#include "protocol/ProtocolLog.h"
#include "protocol/WireTags.h"
#include "support/LenientText.h"
#include "support/LogMasking.h"
#include "support/MessageConstants.h"
#include "support/RateLimitedLog.h"

#include <atomic>

// Debug lines in this category are off unless enabled, so the data-server request lines below stay
// silent by default.
Q_LOGGING_CATEGORY(lcProtocol, "tt.protocol", QtInfoMsg)

static_assert(LogMasking::SecretTags[0] == WireTag::Password && LogMasking::SecretTags[1] == WireTag::NewPassword
                  && LogMasking::SecretTags[2] == WireTag::CurrentPassword,
              "the log masks every password tag");
// Only the first three entries of each masking list are checked, and only by position.
static_assert(LogMasking::PersonalTags[0] == WireTag::RegistrationEmail
                  && LogMasking::PersonalTags[1] == WireTag::RegistrationTelephone
                  && LogMasking::PersonalTags[2] == WireTag::RegistrationName,
              "the personal data masked in log lines are the registration's e-mail, telephone and name");

namespace {

// True for an optional single leading minus followed by at least one ASCII digit: "-12" and "007"
// pass, while "", "-", "+3" and "1.5" fail.
bool isPlainInteger(QStringView text)
{
    if (text.startsWith(u'-'))
        text = text.sliced(1);
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Splits at the first dot, so "-1.50" passes. ".5" and "5." fail because one side is empty, and
// "1.2.3" fails because the fraction holds a dot. The last check refuses "1.-5".
bool isPlainNumber(QStringView text)
{
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return isPlainInteger(text);
    const QStringView fraction = text.sliced(dot + 1);
    return isPlainInteger(text.first(dot)) && isPlainInteger(fraction) && !fraction.startsWith(u'-');
}

// Every code unit from 0x00 up to highest, inclusive, counts as a control byte.
bool holdsControlBytes(QStringView text, char16_t highest)
{
    for (QChar c : text)
        if (c.unicode() <= highest)
            return true;
    return false;
}

// The text a field carries, or a null text with the reason when it cannot be framed.
QString fieldText(const MessageBase::Field &field, QString &why)
{
    using Kind = MessageBase::FieldKind;
    const TagValue &value = field.value;
    // An absent value is written empty only for Text and List; Integer and Number fields must be
    // present.
    if (value.isAbsent()) {
        if (field.kind == Kind::Text || field.kind == Kind::List)
            return QStringLiteral("");
        why = QStringLiteral("has no value");
        return QString();
    }
    const QString text = value.toString();
    // A null text from a value that is not text is reported as a number that is not finite.
    if (text.isNull()) {
        // A null text (a value not known yet) is written like a missing one.
        if (value.isText() && (field.kind == Kind::Text || field.kind == Kind::List))
            return QStringLiteral("");
        why = value.isText() ? QStringLiteral("has no value") : QStringLiteral("holds a number that is not finite");
        return QString();
    }
    // Text and List skip the number check entirely.
    const bool numberOk = field.kind == Kind::Integer ? isPlainInteger(text)
        : field.kind == Kind::Number                  ? isPlainNumber(text)
                                                      : true;
    if (!numberOk) {
        why = QStringLiteral("is not a plain decimal number");
        return QString();
    }
    // List refuses only bytes up to the field separator, so inner record separators pass; every
    // other kind refuses everything up to the highest inner separator.
    const char16_t highest = field.kind == Kind::List ? MessageTagSeperator : MessageInnerTagSeperatorfou;
    if (holdsControlBytes(text, highest)) {
        why = QStringLiteral("holds a separator byte");
        return QString();
    }
    return text;
}

} // namespace

namespace {

// The process-wide total behind skippedFieldCount; relaxed ordering is enough because only the sum
// is ever read.
std::atomic<uint64_t> g_skippedFields{0};

// One message may hold thousands of unreadable fields; a peer sending such messages without end
// must neither fill the log nor hold the thread writing it. The message's count goes into one line.
void logBadFields(qsizetype count)
{
    // A message with no skipped pieces neither counts nor logs.
    if (count <= 0)
        return;
    g_skippedFields.fetch_add(uint64_t(count), std::memory_order_relaxed);
    // One limiter is shared by every call, so the rate limit spans all messages, not one.
    static RateLimitedLog log;
    log.warning(lcProtocol(), QStringLiteral("GetMessageValue Exception: %1 field(s) without \"=\" or with a tag out of "
                                             "range were skipped")
                                  .arg(count));
}

// Calls store(tag, valueStart, valueEnd) for each "tag=value" field of text[start, end), fields
// being ended by 0x03. Empty pieces are skipped; other pieces without "=" or with a tag out of
// range are skipped and counted. Returns that count.
template <typename Store>
qsizetype scanFields(QStringView text, qsizetype start, Store store)
{
    const QChar *p = text.data();
    const qsizetype n = text.size();
    qsizetype bad = 0;
    // Running up to start == n lets a trailing piece with no separator after it be read; an empty
    // piece there just ends the loop.
    while (start <= n) {
        // The tag is read on the way to its "=": plain digits (the usual case) directly, anything
        // else (blanks, a sign, letters, very long numbers) by the general reader.
        qsizetype eq = start;
        uint64_t digits = 0;
        bool plain = true;
        for (; eq < n && p[eq] != u'=' && p[eq] != QChar(MessageTagSeperator); ++eq) {
            // A character below '0' wraps to a large unsigned value, so this one test catches both
            // sides. digits may overflow on long runs, but it is used only for at most 18 plain
            // digits, which fit in int64.
            const unsigned digit = p[eq].unicode() - u'0';
            plain = plain && digit <= 9;
            digits = digits * 10 + digit;
        }
        // When no "=" comes before the separator or the end, a non-empty piece is counted, while
        // an empty one (two separators in a row) is not.
        if (eq == n || p[eq] != u'=') {
            if (eq > start)
                ++bad;
            start = eq + 1;
            continue;
        }
        // The value runs to the next separator, so any later "=" stays inside the value.
        qsizetype end = eq + 1;
        while (end < n && p[end] != QChar(MessageTagSeperator))
            ++end;
        const std::optional<int64_t> tag = plain && eq - start <= 18
            ? std::optional<int64_t>(static_cast<int64_t>(digits))
            : FrameCodec::readLeadingInteger(text.sliced(start, eq - start));
        // Only offsets reach store; setFrame turns them into slices of the frame.
        if (tag)
            store(*tag, eq + 1, end);
        else
            ++bad;
        start = end + 1;
    }
    return bad;
}

} // namespace

uint64_t MessageBase::skippedFieldCount()
{
    return g_skippedFields.load(std::memory_order_relaxed);
}

void MessageBase::setMessage(const QStringList &fields)
{
    qsizetype bad = 0;
    for (const QString &field : fields) {
        const qsizetype eq = field.indexOf(u'=');
        const auto tag = eq < 0 ? std::nullopt : FrameCodec::readLeadingInteger(QStringView(field).first(eq));
        if (tag)
            messageDataDictionary.appendUnsorted(*tag, TagValue::slice(field, eq + 1, field.size() - eq - 1));
        else if (!field.isEmpty())
            ++bad;
    }
    // settle() runs once, after every field has been appended and before the table is read.
    messageDataDictionary.settle();
    logBadFields(bad);
}

void MessageBase::setFrame(const QString &frame)
{
    // The frame opens with its length field; with no separator at all, nothing is stored and the
    // table keeps what it held.
    const qsizetype lengthEnd = frame.indexOf(QChar(MessageTagSeperator));
    if (lengthEnd < 0)
        return;
    // The source is set before any slice, so the slice offsets refer into this frame; 32 is only a
    // size hint.
    messageDataDictionary.beginSource(frame);
    messageDataDictionary.reserve(32);
    // Scanning starts just after the length field.
    const qsizetype bad = scanFields(frame, lengthEnd + 1, [&](int64_t tag, qsizetype from, qsizetype to) {
        messageDataDictionary.appendSlice(tag, from, to - from);
    });
    messageDataDictionary.settle();
    logBadFields(bad);
}

QString MessageBase::textValue(int64_t tag) const
{
    return messageDataDictionary.value(tag).toString();
}

// The first field that fails aborts the whole request with one warning naming the builder, tag and
// reason; no partial frame is made.
QString MessageBase::writeFrame(const char *builderName, std::initializer_list<Field> fields)
{
    QString body;
    body.reserve(static_cast<qsizetype>(fields.size()) * 16);
    for (const Field &field : fields) {
        QString why;
        const QString text = fieldText(field, why);
        if (text.isNull()) {
            qCWarning(lcProtocol).noquote()
                << QStringLiteral("%1 : not sent, tag %2 %3").arg(QLatin1String(builderName)).arg(field.tag).arg(why);
            return QString();
        }
        body += QString::number(field.tag);
        body += MESSAGE_SEPARATOR;
        body += text;
        body += QChar(MessageTagSeperator);
    }
    // messageLength counts the body before FrameCodec adds its framing, and changes only when a
    // frame is made.
    messageLength = static_cast<uint64_t>(body.size());
    return FrameCodec::frame(body);
}

void MessageBase::EncryptMessage(const QString &frame, bool isInitialRequest, bool toZMQ)
{
    // Initial requests always take the per-build key; all others take the session key once one is
    // set.
    const QString key = isInitialRequest ? perBuildKey_ : messageKey();
    const auto envelope = Envelope::seal(frame, key, isInitialRequest);
    // When sealing fails, nothing is sent and messageLength keeps the body length that writeFrame
    // set.
    if (!envelope) {
        qCWarning(lcProtocol).noquote() << "EncryptMessage: no envelope could be made; request not sent";
        return;
    }
    RequestMessage request;
    request.message = *envelope;
    request.isZMQ = toZMQ;
    // Counts the units after the envelope's first separator, less one: a 100-unit envelope whose
    // first separator is at index 4 gives 100 - 4 - 2 = 94.
    messageLength = static_cast<uint64_t>(envelope->size() - envelope->indexOf(QChar(MessageTagSeperator)) - 2);
    // Without a sender the envelope is dropped, although messageLength has already changed.
    if (sender)
        sender(request);
}

bool MessageBase::sendToTradingServer(const char *builderName, const char *logLine, bool isInitialRequest,
                                      std::initializer_list<Field> fields)
{
    // True means only that a frame was built and handed on, not that it was sealed or sent; the
    // ping builder relies on this to call pingBuilt.
    const QString frame = writeFrame(builderName, fields);
    if (frame.isNull())
        return false;
    EncryptMessage(frame, isInitialRequest, false);
    // The log holds the plain frame with its secret and personal tags masked, never the envelope.
    if (logLine)
        qCInfo(lcProtocol).noquote() << QString::fromLatin1(logLine).arg(LogMasking::maskFrame(frame));
    return true;
}

bool MessageBase::sendToDataServer(const char *builderName, const char *logLine, std::optional<DataServerQuery> kind,
                                   std::initializer_list<Field> fields, int64_t receivingStrategy)
{
    // The kind is recorded even when framing fails afterwards.
    if (kind)
        lastQueryKind_ = *kind;
    const QString frame = writeFrame(builderName, fields);
    if (frame.isNull())
        return false;
    // One line per data-server request, keep-alives included: for diagnosis only.
    qCDebug(lcProtocol).noquote() << QString::fromLatin1(logLine).arg(LogMasking::maskFrame(frame));
    RequestMessage request;
    request.message = frame;
    request.isZMQ = true;
    request.framingStrategy = 0;
    request.receivingStrategy = receivingStrategy;
    // dsrequestType is the number of the recorded kind, which is kept across calls.
    request.dsrequestType = numberOf(lastQueryKind_);
    // The last RequestId field, read leniently as unsigned, sets the request id; without one, the
    // id keeps its default.
    for (const Field &field : fields)
        if (field.tag == WireTag::RequestId)
            request.requestId = LenientText::unsignedValue(field.value.toString());
    if (sender)
        sender(request);
    return true;
}
