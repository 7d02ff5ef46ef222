#pragma once
// The four line kinds of a six-line divination and the hexagram code.
//
// Three coins are thrown per line; the number of yang faces (0..3) fixes the
// kind. The "old" kinds are moving lines: old yang turns into yin and old yin
// into yang in the changed hexagram, the "young" kinds stay as they are.
//
// A line list holds six kinds, position 0 being the top line (line 6, 六爻) and
// position 5 the bottom line (line 1, 初爻): line number n sits at 6 − n.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel::liuyao {

/// Declaration order is the index wherever a kind is counted by index; records
/// keep the names.
enum class YaoType { shaoyin, shaoyang, laoyang, laoyin };

/// Six lines, top line first.
using YaoList = std::array<YaoType, 6>;

/// A fresh list: six young yin lines.
inline constexpr YaoList kEmptyYaoList = {YaoType::shaoyin, YaoType::shaoyin, YaoType::shaoyin,
                                          YaoType::shaoyin, YaoType::shaoyin, YaoType::shaoyin};

/// "shaoyin", "shaoyang", "laoyang", "laoyin".
std::string_view yaoTypeName(YaoType type);
/// The kind of a stored name; nothing for any other text.
std::optional<YaoType> yaoTypeFromName(std::string_view name);

/// Yang polarity: 少阳 and 老阳.
bool isYang(YaoType type);
/// Moving lines: 老阳 and 老阴.
bool isMoving(YaoType type);
/// What the line becomes in the changed hexagram: 老阳 → 少阴, 老阴 → 少阳, young kinds stay.
YaoType changedYao(YaoType type);
/// Number of yang faces that stands for the kind: 老阴 0, 少阳 1, 少阴 2, 老阳 3.
int yangFaceCount(YaoType type);
/// The kind for a yang-face count 0..3; nothing outside that range.
std::optional<YaoType> yaoFromYangCount(int count);
/// Next kind when a line is tapped: 少阴 → 少阳 → 老阳 → 老阴 → 少阴.
YaoType nextYaoType(YaoType type);

/// Hexagram code: "1" for a yang line, "0" for a yin line, top line first.
std::string hexagramCode(const YaoList& lines);
/// The changed lines, or nothing when no line moves.
std::optional<YaoList> changedLines(const YaoList& lines);

/// Lines from the casting screen's digit text: digit i (from 0) is the yang-face
/// count of line i + 1, i.e. list position 5 − i. Exactly six digits 0..3 are
/// required; anything else gives nothing.
std::optional<YaoList> yaoListFromDigits(std::string_view digits);
/// The digit text of a line list (line 1 first), the inverse of yaoListFromDigits.
std::string yaoListToDigits(const YaoList& lines);

}  // namespace tarnel::liuyao
