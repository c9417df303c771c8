/*
 * Extracts the value part of a "tag=value" field, with a rate-limited warning when the separator
 * is absent.
 */
#include "protocol/MessageCracker.h"

#include "protocol/ProtocolLog.h"
#include "support/RateLimitedLog.h"

namespace {
// Warnings a server can cause once per message.
RateLimitedLog g_serverLog;
} // namespace

QString MessageCracker::GetMessageValue(QStringView field, QStringView separator)
{
    // An empty separator is treated as not occurring.
    const qsizetype at = separator.isEmpty() ? -1 : field.indexOf(separator);
    if (at < 0) {
        g_serverLog.warning(lcProtocol(), QStringLiteral("GetMessageValue Exception: the separator does not occur in the field"));
        return QString();
    }
    return field.sliced(at + separator.size()).toString();
}
