// What the order manager's requests need of the session beyond the order book.
#include "session/BusinessBase.h"

#include "session/SessionNotifications.h"
#include "support/LenientText.h"

void BusinessBase::CloseHedgedPositions(const QString &accountNo, const QString &itemCode, const QString &reasonCode)
{
    QVariantMap answer{{QStringLiteral("34"), accountNo}, {QStringLiteral("12"), itemCode}};
    const int32_t reason = LenientText::intValue(reasonCode);
    if (reason != 0)
        answer.insert(QStringLiteral("17"), GetOrderRejectionReason(reason));
    SessionNotifications(this).CloseHedgedPositionsNotification(answer);
}
