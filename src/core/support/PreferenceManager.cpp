/*
 * Stores and reads integer font sizes in the application's QSettings under caller-given keys, and
 * fills in the default size for the watchlist and positions keys.
 */
#include "support/PreferenceManager.h"

#include "support/DefaultsKeys.h"

#include <QSettings>

void PreferenceManager::saveFontSizeInfo(uint64_t size, const QString &key)
{
    QSettings settings;
    settings.setValue(key, QVariant::fromValue<qulonglong>(size));
    settings.sync();
}

int64_t PreferenceManager::getFontSizeInfoForKey(const QString &key)
{
    return getFontSizeInfoForKey(QSettings(), key);
}

int64_t PreferenceManager::getFontSizeInfoForKey(const QSettings &settings, const QString &key)
{
    bool ok = false;
    const qlonglong value = settings.value(key).toLongLong(&ok);
    // A stored value that does not convert to a 64-bit integer reads as 0, the same as a missing
    // key.
    return ok ? value : 0;
}

bool PreferenceManager::isFontSizeAvailableForKey(const QString &key)
{
    return QSettings().contains(key);
}

void PreferenceManager::setDefaultFontSize()
{
    for (const char *key : {DefaultsKeys::kWatchlistFontSize, DefaultsKeys::kPositionsFontSize}) {
        // Only missing keys are written, so sizes the user already saved are kept.
        if (!isFontSizeAvailableForKey(QLatin1String(key)))
            saveFontSizeInfo(kDefaultFontSize, QLatin1String(key));
    }
}
