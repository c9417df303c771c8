#include "session/MarketDepthDecoder.h"

#include <QDebug>

namespace {

QStringList levels(QStringView side)
{
    QStringList out;
    for (QStringView level : side.split(u'|', Qt::SkipEmptyParts))
        out.append(level.toString());
    return out;
}

} // namespace

std::optional<MarketDepthDecoder::Depth> MarketDepthDecoder::decode(QStringView text)
{
    const QList<QStringView> fields = text.split(u';');
    if (fields.size() < 3 || fields[0].isEmpty()) {
        qWarning().noquote() << "market depth text dropped:" << text.left(80).toString();
        return std::nullopt;
    }
    return Depth{fields[0].toString(), levels(fields[1]), levels(fields[2])};
}

bool MarketDepthDecoder::MarketDepthDecode(QStringView text, DepthMap &buyDepth, DepthMap &sellDepth)
{
    std::optional<Depth> depth = decode(text);
    if (!depth)
        return false;
    buyDepth.insert(depth->code, std::move(depth->buy));
    sellDepth.insert(depth->code, std::move(depth->sell));
    return true;
}
