// The look-up tables of the Four Pillars chart: ten gods, hidden stems, sounds,
// growth stages, life palace, element count.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bazi/cang_gan_calculator.h"
#include "core/bazi/element_count.h"
#include "core/bazi/minggong_calculator.h"
#include "core/bazi/nayin.h"
#include "core/bazi/shier_gong_calculator.h"
#include "core/bazi/shishen.h"
#include "core/ganzhi.h"

using namespace tarnel::bazi;
using tarnel::ganzhi::kBranches;
using tarnel::ganzhi::kStems;

namespace {
struct Pair3 {
    const char* name;
    const char* a;
    const char* b;
    const char* want;
};
}  // namespace

TEST(BaziShiShen, NamedCells) {
    const Pair3 gan[] = {
        {"甲 sees 戊 as 正财 (table, not the polarity rule)", "甲", "戊", "正财"},
        {"甲 sees 己 as 偏财", "甲", "己", "偏财"},
        {"甲 sees itself", "甲", "甲", "比肩"},
        {"丙 sees 甲 as 枭神", "丙", "甲", "枭神"},
        {"癸 sees 庚 as 正印", "癸", "庚", "正印"},
        {"壬 sees 戊 as 七杀", "壬", "戊", "七杀"},
        {"day stem not a stem", "子", "甲", ""},
        {"empty day stem", "", "甲", ""},
        {"column not a stem", "甲", "x", ""},
    };
    for (const auto& c : gan)
        EXPECT_EQ(calculateShiShenGan(c.a, c.b), c.want) << c.name << " (" << c.a << "," << c.b << ")";

    const Pair3 zhi[] = {
        {"壬 sees 子 as 比肩", "壬", "子", "比肩"},     {"壬 sees 亥 as 劫财", "壬", "亥", "劫财"},
        {"甲 sees 丑 as 偏财", "甲", "丑", "偏财"},     {"甲 sees 辰 as 正财", "甲", "辰", "正财"},
        {"甲 sees 戌 as 正财 too", "甲", "戌", "正财"}, {"庚 sees 丑 as 枭神", "庚", "丑", "枭神"},
        {"癸 sees 亥 as 比肩", "癸", "亥", "比肩"},     {"day stem not a stem", "X", "子", ""},
    };
    for (const auto& c : zhi)
        EXPECT_EQ(calculateShiShenZhi(c.a, c.b), c.want) << c.name << " (" << c.a << "," << c.b << ")";
}

TEST(BaziShiShen, EveryStemRowNamesEachGodOnce) {
    // Each day stem meets each of the ten gods exactly once among the ten stems,
    // and always sees itself as 比肩.
    for (const auto day : kStems) {
        std::set<std::string> seen;
        for (const auto s : kStems) seen.insert(calculateShiShenGan(day, s));
        EXPECT_EQ(seen.size(), 10u) << day;
        EXPECT_FALSE(seen.count("")) << day;
        EXPECT_EQ(calculateShiShenGan(day, day), "比肩") << day;
        for (const auto b : kBranches) EXPECT_FALSE(calculateShiShenZhi(day, b).empty()) << day << b;
    }
}

TEST(BaziShiShen, ShortForms) {
    const std::pair<const char*, const char*> cases[] = {
        {"正财", "财"}, {"偏财", "才"},   {"正官", "官"}, {"七杀", "杀"}, {"正印", "印"},
        {"枭神", "枭"}, {"比肩", "比"},   {"劫财", "劫"}, {"食神", "食"}, {"伤官", "伤"},
        {"偏印", "枭"}, {"未知", "未知"}, {"", ""},
    };
    for (const auto& [full, shortName] : cases) EXPECT_EQ(getShishenShort(full), shortName) << full;
}

TEST(BaziHiddenStems, Table) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"寅", {"甲", "丙", "己"}},
        {"丑", {"癸", "辛", "己"}},
        {"子", {"癸"}},
        {"卯", {"乙"}},
        {"亥", {"壬", "甲", "戊"}},
        {"戌", {"丁", "辛", "戊"}},
        {"x", {}},
        {"", {}},
        {"甲", {}},
    };
    for (const auto& [branch, want] : cases) EXPECT_EQ(getHiddenStems(branch), want) << branch;
    for (const auto b : kBranches) {
        const auto n = getHiddenStems(b).size();
        EXPECT_TRUE(n == 1 || n == 3) << b;
    }
}

TEST(BaziNayin, FixOnlyTheLampFire) {
    EXPECT_EQ(fixNaYin("覆灯火"), "佛灯火");
    EXPECT_EQ(fixNaYin("海中金"), "海中金");
    EXPECT_EQ(fixNaYin("山下火"), "山下火");
    EXPECT_EQ(fixNaYin(""), "");
}

TEST(BaziGrowthStages, NamedCells) {
    const Pair3 cases[] = {
        {"戊 shares 壬's run: 长生 at 申", "戊", "申", "长生"},
        {"己 shares 癸's run: 长生 at 卯", "己", "卯", "长生"},
        {"甲 长生 at 亥", "甲", "亥", "长生"},
        {"甲 沐浴 at 子", "甲", "子", "沐浴"},
        {"乙 runs backward: 沐浴 at 巳", "乙", "巳", "沐浴"},
        {"丙 帝旺 at 午", "丙", "午", "帝旺"},
        {"辛 养 at 丑", "辛", "丑", "养"},
        {"庚 墓 at 丑", "庚", "丑", "墓"},
        {"day stem not a stem", "子", "子", "未知"},
        {"branch not a branch", "甲", "甲", "未知"},
        {"empty", "", "", "未知"},
    };
    for (const auto& c : cases) EXPECT_EQ(calculateTwelvePalaces(c.a, c.b), c.want) << c.name;
}

TEST(BaziGrowthStages, YangForwardYinBackward) {
    for (std::size_t s = 0; s < kStems.size(); ++s) {
        int chang = -1;
        for (int b = 0; b < 12; ++b) {
            if (calculateTwelvePalaces(kStems[s], kBranches[static_cast<std::size_t>(b)]) == "长生") chang = b;
        }
        ASSERT_GE(chang, 0) << kStems[s];
        const int step = s % 2 == 0 ? 1 : -1;
        for (int i = 0; i < 12; ++i) {
            const auto branch = kBranches[static_cast<std::size_t>(((chang + step * i) % 12 + 12) % 12)];
            EXPECT_EQ(calculateTwelvePalaces(kStems[s], branch), getPalaceName(i)) << kStems[s] << branch;
        }
    }
}

TEST(BaziGrowthStages, PalaceNames) {
    EXPECT_EQ(getPalaceName(0), "长生");
    EXPECT_EQ(getPalaceName(5), "衰");
    EXPECT_EQ(getPalaceName(11), "养");
    EXPECT_THROW((void)getPalaceName(12), std::invalid_argument);
    EXPECT_THROW((void)getPalaceName(-1), std::invalid_argument);
}

TEST(BaziMingGong, Cases) {
    struct Case {
        const char* name;
        const char* yearStem;
        const char* month;
        const char* hour;
        const char* want;
    };
    const Case cases[] = {
        {"寅 month 子 hour: s=4, palace 酉", "甲", "寅", "子", "癸酉"},
        {"亥 month 亥 hour: s=24, palace 丑", "甲", "亥", "亥", "丁丑"},
        {"s=13 gives the 子 palace", "甲", "寅", "酉", "丙子"},  // 3 + 10
        {"s=14 gives the 亥 palace", "乙", "寅", "戌", "丁亥"},  // 3 + 11
        {"s=2 gives the 亥 palace", "戊", "子", "子", "癸亥"},
        {"己 shares 甲's row", "己", "寅", "子", "癸酉"},
        {"丙 row, 寅 palace by five tigers", "丙", "寅", "未", "庚寅"},  // 3 + 8 = 11 → 3
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calculateMingGong(c.yearStem, c.month, c.hour), c.want) << c.name;
    }
    EXPECT_THROW((void)calculateMingGong("x", "寅", "子"), std::invalid_argument);
    EXPECT_THROW((void)calculateMingGong("甲", "甲", "子"), std::invalid_argument);
}

TEST(BaziElementCount, Cases) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "0金0木0水0火0土"},
        {"木水火木土土金金", "1水1火2金2木2土"},
        {"金金金金金金金金", "0木0水0火0土8金"},
        {"a木b 子木", "0金0水0火0土2木"},
        {"土火水木金", "1金1木1水1火1土"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(countAndSortCharacters(text), want) << '"' << text << '"';
}
