/*
 * Forwards to the current session on each call: the link list is empty and a download request is
 * dropped while no session exists.
 */
#include "facade/ResourcesFacade.h"

#include "facade/FacadeSupport.h"

using facade::session;

ResourcesFacade::ResourcesFacade(QObject *parent) : QObject(parent) {}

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
