#include "protocol/DataServerAnswer.h"

#include "protocol/Base64.h"
#include "protocol/FrameCodec.h"
#include "protocol/FrameReassembler.h"
#include "protocol/MessageTypes.h"
#include "protocol/WireTags.h"

namespace {

// The tag of a "tag=value" field, read as the message's tag table reads it.
std::optional<int64_t> tagOf(const QString &field)
{
    const qsizetype eq = field.indexOf(u'=');
    return eq < 0 ? std::nullopt : FrameCodec::readLeadingInteger(QStringView(field).first(eq));
}

// Takes the value of a tag out of the fields and reads it with `read`; of two fields of the tag
// the later counts, as it would in the message's tag table. Every field of the tag is left out of
// the fields, so its text is neither carried nor copied. Nothing when the tag is absent.
template <typename Read>
auto takeField(QStringList &fields, int64_t tag, Read read) -> std::optional<decltype(read(QStringView()))>
{
    qsizetype last = -1;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (tagOf(fields[i]) == tag)
            last = i;
    if (last < 0)
        return std::nullopt;
    const QString &field = fields[last];
    auto value = read(QStringView(field).sliced(field.indexOf(u'=') + 1));
    fields.removeIf([tag](const QString &f) { return tagOf(f) == tag; });
    return value;
}

// A chart answer's text read into its bars.
std::shared_ptr<const ChartAnswer> takeChart(QStringList &fields)
{
    return takeField(fields, WireTag::ChartData, [](QStringView text) {
               return std::make_shared<const ChartAnswer>(parseChartAnswer(text));
           }).value_or(nullptr);
}

// A query answer's file read from its Base64; empty bytes when the text is not Base64.
std::optional<QByteArray> takePacked(QStringList &fields)
{
    return takeField(fields, WireTag::CompressedPayload, [](QStringView text) {
        return Base64::decodeBase64WithString(text).value_or(QByteArray());
    });
}

} // namespace

DataServerAnswer DataServerAnswer::read(QByteArrayView bytes)
{
    DataServerAnswer answer;
    FrameReassembler reassembler;
    for (const QByteArray &bytesOfFrame : reassembler.append(bytes)) {
        const std::optional<QString> text = FrameCodec::decodeUtf8(bytesOfFrame);
        if (!text) {
            ++answer.notText;
            continue;
        }
        Frame frame{FrameCodec::splitFrameBody(*text), nullptr, std::nullopt};
        const std::optional<int64_t> type = FrameCodec::messageTypeOf(frame.fields);
        if (type == numberOf(WireMessage::ChartDataResponse))
            frame.chart = takeChart(frame.fields);
        else if (type == numberOf(WireMessage::DataServerResponse))
            frame.packed = takePacked(frame.fields);
        answer.frames.append(std::move(frame));
    }
    answer.unfinished = !reassembler.tail().isEmpty();
    return answer;
}
