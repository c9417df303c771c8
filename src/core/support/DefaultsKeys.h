#pragma once
// User-default keys (QSettings), spelled as stored.
namespace DefaultsKeys {

inline constexpr char kTheme[] = "Theme";                         // int: 0 dark, 1 light
inline constexpr char kWatchlistFontSize[] = "WatchlistFontSize"; // point size, 12 by default
inline constexpr char kPositionsFontSize[] = "PositionsFontSize"; // point size, 12 by default
inline constexpr char kSoundKey[] = "SoundKey";                   // bool: true = sounds off
inline constexpr char kLanguageKey[] = "LanguageKey";             // the selected language index

} // namespace DefaultsKeys
