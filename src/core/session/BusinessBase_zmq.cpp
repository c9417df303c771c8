// What the session does with the price stream's texts, and the reopening of both ZeroMQ
// channels when the network comes back.
#include "session/BusinessBase.h"

#include "model/UserInfo.h"
#include "session/MarketDepthDecoder.h"
#include "session/PriceDecoder.h"
#include "support/LoginInputdata.h"
#include "transport/ConnectionBase.h"

void BusinessBase::ZMQNewMessage(const QString &text)
{
    queue.enqueue(text);
    checkZMQNewMessage();
}

void BusinessBase::checkZMQNewMessage()
{
    const std::optional<QString> head = queue.dequeue();
    if (!head)
        return;
    QStringView payload;
    switch (PriceDecoder::route(*head, &payload)) {
    case PriceDecoder::Route::MarketDepth:
        MarketDepthDecoder::MarketDepthDecode(payload, buyMarketDepthDataCollection, sellMarketDepthDataCollection);
        break;
    case PriceDecoder::Route::InstrumentStatus:
        ProcessMessage(payload.toString());
        break;
    case PriceDecoder::Route::Broadcast:
        break;
    case PriceDecoder::Route::Price:
        if (std::optional<PriceUpdate> update = PriceDecoder::decode(*head)) {
            if (const ItemDetailsPtr item = ItemCollection.value(update->ItemCode))
                PriceDecoder::UpdateItemCollection(*item, *update);
        }
        break;
    }
}

void BusinessBase::reconnectZMQandSubscribeAllItems()
{
    if (!conn->isConnected())
        return;
    const int32_t pricePort = userInfo ? userInfo->marketdepthPort : 0;
    const int32_t dataPort = userInfo ? userInfo->hdServerPort : 0;
    conn->ConnectToZMQSubServer(logindata->IPAddress, pricePort);
    conn->ConnectToZMQReqServer(logindata->IPAddress, dataPort);
    conn->ProcessSubscribeandUnSubscribeItems(getAllItems(), true);
}
