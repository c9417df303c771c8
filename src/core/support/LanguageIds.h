#pragma once
// Text ids of the language tables (resources/lang/<folder>/strings.json), named after the id
// itself so that a search for the id finds its users. The comment gives the English text.
namespace LanguageIds {

inline constexpr char k0002[] = "0002";   // "Please enter the user name."
inline constexpr char k0003[] = "0003";   // "Please enter the password."
inline constexpr char k0004[] = "0004";   // "Please enter the server address."
inline constexpr char k0005[] = "0005";   // port missing or out of range
inline constexpr char k0009[] = "0009";   // "Buy"
inline constexpr char k0010[] = "0010";   // "Sell"
inline constexpr char k0012[] = "0012";   // "Account"
inline constexpr char k0019[] = "0019";   // "Executed"
inline constexpr char k0037[] = "0037";   // "Login"
inline constexpr char k0060[] = "0060";   // "Cancel"
inline constexpr char k0064[] = "0064";   // "Later"
inline constexpr char k0065[] = "0065";   // "User name"
inline constexpr char k0070[] = "0070";   // "Pending Order Id"
inline constexpr char k0071[] = "0071";   // "Remaining Qty"
inline constexpr char k0072[] = "0072";   // "Order"
inline constexpr char k0073[] = "0073";   // "Order sent for"
inline constexpr char k0074[] = "0074";   // "Request Id"
inline constexpr char k0075[] = "0075";   // "Position Id"
inline constexpr char k0078[] = "0078";   // "Password"
inline constexpr char k0079[] = "0079";   // "Port"
inline constexpr char k0080[] = "0080";   // "Server"
inline constexpr char k0105[] = "0105";   // "Reset to defaults"
inline constexpr char k0167[] = "0167";   // "OK"
inline constexpr char k0228[] = "0228";   // "minutes"
inline constexpr char k0229[] = "0229";   // the about window's disclaimer; {0} is a blank line
inline constexpr char k0230[] = "0230";   // "Version"
inline constexpr char k0307[] = "0307";   // "Trade Confirmation"
inline constexpr char k0313[] = "0313";   // "Create a demo account"
inline constexpr char k0314[] = "0314";   // demo account creation failed
inline constexpr char k0372[] = "0372";   // "Idle timeout"
inline constexpr char k0373[] = "0373";   // "Apply"
inline constexpr char k0413[] = "0413";   // "Quit after no input for"
inline constexpr char k0417[] = "0417";   // "Live"
inline constexpr char k0465[] = "0465";   // "Demo"
inline constexpr char k0467[] = "0467";   // "Password" (lock window label)
inline constexpr char k0497[] = "0497";   // "Never"
inline constexpr char k0538[] = "0538";   // "Rejected"
inline constexpr char k0728[] = "0728";   // "Reason:"
inline constexpr char k1018[] = "1018";   // "Order cancelled"
inline constexpr char k1019[] = "1019";   // "Pending order"
inline constexpr char k1020[] = "1020";   // "Position settled"
inline constexpr char k10852[] = "10852"; // "Download"
inline constexpr char k10855[] = "10855"; // "Locked"
inline constexpr char k10856[] = "10856"; // "Unlock"
inline constexpr char k10857[] = "10857"; // "Quit"
inline constexpr char k10973[] = "10973"; // "Connection settings"
inline constexpr char k10980[] = "10980"; // the common alert title
inline constexpr char k10988[] = "10988"; // "Open a live account"
inline constexpr char k10998[] = "10998"; // "Remember me"
inline constexpr char k11006[] = "11006"; // "Order Rejected"
inline constexpr char k20203[] = "20203"; // connected: {0} server, {1} port, {2} user
inline constexpr char k20204[] = "20204"; // login data received: {0} server, {1} port, {2} user
inline constexpr char k20205[] = "20205"; // login accepted: {0} server, {1} port, {2} user
inline constexpr char k20217[] = "20217"; // margin call
inline constexpr char k20218[] = "20218"; // bought: {0} quantity, {1} instrument
inline constexpr char k20219[] = "20219"; // sold: {0} quantity, {1} instrument
inline constexpr char k20252[] = "20252"; // update available; {0} is a line break
inline constexpr char k20300[] = "20300"; // "Payment failed"
inline constexpr char k20303[] = "20303"; // payment succeeded: {0} gateway transaction id

} // namespace LanguageIds
