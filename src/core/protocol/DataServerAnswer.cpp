#include "protocol/DataServerAnswer.h"

#include "protocol/Base64.h"
#include "protocol/FrameCodec.h"
#include "protocol/FrameReassembler.h"
#include "protocol/MessageTypes.h"
#include "protocol/WireTags.h"
#include "support/MessageConstants.h"

#include <algorithm>
#include <utility>

namespace {

// The answer is handed to the reassembly a piece at a time, so that the frames waiting to be
// read are those of one piece, never the whole answer's cut into millions of small arrays.
constexpr qsizetype kPieceBytes = 1024 * 1024;

// Calls take(field) for each field of a frame's text (start and end bytes removed) after its
// length, as FrameCodec::splitFrameBody cuts them, without making a list of them.
template <typename Take>
void forEachField(QStringView text, Take take)
{
    qsizetype start = text.indexOf(QChar(MessageTagSeperator));
    if (start < 0)
        return;
    while (true) {
        ++start;
        const qsizetype end = text.indexOf(QChar(MessageTagSeperator), start);
        take(end < 0 ? text.sliced(start) : text.sliced(start, end - start));
        if (end < 0)
            return;
        start = end;
    }
}

// The tag of a "tag=value" field, read as the message's tag table reads it.
std::optional<int64_t> tagOf(QStringView field)
{
    const qsizetype eq = field.indexOf(u'=');
    return eq < 0 ? std::nullopt : FrameCodec::readLeadingInteger(field.first(eq));
}

QStringView valueOf(QStringView field)
{
    return field.sliced(field.indexOf(u'=') + 1);
}

// What a frame says of itself, read where it lies in its text: enough to judge it before it is
// cut into fields.
struct FrameHead {
    std::optional<int64_t> type; // after the first "=" of the first field, as messageTypeOf reads it
    QStringView context;         // the last field of tag 151; null when there is none
    qsizetype fields = 0;
};

FrameHead headOf(QStringView text)
{
    FrameHead head;
    forEachField(text, [&head](QStringView field) {
        if (head.fields++ == 0 && field.contains(u'='))
            head.type = FrameCodec::readLeadingInteger(valueOf(field));
        if (tagOf(field) == WireTag::RequestContext)
            head.context = valueOf(field);
    });
    return head;
}

// The tag whose text is read on this thread and left out of the fields: a chart answer's bars,
// a query answer's file. None for any other type.
std::optional<int64_t> readTagOf(int64_t type)
{
    if (type == numberOf(WireMessage::ChartDataResponse))
        return WireTag::ChartData;
    if (type == numberOf(WireMessage::DataServerResponse))
        return WireTag::CompressedPayload;
    return std::nullopt;
}

// A frame cut into its fields. Of two fields of the read tag the later counts, as it would in
// the message's tag table; every field of the tag is left out, so its text is neither carried
// nor copied.
DataServerAnswer::Frame frameOf(QStringView text, int64_t type, qsizetype fieldCount)
{
    DataServerAnswer::Frame frame;
    const std::optional<int64_t> readTag = readTagOf(type);
    std::optional<QStringView> readText;
    frame.fields.reserve(fieldCount);
    forEachField(text, [&](QStringView field) {
        if (readTag && tagOf(field) == readTag)
            readText = valueOf(field);
        else
            frame.fields.append(field.toString());
    });
    if (!readText)
        return frame;
    if (*readTag == WireTag::ChartData)
        frame.chart = std::make_shared<const ChartAnswer>(parseChartAnswer(*readText));
    else
        frame.packed = Base64::decodeBase64WithString(*readText).value_or(QByteArray());
    return frame;
}

// One answer being read: what it has kept so far, against its bounds.
class Reading {
public:
    Reading(DataServerAnswer &answer, const DataServerAnswer::Expected &expected)
        : answer_(answer), expected_(expected)
    {
    }

    void take(QByteArray bytes)
    {
        const std::optional<QString> text = FrameCodec::decodeUtf8(bytes);
        bytes = QByteArray();
        if (!text) {
            ++answer_.notText;
            return;
        }
        const FrameHead head = headOf(*text);
        const DataServerAnswer::Verdict verdict = DataServerAnswer::judge(expected_, head.type, head.context);
        if (verdict != DataServerAnswer::Verdict::Own) {
            if (verdict != DataServerAnswer::Verdict::KeepAliveReply)
                ++answer_.foreign;
            return;
        }
        if (answer_.frames.size() >= DataServerAnswer::MaxFrames
            || fields_ + head.fields > DataServerAnswer::MaxFields) {
            ++answer_.overBound;
            return;
        }
        fields_ += head.fields;
        answer_.frames.append(frameOf(*text, *head.type, head.fields));
    }

private:
    DataServerAnswer &answer_;
    const DataServerAnswer::Expected &expected_;
    qsizetype fields_ = 0;
};

} // namespace

DataServerAnswer::Expected DataServerAnswer::Expected::of(int64_t requestType, const QString &context)
{
    // A chart request is answered with chart data, the keep-alive with its reply, every query
    // with a data-server answer; nothing the trading server sends may come in through this channel.
    int64_t type = numberOf(WireMessage::DataServerResponse);
    if (requestType == numberOf(WireMessage::ChartData))
        type = numberOf(WireMessage::ChartDataResponse);
    else if (requestType == numberOf(WireMessage::ControlClientMessage))
        type = numberOf(WireMessage::ControlClientReply);
    return Expected{type, context};
}

bool DataServerAnswer::Expected::wantsFrames() const
{
    return type != numberOf(WireMessage::ControlClientReply);
}

DataServerAnswer::Verdict DataServerAnswer::judge(const Expected &expected, std::optional<int64_t> type,
                                                  QStringView context)
{
    if (!type)
        return Verdict::NoType;
    // The keep-alive's reply may come in answer to any request: its request id and time are not
    // the session's.
    if (*type == numberOf(WireMessage::ControlClientReply))
        return Verdict::KeepAliveReply;
    if (*type != expected.type)
        return Verdict::OtherType;
    if (*type != numberOf(WireMessage::DataServerResponse))
        return Verdict::Own;
    // A query's answer is read as that query's alone: a frame naming another context would fill
    // what another request, or none, asked for.
    return !expected.context.isEmpty() && context == expected.context ? Verdict::Own : Verdict::OtherContext;
}

DataServerAnswer DataServerAnswer::read(QByteArrayView bytes, const Expected &expected, const std::atomic<bool> *cancel)
{
    DataServerAnswer answer;
    Reading reading(answer, expected);
    FrameReassembler reassembler;
    for (qsizetype at = 0; at < bytes.size(); at += kPieceBytes) {
        for (QByteArray &frame : reassembler.append(bytes.sliced(at, std::min(kPieceBytes, bytes.size() - at)))) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                answer.cancelled = true;
                return answer;
            }
            reading.take(std::exchange(frame, QByteArray()));
        }
    }
    answer.unfinished = !reassembler.tail().isEmpty();
    return answer;
}
