/*
 * Builds the session requests to the trading server. Each function lays out its tag-value pairs,
 * message type first, and passes them to RequestWriter::toTradingServer together with the builder,
 * a log name, a log format and a flag. The login and the demo registration take their fields from
 * plain structs and add this device's address, host description and user name, read from
 * DeviceInfo at call time. The ping and the password change take a request id from the caller.
 * Only ping reports whether the hand-over succeeded, and only on success does it fire the
 * builder's pingBuilt hook.
 */
#include "protocol/SessionRequests.h"

#include "protocol/DeviceInfo.h"
#include "protocol/MessageTypes.h"
#include "protocol/RequestWriter.h"
#include "protocol/WireTags.h"

namespace {
using namespace WireTag;
// Marks a pair whose value goes out as an integer. Here only the message types and the ping's
// request id carry it.
constexpr auto Integer = RequestWriter::Integer;

// Joins the device model and its system version with "#". The login and the demo registration both
// send this under HostDescription.
QString hostDescription()
{
    return QStringLiteral("%1#%2").arg(DeviceInfo::model(), DeviceInfo::systemVersion());
}
} // namespace

namespace SessionRequests {

// The user's own fields come from the Login struct. The true flag is shared with demoUserCreation,
// while ping and passwordChange pass false.
void login(MessageBase &builder, const Login &login)
{
    // A login has no request id or reference id of its own yet: it sends 0 and 1.
    RequestWriter::toTradingServer(builder, "BuildLoginRequestMessage", "BuildLoginRequestMessage : %1", true,
                                   {{MessageType, WireMessage::Login, Integer},
                                    {UserName, login.userName},
                                    {Password, login.password},
                                    {RequestId, QStringLiteral("0")},
                                    {ReferenceId, QStringLiteral("1")},
                                    {ProductName, login.productName},
                                    {ProductVersion, login.productVersion},
                                    {HostAddress, DeviceInfo::ipAddress()},
                                    {HostDescription, hostDescription()},
                                    {UserFullName, DeviceInfo::userName()},
                                    {LoginDataForm, login.loginDataForm},
                                    {MessageTime, login.messageTime}});
}

bool ping(MessageBase &builder, int64_t requestId, const QString &messageTime)
{
    // The round trip is measured from the moment the ping left, so the time is noted only
    // after the hand-over.
    const bool sent = RequestWriter::toTradingServer(
        builder, "BuildPingConnectionRequestMessage", nullptr, false,
        {{MessageType, WireMessage::PingConnection, Integer}, {RequestId, requestId, Integer}, {MessageTime, messageTime}});
    // The hook may be unset, hence the test. It is also skipped when the hand-over fails, so a
    // failed ping notes nothing.
    if (sent && builder.pingBuilt)
        builder.pingBuilt();
    return sent;
}

void passwordChange(MessageBase &builder, const RequestHeader &header, const QString &currentPassword,
                    const QString &newPassword, int64_t requestId)
{
    // The writer's result is dropped here, so a password change reports no failure to its caller.
    // User name, reference id and time come from the session header, and the request id from the
    // caller.
    RequestWriter::toTradingServer(builder, "BuildPasswordChangeRequestMessage",
                                   "BuildPasswordChangeRequestMessage : %1", false,
                                   {{MessageType, WireMessage::PasswordChange, Integer},
                                    {UserName, header.userName},
                                    {CurrentPassword, currentPassword},
                                    {NewPassword, newPassword},
                                    {RequestId, requestId},
                                    {ReferenceId, header.referenceId},
                                    {MessageTime, header.messageTime}});
}

void demoUserCreation(MessageBase &builder, const DemoUser &user)
{
    const QString none = QStringLiteral("");
    // The newsletter flag goes out as the text "1" or "0" because TagValue refuses a bool. Request
    // and reference id are both fixed at "1", and the registration kind at "Trade".
    RequestWriter::toTradingServer(builder, "BuildDemoUserCreationRequestMessage",
                                   "DemoUserCreationRequestMessage : %1", true,
                                   {{MessageType, WireMessage::DemoUserCreation, Integer},
                                    {RegistrationEmail, user.email},
                                    {RegistrationKind, QStringLiteral("Trade")},
                                    {DemoDeposit, user.deposit},
                                    {RegistrationCountry, user.country},
                                    {RegistrationSpare1, none},
                                    {RegistrationSpare2, none},
                                    {RegistrationSpare3, none},
                                    {RegistrationSpare4, none},
                                    {RegistrationTelephone, user.telephone},
                                    {RegistrationNewsletter, user.newsletter ? QStringLiteral("1") : QStringLiteral("0")},
                                    {RegistrationName, user.name},
                                    {RegistrationProductName, user.productName},
                                    {RequestId, QStringLiteral("1")},
                                    {ReferenceId, QStringLiteral("1")},
                                    {HostAddress, DeviceInfo::ipAddress()},
                                    {HostDescription, hostDescription()},
                                    {UserFullName, DeviceInfo::userName()}});
}

} // namespace SessionRequests
