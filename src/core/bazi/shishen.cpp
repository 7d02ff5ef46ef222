#include "core/bazi/shishen.h"

#include <array>
#include <map>

#include "core/ganzhi.h"

namespace tarnel::bazi {

namespace {

using Row10 = std::array<std::string_view, 10>;
using Row12 = std::array<std::string_view, 12>;

// heavenlyStemsTable: row = day stem 甲..癸, column = stem 甲..癸.
constexpr std::array<Row10, 10> kHeavenlyStemsTable = {{
    {"比肩", "劫财", "食神", "伤官", "正财", "偏财", "七杀", "正官", "枭神", "正印"},  // 甲
    {"劫财", "比肩", "伤官", "食神", "偏财", "正财", "正官", "七杀", "正印", "枭神"},  // 乙
    {"枭神", "正印", "比肩", "劫财", "食神", "伤官", "正财", "偏财", "七杀", "正官"},  // 丙
    {"正印", "枭神", "劫财", "比肩", "伤官", "食神", "偏财", "正财", "正官", "七杀"},  // 丁
    {"七杀", "正官", "枭神", "正印", "比肩", "劫财", "食神", "伤官", "正财", "偏财"},  // 戊
    {"正官", "七杀", "正印", "枭神", "劫财", "比肩", "伤官", "食神", "偏财", "正财"},  // 己
    {"正财", "偏财", "七杀", "正官", "枭神", "正印", "比肩", "劫财", "食神", "伤官"},  // 庚
    {"偏财", "正财", "正官", "七杀", "正印", "枭神", "劫财", "比肩", "伤官", "食神"},  // 辛
    {"食神", "伤官", "正财", "偏财", "七杀", "正官", "枭神", "正印", "比肩", "劫财"},  // 壬
    {"伤官", "食神", "偏财", "正财", "正官", "七杀", "正印", "枭神", "劫财", "比肩"},  // 癸
}};

// earthlyBranchesTable: row = day stem 甲..癸, column = branch 子..亥.
constexpr std::array<Row12, 10> kEarthlyBranchesTable = {{
    {"正印", "偏财", "比肩", "劫财", "正财", "食神", "伤官", "偏财", "七杀", "正官", "正财", "枭神"},  // 甲
    {"枭神", "正财", "劫财", "比肩", "偏财", "伤官", "食神", "正财", "正官", "七杀", "偏财", "正印"},  // 乙
    {"七杀", "食神", "正印", "枭神", "伤官", "劫财", "比肩", "食神", "正财", "偏财", "伤官", "正官"},  // 丙
    {"正官", "伤官", "枭神", "正印", "食神", "比肩", "劫财", "伤官", "偏财", "正财", "食神", "七杀"},  // 丁
    {"正财", "劫财", "七杀", "正官", "比肩", "枭神", "正印", "劫财", "伤官", "食神", "比肩", "偏财"},  // 戊
    {"偏财", "比肩", "正官", "七杀", "劫财", "正印", "枭神", "比肩", "食神", "伤官", "劫财", "正财"},  // 己
    {"伤官", "枭神", "正财", "偏财", "正印", "正官", "七杀", "枭神", "比肩", "劫财", "正印", "食神"},  // 庚
    {"食神", "正印", "偏财", "正财", "枭神", "七杀", "正官", "正印", "劫财", "比肩", "枭神", "伤官"},  // 辛
    {"比肩", "正官", "伤官", "食神", "七杀", "偏财", "正财", "正官", "正印", "枭神", "七杀", "劫财"},  // 壬
    {"劫财", "七杀", "食神", "伤官", "正官", "正财", "偏财", "七杀", "枭神", "正印", "正官", "比肩"},  // 癸
}};

// The element/polarity rule. Stems by index: element = index / 2 in producing
// order 木 火 土 金 水, polarity = index % 2 (0 yang). (other − day) mod 5 names
// the relation: 0 same, 1 I produce, 2 I control, 3 controls me, 4 produces me.
constexpr std::array<std::array<std::string_view, 2>, 5> kDerivedPairs = {{
    {"比肩", "劫财"},
    {"食神", "伤官"},
    {"偏财", "正财"},
    {"七杀", "正官"},
    {"枭神", "正印"},
}};

std::string derivedGod(int dayStem, int stem) {
    const int relation = ((stem / 2 - dayStem / 2) % 5 + 5) % 5;
    const int samePolarity = dayStem % 2 == stem % 2 ? 0 : 1;
    return std::string(kDerivedPairs[static_cast<std::size_t>(relation)][static_cast<std::size_t>(samePolarity)]);
}

// 本气 of the branches 子..亥: 子癸 丑己 寅甲 卯乙 辰戊 巳丙 午丁 未己 申庚 酉辛 戌戊 亥壬.
constexpr std::array<std::string_view, 12> kMainHiddenStems = {"癸", "己", "甲", "乙", "戊", "丙",
                                                               "丁", "己", "庚", "辛", "戊", "壬"};

}  // namespace

std::string mainHiddenStem(std::string_view branch) {
    const int b = ganzhi::branchIndex(branch);
    return b < 0 ? std::string() : std::string(kMainHiddenStems[static_cast<std::size_t>(b)]);
}

std::string calculateShiShenGan(std::string_view dayStem, std::string_view stem, school::ShiShenRule rule) {
    const int row = ganzhi::stemIndex(dayStem);
    const int col = ganzhi::stemIndex(stem);
    // A column outside the ten only comes from a caller's fault; answer "" rather
    // than read outside the table.
    if (row < 0 || col < 0) return "";
    if (rule == school::ShiShenRule::derived) return derivedGod(row, col);
    return std::string(kHeavenlyStemsTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]);
}

std::string calculateShiShenZhi(std::string_view dayStem, std::string_view branch, school::ShiShenRule rule) {
    const int row = ganzhi::stemIndex(dayStem);
    const int col = ganzhi::branchIndex(branch);
    if (row < 0 || col < 0) return "";
    if (rule == school::ShiShenRule::derived) {
        return derivedGod(row, ganzhi::stemIndex(kMainHiddenStems[static_cast<std::size_t>(col)]));
    }
    return std::string(kEarthlyBranchesTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]);
}

std::string getShishenShort(std::string_view name) {
    // SHISHEN_SHORTS; 偏印 is another name of 枭神 and shares its short form.
    static const std::map<std::string_view, std::string_view> kShorts = {
        {"正财", "财"}, {"偏财", "才"}, {"正官", "官"}, {"七杀", "杀"}, {"正印", "印"}, {"枭神", "枭"},
        {"比肩", "比"}, {"劫财", "劫"}, {"食神", "食"}, {"伤官", "伤"}, {"偏印", "枭"},
    };
    const auto it = kShorts.find(name);
    return std::string(it == kShorts.end() ? name : it->second);
}

}  // namespace tarnel::bazi
