#pragma once
// Five-element count of a chart (五行个数).

#include <string>
#include <string_view>

namespace tarnel::bazi {

/// Counts the characters 金 木 水 火 土 in the text (others ignored) and lists each
/// count followed by its element, smallest count first; equal counts keep the
/// order 金 木 水 火 土. The chart passes its eight element characters, e.g.
/// "木水火木土土金金" gives "1水1火2金2木2土".
std::string countAndSortCharacters(std::string_view text);

}  // namespace tarnel::bazi
