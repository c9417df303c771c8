// The broker's resources: the links of the login data, and the files of the resource search,
// downloaded into the resource folder and kept there. Calendar files are also merged into one
// calendar once every calendar that a link names is there.
#include "session/BusinessBase.h"

#include "dataserver/DataServerContexts.h"
#include "dataserver/ResourceFileStore.h"
#include "model/FileResource.h"
#include "model/ResourceDetails.h"
#include "protocol/Base64.h"
#include "protocol/FrameCodec.h"
#include "protocol/MessageBase.h"
#include "protocol/WireTags.h"
#include "session/PayloadInflater.h"
#include "session/SessionLog.h"
#include "session/SessionNotifications.h"
#include "support/NaturalCompare.h"
#include "support/NotificationNames.h"
#include "support/RateLimitedLog.h"

#include <algorithm>

namespace {

// Warnings a server can cause once per message.
RateLimitedLog g_serverLog;

constexpr char kMergedCalendar[] = "calendar_ios.ics";
constexpr qsizetype kPayloadPrefixBytes = 4;

bool isCalendar(const QString &name)
{
    return name.contains(QLatin1String(".ics"));
}

// The packed file as bytes: Base64, a 4-byte prefix, then a zlib or gzip stream.
std::optional<QByteArray> unpacked(const QString &fileData)
{
    const std::optional<QByteArray> packed = Base64::decodeBase64WithString(fileData);
    if (!packed || packed->size() < kPayloadPrefixBytes)
        return std::nullopt;
    return PayloadInflater::inflate(QByteArrayView(*packed).sliced(kPayloadPrefixBytes));
}

// Calendars are joined so that each starts on a line of its own: a desktop calendar reads the
// merged file as the calendars one after the other.
void appendCalendar(QString &merged, const QString &text)
{
    if (!merged.isEmpty() && !merged.endsWith(u'\n'))
        merged += QLatin1String("\r\n");
    merged += text;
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
    MessageBase &b = beginDataServerQuery(DataServerQuery::ResourceDownload, DataServerContexts::ResourceDownloadContext);
    b.messageDataDictionary[WireTag::RecordData] = record;
    sendDataServerQuery(b);
}

bool BusinessBase::checkFilesDownloadedAtPath(const QString &folder) const
{
    const ResourceFileStore store(folder);
    for (auto it = resourceCollection.constBegin(); it != resourceCollection.constEnd(); ++it)
        if (isCalendar(it.key()) && !store.contains(it.key()))
            return false;
    return true;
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
    const ResourceFileStore store;
    if (!ResourceFileStore::isSafeFileName(name)) {
        g_serverLog.warning(lcSession(), QStringLiteral("resource download refused: \"%1\" is not a plain file name")
                                             .arg(name.left(80)));
        return;
    }
    const std::optional<QByteArray> bytes = unpacked(fileData);
    if (!bytes) {
        g_serverLog.warning(lcSession(), QStringLiteral("resource download dropped: %1 does not unpack").arg(name));
        return;
    }
    const std::optional<QString> text = FrameCodec::decodeUtf8(*bytes);
    if (!text) {
        g_serverLog.warning(lcSession(), QStringLiteral("resource file %1 not saved: it is not UTF-8 text").arg(name));
        return;
    }
    // A file kept once stays as it is, even when the server's copy has changed.
    if (!store.contains(name))
        store.save(name, text->toUtf8());
    if (!isCalendar(name))
        return;
    appendCalendar(mergedCalendarData, *text);
    if (!checkFilesDownloadedAtPath(store.folder()))
        return;
    if (!store.contains(QString::fromLatin1(kMergedCalendar)))
        store.save(QString::fromLatin1(kMergedCalendar), mergedCalendarData.toUtf8());
    // Emptied after every merge, so that a calendar fetched again is not merged twice.
    mergedCalendarData.clear();
    SessionNotifications::postNotification(NotificationNames::ResourceDownloadCompletedNotification);
}
