// Login, ping, change of password and demo registration: the frames that open and serve a
// login session.
#include "protocol/MessageBase.h"
#include "protocol/WireTags.h"

namespace {
using namespace WireTag;
constexpr auto Integer = MessageBase::FieldKind::Integer;
}

void MessageBase::BuildLoginRequestMessage()
{
    sendToTradingServer("BuildLoginRequestMessage", "BuildLoginRequestMessage : %1", true,
                        {{MessageType, Integer}, UserName, Password, RequestId, ReferenceId, ProductName,
                         ProductVersion, HostAddress, HostDescription, UserFullName, LoginDataForm, MessageTime});
}

void MessageBase::BuildPingConnectionRequestMessage()
{
    // The round trip is measured from the moment the ping left, so the time is noted only
    // after the hand-over; the ping is sent every second and writes no log line.
    if (sendToTradingServer("BuildPingConnectionRequestMessage", nullptr, false,
                            {{MessageType, Integer}, {RequestId, Integer}, MessageTime})
        && pingBuilt)
        pingBuilt();
}

void MessageBase::BuildPasswordChangeRequestMessage()
{
    sendToTradingServer("BuildPasswordChangeRequestMessage", "BuildPasswordChangeRequestMessage : %1", false,
                        {{MessageType, Integer}, UserName, CurrentPassword, NewPassword, RequestId, ReferenceId,
                         MessageTime});
}

void MessageBase::BuildDemoUserCreationRequestMessage()
{
    sendToTradingServer("BuildDemoUserCreationRequestMessage", "DemoUserCreationRequestMessage : %1", true,
                        {{MessageType, Integer}, RegistrationEmail, RegistrationKind, DemoDeposit, RegistrationCountry,
                         RegistrationSpare1, RegistrationSpare2, RegistrationSpare3, RegistrationSpare4,
                         RegistrationTelephone, RegistrationNewsletter, RegistrationName, RegistrationProductName,
                         RequestId, ReferenceId, HostAddress, HostDescription, UserFullName});
}
