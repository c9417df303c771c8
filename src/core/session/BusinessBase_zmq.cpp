// Opening both ZeroMQ channels: at the login's acceptance, again when the network comes back,
// and again when a channel's thread has ended by itself.
#include "session/BusinessBase.h"

#include "model/UserInfo.h"
#include "session/SessionLog.h"
#include "support/LoginInputdata.h"
#include "transport/ConnectionBase.h"

#include <QTimer>
#include <algorithm>

namespace {
// The pause before a stopped channel is reopened doubles with each stop in a row, up to the
// longest; a channel that cannot work at all is then tried twice a minute, not in a loop.
constexpr int kFirstRestartPauseMs = 1000;
constexpr int kLongestRestartPauseMs = 30000;
} // namespace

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

void BusinessBase::zmqChannelStopped(const QString &reason)
{
    qCWarning(lcSession).noquote() << "a ZeroMQ channel stopped:" << reason;
    if (zmqRestartPending_ || !conn->isConnected())
        return;
    const int pause = std::min(kLongestRestartPauseMs, kFirstRestartPauseMs << std::min(zmqRestartsInARow_, 5));
    ++zmqRestartsInARow_;
    zmqRestartPending_ = true;
    QTimer::singleShot(pause, this, [this] {
        zmqRestartPending_ = false;
        reconnectZMQandSubscribeAllItems();
    });
}
