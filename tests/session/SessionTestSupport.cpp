/*
 * Forwards to the server's own packing, so tests build payloads exactly as it does.
 */
#include "SessionTestSupport.h"

#include "BrokerTcpServer.h"

namespace tt::test {

QString packedPayload(const QString &text)
{
    return BrokerTcpServer::compressPayload(text);
}

} // namespace tt::test
