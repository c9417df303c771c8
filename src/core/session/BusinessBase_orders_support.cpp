// What the order manager's requests need of the session beyond the order book.
#include "session/BusinessBase.h"

#include "session/SessionNotifications.h"

void BusinessBase::CloseHedgedPositions()
{
    SessionNotifications(this).CloseHedgedPositionsNotification();
}
