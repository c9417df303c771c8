#pragma once
// Writes the files of one resource-download answer into the resource folder. It touches nothing
// but the folder, so it may run on a thread of its own: a small packed file may inflate to tens
// of megabytes. The answer's one payload is unpacked once, however many names share it; the
// folder is held to a number of files and of bytes; and once every calendar the links name is on
// disk, those files are merged, each once, into the terminal's own calendar file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

struct ResourceDownloadJob {
    QString folder;
    QStringList names;           // the names to keep this payload under, each once
    QByteArray packed;           // a 4-byte prefix and a zlib or gzip stream (Base64 already read)
    QStringList linkedCalendars; // the calendar files the login's links name
};

struct ResourceDownloadResult {
    QStringList saved;
    bool calendarsComplete = false; // a calendar came and every linked one is now on disk
};

class ResourceDownloadWriter {
public:
    // The folder holds at most this many downloaded files and bytes; the merged calendar, which
    // the terminal writes itself, comes on top and has a cap of its own.
    static constexpr int kMaxFolderFiles = 256;
    static constexpr qint64 kMaxFolderBytes = qint64(64) * 1024 * 1024;
    static constexpr qint64 kMaxMergedBytes = qint64(16) * 1024 * 1024;
    static constexpr char kMergedCalendar[] = "calendar_ios.ics";

    static bool isCalendar(const QString &name);
    static ResourceDownloadResult write(const ResourceDownloadJob &job);
};
