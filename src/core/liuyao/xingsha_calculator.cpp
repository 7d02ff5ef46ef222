#include "core/liuyao/xingsha_calculator.h"

#include <array>

#include "core/ganzhi.h"
#include "core/xingsha_table.h"

namespace tarnel::liuyao {

namespace {

// 谋星, a star of the six-line chart alone: by the day branch's three-harmony
// group (申子辰 戌, 巳酉丑 未, 寅午戌 辰, 亥卯未 丑). The stars both charts read
// come from the one star table (core/xingsha_table).
constexpr std::array<std::string_view, 12> kMouXing = {"戌", "未", "辰", "丑", "戌", "未",
                                                       "辰", "丑", "戌", "未", "辰", "丑"};

}  // namespace

std::string XingshaCalculator::calculateLuShen(std::string_view dayStem) { return xingsha::luShen(dayStem); }
std::string XingshaCalculator::calculateYangRen(std::string_view dayStem) { return xingsha::yangRen(dayStem); }
std::string XingshaCalculator::calculateWenChang(std::string_view dayStem) { return xingsha::wenChang(dayStem); }
std::vector<std::string> XingshaCalculator::calculateGuiRen(std::string_view dayStem) {
    return xingsha::guiRen(dayStem);
}

std::string XingshaCalculator::calculateYiMa(std::string_view dayBranch) { return xingsha::yiMa(dayBranch); }
std::string XingshaCalculator::calculateTaoHua(std::string_view dayBranch) { return xingsha::taoHua(dayBranch); }
std::string XingshaCalculator::calculateJiangXing(std::string_view dayBranch) { return xingsha::jiangXing(dayBranch); }
std::string XingshaCalculator::calculateJieSha(std::string_view dayBranch) { return xingsha::jieSha(dayBranch); }
std::string XingshaCalculator::calculateZaiSha(std::string_view dayBranch) { return xingsha::zaiSha(dayBranch); }
std::string XingshaCalculator::calculateHuaGai(std::string_view dayBranch) { return xingsha::huaGai(dayBranch); }
std::string XingshaCalculator::calculateMouXing(std::string_view dayBranch) {
    const int i = ganzhi::branchIndex(dayBranch);
    return i < 0 ? std::string() : std::string(kMouXing[static_cast<std::size_t>(i)]);
}

std::string XingshaCalculator::calculateTianYi(std::string_view monthBranch) { return xingsha::tianYi(monthBranch); }
std::string XingshaCalculator::calculateTianXi(std::string_view monthBranch) { return xingsha::tianXi(monthBranch); }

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
