// Opening both ZeroMQ channels: at the login's acceptance and again when the network comes back.
#include "session/BusinessBase.h"

#include "model/UserInfo.h"
#include "support/LoginInputdata.h"
#include "transport/ConnectionBase.h"

void BusinessBase::connectZMQChannels()
{
    const int32_t pricePort = userInfo ? userInfo->marketdepthPort : 0;
    const int32_t dataPort = userInfo ? userInfo->hdServerPort : 0;
    conn->ConnectToZMQSubServer(logindata->IPAddress, pricePort);
    conn->ConnectToZMQReqServer(logindata->IPAddress, dataPort);
}

void BusinessBase::reconnectZMQandSubscribeAllItems()
{
    if (!conn->isConnected())
        return;
    connectZMQChannels();
    conn->ProcessSubscribeandUnSubscribeItems(getAllItems(), true);
}
