// The facts of one chart of each kind, as the store keeps them for the list's
// "按盘面" filter. Each row was checked against the chart as its page draws it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/facts/chart_facts.h"
#include "core/liuyao/gua_repository.h"

namespace {

using namespace tarnel;
using Facts = std::vector<std::string>;

const auto& calendarOf() { return calendar::ChineseCalendar::instance(); }

struct BaziRow {
    const char* name;
    CivilDateTime date;
    bool hourUnknown;
    school::DayBoundary boundary;
    Facts facts;
};

class BaziFacts : public ::testing::TestWithParam<BaziRow> {};

TEST_P(BaziFacts, AsTheChartReads) {
    const auto& row = GetParam();
    bazi::BirthInput input;
    input.date = row.date;
    input.hourUnknown = row.hourUnknown;
    school::School school;
    school.zishi = row.boundary;
    EXPECT_EQ(facts::baziFacts(input, calendarOf(), school), row.facts);
}

// 庚午 辛巳 壬午 乙巳: 乙庚 combine, 乙辛 clash, the two 午 punish themselves;
// the month's 巳 holds 丙, 偏财 to the day stem 壬.
const Facts kMay1990 = {"关系=地支自刑", "关系=天干五合", "关系=天干相冲", "十神=伤官", "十神=偏财",
                        "十神=枭神",     "十神=正印",     "十神=正财",     "年柱=庚午", "日主=壬",
                        "日柱=壬午",     "时柱=乙巳",     "月令=巳",       "月柱=辛巳", "格局=偏财格"};

INSTANTIATE_TEST_SUITE_P(
    Charts, BaziFacts,
    ::testing::Values(
        BaziRow{"FourPillars", {1990, 5, 17, 10, 20}, false, school::DayBoundary::at2300, kMay1990},
        // Without the hour, 乙巳 goes and with it the 伤官 and both stem relations.
        BaziRow{"HourUnknown",
                {1990, 5, 17, 10, 20},
                true,
                school::DayBoundary::at2300,
                {"关系=地支自刑", "十神=偏财", "十神=枭神", "十神=正印", "十神=正财", "年柱=庚午", "日主=壬",
                 "日柱=壬午", "月令=巳", "月柱=辛巳", "格局=偏财格"}},
        // 23:30: the house day turns at 23:00 (癸未, day stem 癸, 午未 combine
        // and 巳午未 gather); under the other choice the day stays 壬午 and
        // only its late 子 hour (壬子) is new.
        BaziRow{"LateZiHourNextDay",
                {1990, 5, 17, 23, 30},
                false,
                school::DayBoundary::at2300,
                {"关系=地支三会", "关系=地支六冲", "关系=地支六合", "关系=地支六害", "十神=七杀", "十神=偏财",
                 "十神=劫财", "十神=枭神", "十神=正印", "十神=正财", "年柱=庚午", "日主=癸", "日柱=癸未",
                 "时柱=壬子", "月令=巳", "月柱=辛巳", "格局=正财格"}},
        BaziRow{"LateZiHourSameDay",
                {1990, 5, 17, 23, 30},
                false,
                school::DayBoundary::at0000,
                {"关系=地支六冲", "关系=地支自刑", "十神=偏财", "十神=枭神", "十神=正印", "十神=正财", "十神=比肩",
                 "年柱=庚午", "日主=壬", "日柱=壬午", "时柱=壬子", "月令=巳", "月柱=辛巳", "格局=偏财格"}}),
    [](const auto& row) { return std::string(row.param.name); });

struct LiuyaoRow {
    const char* name;
    const char* digits;  ///< yang faces of lines 1 to 6
    Facts facts;
};

class LiuyaoFacts : public ::testing::TestWithParam<LiuyaoRow> {};

TEST_P(LiuyaoFacts, AsTheChartReads) {
    const auto& row = GetParam();
    const auto lines = liuyao::yaoListFromDigits(row.digits);
    ASSERT_TRUE(lines);
    EXPECT_EQ(facts::liuyaoFacts(*lines, liuyao::GuaRepository::instance()), row.facts);
}

INSTANTIATE_TEST_SUITE_P(
    Charts, LiuyaoFacts,
    ::testing::Values(
        // 离 below 坎: 水火既济 of the 坎 palace, world on line 3; lines 3
        // and 4 move into 泽雷随.
        LiuyaoRow{"TwoMovingLines",
                  "123012",
                  {"世爻=兄弟", "主卦=水火既济", "动爻=三爻", "动爻=四爻", "动爻数=2", "卦宫=坎宫", "变卦=泽雷随",
                   "应爻=兄弟"}},
        // Six young yang lines: 乾为天 stands still, a 六冲 hexagram.
        // The world on line 6 (戌土) and the response on line 3 (辰土) are both 父母.
        LiuyaoRow{"StillAndClashing",
                  "111111",
                  {"世爻=父母", "主卦=乾为天", "动爻数=0", "卦宫=乾宫", "应爻=父母", "本卦六冲"}},
        // Every line moves: 乾 turns into 坤, both hexagrams 六冲.
        LiuyaoRow{"AllMoving",
                  "333333",
                  {"世爻=父母", "主卦=乾为天", "动爻=三爻", "动爻=上爻", "动爻=二爻", "动爻=五爻", "动爻=初爻",
                   "动爻=四爻", "动爻数=6", "卦宫=乾宫", "变卦=坤为地", "变卦六冲", "应爻=父母", "本卦六冲"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(QimenFacts, AsTheBoardReads) {
    // 2024-06-01 08:00, 小满: 阳遁五局, the duty star 天柱 and door 惊门.
    EXPECT_EQ(facts::qimenFacts(CivilDateTime{2024, 6, 1, 8, 0}, calendarOf()),
              (Facts{"值使=惊门", "值符=天柱", "格局=三奇得使", "格局=五不遇时", "格局=时干入墓", "格局=空亡",
                     "格局=马星", "节气=小满", "阳遁五局"}));
}

TEST(ChartFacts, KeyIsTheTextBeforeTheSign) {
    EXPECT_EQ(facts::factKey("日主=甲"), "日主");
    EXPECT_EQ(facts::factKey("阳遁三局"), "阳遁三局");
}

TEST(ChartFacts, TypedFactsReadAsStored) {
    const struct {
        const char* typed;
        const char* stored;
    } rows[] = {
        {"日主=甲", "日主=甲"},  {" 日主 = 甲 ", "日主=甲"}, {"日主＝甲", "日主=甲"},
        {"\u3000阳遁三局\u3000", "阳遁三局"}, {"  ", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(facts::normalFact(row.typed), row.stored) << row.typed;
}

}  // namespace
