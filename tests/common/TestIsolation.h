#pragma once
// Every test program runs in a private home folder and a fixed time zone: QSettings, config
// overrides, keyring fallbacks and local-time formatting never touch the user's files or depend
// on the machine, and test programs running side by side (ctest -j) can't see each other's
// settings. Call first thing in main, before any Qt object exists.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>

namespace tt::test {

inline void isolateUserFiles()
{
    static QTemporaryDir home;
    const QByteArray path = home.path().toLocal8Bit();
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    qputenv("XDG_RUNTIME_DIR", path + "/run");
    QDir().mkpath(home.path() + "/run");
    QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

} // namespace tt::test
