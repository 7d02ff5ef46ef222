#pragma once
// The sexagenary vocabulary shared by every chart kind: stems, branches,
// elements, the sixty pillars, month branches and the twenty-four solar terms.
// Every stem, branch and element is one Chinese character held as UTF-8 text;
// tables throughout the program are keyed by these texts.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel::ganzhi {

/// The ten heavenly stems in cycle order (index 0..9).
inline constexpr std::array<std::string_view, 10> kStems = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
/// The twelve earthly branches in cycle order (index 0..11).
inline constexpr std::array<std::string_view, 12> kBranches = {"子", "丑", "寅", "卯", "辰", "巳",
                                                               "午", "未", "申", "酉", "戌", "亥"};
/// The five elements in the order the program lists and counts them.
inline constexpr std::array<std::string_view, 5> kElements = {"金", "木", "水", "火", "土"};
/// Element of each stem, by stem index.
inline constexpr std::array<std::string_view, 10> kStemElements = {"木", "木", "火", "火", "土",
                                                                   "土", "金", "金", "水", "水"};
/// Element of each branch, by branch index.
inline constexpr std::array<std::string_view, 12> kBranchElements = {"水", "土", "木", "木", "土", "火",
                                                                     "火", "土", "金", "金", "土", "水"};
/// The twelve branches in month order, 寅 (first month) to 丑 (twelfth).
inline constexpr std::array<std::string_view, 12> kMonthBranches = {"寅", "卯", "辰", "巳", "午", "未",
                                                                    "申", "酉", "戌", "亥", "子", "丑"};
/// The 24 solar terms in the order of the year starting from the winter solstice.
inline constexpr std::array<std::string_view, 24> kTermNames = {
    "冬至", "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种",
    "夏至", "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪"};
/// The twelve jie terms; the i-th begins the month whose branch is kMonthBranches[i].
inline constexpr std::array<std::string_view, 12> kJieNames = {"立春", "惊蛰", "清明", "立夏", "芒种", "小暑",
                                                               "立秋", "白露", "寒露", "立冬", "大雪", "小寒"};

/// Index 0..9 of a stem, -1 when the text is not a stem.
int stemIndex(std::string_view stem);
/// Index 0..11 of a branch, -1 when the text is not a branch.
int branchIndex(std::string_view branch);
/// Index 0..23 of a term name in kTermNames, -1 when unknown.
int termIndex(std::string_view name);

/// The pillar at cycle index k (taken mod 60): stem k mod 10 + branch k mod 12.
std::string pillar(int k);
/// The same text from the built-in table of the sixty (no copy).
const std::string& pillarText(int k);
/// The sixty pillar texts twice over (index i holds pillar i mod 60), so that
/// any run of up to sixty consecutive pillars, forward or backward, is one
/// slice of it: forward from k (0..59) is [k, k + n), backward from k is the
/// reverse of [k + 61 − n, k + 61).
const std::array<std::string, 120>& pillarCycle();
/// Cycle index 0..59 of a two-character pillar text, -1 when it is not one of the sixty.
int pillarIndex(std::string_view pillar);
/// First character (the stem) and second character (the branch) of a pillar text.
std::string_view pillarStem(std::string_view pillar);
std::string_view pillarBranch(std::string_view pillar);

/// Splits a UTF-8 text into its characters (code points), each as a text.
std::vector<std::string> utf8Chars(std::string_view text);

/// The sixty pillars 甲子..癸亥; each call builds a fresh list.
std::vector<std::string> ganzhiDays();
/// The twelve branches in month order, 寅..丑.
const std::vector<std::string>& dizhiMonths();

/// Void branches (旬空) of a pillar by the ten-day-week rule: the two branches
/// its run of ten does not reach, e.g. 甲子 → "戌亥". Empty for an unknown pillar.
std::string xunKong(std::string_view pillar);

}  // namespace tarnel::ganzhi
