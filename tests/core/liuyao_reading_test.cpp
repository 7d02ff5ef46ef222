// How a six-line chart is read against the month and the day: 旺衰, 月破, the
// day's relations, the changes of moving lines and the hexagram's own marks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/ganzhi.h"
#include "core/liuyao/liuyao_chart.h"
#include "core/liuyao/liuyao_reading.h"

namespace {

using namespace tarnel::liuyao;
using tarnel::school::School;
using V = std::vector<std::string>;

const GuaRepository& catalogue() { return GuaRepository::instance(); }

TEST(LiuyaoReading, WangShuaiOfEveryElementInEveryMonth) {
    // Written out by hand from 同我者旺, 我生者相 (the month produces the line),
    // 生我者休 (the line produces the month), 克我者囚 (the line overcomes the
    // month), 我克者死 — "我" being the month. Columns 金 木 水 火 土.
    const std::map<std::string, V> table = {
        {"寅", {"囚", "旺", "休", "相", "死"}}, {"卯", {"囚", "旺", "休", "相", "死"}},
        {"辰", {"相", "囚", "死", "休", "旺"}}, {"巳", {"死", "休", "囚", "旺", "相"}},
        {"午", {"死", "休", "囚", "旺", "相"}}, {"未", {"相", "囚", "死", "休", "旺"}},
        {"申", {"旺", "死", "相", "囚", "休"}}, {"酉", {"旺", "死", "相", "囚", "休"}},
        {"戌", {"相", "囚", "死", "休", "旺"}}, {"亥", {"休", "相", "旺", "死", "囚"}},
        {"子", {"休", "相", "旺", "死", "囚"}}, {"丑", {"相", "囚", "死", "休", "旺"}},
    };
    ASSERT_EQ(table.size(), 12u);
    for (const auto& [month, row] : table) {
        for (std::size_t e = 0; e < 5; ++e) {
            const std::string element(tarnel::ganzhi::kElements[e]);
            EXPECT_EQ(wangShuaiOf(element, month), row[e]) << element << " in " << month;
        }
    }
    EXPECT_EQ(wangShuaiOf("水", ""), "");
    EXPECT_EQ(wangShuaiOf("x", "寅"), "");
}

TEST(LiuyaoReading, MonthBreakAndDayRelations) {
    struct Row {
        const char* name;
        const char* branch;
        bool moving;
        const char* month;
        const char* day;
        bool yuePo;
        V ri;
    };
    const Row rows[] = {
        {"申 in a 寅 month is broken", "申", false, "寅", "辰", true, {"日生"}},
        {"子 in a 午 month is broken", "子", false, "午", "寅", true, {}},
        {"申 in a 申 month is not", "申", false, "申", "卯", false, {}},
        {"丑 in a 午 month: 六合, not a clash", "丑", false, "午", "卯", false, {"日克"}},
        {"day 子 produces 寅木", "寅", false, "卯", "子", false, {"日生"}},
        {"day 申 overcomes 寅木 and clashes it; 旺 in 卯: 暗动", "寅", false, "卯", "申", false, {"日克", "暗动"}},
        {"day 午 combines 未土", "未", false, "酉", "午", false, {"日生", "日合"}},
        {"day 亥 combines 寅", "寅", false, "酉", "亥", false, {"日生", "日合"}},
        {"午火 相 in 寅, clashed by 子: 暗动", "午", false, "寅", "子", false, {"日克", "暗动"}},
        {"午火 休 in 辰, clashed by 子: 日破", "午", false, "辰", "子", false, {"日克", "日破"}},
        {"a moving line clashed by the day", "午", true, "辰", "子", false, {"日克", "日冲"}},
        {"辰土 with a 辰 day: no relation", "辰", false, "寅", "辰", false, {}},
    };
    for (const auto& r : rows) {
        const std::string element(
            tarnel::ganzhi::kBranchElements[static_cast<std::size_t>(tarnel::ganzhi::branchIndex(r.branch))]);
        const auto reading =
            readYao(r.branch, element, r.moving, r.moving ? "子" : "", r.moving ? "水" : "", r.month, r.day, "");
        EXPECT_EQ(reading.yuePo, r.yuePo) << r.name;
        EXPECT_EQ(reading.ri, r.ri) << r.name;
    }
}

TEST(LiuyaoReading, AnDongSchool) {
    // A weak still line clashed by the day: 日破 by default, 暗动 when every clash moves.
    const School all = tarnel::school::withChoice({}, "liuyao.andong", "all");
    EXPECT_EQ(readYao("午", "火", false, "", "", "辰", "子", "").ri, (V{"日克", "日破"}));
    EXPECT_EQ(readYao("午", "火", false, "", "", "辰", "子", "", all).ri, (V{"日克", "暗动"}));
    // The school changes nothing for a strong line or a line the day does not clash.
    EXPECT_EQ(readYao("午", "火", false, "", "", "寅", "子", "", all).ri, (V{"日克", "暗动"}));
    EXPECT_EQ(readYao("午", "火", false, "", "", "辰", "寅", "", all).ri, (V{"日生"}));
}

TEST(LiuyaoReading, ChangesOfAMovingLine) {
    struct Row {
        const char* name;
        const char* from;
        const char* to;
        const char* month;
        const char* voids;
        V hua;
    };
    // Elements follow the branches; the day (辰) is chosen to add nothing here.
    const Row rows[] = {
        {"子水 turning to 申金: 回头生", "子", "申", "卯", "", {"回头生"}},
        {"子水 turning to 戌土: 回头克", "子", "戌", "卯", "", {"回头克"}},
        {"子水 turning to 寅木: neither", "子", "寅", "卯", "", {}},
        {"亥 to 子: 化进神", "亥", "子", "卯", "", {"化进神"}},
        {"寅 to 卯: 化进神", "寅", "卯", "午", "", {"化进神"}},
        {"戌 to 丑: 化进神", "戌", "丑", "寅", "", {"化进神"}},
        {"丑 to 辰: 化进神", "丑", "辰", "寅", "", {"化进神"}},
        {"酉 to 申: 化退神", "酉", "申", "卯", "", {"化退神"}},
        {"未 to 辰: 化退神", "未", "辰", "寅", "", {"化退神"}},
        {"申 to 亥: no 进 or 退 (and 金 produces 水, not the other way)", "申", "亥", "卯", "", {}},
        {"子 to 丑: neither, though the next branch", "子", "丑", "卯", "", {"回头克"}},
        {"turning into the void", "寅", "午", "卯", "午未", {"化空"}},
        {"the original in the void is not 化空", "午", "寅", "卯", "午未", {"回头生"}},
        {"turning into the month's clash", "寅", "午", "子", "", {"化破"}},
        {"turning into the month itself is no break", "寅", "午", "午", "", {}},
    };
    for (const auto& r : rows) {
        const auto elementOf = [](const char* b) {
            return std::string(
                tarnel::ganzhi::kBranchElements[static_cast<std::size_t>(tarnel::ganzhi::branchIndex(b))]);
        };
        const auto reading = readYao(r.from, elementOf(r.from), true, r.to, elementOf(r.to), r.month, "辰", r.voids);
        EXPECT_EQ(reading.hua, r.hua) << r.name;
    }
    // A still line has no change, whatever its changed-line text.
    EXPECT_TRUE(readYao("亥", "水", false, "子", "水", "卯", "辰", "").hua.empty());
}

TEST(LiuyaoReading, HuaJinSchool) {
    using tarnel::school::HuaJinList;
    EXPECT_EQ(huaJinTui("丑", "辰", HuaJinList::withEarth), "进");
    EXPECT_EQ(huaJinTui("丑", "辰", HuaJinList::fourPairs), "");
    EXPECT_EQ(huaJinTui("戌", "未", HuaJinList::withEarth), "退");
    EXPECT_EQ(huaJinTui("戌", "未", HuaJinList::fourPairs), "");
    EXPECT_EQ(huaJinTui("申", "酉", HuaJinList::fourPairs), "进");
    EXPECT_EQ(huaJinTui("午", "巳", HuaJinList::fourPairs), "退");
    EXPECT_EQ(huaJinTui("辰", "戌", HuaJinList::withEarth), "");
}

TEST(LiuyaoReading, GuaShenOfAllSixtyFourHexagrams) {
    // Counted by hand: the world line's polarity, then 子 (yang) or 午 (yin) as
    // line 1 up to the world line.
    const std::map<std::string, std::string> table = {
        {"乾", "巳"},   {"姤", "午"},   {"遁", "未"},   {"否", "申"}, {"观", "酉"},   {"剥", "戌"},   {"晋", "卯"},
        {"大有", "寅"}, {"兑", "亥"},   {"困", "午"},   {"萃", "未"}, {"咸", "寅"},   {"蹇", "酉"},   {"谦", "戌"},
        {"小过", "卯"}, {"归妹", "申"}, {"离", "巳"},   {"旅", "午"}, {"鼎", "丑"},   {"未济", "申"}, {"蒙", "酉"},
        {"涣", "辰"},   {"讼", "卯"},   {"同人", "寅"}, {"震", "亥"}, {"豫", "午"},   {"解", "丑"},   {"恒", "寅"},
        {"升", "酉"},   {"井", "辰"},   {"大过", "卯"}, {"随", "申"}, {"巽", "巳"},   {"小畜", "子"}, {"家人", "未"},
        {"益", "申"},   {"无妄", "卯"}, {"噬嗑", "戌"}, {"颐", "酉"}, {"蛊", "寅"},   {"坎", "亥"},   {"节", "子"},
        {"屯", "未"},   {"既济", "寅"}, {"革", "卯"},   {"丰", "戌"}, {"明夷", "酉"}, {"师", "申"},   {"艮", "巳"},
        {"贲", "子"},   {"大畜", "丑"}, {"损", "申"},   {"睽", "卯"}, {"履", "辰"},   {"中孚", "酉"}, {"渐", "寅"},
        {"坤", "亥"},   {"复", "子"},   {"临", "丑"},   {"泰", "寅"}, {"大壮", "卯"}, {"夬", "辰"},   {"需", "酉"},
        {"比", "申"},
    };
    ASSERT_EQ(table.size(), 64u);
    ASSERT_EQ(catalogue().guaList().size(), 64u);
    for (const auto& gua : catalogue().guaList()) {
        const auto it = table.find(gua.n);
        ASSERT_NE(it, table.end()) << gua.n;
        EXPECT_EQ(guaShenOf(gua), it->second) << gua.f;
    }
    Gua broken = catalogue().guaList().front();
    broken.s = 0;
    EXPECT_EQ(guaShenOf(broken), "");
}

/// The chart of digit lines (line 1 first) on a 寅 month, 甲子 day.
LiuyaoChart chartOf(const char* digits) {
    return buildLiuyaoChart(*yaoListFromDigits(digits), liuyaoTimeFromPillars("寅", "甲子"), catalogue());
}

std::vector<GuaMark> marksNamed(const LiuyaoChart& chart, const std::string& name) {
    std::vector<GuaMark> found;
    for (const auto& m : chart.reading.marks) {
        if (m.name == name) found.push_back(m);
    }
    return found;
}

TEST(LiuyaoReading, FanYinAndFuYin) {
    struct Row {
        const char* name;
        const char* digits;  // yang-face counts, line 1 first: 0 老阴, 1 少阳, 2 少阴, 3 老阳
        std::vector<GuaMark> fan, fu;
    };
    const Row rows[] = {
        {"坎为水 turning wholly to 离为火",
         "030030",
         {{"反吟", "内卦坎化离，方位相冲"}, {"反吟", "外卦坎化离，方位相冲"}},
         {}},
        {"乾为天 turning its inner 乾 to 震", "133111", {}, {{"伏吟", "内卦乾化震，地支不变"}}},
        {"乾为天 turning to 同人: neither", "131111", {}, {}},
        {"乾为天 turning to 姤: 乾 to 巽 is opposite", "311111", {{"反吟", "内卦乾化巽，方位相冲"}}, {}},
        {"still lines: neither", "111111", {}, {}},
        // 巽 inner 丑亥酉 turning to 坤 inner 未巳卯 clashes line by line.
        {"巽为风 lines 2 and 3 turning: each clashes",
         "233111",
         {{"反吟", "二爻亥化巳，相冲"}, {"反吟", "三爻酉化卯，相冲"}},
         {}},
    };
    for (const auto& r : rows) {
        const auto chart = chartOf(r.digits);
        ASSERT_TRUE(chart.main) << r.name;
        EXPECT_EQ(marksNamed(chart, "反吟"), r.fan) << r.name;
        EXPECT_EQ(marksNamed(chart, "伏吟"), r.fu) << r.name;
    }
}

TEST(LiuyaoReading, TheChartCarriesTheReadings) {
    // 雷水解 moving to 风泽中孚 (the panel's example), 寅 month, 甲子 day.
    const auto chart = chartOf("012300");
    ASSERT_TRUE(chart.main);
    EXPECT_EQ(chart.reading.guaShen, "丑");  // world on line 2, yang: 子 丑
    EXPECT_TRUE(chart.reading.guaShenLines.empty());
    const auto& line5 = chart.rows[1];  // 官鬼申金, moving to 巳
    EXPECT_EQ(line5.reading.wangShuai, "囚");
    EXPECT_TRUE(line5.reading.yuePo);
    EXPECT_EQ(line5.reading.hua, (V{"回头克"}));
    EXPECT_EQ(line5.reading.mark(), "囚破");
    const auto& line3 = chart.rows[3];  // 子孙午火, still, clashed by the 子 day
    EXPECT_EQ(line3.reading.ri, (V{"日克", "暗动"}));
    EXPECT_EQ(line3.reading.words(), "午火 相；日克、暗动");
    // 乾为天: 卦身巳 stands on no line of its own (子寅辰午申戌).
    const auto qian = chartOf("111111");
    EXPECT_EQ(qian.reading.guaShen, "巳");
    EXPECT_TRUE(qian.reading.guaShenLines.empty());
    // 天风姤: 卦身午 on line 4.
    const auto gou = chartOf("211111");
    EXPECT_EQ(gou.reading.guaShen, "午");
    EXPECT_EQ(gou.reading.guaShenLines, (std::vector<int>{4}));
    // A hexagram named 六冲 carries the mark, one without does not.
    EXPECT_EQ(qian.reading.marks, (std::vector<GuaMark>{{"六冲", "本卦六冲"}}));
    EXPECT_TRUE(gou.reading.marks.empty());
}

}  // namespace
