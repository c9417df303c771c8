// Queries to the data server: plain frames queued for the request/reply channel.
#include "session/BusinessBase.h"

#include "model/UserInfo.h"
#include "protocol/MessageBase.h"

void BusinessBase::requestEquityPriceinfo(int32_t accountId)
{
    MessageBase &b = *messageBase;
    b.messagetype = 1023;
    b.dsrequestType = 1;
    b.messageDataDictionary.clear();
    b.messageDataDictionary[10] = 1023;
    b.messageDataDictionary[151] = QStringLiteral("getequityhitpriceinfo");
    b.messageDataDictionary[152] = QStringLiteral("1000");
    b.messageDataDictionary[160] = QStringLiteral("0");
    b.messageDataDictionary[153] = QStringLiteral("1");
    b.messageDataDictionary[20] = qint64(Requestid) + 1;
    b.messageDataDictionary[34] = accountId;
    b.messageDataDictionary[115] = userInfo ? userInfo->UserId : 0;
    setMessageProperties(b);
    b.BuildMessage();
}
