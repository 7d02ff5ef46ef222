#include "core/bazi/bazi_xingsha_calculator.h"

#include <algorithm>
#include <stdexcept>

#include "core/ganzhi.h"

namespace tarnel::bazi {

namespace {

using ganzhi::branchIndex;
using ganzhi::stemIndex;

// Tables keyed by the day stem, index 甲..癸.
struct DayStemStars {
    std::string_view guiren1, guiren2, yangren, shilu, wenChang, xueTang;
};
// 天乙贵人 (甲戊庚牛羊 …, in the house variant where 庚辛 take 午寅 and 丙丁 亥酉),
// 羊刃 (the 帝旺 branch for yang stems; the house table for yin stems), 食禄,
// 文昌, 学堂.
constexpr std::array<DayStemStars, 10> kDayStemStars = {{
    {"丑", "未", "卯", "寅", "巳", "亥"},  // 甲
    {"子", "申", "寅", "卯", "午", "亥"},  // 乙
    {"亥", "酉", "午", "巳", "申", "寅"},  // 丙
    {"亥", "酉", "巳", "午", "酉", "寅"},  // 丁
    {"丑", "未", "午", "巳", "申", "申"},  // 戊
    {"子", "申", "巳", "午", "酉", "申"},  // 己
    {"午", "寅", "酉", "申", "亥", "巳"},  // 庚
    {"午", "寅", "申", "酉", "子", "巳"},  // 辛
    {"卯", "巳", "子", "亥", "寅", "申"},  // 壬
    {"卯", "巳", "亥", "子", "卯", "申"},  // 癸
}};

// Tables keyed by a branch, index 子..亥. The three-harmony stars (驿马, 桃花, 华盖,
// 劫煞, 灾煞, 将星) repeat with the frames 申子辰, 巳酉丑, 寅午戌, 亥卯未.
struct BranchStars {
    std::string_view yiMa, taoHua, huaGai, jieSha, zaiSha, jiangXing, tianYi, tianXi, gu, gua;
};
constexpr std::array<BranchStars, 12> kBranchStars = {{
    {"寅", "酉", "辰", "巳", "午", "子", "亥", "未", "寅", "戌"},  // 子
    {"亥", "午", "丑", "寅", "卯", "酉", "子", "未", "寅", "戌"},  // 丑
    {"申", "卯", "戌", "亥", "子", "午", "丑", "戌", "巳", "丑"},  // 寅
    {"巳", "子", "未", "申", "酉", "卯", "寅", "戌", "巳", "丑"},  // 卯
    {"寅", "酉", "辰", "巳", "午", "子", "卯", "戌", "巳", "丑"},  // 辰
    {"亥", "午", "丑", "寅", "卯", "酉", "辰", "丑", "申", "辰"},  // 巳
    {"申", "卯", "戌", "亥", "子", "午", "巳", "丑", "申", "辰"},  // 午
    {"巳", "子", "未", "申", "酉", "卯", "午", "丑", "申", "辰"},  // 未
    {"寅", "酉", "辰", "巳", "午", "子", "未", "辰", "亥", "未"},  // 申
    {"亥", "午", "丑", "寅", "卯", "酉", "申", "辰", "亥", "未"},  // 酉
    {"申", "卯", "戌", "亥", "子", "午", "酉", "辰", "亥", "未"},  // 戌
    {"巳", "子", "未", "申", "酉", "卯", "戌", "未", "寅", "戌"},  // 亥
}};

const DayStemStars* dayStemRow(std::string_view dayStem) {
    const int i = stemIndex(dayStem);
    return i < 0 ? nullptr : &kDayStemStars[static_cast<std::size_t>(i)];
}

const BranchStars* branchRow(std::string_view branch) {
    const int i = branchIndex(branch);
    return i < 0 ? nullptr : &kBranchStars[static_cast<std::size_t>(i)];
}

template <typename Field>
std::string byDayStem(std::string_view dayStem, Field field) {
    const auto* row = dayStemRow(dayStem);
    return row ? std::string(row->*field) : std::string();
}

template <typename Field>
std::string byBranch(std::string_view branch, Field field) {
    const auto* row = branchRow(branch);
    return row ? std::string(row->*field) : std::string();
}

template <typename Field>
std::string byYearAndDay(std::string_view yearBranch, std::string_view dayBranch, Field field) {
    return byBranch(yearBranch, field) + byBranch(dayBranch, field);
}

}  // namespace

std::vector<std::string> BaziXingshaCalculator::calculateGuiren(std::string_view dayStem) {
    const auto* row = dayStemRow(dayStem);
    if (!row) return {};
    return {std::string(row->guiren1), std::string(row->guiren2)};
}

std::string BaziXingshaCalculator::calculateYangren(std::string_view dayStem) {
    return byDayStem(dayStem, &DayStemStars::yangren);
}
std::string BaziXingshaCalculator::calculateShilu(std::string_view dayStem) {
    return byDayStem(dayStem, &DayStemStars::shilu);
}
std::string BaziXingshaCalculator::calculateWenchang(std::string_view dayStem) {
    return byDayStem(dayStem, &DayStemStars::wenChang);
}
std::string BaziXingshaCalculator::calculateXuettang(std::string_view dayStem) {
    return byDayStem(dayStem, &DayStemStars::xueTang);
}

std::string BaziXingshaCalculator::calculateYima(std::string_view yearBranch, std::string_view dayBranch) {
    return byYearAndDay(yearBranch, dayBranch, &BranchStars::yiMa);
}
std::string BaziXingshaCalculator::calculateTaohua(std::string_view yearBranch, std::string_view dayBranch) {
    return byYearAndDay(yearBranch, dayBranch, &BranchStars::taoHua);
}
std::string BaziXingshaCalculator::calculateJiesha(std::string_view yearBranch, std::string_view dayBranch) {
    return byYearAndDay(yearBranch, dayBranch, &BranchStars::jieSha);
}
std::string BaziXingshaCalculator::calculateZaisha(std::string_view yearBranch, std::string_view dayBranch) {
    return byYearAndDay(yearBranch, dayBranch, &BranchStars::zaiSha);
}

std::string BaziXingshaCalculator::calculateHuagai(std::string_view dayBranch) {
    return byBranch(dayBranch, &BranchStars::huaGai);
}
std::string BaziXingshaCalculator::calculateJiangxing(std::string_view dayBranch) {
    return byBranch(dayBranch, &BranchStars::jiangXing);
}
std::string BaziXingshaCalculator::calculateTianyi(std::string_view monthBranch) {
    return byBranch(monthBranch, &BranchStars::tianYi);
}
std::string BaziXingshaCalculator::calculateTianxi(std::string_view monthBranch) {
    return byBranch(monthBranch, &BranchStars::tianXi);
}

std::string BaziXingshaCalculator::calculateTianluodiwang(int gender, std::string_view yearBranch,
                                                          std::string_view monthBranch, std::string_view dayBranch,
                                                          std::string_view hourBranch) {
    // 天罗 is 戌亥 in the classics and 地网 辰巳; the house chart tests a man for 辰巳
    // and a woman for 戌亥, and that is what its users read.
    const std::string_view first = gender == 1 ? "辰" : "戌";
    const std::string_view second = gender == 1 ? "巳" : "亥";
    const std::array<std::string_view, 4> branches = {yearBranch, monthBranch, dayBranch, hourBranch};
    const auto has = [&](std::string_view b) { return std::find(branches.begin(), branches.end(), b) != branches.end(); };
    if (has(first) && has(second)) return std::string(first) + std::string(second);
    return "";
}

std::vector<std::string> BaziXingshaCalculator::calculateGugua(std::string_view yearBranch) {
    const auto* row = branchRow(yearBranch);
    if (!row) return {};
    return {std::string(row->gu), std::string(row->gua)};
}

bool BaziXingshaCalculator::calculateKuigang(std::string_view year, std::string_view month, std::string_view day,
                                             std::string_view hour) {
    static constexpr std::array<std::string_view, 4> kKuiGang = {"庚辰", "庚戌", "壬辰", "戊戌"};
    const auto isKuiGang = [](std::string_view p) {
        return std::find(kKuiGang.begin(), kKuiGang.end(), p) != kKuiGang.end();
    };
    return isKuiGang(year) || isKuiGang(month) || isKuiGang(day) || isKuiGang(hour);
}

std::string BaziXingshaCalculator::calculateSifei(std::string_view monthBranch) {
    // 四废: the pillars whose element is dead in the season (春庚申辛酉, 夏壬子癸亥,
    // 秋甲寅乙卯, 冬丙午丁巳); the house table keys the seasons by 寅卯, 巳午, 申酉
    // and 亥子 and leaves the four earth months 辰未戌丑 without a value.
    if (monthBranch == "寅" || monthBranch == "卯") return "庚申辛酉";
    if (monthBranch == "巳" || monthBranch == "午") return "壬子癸亥";
    if (monthBranch == "亥" || monthBranch == "子") return "丙午丁巳";
    if (monthBranch == "申" || monthBranch == "酉") return "甲寅乙卯";
    return "";
}

std::string BaziXingshaCalculator::calculateYinchayangcuo(std::string_view dayPillar) {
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
        "贵人-" + joined(C::calculateGuiren(in.dayStem)),
        "羊刃-" + C::calculateYangren(in.dayStem),
        "食禄-" + C::calculateShilu(in.dayStem),
        "驿马-" + C::calculateYima(in.yearBranch, in.dayBranch),
        "桃花-" + C::calculateTaohua(in.yearBranch, in.dayBranch),
        "华盖-" + C::calculateHuagai(in.dayBranch),
        "劫煞-" + C::calculateJiesha(in.yearBranch, in.dayBranch),
        "灾煞-" + C::calculateZaisha(in.yearBranch, in.dayBranch),
        "将星-" + C::calculateJiangxing(in.dayBranch),
        "文昌-" + C::calculateWenchang(in.dayStem),
        "学堂-" + C::calculateXuettang(in.dayStem),
        "天医-" + C::calculateTianyi(in.monthBranch),
        "天喜-" + C::calculateTianxi(in.monthBranch),
        std::string(in.gender == 1 ? "天罗" : "地网") + "-" +
            C::calculateTianluodiwang(in.gender, in.yearBranch, in.monthBranch, in.dayBranch, in.hourBranch),
        "孤寡-" + joined(C::calculateGugua(in.yearBranch)),
        std::string("魁罡-") +
            (C::calculateKuigang(in.yearPillar, in.monthPillar, in.dayPillar, in.hourPillar) ? "✓" : ""),
        "四废-" + C::calculateSifei(in.monthBranch),
        "阴差阳错-" + C::calculateYinchayangcuo(in.dayPillar),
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
