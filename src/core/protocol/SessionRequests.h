#pragma once
// The requests that open and serve a login session: the login, the ping, the change of password
// and the registration of a demo user, all to the trading server inside the envelope.
#include "protocol/RequestHeader.h"

#include <QString>
#include <cstdint>

class MessageBase;

namespace SessionRequests {

struct Login {
    QString userName;
    QString password;
    QString productName;
    QString productVersion;
    QString loginDataForm; // the form the login data should come in
    QString messageTime;
};
// The first request of a connection, in the initial envelope under the per-build key. It also
// carries this machine's address and description and the user's full name.
void login(MessageBase &builder, const Login &login);

// Sent every second and logged nowhere; the builder's pingBuilt runs once it is handed over.
bool ping(MessageBase &builder, int64_t requestId, const QString &messageTime);

void passwordChange(MessageBase &builder, const RequestHeader &header, const QString &currentPassword,
                    const QString &newPassword, int64_t requestId);

struct DemoUser {
    QString email;
    QString deposit;
    QString country;
    QString telephone;
    bool newsletter = false;
    QString name;
    QString productName;
};
// The registration of a demo user, in the initial envelope; it carries this machine's facts as
// the login does.
void demoUserCreation(MessageBase &builder, const DemoUser &user);

} // namespace SessionRequests
