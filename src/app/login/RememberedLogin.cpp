/*
 * Turns a remembered login into text and back: a compact JSON object with UserName, Server and
 * Port strings for the settings. The keyring secret is the same object with a Password string
 * added. Parsing rejects anything that is not a JSON object, or that lacks any of the three
 * identity keys as strings. passwordFromSecret also requires the identity stored in the secret to
 * equal the login it is called on.
 */
#include "login/RememberedLogin.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kUserName = QStringLiteral("UserName");
const QString kServer = QStringLiteral("Server");
const QString kPort = QStringLiteral("Port");
const QString kPassword = QStringLiteral("Password");

QJsonObject identity(const RememberedLogin &login)
{
    return QJsonObject{{kUserName, login.userName}, {kServer, login.server}, {kPort, login.port}};
}

std::optional<QJsonObject> parseObject(const QString &text)
{
    // Malformed text yields a null document, and a JSON array is not an object, so both cases give
    // nullopt.
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

bool holdsStrings(const QJsonObject &o, std::initializer_list<QString> keys)
{
    for (const QString &key : keys) {
        // A missing key gives an undefined value, so missing keys and non-string values fail
        // alike. Empty strings pass.
        if (!o.value(key).isString())
            return false;
    }
    return true;
}

std::optional<RememberedLogin> loginFrom(const std::optional<QJsonObject> &object)
{
    if (!object || !holdsStrings(*object, {kUserName, kServer, kPort}))
        return std::nullopt;
    return RememberedLogin{object->value(kUserName).toString(), object->value(kServer).toString(),
                           object->value(kPort).toString()};
}
} // namespace

QString RememberedLogin::encode() const
{
    return QString::fromUtf8(QJsonDocument(identity(*this)).toJson(QJsonDocument::Compact));
}

std::optional<RememberedLogin> RememberedLogin::decode(const QString &stored)
{
    return loginFrom(parseObject(stored));
}

QString RememberedLogin::encodeSecret(const QString &password) const
{
    QJsonObject object = identity(*this);
    object.insert(kPassword, password);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<QString> RememberedLogin::passwordFromSecret(const QString &secret) const
{
    const auto object = parseObject(secret);
    // For example, a secret stored for user "a", server "s", port "1" parses back to {a,s,1}.
    // Asked through the login {a,s,2}, the two differ and the answer is nullopt. Extra keys in the
    // object are ignored.
    if (!object || !object->value(kPassword).isString() || loginFrom(object) != *this)
        return std::nullopt;
    return object->value(kPassword).toString();
}
