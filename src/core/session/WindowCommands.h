#pragma once
// The session commands behind the window interface (facade/) that no topic of the session has
// yet: the connection's state as the application sees it and the demo
// registration's request.
#include <cstdint>

class BusinessBase;
struct DemoRegistration;

namespace WindowCommands {

bool isConnected(const BusinessBase &session);
// The network was reachable at the last report of the application's monitor, and the
// connection has not dropped since the login was accepted.
bool isNetworkAvailable(const BusinessBase &session);
void setNetworkReachable(BusinessBase &session, bool reachable);
// The level again from the latest ping reply's server time.
void recalculateNetworkSpeed(BusinessBase &session);
// Message 1026 over the registration connection.
void requestDemoRegistration(BusinessBase &session, const DemoRegistration &form);

} // namespace WindowCommands
