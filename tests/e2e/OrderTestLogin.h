#pragma once
// The login the order tests start from: the broker answers the login and the pings, and the
// session holds the instrument GOLD under the id 5, by which the settlements name it.
#include "BusinessBaseTestAccess.h"
#include "LoopbackBroker.h"
#include "NotificationRecorder.h"
#include "TestWait.h"
#include "model/ItemDetails.h"
#include "session/BusinessBase.h"
#include "support/NotificationNames.h"

#include <memory>

namespace tt::test {

// Logs the session in at the broker; false when the login does not succeed.
inline bool logInForOrders(LoopbackBroker &broker, BusinessBase &session)
{
    NotificationRecorder success({QString::fromLatin1(NotificationNames::LoginSuccessNotification)});
    broker.answerLogins({});
    broker.answerPings();
    session.StreamingConnection(true, false);
    if (!waitUntil([&] { return !success.posted.empty(); }))
        return false;
    auto gold = std::make_shared<ItemDetails>();
    gold->Code = "GOLD";
    gold->InstrumentId = 5;
    inside(session).instrumentStore().insert("GOLD", gold);
    return true;
}

} // namespace tt::test
