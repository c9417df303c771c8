// Downloaded resource files: unpacked and kept in the resource folder; calendar files are also
// merged into one calendar once every calendar of the latest search is there.
#include "session/BusinessBase.h"

#include "dataserver/ResourceFileStore.h"
#include "model/FileResource.h"
#include "session/SessionLog.h"
#include "session/SessionNotifications.h"
#include "support/NotificationNames.h"
#include "support/RateLimitedLog.h"

namespace {

// Warnings a server can cause once per message.
RateLimitedLog g_serverLog;

constexpr char kMergedCalendar[] = "calendar_ios.ics";

bool isCalendar(const QString &name)
{
    return name.contains(QLatin1String(".ics"));
}

// Every calendar file that the latest resource search named is in the folder.
bool hasEveryCalendar(const QMap<QString, std::shared_ptr<FileResource>> &searched, const ResourceFileStore &store)
{
    for (auto it = searched.constBegin(); it != searched.constEnd(); ++it)
        if (isCalendar(it.key()) && !store.contains(it.key()))
            return false;
    return true;
}

} // namespace

void BusinessBase::saveFileWithName(const QString &name, const QString &fileData)
{
    const ResourceFileStore store;
    if (!ResourceFileStore::isSafeFileName(name)) {
        g_serverLog.warning(lcSession(), QStringLiteral("resource download refused: its name is not a plain file name"));
        return;
    }
    const QString text = decompressData(fileData);
    if (text.isNull()) {
        g_serverLog.warning(lcSession(), QStringLiteral("resource download dropped: the file does not unpack"));
        return;
    }
    if (!store.save(name, text.toUtf8()) || !isCalendar(name))
        return;
    mergedCalendarData += text;
    if (hasEveryCalendar(dataServerResults_.resourceSearch(), store) && store.save(QString::fromLatin1(kMergedCalendar),
                                                                         mergedCalendarData.toUtf8()))
        SessionNotifications::postNotification(NotificationNames::ResourceDownloadCompletedNotification);
}
