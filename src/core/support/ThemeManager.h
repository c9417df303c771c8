#pragma once
// The dark or light theme preference (DefaultsKeys::kTheme: 0 dark, 1 light). Styling the
// windows is the application's: it builds a theme request (lists of controls under the kind
// keys below) and applies the stored theme when a window loads and on
// NotificationNames::ThemeChangedNotification.
#include <QString>
#include <cstdint>

class ThemeManager {
public:
    static constexpr int64_t kDarkTheme = 0;
    static constexpr int64_t kLightTheme = 1;

    // Kinds of controls in a theme request.
    static constexpr char kWindow[] = "Windows";
    static constexpr char kTextField[] = "TextField";
    static constexpr char kTableView[] = "TableView";
    static constexpr char kDrawer[] = "Drawer";

    // Stores the theme under "Theme" and writes the defaults to disk at once.
    static void saveTheme(uint64_t theme);
    // The integer stored under the key; 0 when there is none (or it is not a number).
    static int64_t getThemeForKey(const QString &key);
    static bool isThemeAppliedForKey(const QString &key);
};
