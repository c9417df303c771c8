#pragma once
// Text ids of the chat windows and banners, apart from LanguageIds.h so that the chat adds no
// edit to a header that every window includes. Same namespace and form: named after the id,
// the comment gives the English text.
namespace LanguageIds {

inline constexpr char k0090[] = "0090";   // "Chat" (chat window title)
inline constexpr char k0157[] = "0157";   // "Message"
inline constexpr char k0165[] = "0165";   // "Support" (dealer queue column)
inline constexpr char k0309[] = "0309";   // "Recent Conversations"
inline constexpr char k0397[] = "0397";   // "Sender"
inline constexpr char k1073[] = "1073";   // broker notice banner text
inline constexpr char k20234[] = "20234"; // "You have {0} new messages."
inline constexpr char k20235[] = "20235"; // "You have 1 new message."
inline constexpr char k20240[] = "20240"; // chat banner: "New Message"
inline constexpr char k31600[] = "31600"; // "Waiting for acceptance"
inline constexpr char k31601[] = "31601"; // "Request Message"
inline constexpr char k31602[] = "31602"; // "Request"
inline constexpr char k31603[] = "31603"; // "Hi" (queue request text)
inline constexpr char k31604[] = "31604"; // "Contacts"

} // namespace LanguageIds
