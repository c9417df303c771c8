/*
 * Unpacks the one payload of a resource-download answer and saves it under each name the answer
 * gives, then rebuilds the merged calendar when it can. write filters the names and calls
 * unpackedText once. It checks each save against the folder's use, measured first by folderUse and
 * grown by this job's own saves. When a calendar name came and every linked calendar is on disk,
 * it calls writeMergedCalendar. All warnings go through the one rate-limited log.
 */
#include "session/ResourceDownloadWriter.h"

#include "dataserver/ResourceFileStore.h"
#include "protocol/FrameCodec.h"
#include "session/PayloadInflater.h"
#include "session/SessionLog.h"
#include "support/NaturalCompare.h"
#include "support/RateLimitedLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

// Warnings a server can cause once per file.
RateLimitedLog g_writerLog;

// The prefix is skipped, never read; only the bytes after it are inflated.
constexpr qsizetype kPayloadPrefixBytes = 4;

// The file's bytes as the server packed them, once they are known to be UTF-8 text.
std::optional<QByteArray> unpackedText(const QByteArray &packed, const QString &firstName)
{
    // Starting from a refusal lets a payload under 4 bytes take the same warning path as a failed
    // inflation: a 3-byte payload is reported as shorter than its length prefix.
    PayloadInflater::Inflated inflated{std::nullopt, false, QStringLiteral("shorter than its length prefix")};
    if (packed.size() >= kPayloadPrefixBytes)
        inflated = PayloadInflater::inflateWithin(QByteArrayView(packed).sliced(kPayloadPrefixBytes),
                                                  PayloadInflater::kMaxInflatedBytes);
    std::optional<QByteArray> &plain = inflated.bytes;
    if (!plain) {
        g_writerLog.warning(lcSession(), QStringLiteral("resource download dropped: %1 does not unpack (%2)")
                                             .arg(firstName, inflated.refusal));
        return std::nullopt;
    }
    // Only a check: the bytes kept are the inflated ones as they stand, not a decoded copy.
    if (!FrameCodec::decodeUtf8(*plain)) {
        g_writerLog.warning(lcSession(), QStringLiteral("resource file %1 not saved: it is not UTF-8 text").arg(firstName));
        return std::nullopt;
    }
    // Moving out of inflated.bytes, which plain refers to, hands the buffer over without a copy.
    return std::move(inflated.bytes);
}

struct FolderUse {
    int files = 0;
    qint64 bytes = 0;
};

// Counts regular and hidden files but not symlinks or the merged calendar, so the terminal's own
// file never uses up the downloaded files' caps.
FolderUse folderUse(const QString &folder)
{
    FolderUse use;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (f.fileName() == QLatin1String(ResourceDownloadWriter::kMergedCalendar))
            continue;
        ++use.files;
        use.bytes += f.size();
    }
    return use;
}

// Calendars are joined so that each starts on a line of its own: a desktop calendar reads the
// merged file as the calendars one after the other.
void appendCalendar(QByteArray &merged, const QByteArray &text)
{
    // A newline goes in only when the text so far lacks one: a calendar ending in "END:VCALENDAR"
    // without a newline gets "\r\n" before the next.
    if (!merged.isEmpty() && !merged.endsWith('\n'))
        merged += "\r\n";
    merged += text;
}

void writeMergedCalendar(const ResourceFileStore &store, QStringList calendars)
{
    // Natural sorting fixes the order of the merge whatever order the links name the calendars in,
    // and removeDuplicates then merges each calendar once.
    std::sort(calendars.begin(), calendars.end(), [](const QString &a, const QString &b) { return NaturalCompare::lessThan(a, b); });
    calendars.removeDuplicates();
    QByteArray merged;
    for (const QString &name : std::as_const(calendars)) {
        QFile file(store.pathFor(name));
        // Comparing against the room left rather than adding to merged.size() keeps the sum from
        // overflowing. A calendar too big for what is left is skipped, but smaller ones after it
        // still go in.
        if (file.size() > ResourceDownloadWriter::kMaxMergedBytes - merged.size() || !file.open(QIODevice::ReadOnly)) {
            g_writerLog.warning(lcSession(), QStringLiteral("calendar %1 left out of the merged calendar").arg(name));
            continue;
        }
        appendCalendar(merged, file.readAll());
    }
    // The file is replaced even when every calendar was left out, and is then empty.
    store.replace(QString::fromLatin1(ResourceDownloadWriter::kMergedCalendar), merged);
}

} // namespace

bool ResourceDownloadWriter::isCalendar(const QString &name)
{
    return name.contains(QLatin1String(".ics"));
}

ResourceDownloadResult ResourceDownloadWriter::write(const ResourceDownloadJob &job)
{
    ResourceDownloadResult result;
    const ResourceFileStore store(job.folder);
    QStringList names;
    for (const QString &name : job.names) {
        // The terminal's own calendar is never a server's file, whatever the server calls it.
        if (!ResourceFileStore::isSafeFileName(name) || name == QLatin1String(kMergedCalendar))
            g_writerLog.warning(lcSession(), QStringLiteral("resource download refused: \"%1\" is not a plain file name")
                                                 .arg(name.left(80)));
        else if (!names.contains(name))
            names << name;
    }
    // With no acceptable name the payload is never unpacked and nothing is saved.
    if (names.isEmpty())
        return result;
    const std::optional<QByteArray> text = unpackedText(job.packed, names.first());
    if (!text)
        return result;
    const QByteArray &content = *text;
    bool calendarCame = false;
    // Measured once, then raised by each save below, so the caps also hold across the names of
    // this one job.
    FolderUse use = folderUse(job.folder);
    for (const QString &name : std::as_const(names)) {
        // Set before the contains check, so a calendar that is already kept still leads to the
        // merge.
        calendarCame = calendarCame || isCalendar(name);
        // A file kept once stays as it is, even when the server's copy has changed.
        if (store.contains(name))
            continue;
        // With 256 files already there, or with the content pushing the total past 64 MiB, this
        // name is refused while the loop goes on.
        if (use.files + 1 > kMaxFolderFiles || use.bytes + content.size() > kMaxFolderBytes) {
            g_writerLog.warning(lcSession(), QStringLiteral("resource file %1 not saved: the resource folder is full").arg(name));
            continue;
        }
        // A failed save is neither listed nor counted against the folder.
        if (store.save(name, content)) {
            result.saved << name;
            ++use.files;
            use.bytes += content.size();
        }
    }
    if (!calendarCame)
        return result;
    // One linked calendar missing leaves calendarsComplete false and skips the merge. An empty
    // list passes at once and writes an empty merged file.
    for (const QString &calendar : job.linkedCalendars)
        if (!store.contains(calendar))
            return result;
    writeMergedCalendar(store, job.linkedCalendars);
    result.calendarsComplete = true;
    return result;
}
