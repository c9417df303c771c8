/*
 * Splits a market-depth text into its code and two lists of level texts, ignoring any fields after
 * the third. Both lists are then stored under the code in maps the caller owns, replacing that
 * code's entries. A malformed text goes to a rate-limited warning and changes neither map.
 */
#include "session/MarketDepthDecoder.h"

#include "support/RateLimitedLog.h"

#include <QDebug>

namespace {

// Warnings a server can cause once per message.
RateLimitedLog g_serverLog;

QStringList levels(QStringView side)
{
    QStringList out;
    // Empty pieces are skipped, so "a||b|" gives two levels and an empty side gives an empty list.
    for (QStringView level : side.split(u'|', Qt::SkipEmptyParts))
        out.append(level.toString());
    return out;
}

} // namespace

std::optional<MarketDepthDecoder::Depth> MarketDepthDecoder::decode(QStringView text)
{
    const QList<QStringView> fields = text.split(u';');
    if (fields.size() < 3 || fields[0].isEmpty()) {
        g_serverLog.warning(QStringLiteral("market depth text dropped: %1").arg(text.left(80)));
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
