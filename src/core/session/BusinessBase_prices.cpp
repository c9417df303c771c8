// The price stream's texts: prices into the instruments with the group spreads, market depth,
// and the instrument-status broadcasts that go through the message dispatch.
#include "session/BusinessBaseLiveState.h"

#include "session/InboundRoutes.h"
#include "session/InstrumentIndex.h"
#include "session/InstrumentStatusDecoder.h"
#include "session/MarketDepthDecoder.h"
#include "session/PriceDecoder.h"
#include "session/SymbolSpreads.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"

void BusinessBase::ZMQNewMessage(const QString &text)
{
    // Everything inbound runs on the main thread, so the text is the head when it is taken.
    queue.enqueue(text);
    checkZMQNewMessage();
}

void BusinessBase::checkZMQNewMessage()
{
    const std::optional<QString> text = queue.dequeue();
    if (!text)
        return;
    QStringView payload;
    switch (PriceDecoder::route(*text, &payload)) {
    case PriceDecoder::Route::MarketDepth: MarketDepthDecode(payload.toString()); break;
    case PriceDecoder::Route::InstrumentStatus: ProcessMessage(payload.toString()); break;
    case PriceDecoder::Route::Broadcast: break;
    case PriceDecoder::Route::Price: PriceUpdateDecode(*text); break;
    }
}

void BusinessBase::PriceUpdateDecode(const QString &text)
{
    live().prices.PriceUpdateDecode(text, instrumentIndex());
}

void BusinessBase::UpdateItemCollection(PriceUpdate &update)
{
    PriceDecoder::UpdateItemCollection(instrumentIndex(), update);
}

void BusinessBase::MarketDepthDecode(const QString &text)
{
    MarketDepthDecoder::MarketDepthDecode(text, buyMarketDepthDataCollection, sellMarketDepthDataCollection);
}

void BusinessBase::messageCrackerOnInstrumentStatusChange(const QStringList &fields)
{
    InstrumentStatusDecoder::messageCrackerOnInstrumentStatusChange(fields, ItemCollection);
}

void BusinessBase::instrumentStatusReceived(const InboundMessage &m)
{
    messageCrackerOnInstrumentStatusChange(m.fields);
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(NotificationNames::WatchlistTableNotification));
}

void BusinessBase::SetAllSymbolsSpread()
{
    SymbolSpreads::SetAllSymbolsSpread(ItemCollection, accounts_.map(), GroupDetailCollection);
}
