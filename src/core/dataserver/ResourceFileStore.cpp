/*
 * Keeps downloaded resource files in one folder and screens every name before use. The name is
 * first checked as text, then as a path: a symbolic link at that spot is refused, and so is any
 * resolved path outside the resolved folder. write makes the folder, screens the name, and refuses
 * an existing entry unless it is replacing a regular file. It writes through QSaveFile, so a
 * failed write leaves no partial file.
 */
#include "dataserver/ResourceFileStore.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

constexpr qsizetype kMaxNameLength = 255;

bool isNameCharacter(QChar c)
{
    // Letters and digits are any Unicode ones QChar accepts, not only ASCII.
    return c.isLetter() || c.isDigit() || c == u'.' || c == u'_' || c == u'-';
}

// The canonical form of a path that may not exist yet: its nearest existing ancestor resolved,
// the rest appended.
QString resolved(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    // Recurses up the parents until one exists. For example, folder/new/a.txt with only folder
    // present resolves folder, then appends new and a.txt.
    return QDir(resolved(info.absolutePath())).filePath(info.fileName());
}

bool isInside(const QString &path, const QString &folder)
{
    const QString root = resolved(folder);
    // The trailing slash keeps a sibling such as Resources2 from passing as inside Resources, and
    // the folder itself does not count. An empty resolved folder refuses everything.
    return !root.isEmpty() && resolved(path).startsWith(root + u'/');
}

} // namespace

QString ResourceFileStore::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Resources"));
}

ResourceFileStore::ResourceFileStore(QString folder) : folder_(std::move(folder)) {}

bool ResourceFileStore::isSafeFileName(QStringView name)
{
    // For example, ".hidden", "a..b" and "" are refused here, and "a/b" fails below because "/" is
    // not a name character.
    if (name.isEmpty() || name.size() > kMaxNameLength || name.front() == u'.' || name.contains(u".."))
        return false;
    return std::all_of(name.begin(), name.end(), isNameCharacter);
}

QString ResourceFileStore::pathFor(const QString &name) const
{
    if (!isSafeFileName(name))
        return QString();
    const QString path = QDir(folder_).filePath(name);
    // A link, even a dangling one, would have the atomic write land on its target.
    if (QFileInfo(path).isSymLink())
        return QString();
    return isInside(path, folder_) ? path : QString();
}

bool ResourceFileStore::contains(const QString &name) const
{
    const QString path = pathFor(name);
    return !path.isNull() && QFileInfo(path).isFile();
}

bool ResourceFileStore::save(const QString &name, const QByteArray &content) const
{
    return write(name, content, false);
}

bool ResourceFileStore::replace(const QString &name, const QByteArray &content) const
{
    return write(name, content, true);
}

bool ResourceFileStore::write(const QString &name, const QByteArray &content, bool replacing) const
{
    if (!QDir().mkpath(folder_)) {
        qWarning() << "resource folder cannot be made:" << folder_;
        return false;
    }
    const QString path = pathFor(name);
    if (path.isNull()) {
        qWarning() << "resource file name refused:" << name.left(80);
        return false;
    }
    // An existing entry is refused without a warning: always for save, and for replace when it is
    // not a regular file.
    if (QFileInfo::exists(path) && (!replacing || !QFileInfo(path).isFile()))
        return false;
    QSaveFile file(path);
    // A short write or failed commit leaves any old file as it was, since QSaveFile drops its
    // temporary file unless commit succeeds.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        qWarning() << "resource file not written:" << path << file.errorString();
        return false;
    }
    return true;
}
