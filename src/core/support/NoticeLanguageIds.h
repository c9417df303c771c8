#pragma once
// Text ids of the notices over a locked terminal, of the joined confirmation alert and of the
// gathered desktop notification, apart from LanguageIds.h so that adding to them rebuilds only
// their users.

namespace LanguageIds {

inline constexpr char k31640[] = "31640"; // a locked terminal's banner: that something arrived
inline constexpr char k31641[] = "31641"; // the confirmation alert: "And {0} more confirmations."
inline constexpr char k31642[] = "31642"; // the gathered desktop notification: "And {0} more notifications."

} // namespace LanguageIds
