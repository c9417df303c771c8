#include "session/WindowCommands.h"

#include "model/DemoRegistration.h"
#include "protocol/DeviceInfo.h"
#include "protocol/MessageBase.h"
#include "protocol/MessageTypes.h"
#include "protocol/WireTags.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "transport/ConnectionBase.h"

namespace WindowCommands {

bool isConnected(const BusinessBase &session)
{
    return session.connection() && session.connection()->isConnected();
}

bool isNetworkAvailable(const BusinessBase &session)
{
    return session.connection() && session.connection()->isNetworkAvailable;
}

void setNetworkReachable(BusinessBase &session, bool reachable)
{
    if (session.connection())
        session.connection()->isNetworkAvailable = reachable;
}

void recalculateNetworkSpeed(BusinessBase &session)
{
    session.calculateNetworkSpeed(session.serverClock());
}

void requestDemoRegistration(BusinessBase &session, const DemoRegistration &form)
{
    if (!session.requestBuilder())
        return;
    MessageBase &request = *session.requestBuilder();
    request.messageDataDictionary.clear();
    request.messagetype = WireMessage::DemoUserCreation;
    using namespace WireTag;
    auto &tags = request.messageDataDictionary;
    tags[MessageType] = WireMessage::DemoUserCreation;
    tags[RegistrationEmail] = form.email;
    tags[RegistrationKind] = QStringLiteral("Trade");
    tags[DemoDeposit] = form.deposit;
    tags[RegistrationCountry] = form.country;
    for (int spare : {RegistrationSpare1, RegistrationSpare2, RegistrationSpare3, RegistrationSpare4})
        tags[spare] = QString(QLatin1String(""));
    tags[RegistrationTelephone] = form.telephone;
    tags[RegistrationNewsletter] = form.newsletter ? QStringLiteral("1") : QStringLiteral("0");
    tags[RegistrationName] = form.name;
    tags[RegistrationProductName] = session.loginSettings() ? session.loginSettings()->productName : QString(QLatin1String(""));
    tags[RequestId] = QStringLiteral("1");
    tags[ReferenceId] = QStringLiteral("1");
    tags[HostAddress] = DeviceInfo::ipAddress();
    tags[HostDescription] = QStringLiteral("%1#%2").arg(DeviceInfo::model(), DeviceInfo::systemVersion());
    tags[UserFullName] = DeviceInfo::userName();
    request.BuildMessage();
}

} // namespace WindowCommands
