#include "core/xingsha_table.h"

#include <array>

#include "core/ganzhi.h"

namespace tarnel::xingsha {

namespace {

/// One row per day stem, 甲..癸.
struct StemRow {
    std::string_view guiRen1, guiRen2, luShen, yangRen, wenChang;
};
// 贵人: 甲戊庚牛羊, 乙己鼠猴乡, 丙丁猪鸡位, 壬癸兔蛇藏, 六辛逢马虎 — the house
// variant gives 庚 (with 辛) 午寅 rather than 丑未.
// 禄: the branch where the stem's element stands at its strongest (甲禄在寅 …).
// 羊刃: one branch past 禄 for yang stems, one before it for yin stems.
// 文昌: 甲巳乙午报君知, 丙戊申宫丁己鸡, 庚猪辛鼠壬逢虎, 癸人见卯入云梯.
constexpr std::array<StemRow, 10> kStemRows = {{
    {"丑", "未", "寅", "卯", "巳"},  // 甲
    {"子", "申", "卯", "寅", "午"},  // 乙
    {"亥", "酉", "巳", "午", "申"},  // 丙
    {"亥", "酉", "午", "巳", "酉"},  // 丁
    {"丑", "未", "巳", "午", "申"},  // 戊
    {"子", "申", "午", "巳", "酉"},  // 己
    {"午", "寅", "申", "酉", "亥"},  // 庚
    {"午", "寅", "酉", "申", "子"},  // 辛
    {"卯", "巳", "亥", "子", "寅"},  // 壬
    {"卯", "巳", "子", "亥", "卯"},  // 癸
}};

/// One row per key branch, 子..亥.
struct BranchRow {
    std::string_view yiMa, taoHua, jiangXing, jieSha, zaiSha, huaGai, tianYi, tianXi;
};
// The three-harmony stars follow the key's group (申子辰, 巳酉丑, 寅午戌, 亥卯未):
// 驿马 clashes the group's first branch, 桃花 is the 沐浴 of its element, 将星
// its middle branch, 劫煞 the branch after its last, 灾煞 the branch clashing
// 将星, 华盖 its last branch. 天医 is the branch just before the month; 天喜 goes
// by the season (spring 戌, summer 丑, autumn 辰, winter 未).
constexpr std::array<BranchRow, 12> kBranchRows = {{
    {"寅", "酉", "子", "巳", "午", "辰", "亥", "未"},  // 子
    {"亥", "午", "酉", "寅", "卯", "丑", "子", "未"},  // 丑
    {"申", "卯", "午", "亥", "子", "戌", "丑", "戌"},  // 寅
    {"巳", "子", "卯", "申", "酉", "未", "寅", "戌"},  // 卯
    {"寅", "酉", "子", "巳", "午", "辰", "卯", "戌"},  // 辰
    {"亥", "午", "酉", "寅", "卯", "丑", "辰", "丑"},  // 巳
    {"申", "卯", "午", "亥", "子", "戌", "巳", "丑"},  // 午
    {"巳", "子", "卯", "申", "酉", "未", "午", "丑"},  // 未
    {"寅", "酉", "子", "巳", "午", "辰", "未", "辰"},  // 申
    {"亥", "午", "酉", "寅", "卯", "丑", "申", "辰"},  // 酉
    {"申", "卯", "午", "亥", "子", "戌", "酉", "辰"},  // 戌
    {"巳", "子", "卯", "申", "酉", "未", "戌", "未"},  // 亥
}};

std::string byStem(std::string_view stem, std::string_view StemRow::*field) {
    const int i = ganzhi::stemIndex(stem);
    return i < 0 ? std::string() : std::string(kStemRows[static_cast<std::size_t>(i)].*field);
}

std::string byBranch(std::string_view branch, std::string_view BranchRow::*field) {
    const int i = ganzhi::branchIndex(branch);
    return i < 0 ? std::string() : std::string(kBranchRows[static_cast<std::size_t>(i)].*field);
}

}  // namespace

std::vector<std::string> guiRen(std::string_view stem) {
    const int i = ganzhi::stemIndex(stem);
    if (i < 0) return {};
    const auto& row = kStemRows[static_cast<std::size_t>(i)];
    return {std::string(row.guiRen1), std::string(row.guiRen2)};
}
std::string luShen(std::string_view stem) { return byStem(stem, &StemRow::luShen); }
std::string yangRen(std::string_view stem) { return byStem(stem, &StemRow::yangRen); }
std::string wenChang(std::string_view stem) { return byStem(stem, &StemRow::wenChang); }

std::string yiMa(std::string_view branch) { return byBranch(branch, &BranchRow::yiMa); }
std::string taoHua(std::string_view branch) { return byBranch(branch, &BranchRow::taoHua); }
std::string jiangXing(std::string_view branch) { return byBranch(branch, &BranchRow::jiangXing); }
std::string jieSha(std::string_view branch) { return byBranch(branch, &BranchRow::jieSha); }
std::string zaiSha(std::string_view branch) { return byBranch(branch, &BranchRow::zaiSha); }
std::string huaGai(std::string_view branch) { return byBranch(branch, &BranchRow::huaGai); }
std::string tianYi(std::string_view branch) { return byBranch(branch, &BranchRow::tianYi); }
std::string tianXi(std::string_view branch) { return byBranch(branch, &BranchRow::tianXi); }

}  // namespace tarnel::xingsha
