#pragma once
// The message key of a session, derived by client and server alike from the login: the user
// name, the password, the reference id and the server time of the login data, joined, padded
// to 32 characters, hashed with SHA-512 and written in Base64 (88 characters). It is never
// logged and never stored outside the session that derived it.
#include <QString>

class SessionKey {
public:
    static constexpr qsizetype kMinimumLength = 32;
    static constexpr QChar kFiller = u'*';

    static QString derive(const QString &userName, const QString &password, const QString &referenceId,
                          const QString &serverTime);
};
