#pragma once
// The funds windows' newer text ids, in a header of their own so that adding to them rebuilds
// only their users. Same namespace as the other ids.
namespace LanguageIds {

inline constexpr char k30580[] = "30580";    // deposit transfer mode shown: "TTCopy"
inline constexpr char k30581[] = "30581";    // deposit transfer mode shown: "BankTransfer"
inline constexpr char k31214[] = "31214";    // funds: amount finer than a cent or above the largest
inline constexpr char k31215[] = "31215";    // funds: approved amount label
inline constexpr char k31216[] = "31216";    // a web page the browser could not open
inline constexpr char k31217[] = "31217";    // copy a web page's address
inline constexpr char k31218[] = "31218";    // print: date printed
inline constexpr char k31219[] = "31219";    // a web page's address copied

} // namespace LanguageIds
