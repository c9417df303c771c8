#pragma once
// The font sizes of the watchlist and position tables, kept in the user defaults
// (DefaultsKeys::kWatchlistFontSize, DefaultsKeys::kPositionsFontSize).
#include <QString>
#include <cstdint>

class QSettings;

class PreferenceManager {
public:
    static constexpr uint64_t kDefaultFontSize = 12;

    // Stores the size and writes the defaults to disk at once.
    static void saveFontSizeInfo(uint64_t size, const QString &key);
    // The integer stored under the key; 0 when there is none (or it is not a number).
    static int64_t getFontSizeInfoForKey(const QString &key);
    // The same, read through a QSettings the caller keeps: one that reads on every beat of the
    // clock spares the look-up of the settings file that making a QSettings costs.
    static int64_t getFontSizeInfoForKey(const QSettings &settings, const QString &key);
    static bool isFontSizeAvailableForKey(const QString &key);
    // Stores 12 under both table keys that hold no value yet.
    static void setDefaultFontSize();
};
