#pragma once
// A remembered login of one mode ("Live" or "Demo"). The user name, server and port are kept
// in the user settings under the mode; the password only in the desktop keyring, together
// with the login it belongs to, so that it is never filled in for another user or server.
#include <QString>
#include <optional>

struct RememberedLogin {
    QString userName;
    QString server;
    QString port;

    // The settings value, and back; an unreadable value gives nothing.
    QString encode() const;
    static std::optional<RememberedLogin> decode(const QString &stored);

    // The keyring entry: this login and its password; and the password back, only when the
    // entry belongs to this same login.
    QString encodeSecret(const QString &password) const;
    std::optional<QString> passwordFromSecret(const QString &secret) const;

    bool operator==(const RememberedLogin &) const = default;
};
