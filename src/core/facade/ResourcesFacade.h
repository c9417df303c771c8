#pragma once
// The broker's resources for the windows: the links of the login data to list and open, the
// download of the files that belong to a link, and the word that the calendars are merged.
#include "model/ResourceDetails.h"

#include <QList>
#include <QObject>
#include <QString>

class ResourcesFacade : public QObject {
    Q_OBJECT
public:
    explicit ResourcesFacade(QObject *parent = nullptr);

    // ---- Queries
    // The links to list, in file-browser order of their keys, without those whose caption holds
    // "#"; empty before a login.
    QList<ResourceDetailsPtr> resourceLinks() const;

    // ---- Commands
    // Downloads the files of the resource search that belong to a link (their names hold its icon
    // id) and are not in the resource folder yet.
    void requestFileResourceForExtension(const QString &iconResourceId);
};
