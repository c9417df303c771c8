// Login, ping, change of password and demo registration: the frames that open and serve a
// login session.
#include "protocol/MessageBase.h"

namespace {
constexpr auto Integer = MessageBase::FieldKind::Integer;
}

void MessageBase::BuildLoginRequestMessage()
{
    sendToTradingServer("BuildLoginRequestMessage", "BuildLoginRequestMessage : %1", true,
                        {{10, Integer}, 23, 18, 20, 19, 563, 114, 105, 1018, 504, 160, 21});
}

void MessageBase::BuildPingConnectionRequestMessage()
{
    // The round trip is measured from the moment the ping left, so the time is noted only
    // after the hand-over; the ping is sent every second and writes no log line.
    if (sendToTradingServer("BuildPingConnectionRequestMessage", nullptr, false, {{10, Integer}, {20, Integer}, 21})
        && pingBuilt)
        pingBuilt();
}

void MessageBase::BuildPasswordChangeRequestMessage()
{
    sendToTradingServer("BuildPasswordChangeRequestMessage", "BuildPasswordChangeRequestMessage : %1", false,
                        {{10, Integer}, 23, 104, 103, 20, 19, 21});
}

void MessageBase::BuildDemoUserCreationRequestMessage()
{
    sendToTradingServer("BuildDemoUserCreationRequestMessage", "DemoUserCreationRequestMessage : %1", true,
                        {{10, Integer}, 1152, 1033, 564, 1132, 1133, 1134, 1135, 1136, 1137, 1138, 1139, 1140, 20,
                         19, 105, 1018, 504});
}
