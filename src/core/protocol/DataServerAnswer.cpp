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

// Takes the chart text out of a chart answer's fields and reads it. Of two texts the later
// counts, as it would in the message's tag table.
std::shared_ptr<const ChartAnswer> takeChart(QStringList &fields)
{
    qsizetype text = -1;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (tagOf(fields[i]) == WireTag::ChartData)
            text = i;
    if (text < 0)
        return nullptr;
    const QString &field = fields[text];
    auto chart = std::make_shared<const ChartAnswer>(parseChartAnswer(QStringView(field).sliced(field.indexOf(u'=') + 1)));
    fields.removeIf([](const QString &f) { return tagOf(f) == WireTag::ChartData; });
    return chart;
}

// Takes the file out of a query answer's fields and reads its Base64. Of two the later counts.
std::optional<QByteArray> takePacked(QStringList &fields)
{
    qsizetype text = -1;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (tagOf(fields[i]) == WireTag::CompressedPayload)
            text = i;
    if (text < 0)
        return std::nullopt;
    const QString &field = fields[text];
    QByteArray bytes = Base64::decodeBase64WithString(QStringView(field).sliced(field.indexOf(u'=') + 1)).value_or(QByteArray());
    fields.removeIf([](const QString &f) { return tagOf(f) == WireTag::CompressedPayload; });
    return bytes;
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
