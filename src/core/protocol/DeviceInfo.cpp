/*
 * Gathers facts about the local machine from Qt and the POSIX user database: the host's IPv4
 * address, its host name, the operating system's name and the user's display name. ipAddress hands
 * the system's address list to ipAddressFrom, which does the choosing, so that choice can be run
 * on any given list.
 */
#include "protocol/DeviceInfo.h"

#include <QNetworkInterface>
#include <QSysInfo>
#include <cmath>
#include <pwd.h>
#include <unistd.h>
#include <vector>

QString DeviceInfo::ipAddress()
{
    return ipAddressFrom(QNetworkInterface::allAddresses());
}

QString DeviceInfo::ipAddressFrom(const QList<QHostAddress> &addresses)
{
    QList<QHostAddress> ipv4;
    for (const QHostAddress &address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            ipv4 << address;
    // IPv6 entries are dropped before counting, so they never shift the position: with three IPv4
    // entries the second is returned, with one that one.
    if (ipv4.size() >= 2)
        return ipv4.at(1).toString();
    return ipv4.isEmpty() ? QStringLiteral("") : ipv4.first().toString();
}

QString DeviceInfo::model()
{
    return QSysInfo::machineHostName();
}

QString DeviceInfo::systemVersion()
{
    return QSysInfo::prettyProductName();
}

QString DeviceInfo::userName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when no limit is known; the buffer then falls back to 16384 bytes, which
    // must hold all the entry's strings.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    // A lookup failure, or no entry for this user id, gives the empty text rather than a null one.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QStringLiteral("");
    // The comment field holds the full name, optionally followed by ",room,phone...".
    const QString gecos = QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : "").section(u',', 0, 0);
    // Only the text before the first comma counts, so "Full Name,Room 4" gives "Full Name"; a
    // blank name falls back to the login name.
    return gecos.trimmed().isEmpty() ? QString::fromLocal8Bit(found->pw_name) : gecos.trimmed();
}

bool DeviceInfo::isDeviceOSGreaterThanOrEqualTo10_10()
{
    return true;
}

bool DeviceInfo::isToolkitVersionAtLeast10_10(double toolkitVersion)
{
    return std::floor(toolkitVersion) >= 1343;
}
