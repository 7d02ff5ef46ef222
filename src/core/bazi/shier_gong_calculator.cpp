#include "core/bazi/shier_gong_calculator.h"

#include <array>
#include <stdexcept>

#include "core/ganzhi.h"

namespace tarnel::bazi {

namespace {
constexpr std::array<std::string_view, 12> kStageNames = {"长生", "沐浴", "冠带", "临官", "帝旺", "衰",
                                                          "病",   "死",   "墓",   "绝",   "胎",   "养"};

// The branch that carries each stage, stage 0 (长生) first. Yang stems run forward
// through the branches from their 长生 branch, yin stems backward; following the
// 水土同宫 convention 戊 shares the run of 壬 and 己 that of 癸 (earth follows
// water, the older reckoning). The 火土同宫 school, common in 子平 practice,
// lets 戊 run with 丙 (长生 in 寅) and 己 with 丁 (长生 in 酉).
constexpr std::array<std::array<std::string_view, 12>, 10> kStageBranches = {{
    {"亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌"},  // 甲
    {"午", "巳", "辰", "卯", "寅", "丑", "子", "亥", "戌", "酉", "申", "未"},  // 乙
    {"寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥", "子", "丑"},  // 丙
    {"酉", "申", "未", "午", "巳", "辰", "卯", "寅", "丑", "子", "亥", "戌"},  // 丁
    {"申", "酉", "戌", "亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未"},  // 戊
    {"卯", "寅", "丑", "子", "亥", "戌", "酉", "申", "未", "午", "巳", "辰"},  // 己
    {"巳", "午", "未", "申", "酉", "戌", "亥", "子", "丑", "寅", "卯", "辰"},  // 庚
    {"子", "亥", "戌", "酉", "申", "未", "午", "巳", "辰", "卯", "寅", "丑"},  // 辛
    {"申", "酉", "戌", "亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未"},  // 壬
    {"卯", "寅", "丑", "子", "亥", "戌", "酉", "申", "未", "午", "巳", "辰"},  // 癸
}};
}  // namespace

std::string getPalaceName(int index) {
    if (index < 0 || index >= 12) throw std::invalid_argument("Palace index must be between 0 and 11");
    return std::string(kStageNames[static_cast<std::size_t>(index)]);
}

std::string calculateTwelvePalaces(std::string_view dayStem, std::string_view branch, school::WuJiGrowth wuji) {
    int row = ganzhi::stemIndex(dayStem);
    if (row < 0) return "未知";
    // 火土同宫: 戊 (4) takes the row of 丙 (2), 己 (5) that of 丁 (3).
    if (wuji == school::WuJiGrowth::fire && (row == 4 || row == 5)) row -= 2;
    const auto& branches = kStageBranches[static_cast<std::size_t>(row)];
    for (int i = 0; i < 12; ++i) {
        if (branches[static_cast<std::size_t>(i)] == branch) return getPalaceName(i);
    }
    return "未知";
}

}  // namespace tarnel::bazi
