/*
 * Reads and writes theme values in the application's QSettings.
 */
#include "support/ThemeManager.h"

#include "support/DefaultsKeys.h"

#include <QSettings>

void ThemeManager::saveTheme(uint64_t theme)
{
    QSettings settings;
    settings.setValue(QLatin1String(DefaultsKeys::kTheme), QVariant::fromValue<qulonglong>(theme));
    // sync() writes to storage now instead of at a later moment.
    settings.sync();
}

int64_t ThemeManager::getThemeForKey(const QString &key)
{
    bool ok = false;
    const qlonglong value = QSettings().value(key).toLongLong(&ok);
    // An absent key or a non-numeric value fails the conversion and yields 0.
    return ok ? value : 0;
}

bool ThemeManager::isThemeAppliedForKey(const QString &key)
{
    return QSettings().contains(key);
}
