#include "core/liuyao/xingsha_calculator.h"

#include <array>

#include "core/ganzhi.h"

namespace tarnel::liuyao {

namespace {

using StemRow = std::array<std::string_view, 10>;
using BranchRow = std::array<std::string_view, 12>;

std::string byStem(const StemRow& row, std::string_view stem) {
    const int i = ganzhi::stemIndex(stem);
    return i < 0 ? std::string() : std::string(row[static_cast<std::size_t>(i)]);
}

std::string byBranch(const BranchRow& row, std::string_view branch) {
    const int i = ganzhi::branchIndex(branch);
    return i < 0 ? std::string() : std::string(row[static_cast<std::size_t>(i)]);
}

// Rows indexed by stem 甲..癸 or by branch 子..亥.
// 禄: the branch where the stem's element is at its strongest (甲禄在寅 …).
constexpr StemRow kLuShen = {"寅", "卯", "巳", "午", "巳", "午", "申", "酉", "亥", "子"};
// 羊刃: one branch past 禄 for yang stems, one before for yin stems.
constexpr StemRow kYangRen = {"卯", "寅", "午", "巳", "午", "巳", "酉", "申", "子", "亥"};
constexpr StemRow kWenChang = {"巳", "午", "申", "酉", "申", "酉", "亥", "子", "寅", "卯"};
// 贵人: 甲戊庚牛羊, 乙己鼠猴乡, 丙丁猪鸡位, 壬癸兔蛇藏, 六辛逢马虎.
constexpr std::array<std::array<std::string_view, 2>, 10> kGuiRen = {{{"丑", "未"},
                                                                     {"子", "申"},
                                                                     {"亥", "酉"},
                                                                     {"亥", "酉"},
                                                                     {"丑", "未"},
                                                                     {"子", "申"},
                                                                     {"午", "寅"},
                                                                     {"午", "寅"},
                                                                     {"卯", "巳"},
                                                                     {"卯", "巳"}}};

// The day-branch stars follow the branch's three-harmony group (申子辰, 巳酉丑,
// 寅午戌, 亥卯未): e.g. 驿马 is the branch clashing the group's first branch.
constexpr BranchRow kYiMa = {"寅", "亥", "申", "巳", "寅", "亥", "申", "巳", "寅", "亥", "申", "巳"};
constexpr BranchRow kTaoHua = {"酉", "午", "卯", "子", "酉", "午", "卯", "子", "酉", "午", "卯", "子"};
constexpr BranchRow kJiangXing = {"子", "酉", "午", "卯", "子", "酉", "午", "卯", "子", "酉", "午", "卯"};
constexpr BranchRow kJieSha = {"巳", "寅", "亥", "申", "巳", "寅", "亥", "申", "巳", "寅", "亥", "申"};
constexpr BranchRow kZaiSha = {"午", "卯", "子", "酉", "午", "卯", "子", "酉", "午", "卯", "子", "酉"};
constexpr BranchRow kHuaGai = {"辰", "丑", "戌", "未", "辰", "丑", "戌", "未", "辰", "丑", "戌", "未"};
constexpr BranchRow kMouXing = {"戌", "未", "辰", "丑", "戌", "未", "辰", "丑", "戌", "未", "辰", "丑"};

// 天医: the branch just before the month branch. 天喜: by the season of the month
// (spring 戌, summer 丑, autumn 辰, winter 未).
constexpr BranchRow kTianYi = {"亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌"};
constexpr BranchRow kTianXi = {"未", "未", "戌", "戌", "戌", "丑", "丑", "丑", "辰", "辰", "辰", "未"};

}  // namespace

std::string XingshaCalculator::calculateLuShen(std::string_view dayStem) { return byStem(kLuShen, dayStem); }
std::string XingshaCalculator::calculateYangRen(std::string_view dayStem) { return byStem(kYangRen, dayStem); }
std::string XingshaCalculator::calculateWenChang(std::string_view dayStem) { return byStem(kWenChang, dayStem); }

std::vector<std::string> XingshaCalculator::calculateGuiRen(std::string_view dayStem) {
    const int i = ganzhi::stemIndex(dayStem);
    if (i < 0) return {};
    const auto& pair = kGuiRen[static_cast<std::size_t>(i)];
    return {std::string(pair[0]), std::string(pair[1])};
}

std::string XingshaCalculator::calculateYiMa(std::string_view dayBranch) { return byBranch(kYiMa, dayBranch); }
std::string XingshaCalculator::calculateTaoHua(std::string_view dayBranch) { return byBranch(kTaoHua, dayBranch); }
std::string XingshaCalculator::calculateJiangXing(std::string_view dayBranch) {
    return byBranch(kJiangXing, dayBranch);
}
std::string XingshaCalculator::calculateJieSha(std::string_view dayBranch) { return byBranch(kJieSha, dayBranch); }
std::string XingshaCalculator::calculateZaiSha(std::string_view dayBranch) { return byBranch(kZaiSha, dayBranch); }
std::string XingshaCalculator::calculateHuaGai(std::string_view dayBranch) { return byBranch(kHuaGai, dayBranch); }
std::string XingshaCalculator::calculateMouXing(std::string_view dayBranch) {
    return byBranch(kMouXing, dayBranch);
}

std::string XingshaCalculator::calculateTianYi(std::string_view monthBranch) {
    return byBranch(kTianYi, monthBranch);
}
std::string XingshaCalculator::calculateTianXi(std::string_view monthBranch) {
    return byBranch(kTianXi, monthBranch);
}

std::string displayXingsha(std::string_view dayStem, std::string_view dayBranch, std::string_view monthBranch) {
    using X = XingshaCalculator;
    std::string guiRen;
    for (const auto& branch : X::calculateGuiRen(dayStem)) guiRen += branch;
    return "禄神-" + X::calculateLuShen(dayStem) + " 羊刃-" + X::calculateYangRen(dayStem) + " 文昌-" +
           X::calculateWenChang(dayStem) + " 驿马-" + X::calculateYiMa(dayBranch) + " 桃花-" +
           X::calculateTaoHua(dayBranch) + " 将星-" + X::calculateJiangXing(dayBranch) + " 劫煞-" +
           X::calculateJieSha(dayBranch) + " 灾煞-" + X::calculateZaiSha(dayBranch) + " 华盖-" +
           X::calculateHuaGai(dayBranch) + " 谋星-" + X::calculateMouXing(dayBranch) + " 天医-" +
           X::calculateTianYi(monthBranch) + " 天喜-" + X::calculateTianXi(monthBranch) + " 贵人-" + guiRen;
}

}  // namespace tarnel::liuyao
