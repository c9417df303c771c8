/*
 * Free functions that read and set the session's connection state and send the demo registration
 * request. Each first checks that the session has a connection or a request builder, so a session
 * without one reads as not connected and not reachable, and sends nothing.
 */
#include "session/WindowCommands.h"

#include "model/DemoRegistration.h"
#include "protocol/MessageBase.h"
#include "protocol/SessionRequests.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "transport/ConnectionBase.h"

namespace WindowCommands {

bool isConnected(const BusinessBase &session)
{
    return session.connection() && session.connection()->isConnected();
}

bool isNetworkAvailable(const BusinessBase &session)
{
    return session.connection() && session.connection()->isNetworkAvailable;
}

void setNetworkReachable(BusinessBase &session, bool reachable)
{
    // With no connection the reachability report is dropped; nothing keeps it for a connection
    // made later.
    if (session.connection())
        session.connection()->isNetworkAvailable = reachable;
}

void recalculateNetworkSpeed(BusinessBase &session)
{
    session.calculateNetworkSpeed(session.serverClock());
}

void requestDemoRegistration(BusinessBase &session, const DemoRegistration &form)
{
    if (!session.requestBuilder())
        return;
    // The form's fields are copied as they are, and the product name comes from the login
    // settings; without login settings it is an empty text.
    SessionRequests::demoUserCreation(
        *session.requestBuilder(),
        {.email = form.email,
         .deposit = form.deposit,
         .country = form.country,
         .telephone = form.telephone,
         .newsletter = form.newsletter,
         .name = form.name,
         .productName = session.loginSettings() ? session.loginSettings()->productName : QString(QLatin1String(""))});
}

} // namespace WindowCommands
