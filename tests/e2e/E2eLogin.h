#pragma once
// The login every end-to-end test starts from: user trader01 on the loopback broker, which
// shares the terminal's per-build key and listens on ports of its own choosing.
#include "LoopbackBroker.h"
#include "support/LoginInputdata.h"

namespace tt::test {

// Starts the broker and points the login at its trading server; false when it cannot listen.
inline bool startBrokerFor(LoopbackBroker &broker, LoginInputdata &login)
{
    login.IPAddress = QStringLiteral("127.0.0.1");
    login.userName = QStringLiteral("trader01");
    login.password = QStringLiteral("s3cret-pw");
    broker.setPerBuildKey(login.SecurityKey);
    if (!broker.start())
        return false;
    login.PortNo = broker.tcp().port();
    return true;
}

} // namespace tt::test
