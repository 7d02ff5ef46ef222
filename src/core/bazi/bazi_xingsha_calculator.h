#pragma once
// Symbolic stars (神煞) of a Four Pillars chart.
//
// Most stars are a table look-up keyed by one element of the chart (day stem,
// year/day/month branch): the value is the branch the star occupies, whether or
// not that branch stands in the chart. Only 天罗/地网, 魁罡 and 阴差阳错 test the
// chart itself. A key missing from a table gives "" (or an empty list).

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel::bazi {

class BaziXingshaCalculator {
public:
    // Keyed by the day stem.
    static std::vector<std::string> calculateGuiRen(std::string_view dayStem);  ///< 天乙贵人, two branches
    static std::string calculateYangRen(std::string_view dayStem);  ///< 羊刃
    static std::string calculateShiLu(std::string_view dayStem);  ///< 食禄
    static std::string calculateWenChang(std::string_view dayStem);  ///< 文昌
    static std::string calculateXueTang(std::string_view dayStem);  ///< 学堂

    // Keyed by the year branch and again by the day branch: the two values joined.
    static std::string calculateYiMa(std::string_view yearBranch, std::string_view dayBranch);  ///< 驿马
    static std::string calculateTaoHua(std::string_view yearBranch, std::string_view dayBranch);  ///< 桃花
    static std::string calculateJieSha(std::string_view yearBranch, std::string_view dayBranch);  ///< 劫煞
    static std::string calculateZaiSha(std::string_view yearBranch, std::string_view dayBranch);  ///< 灾煞

    static std::string calculateHuaGai(std::string_view dayBranch);  ///< 华盖
    static std::string calculateJiangXing(std::string_view dayBranch);  ///< 将星
    static std::string calculateTianYi(std::string_view monthBranch);  ///< 天医
    static std::string calculateTianXi(std::string_view monthBranch);  ///< 天喜

    /// 天罗 (gender 1: 辰巳) or 地网 (any other gender: 戌亥): the pair joined when
    /// both of its branches are among the four branches, otherwise "".
    static std::string calculateTianLuoDiWang(int gender, std::string_view yearBranch, std::string_view monthBranch,
                                              std::string_view dayBranch, std::string_view hourBranch);
    /// 孤辰 then 寡宿 of the year branch.
    static std::vector<std::string> calculateGuGua(std::string_view yearBranch);
    /// True when any of the four pillars is a 魁罡 pillar (庚辰 庚戌 壬辰 戊戌).
    static bool calculateKuiGang(std::string_view year, std::string_view month, std::string_view day,
                                 std::string_view hour);
    /// 四废 of the month branch: "庚申辛酉", "壬子癸亥", "丙午丁巳", "甲寅乙卯" or "".
    static std::string calculateSiFei(std::string_view monthBranch);
    /// The day pillar itself when it is one of the twelve 阴差阳错 days, otherwise "".
    static std::string calculateYinChaYangCuo(std::string_view dayPillar);
};

/// What the eighteen stars are computed from: read off the chart (23:00 day boundary).
struct StarInput {
    std::string dayStem;
    std::string yearBranch, monthBranch, dayBranch, hourBranch;
    std::string yearPillar, monthPillar, dayPillar, hourPillar;
    int gender = 1;  ///< 1 = male, anything else female
};

/// The eighteen star texts of a chart in display order ("贵人-丑未" … "阴差阳错-").
std::vector<std::string> buildStarList(const StarInput& input);

/// Consecutive groups of `size` items; the last group holds what is left.
/// A size below 1 is a programming fault and raises std::invalid_argument.
std::vector<std::vector<std::string>> splitArray(const std::vector<std::string>& items, std::size_t size);

}  // namespace tarnel::bazi
