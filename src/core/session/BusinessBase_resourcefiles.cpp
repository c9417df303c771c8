// The broker's resources: the links of the login data, and the files of the resource search,
// downloaded into the resource folder and kept there. Calendar files are also merged into one
// calendar once every calendar that a link names is there.
#include "session/BusinessBase.h"

#include "dataserver/DataServerContexts.h"
#include "dataserver/DelimitedAnswer.h"
#include "dataserver/ResourceFileStore.h"
#include "model/FileResource.h"
#include "model/ResourceDetails.h"
#include "protocol/Base64.h"
#include "protocol/DataServerRequests.h"
#include "protocol/MessageBase.h"
#include "protocol/WireRow.h"
#include "session/ResourceDownloadWriter.h"
#include "session/SessionLog.h"
#include "session/SessionNotifications.h"
#include "support/MainThread.h"
#include "support/NaturalCompare.h"
#include "support/NotificationNames.h"
#include "support/RateLimitedLog.h"

#include <algorithm>

namespace {

// Warnings a server can cause once per message.
RateLimitedLog g_serverLog;

// Downloads the session asks for at once are a few per link; a search answer listing thousands
// of files must not grow this without bound.
constexpr qsizetype kMaxAskedDownloads = 1024;

// The file name that leads a download record.
QString resourceNameOf(QStringView record)
{
    const WireRow row(record);
    return row.has(0) ? row.at(0).toString() : QString();
}

} // namespace

void BusinessBase::requestFileResourceForExtension(const QString &iconResourceId)
{
    if (iconResourceId.isEmpty())
        return;
    const ResourceFileStore store;
    // A copy: the search's answers may arrive while the downloads are asked for.
    const QMap<QString, FileResourcePtr> searched = dataServerResults_.resourceSearch();
    for (auto it = searched.constBegin(); it != searched.constEnd(); ++it)
        if (it.key().contains(iconResourceId, Qt::CaseSensitive) && it.value() && !store.contains(it.key()))
            requestFileResourceDownload(*it.value());
}

void BusinessBase::requestFileResourceDownload(const FileResource &resource)
{
    const QString record = resource.getString(0);
    if (record.isNull())
        return; // a field holding a framing byte cannot be sent back
    if (askedDownloads_.size() >= kMaxAskedDownloads && !askedDownloads_.contains(resource.resourceName)) {
        g_serverLog.warning(lcSession(), QStringLiteral("resource download of %1 not asked: too many are waiting").arg(resource.resourceName.left(80)));
        return;
    }
    askedDownloads_.insert(resource.resourceName);
    DataServerRequests::resourceDownload(*messageBase, dataServerQuery(DataServerContexts::ResourceDownloadContext), record);
}

bool BusinessBase::checkFilesDownloadedAtPath(const QString &folder) const
{
    const ResourceFileStore store(folder);
    for (const QString &calendar : linkedCalendars())
        if (!store.contains(calendar))
            return false;
    return true;
}

QStringList BusinessBase::linkedCalendars() const
{
    QStringList calendars;
    for (auto it = resourceCollection.constBegin(); it != resourceCollection.constEnd(); ++it)
        if (ResourceDownloadWriter::isCalendar(it.key()))
            calendars << it.key();
    return calendars;
}

void BusinessBase::receiveResourceDownload(const QString &payload, const QString &compressedData, int32_t dsrequestType)
{
    // Only a download request is answered with files, and only with the names it asked for.
    if (dsrequestType != numberOf(DataServerQuery::ResourceDownload)) {
        g_serverLog.warning(lcSession(), QStringLiteral("resource files dropped: they answer a request of kind %1").arg(dsrequestType));
        return;
    }
    if (DelimitedAnswer::isEmptyOrError(payload))
        return;
    // Read on the channel's thread, the file is only shared here: tens of megabytes are neither
    // copied nor freed by the main thread.
    QByteArray packed = answerPacked_ ? *answerPacked_ : Base64::decodeBase64WithString(compressedData).value_or(QByteArray());
    ResourceDownloadJob job{ResourceFileStore::defaultFolder(), {}, std::move(packed), linkedCalendars()};
    for (QStringView record : DelimitedAnswer::records(payload)) {
        const QString name = resourceNameOf(record);
        if (askedDownloads_.remove(name))
            job.names << name;
        else
            g_serverLog.warning(lcSession(), QStringLiteral("resource file %1 dropped: it was not asked for").arg(name.left(80)));
    }
    if (job.names.isEmpty())
        return;
    // Unpacking and writing stay off the main thread; one writer keeps the folder's count true.
    resourceWriter_.start([this, job = std::move(job)] {
        if (ResourceDownloadWriter::write(job).calendarsComplete)
            MainThread::post(this, [] { SessionNotifications::postNotification(NotificationNames::ResourceDownloadCompletedNotification); });
    });
}

void BusinessBase::resourceDownloadFailed(const QString &record)
{
    askedDownloads_.remove(resourceNameOf(record));
}

QList<ResourceDetailsPtr> BusinessBase::getResourceCollection() const
{
    QStringList keys = resourceCollection.keys();
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return NaturalCompare::lessThan(a, b); });
    QList<ResourceDetailsPtr> links;
    for (const QString &key : keys) {
        const ResourceDetailsPtr &link = resourceCollection[key];
        if (link && !link->caption.contains(u'#'))
            links.append(link);
    }
    return links;
}

void BusinessBase::saveFileWithName(const QString &name, const QString &fileData)
{
    const ResourceDownloadJob job{ResourceFileStore::defaultFolder(), {name},
                                  Base64::decodeBase64WithString(fileData).value_or(QByteArray()), linkedCalendars()};
    if (ResourceDownloadWriter::write(job).calendarsComplete)
        SessionNotifications::postNotification(NotificationNames::ResourceDownloadCompletedNotification);
}
