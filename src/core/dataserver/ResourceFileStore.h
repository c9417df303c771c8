#pragma once
// The local folder of downloaded resource files. A file name comes from the data server, so it
// is taken only as one plain file name of letters, digits, ".", "_" and "-", without a leading
// dot or ".."; and the path it makes (links followed) must stay inside the folder. Files are
// written whole or not at all, and a downloaded file once kept is never replaced.
#include <QByteArray>
#include <QString>
#include <QStringView>

class ResourceFileStore {
public:
    // The folder "Resources" in the application's data folder.
    static QString defaultFolder();

    explicit ResourceFileStore(QString folder = defaultFolder());

    const QString &folder() const { return folder_; }

    static bool isSafeFileName(QStringView name);

    // The file's path inside the folder, or a null text when the name is refused or the path
    // would lead out of the folder.
    QString pathFor(const QString &name) const;
    bool contains(const QString &name) const;
    // Makes the folder when needed and writes the file atomically; false when the name is
    // refused, the file exists already or cannot be written.
    bool save(const QString &name, const QByteArray &content) const;
    // The same for a file the terminal writes itself: an existing one is replaced.
    bool replace(const QString &name, const QByteArray &content) const;

private:
    bool write(const QString &name, const QByteArray &content, bool replacing) const;

    QString folder_;
};
