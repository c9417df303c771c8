#pragma once
// Facts about this machine that the login and demo-registration requests carry.
#include <QHostAddress>
#include <QList>
#include <QString>

class DeviceInfo {
public:
    // The host's address for tag 105: the second of the host's IPv4 addresses in the order the
    // system lists them (the loopback address usually comes first); the only one when there is
    // one; the empty text when there is none.
    static QString ipAddress();
    static QString ipAddressFrom(const QList<QHostAddress> &addresses);

    // The computer's name.
    static QString model();
    // The operating system's name and version.
    static QString systemVersion();
    // The full name of the logged-in operating-system user (the login name when it has none).
    static QString userName();

    // Whether the window toolkit is new enough for the current appearance: always here.
    static bool isDeviceOSGreaterThanOrEqualTo10_10();
    static bool isToolkitVersionAtLeast10_10(double toolkitVersion);
};
