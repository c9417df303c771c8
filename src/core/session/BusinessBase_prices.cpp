// The price stream's texts: prices into the instruments with the group spreads, market depth,
// and the instrument-status broadcasts. The stream has a route of its own: it carries prices,
// depth, broadcasts and framed instrument status (1049), and nothing it carries reaches the
// dispatch of the trading server's messages.
#include "session/BusinessBaseLiveState.h"

#include "model/InstrumentIndex.h"
#include "protocol/FrameCodec.h"
#include "protocol/MessageBase.h"
#include "session/InboundRoutes.h"
#include "session/InstrumentStatusDecoder.h"
#include "session/MarketDepthDecoder.h"
#include "session/PriceDecoder.h"
#include "session/SessionLog.h"
#include "session/SymbolSpreads.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "support/RateLimitedLog.h"

namespace {

// A function-local static, so every drop on the price route shares one rate limit.
RateLimitedLog &priceRouteLog()
{
    static RateLimitedLog log;
    return log;
}

} // namespace

// Market depth and status get the payload the route sets, while a price is decoded from the whole
// text. Broadcasts are discarded here without being counted.
void BusinessBase::ZMQNewMessage(const QString &text)
{
    QStringView payload;
    switch (PriceDecoder::route(text, &payload)) {
    case PriceDecoder::Route::MarketDepth: MarketDepthDecode(payload); break;
    case PriceDecoder::Route::InstrumentStatus: priceStreamStatusReceived(payload); break;
    case PriceDecoder::Route::Broadcast: break;
    case PriceDecoder::Route::Price: PriceUpdateDecode(text); break;
    }
}

void BusinessBase::priceStreamStatusReceived(QStringView payload)
{
    // Each pass takes one frame the buffer hands back for this payload.
    for (const QByteArray &frame : priceStatusBuffer_.append(payload.toUtf8())) {
        const std::optional<QString> text = FrameCodec::decodeUtf8(frame);
        const QStringList fields = text ? FrameCodec::splitFrameBody(*text) : QStringList();
        // A frame that does not decode as UTF-8 yields no fields and no type, so it is counted and
        // logged like a frame of another type.
        const std::optional<int64_t> type = FrameCodec::messageTypeOf(fields);
        if (type != numberOf(WireMessage::InstrumentStatusChange)) {
            ++droppedPriceStreamMessages_;
            priceRouteLog().warning(lcSession(), QStringLiteral("price stream: dropped a framed message of type %1")
                                                     .arg(type ? QString::number(*type) : QStringLiteral("none")));
            continue;
        }
        qCDebug(lcSession).noquote() << "Received instrument status -" << fields.join(u", ");
        // Wraps the fields as an InstrumentStatusChange message, so the status goes through the
        // same handler as a trading-server status.
        MessageBase message;
        message.messagetype = WireMessage::InstrumentStatusChange;
        message.setMessage(fields);
        instrumentStatusReceived(InboundMessage{fields, WireMessage::InstrumentStatusChange, message});
        // A table refresh is scheduled for each accepted frame.
        scheduleTableRefresh();
    }
}

uint64_t BusinessBase::droppedPriceStreamMessages() const
{
    // Sums three drop counts: the session's own, frames the status buffer dropped, and prices the
    // decoder dropped. The decoder's count is added only once the live state exists.
    return droppedPriceStreamMessages_ + priceStatusBuffer_.droppedCount() + (live_ ? live_->prices.droppedCount() : 0);
}

void BusinessBase::PriceUpdateDecode(const QString &text)
{
    // The price clock is told only when the decoder returns the instrument it updated; a null
    // result ticks nothing.
    if (const ItemDetails *item = live().prices.PriceUpdateDecode(text, instrumentIndex()))
        priceClock_->instrumentTicked(item);
}

void BusinessBase::UpdateItemCollection(PriceUpdate &update)
{
    PriceDecoder::UpdateItemCollection(instrumentIndex(), update);
}

void BusinessBase::MarketDepthDecode(QStringView text)
{
    std::optional<MarketDepthDecoder::Depth> depth = MarketDepthDecoder::decode(text);
    if (!depth) {
        ++droppedPriceStreamMessages_;
        return;
    }
    // operator[] creates empty lists for a new code. A first book with both sides empty therefore
    // counts as unchanged and is not reported.
    QStringList &buy = buyMarketDepthDataCollection[depth->code];
    QStringList &sell = sellMarketDepthDataCollection[depth->code];
    // The stream sends a book again as it was; only a book that moved is named to the windows.
    if (buy == depth->buy && sell == depth->sell)
        return;
    buy = std::move(depth->buy);
    sell = std::move(depth->sell);
    // A book for a code with no loaded instrument is stored but named to no window.
    if (const ItemDetails *item = instruments_.byCode(depth->code))
        priceClock_->depthChanged(item);
}

void BusinessBase::messageCrackerOnInstrumentStatusChange(const QStringList &fields)
{
    // The decoder returns the instrument it changed or null; only a changed instrument is marked
    // updated.
    if (const ItemDetails *item =
            InstrumentStatusDecoder::messageCrackerOnInstrumentStatusChange(fields, instruments_.map()))
        instruments_.updated({item->Code});
}

void BusinessBase::instrumentStatusReceived(const InboundMessage &m)
{
    messageCrackerOnInstrumentStatusChange(m.fields);
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(NotificationNames::WatchlistTableNotification));
}

// Spreads depend on each account's group, so this runs after the accounts are loaded.
void BusinessBase::SetAllSymbolsSpread()
{
    SymbolSpreads::SetAllSymbolsSpread(instruments_.map(), accounts_.map(), GroupDetailCollection);
}
