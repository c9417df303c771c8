/*
 * Derives the session's message key from four login fields, padding short input with '*', hashing
 * it with SHA-512 and writing the digest in Base64.
 */
#include "session/SessionKey.h"

#include "protocol/Base64.h"
#include "protocol/Crypto.h"

QString SessionKey::derive(const QString &userName, const QString &password, const QString &referenceId,
                           const QString &serverTime)
{
    QString joined = userName + password + referenceId + serverTime;
    // A joined text of 20 characters gets 12 fillers; one of 32 or more is hashed unchanged.
    if (joined.size() < kMinimumLength)
        joined += QString(kMinimumLength - joined.size(), kFiller);
    return Base64::encodeBase64WithData(Crypto::computeSHA512DigestForString(joined));
}
