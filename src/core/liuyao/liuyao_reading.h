#pragma once
// How a practitioner reads the lines of a six-line chart against the month
// and the day (旺衰, 月破, 日辰), how a moving line reads against the line it
// turns into (动变), and the marks of the whole hexagram (卦身, 六冲, 六合,
// 反吟, 伏吟).
//
// The month branch (月建) rules: a line of the month's element is 旺, one the
// month produces 相, one that produces the month 休, one that overcomes it 囚,
// one the month overcomes 死 (旺相休囚死, read by the month's element as
// 《增删卜易》 reads 月建). A line whose branch clashes the month's is 月破.
// The day branch (日辰) produces (日生), overcomes (日克) or combines with
// (日合, 六合) a line; a still line the day clashes is 暗动 when it is 旺 or
// 相, and 日破 otherwise (旺相逢冲为暗动, 休囚逢冲为日破 — 《增删卜易·暗动章》).
// A moving line clashed by the day is marked 日冲 and read by the reader.

#include <string>
#include <string_view>
#include <vector>

#include "core/liuyao/gua_repository.h"
#include "core/school/school.h"

namespace tarnel::liuyao {

/// The reading of one line.
struct YaoReading {
    std::string branch, element;  ///< of the main hexagram's line, e.g. "子", "水"
    std::string wangShuai;  ///< "旺", "相", "休", "囚", "死"; "" without a month
    bool yuePo = false;  ///< the line's branch clashes the month's
    std::vector<std::string> ri;  ///< by the day, in this order: 日生|日克, 日合, 暗动|日破|日冲
    std::vector<std::string> hua;  ///< moving line only: 回头生|回头克, 化进神|化退神, 化空, 化破
    /// The short mark drawn beside the line: the 旺衰 character, then "破" for 月破
    /// ("旺", "死破"); "" without a month.
    [[nodiscard]] std::string mark() const;
    /// Every word of the reading in one line, as a tap or the legend shows it:
    /// "子水 休，月破；日生、暗动；回头克、化空".
    [[nodiscard]] std::string words() const;
};

/// A mark of the whole hexagram with the reason it holds.
struct GuaMark {
    std::string name;  ///< "六冲", "六合", "反吟", "伏吟"
    std::string why;  ///< e.g. "内卦坎化离，方位相冲"
    bool operator==(const GuaMark&) const = default;
};

/// The reading of the hexagram as a whole.
struct GuaReading {
    std::string guaShen;  ///< 卦身 branch; "" when the world line is unknown
    std::vector<int> guaShenLines;  ///< lines of the main hexagram on that branch (none: 卦身不上卦)
    std::vector<GuaMark> marks;  ///< 六冲/六合 of the main and changed hexagram, 反吟, 伏吟
};

/// 旺衰 of an element in a month branch; "" when either is unknown.
std::string wangShuaiOf(std::string_view lineElement, std::string_view monthBranch);
/// True when the two branches clash (六冲: 子午 丑未 寅申 卯酉 辰戌 巳亥).
bool branchesClash(std::string_view a, std::string_view b);
/// True when the two branches combine (六合: 子丑 寅亥 卯戌 辰酉 巳申 午未).
bool branchesCombine(std::string_view a, std::string_view b);

/// 卦身 (月卦身): a yang world line counts from 子, a yin one from 午, up to the
/// world line's position (the verse: 阴世则从午月起，阳世还从子月生).
/// "" for an entry whose code or world line is not well formed.
std::string guaShenOf(const Gua& gua);

/// 化进神 ("进"), 化退神 ("退") or neither ("") for a line of branch `from`
/// turning into `to`, under the given list.
std::string huaJinTui(std::string_view from, std::string_view to,
                      school::HuaJinList list = school::HuaJinList::withEarth);

/// The reading of one line. `changedBranch` is empty for a still line.
/// `voidBranches` are the day's 旬空 (for 化空).
YaoReading readYao(std::string_view branch, std::string_view element, bool moving, std::string_view changedBranch,
                   std::string_view changedElement, std::string_view monthBranch, std::string_view dayBranch,
                   std::string_view voidBranches, const school::School& school = {});

/// The hexagram's marks: 卦身 of the main hexagram and the 六冲/六合 of both
/// hexagrams (their catalogue remarks), and between them 反吟 (a changing
/// trigram turning into the one opposite it by the later-heaven directions,
/// 坎离 震兑 乾巽 艮坤; or a moving line turning into the branch that clashes it)
/// and 伏吟 (a changing trigram keeping its three branches, 乾化震 or 震化乾;
/// or a moving line turning into its own branch) — 《增删卜易·反伏章》.
/// `mainBranches` / `changedBranches` are the lines' branches from line 1 up.
GuaReading readGua(const Gua& main, const Gua* changed, const std::vector<std::string>& mainBranches,
                   const std::vector<std::string>& changedBranches, const std::vector<bool>& moving);

}  // namespace tarnel::liuyao
