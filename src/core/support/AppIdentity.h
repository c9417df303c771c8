#pragma once
// The application's names in one place: the organisation and application names under which
// QSettings keeps the user defaults and QStandardPaths finds the user's config folder, the
// name shown as the title of banners and alerts, and the version.
#include <QString>

class AppIdentity {
public:
    static QString organizationName();
    static QString applicationName();  // folder and settings name
    static QString bundleName();       // the name the user sees
    static QString version();

    // Sets the names and version on the running QCoreApplication. Call once at start-up,
    // before the first QSettings or QStandardPaths use; tests call it too (with
    // QStandardPaths::setTestModeEnabled(true) so that nothing touches the real folders).
    static void apply();
};
