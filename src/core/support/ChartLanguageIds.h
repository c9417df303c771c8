#pragma once
// Text ids of the chart windows added since the charts' first texts, apart from LanguageIds.h so
// that a chart text adds no edit to a header that every window includes. Same namespace and form:
// named after the id, the comment gives the English text.
namespace LanguageIds {

inline constexpr char k30624[] = "30624"; // "A period of 0 draws nothing: enter a period of 1 or more."
inline constexpr char k33136[] = "33136"; // "Not live: prices are paused while indicators are shown."

} // namespace LanguageIds
