#pragma once
// Meanings of the stem-over-stem patterns (十干克应): the heaven stem of a palace
// read over its earth stem, for the nine stems that stand on a Qimen plate.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel::qimen {

/// Key: heaven stem + earth stem (e.g. "丙戊"); 81 entries, every ordered pair of
/// 乙 丙 丁 戊 己 庚 辛 壬 癸.
const std::map<std::string, std::string, std::less<>>& meaningMap();

/// The meaning of one pair, or nothing for a key outside the table.
std::optional<std::string> meaningOf(std::string_view heavenStem, std::string_view earthStem);

/// The message of a palace: one line "h+e：meaning\n" per heaven character h and
/// earth character e, heaven-major, "未知" for a pair outside the table. Nothing
/// when the palace has no heaven stem (the centre).
std::optional<std::string> composeMeaning(std::string_view heaven, std::string_view earth);

}  // namespace tarnel::qimen
