#include "facade/ResourcesFacade.h"

#include "facade/FacadeSupport.h"
#include "support/NotificationNames.h"

using facade::session;

ResourcesFacade::ResourcesFacade(QObject *parent) : QObject(parent)
{
    facade::bridge(this, NotificationNames::ResourceDownloadCompletedNotification,
                   [this](const Notification &) { emit resourceDownloadCompleted(); });
}

QList<ResourceDetailsPtr> ResourcesFacade::resourceLinks() const
{
    const BusinessBase *s = session();
    return s ? s->getResourceCollection() : QList<ResourceDetailsPtr>();
}

void ResourcesFacade::requestFileResourceForExtension(const QString &iconResourceId)
{
    if (BusinessBase *s = session())
        s->requestFileResourceForExtension(iconResourceId);
}
