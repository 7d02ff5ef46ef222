#include "core/bazi/bazi_xingsha_calculator.h"

#include <algorithm>
#include <stdexcept>

#include "core/ganzhi.h"
#include "core/xingsha_table.h"

namespace tarnel::bazi {

namespace {

using ganzhi::branchIndex;
using ganzhi::stemIndex;

// The stars both charts read (贵人, 羊刃, 食禄 = 禄, 文昌 and the branch stars)
// come from the one star table (core/xingsha_table); the Four Pillars chart
// adds 学堂 and 孤寡 of its own.

// 学堂, by the day stem: the growth-stage (长生) branch of the stem's element
// (木 亥, 火 寅, 金 巳, 水 申), with 戊己 on 申 as the house table has it.
constexpr std::array<std::string_view, 10> kXueTang = {"亥", "亥", "寅", "寅", "申", "申", "巳", "巳", "申", "申"};

// 孤辰 and 寡宿 by the year branch's season: 亥子丑 寅戌, 寅卯辰 巳丑, 巳午未 申辰,
// 申酉戌 亥未.
struct GuGua {
    std::string_view gu, gua;
};
constexpr std::array<GuGua, 12> kGuGua = {{
    {"寅", "戌"},
    {"寅", "戌"},
    {"巳", "丑"},
    {"巳", "丑"},
    {"巳", "丑"},
    {"申", "辰"},
    {"申", "辰"},
    {"申", "辰"},
    {"亥", "未"},
    {"亥", "未"},
    {"亥", "未"},
    {"寅", "戌"},
}};

/// A star keyed by a branch, read for the year branch and again for the day branch.
std::string byYearAndDay(std::string_view yearBranch, std::string_view dayBranch,
                         std::string (*star)(std::string_view)) {
    return star(yearBranch) + star(dayBranch);
}

}  // namespace

std::vector<std::string> BaziXingshaCalculator::calculateGuiRen(std::string_view dayStem) {
    return xingsha::guiRen(dayStem);
}
std::string BaziXingshaCalculator::calculateYangRen(std::string_view dayStem) { return xingsha::yangRen(dayStem); }
std::string BaziXingshaCalculator::calculateShiLu(std::string_view dayStem) { return xingsha::luShen(dayStem); }
std::string BaziXingshaCalculator::calculateWenChang(std::string_view dayStem) { return xingsha::wenChang(dayStem); }
std::string BaziXingshaCalculator::calculateXueTang(std::string_view dayStem) {
    const int i = stemIndex(dayStem);
    return i < 0 ? std::string() : std::string(kXueTang[static_cast<std::size_t>(i)]);
}

std::string BaziXingshaCalculator::calculateYiMa(std::string_view yearBranch, std::string_view dayBranch) {
    return byYearAndDay(yearBranch, dayBranch, &xingsha::yiMa);
}
std::string BaziXingshaCalculator::calculateTaoHua(std::string_view yearBranch, std::string_view dayBranch) {
    return byYearAndDay(yearBranch, dayBranch, &xingsha::taoHua);
}
std::string BaziXingshaCalculator::calculateJieSha(std::string_view yearBranch, std::string_view dayBranch) {
    return byYearAndDay(yearBranch, dayBranch, &xingsha::jieSha);
}
std::string BaziXingshaCalculator::calculateZaiSha(std::string_view yearBranch, std::string_view dayBranch) {
    return byYearAndDay(yearBranch, dayBranch, &xingsha::zaiSha);
}

std::string BaziXingshaCalculator::calculateHuaGai(std::string_view dayBranch) { return xingsha::huaGai(dayBranch); }
std::string BaziXingshaCalculator::calculateJiangXing(std::string_view dayBranch) {
    return xingsha::jiangXing(dayBranch);
}
std::string BaziXingshaCalculator::calculateTianYi(std::string_view monthBranch) {
    return xingsha::tianYi(monthBranch);
}
std::string BaziXingshaCalculator::calculateTianXi(std::string_view monthBranch) {
    return xingsha::tianXi(monthBranch);
}

std::string BaziXingshaCalculator::calculateTianLuoDiWang(int gender, std::string_view yearBranch,
                                                          std::string_view monthBranch, std::string_view dayBranch,
                                                          std::string_view hourBranch) {
    // 天罗 is 戌亥 in the classics and 地网 辰巳; the house chart tests a man for 辰巳
    // and a woman for 戌亥, and that is what its users read.
    const std::string_view first = gender == 1 ? "辰" : "戌";
    const std::string_view second = gender == 1 ? "巳" : "亥";
    const std::array<std::string_view, 4> branches = {yearBranch, monthBranch, dayBranch, hourBranch};
    const auto has = [&](std::string_view b) {
        return std::find(branches.begin(), branches.end(), b) != branches.end();
    };
    if (has(first) && has(second)) return std::string(first) + std::string(second);
    return "";
}

std::vector<std::string> BaziXingshaCalculator::calculateGuGua(std::string_view yearBranch) {
    const int i = branchIndex(yearBranch);
    if (i < 0) return {};
    const auto& row = kGuGua[static_cast<std::size_t>(i)];
    return {std::string(row.gu), std::string(row.gua)};
}

bool BaziXingshaCalculator::calculateKuiGang(std::string_view year, std::string_view month, std::string_view day,
                                             std::string_view hour) {
    static constexpr std::array<std::string_view, 4> kKuiGang = {"庚辰", "庚戌", "壬辰", "戊戌"};
    const auto isKuiGang = [](std::string_view p) {
        return std::find(kKuiGang.begin(), kKuiGang.end(), p) != kKuiGang.end();
    };
    return isKuiGang(year) || isKuiGang(month) || isKuiGang(day) || isKuiGang(hour);
}

std::string BaziXingshaCalculator::calculateSiFei(std::string_view monthBranch) {
    // 四废: the pillars whose element is dead in the season (春庚申辛酉, 夏壬子癸亥,
    // 秋甲寅乙卯, 冬丙午丁巳); the house table keys the seasons by 寅卯, 巳午, 申酉
    // and 亥子 and leaves the four earth months 辰未戌丑 without a value.
    if (monthBranch == "寅" || monthBranch == "卯") return "庚申辛酉";
    if (monthBranch == "巳" || monthBranch == "午") return "壬子癸亥";
    if (monthBranch == "亥" || monthBranch == "子") return "丙午丁巳";
    if (monthBranch == "申" || monthBranch == "酉") return "甲寅乙卯";
    return "";
}

std::string BaziXingshaCalculator::calculateYinChaYangCuo(std::string_view dayPillar) {
    static constexpr std::array<std::string_view, 12> kDays = {"丙子", "丙午", "丁丑", "丁未", "戊寅", "戊申",
                                                               "辛卯", "辛酉", "壬辰", "壬戌", "癸巳", "癸亥"};
    if (std::find(kDays.begin(), kDays.end(), dayPillar) != kDays.end()) return std::string(dayPillar);
    return "";
}

namespace {
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += p;
    return out;
}
}  // namespace

std::vector<std::string> buildStarList(const StarInput& in) {
    using C = BaziXingshaCalculator;
    return {
        "贵人-" + joined(C::calculateGuiRen(in.dayStem)),
        "羊刃-" + C::calculateYangRen(in.dayStem),
        "食禄-" + C::calculateShiLu(in.dayStem),
        "驿马-" + C::calculateYiMa(in.yearBranch, in.dayBranch),
        "桃花-" + C::calculateTaoHua(in.yearBranch, in.dayBranch),
        "华盖-" + C::calculateHuaGai(in.dayBranch),
        "劫煞-" + C::calculateJieSha(in.yearBranch, in.dayBranch),
        "灾煞-" + C::calculateZaiSha(in.yearBranch, in.dayBranch),
        "将星-" + C::calculateJiangXing(in.dayBranch),
        "文昌-" + C::calculateWenChang(in.dayStem),
        "学堂-" + C::calculateXueTang(in.dayStem),
        "天医-" + C::calculateTianYi(in.monthBranch),
        "天喜-" + C::calculateTianXi(in.monthBranch),
        std::string(in.gender == 1 ? "天罗" : "地网") + "-" +
            C::calculateTianLuoDiWang(in.gender, in.yearBranch, in.monthBranch, in.dayBranch, in.hourBranch),
        "孤寡-" + joined(C::calculateGuGua(in.yearBranch)),
        std::string("魁罡-") +
            (C::calculateKuiGang(in.yearPillar, in.monthPillar, in.dayPillar, in.hourPillar) ? "✓" : ""),
        "四废-" + C::calculateSiFei(in.monthBranch),
        "阴差阳错-" + C::calculateYinChaYangCuo(in.dayPillar),
    };
}

std::vector<std::vector<std::string>> splitArray(const std::vector<std::string>& items, std::size_t size) {
    if (size == 0) throw std::invalid_argument("Group size must be at least 1");
    std::vector<std::vector<std::string>> groups;
    for (std::size_t i = 0; i < items.size(); i += size) {
        groups.emplace_back(items.begin() + static_cast<std::ptrdiff_t>(i),
                            items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), i + size)));
    }
    return groups;
}

}  // namespace tarnel::bazi
