#pragma once
// User-default keys (QSettings), spelled as stored.
namespace DefaultsKeys {

inline constexpr char kTheme[] = "Theme";                         // int: 0 dark, 1 light
inline constexpr char kWatchlistFontSize[] = "WatchlistFontSize"; // point size, 12 by default
inline constexpr char kPositionsFontSize[] = "PositionsFontSize"; // point size, 12 by default
inline constexpr char kSoundKey[] = "SoundKey";                   // bool: true = sounds off
inline constexpr char kLanguageKey[] = "LanguageKey";             // the selected language index
inline constexpr char IDLE_TIME_KEY[] = "IdleTime";               // seconds without input before quitting; 0 off
inline constexpr char LIVE_ACCOUNT_INFO[] = "Live";               // remembered live login (no password)
inline constexpr char DEMO_ACCOUNT_INFO[] = "Demo";               // remembered demo login (no password)

} // namespace DefaultsKeys
