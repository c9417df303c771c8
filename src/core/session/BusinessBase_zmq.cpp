// Opening both ZeroMQ channels: at the login's acceptance, again when the network comes back,
// and a channel alone again when its thread has ended by itself.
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
    connectZMQChannel(ZmqChannel::PriceStream);
    connectZMQChannel(ZmqChannel::DataServer);
}

void BusinessBase::connectZMQChannel(ZmqChannel channel)
{
    if (channel == ZmqChannel::PriceStream)
        conn->ConnectToZMQSubServer(logindata->IPAddress, userInfo ? userInfo->marketdepthPort : 0);
    else
        conn->ConnectToZMQReqServer(logindata->IPAddress, userInfo ? userInfo->hdServerPort : 0);
}

void BusinessBase::reconnectZMQandSubscribeAllItems()
{
    if (!conn->isConnected())
        return;
    connectZMQChannels();
    conn->ProcessSubscribeandUnSubscribeItems(getAllItems(), true);
}

void BusinessBase::zmqChannelStopped(ZmqChannel channel, const QString &reason)
{
    qCWarning(lcSession).noquote() << "a ZeroMQ channel stopped:" << reason;
    const auto pending = [this, channel]() -> bool & {
        return channel == ZmqChannel::PriceStream ? priceStreamRestartPending_ : dataServerRestartPending_;
    };
    if (pending() || !conn->isConnected())
        return;
    const int pause = std::min(kLongestRestartPauseMs, kFirstRestartPauseMs << std::min(zmqRestartsInARow_, 5));
    ++zmqRestartsInARow_;
    pending() = true;
    QTimer::singleShot(pause, this, [this, channel, pending] {
        pending() = false;
        if (!conn->isConnected())
            return;
        connectZMQChannel(channel);
        if (channel == ZmqChannel::PriceStream)
            conn->ProcessSubscribeandUnSubscribeItems(getAllItems(), true);
    });
}
