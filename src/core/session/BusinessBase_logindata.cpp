// Loading of the login data (message 33, and the payload of a refusal) into the session's
// reference collections. The loaders of the two forms plug in here.
#include "session/BusinessBase.h"

bool BusinessBase::FillWireDetails(const QString &)
{
    return true;
}

bool BusinessBase::parseXml(const QString &)
{
    return true;
}

void BusinessBase::FillTableDetails()
{
}
