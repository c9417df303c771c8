// What the order manager's requests need of the session beyond the order book.
#include "session/BusinessBase.h"

#include "protocol/WireTags.h"
#include "session/SessionNotifications.h"
#include "support/LenientText.h"

void BusinessBase::CloseHedgedPositions(const QString &accountNo, const QString &itemCode, const QString &reasonCode)
{
    QVariantMap answer{{WireTag::key(WireTag::Account), accountNo}, {WireTag::key(WireTag::ItemCode), itemCode}};
    const int32_t reason = LenientText::intValue(reasonCode);
    if (reason != 0)
        answer.insert(WireTag::key(WireTag::ResponseText), GetOrderRejectionReason(reason));
    SessionNotifications(this).CloseHedgedPositionsNotification(answer);
}
