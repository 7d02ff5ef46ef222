// The practitioners' table ("专业"), the stars per pillar, the luck start line
// and the months and days of a year (流月, 流日) on the calendar engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/bazi/bazi_flow.h"
#include "core/bazi/bazi_professional.h"
#include "core/calendar/chinese_calendar.h"
#include "core/ganzhi.h"
#include "core/school/school.h"

using namespace tarnel;
using namespace tarnel::bazi;

namespace {

using Lines = std::vector<std::string>;

calendar::MomentChart chartAt(const char* moment) {
    return calendar::ChineseCalendar::instance().chart(CivilDateTime::parse(moment).value());
}

TEST(ProfessionalTable, FourPillarsRowByRow) {
    // 己丑 癸酉 甲子 壬申, a man; every cell read off the tables by hand.
    const auto chart = chartAt("1949-10-01 15:00");
    ASSERT_EQ(chart.siZhu(), "己丑 癸酉 甲子 壬申");
    const auto t = buildProfessionalTable(chart, 1);
    EXPECT_EQ(t.columns, (Lines{"年柱", "月柱", "日柱", "时柱"}));
    EXPECT_EQ(t.rowLabels, (Lines{"主星", "天干", "地支", "藏干", "星运", "自坐", "空亡", "纳音", "神煞"}));
    ASSERT_EQ(t.cells.size(), 9u);
    for (const auto& row : t.cells) ASSERT_EQ(row.size(), 4u);
    const std::vector<std::vector<Lines>> expected = {
        {{"偏财"}, {"正印"}, {"元男"}, {"枭神"}},
        {{"己"}, {"癸"}, {"甲"}, {"壬"}},
        {{"丑"}, {"酉"}, {"子"}, {"申"}},
        {{"癸 正印", "辛 正官", "己 偏财"}, {"辛 正官"}, {"癸 正印"}, {"庚 七杀", "壬 枭神", "己 偏财"}},
        {{"冠带"}, {"胎"}, {"沐浴"}, {"绝"}},  // 甲 on each branch
        {{"冠带"}, {"病"}, {"沐浴"}, {"长生"}},  // each stem on its own branch
        {{"午未"}, {"戌亥"}, {"戌亥"}, {"戌亥"}},  // 己丑 is of the 甲申 run
        {{"霹雳火"}, {"剑锋金"}, {"海中金"}, {"剑锋金"}},
        // 贵人 of 甲 丑未; 桃花 of 丑 午 and of 子 酉; 将星 of 子 子; 天医 of 酉 申.
        {{"贵人"}, {"桃花"}, {"将星"}, {"天医"}},
    };
    for (std::size_t r = 0; r < expected.size(); ++r) {
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_EQ(t.cells[r][c], expected[r][c]) << t.rowLabels[r] << " " << t.columns[c];
    }
    EXPECT_EQ(buildProfessionalTable(chart, 0).cells[0][2], Lines{"元女"});
}

TEST(ProfessionalTable, LuckAndYearColumnsAndStarsOncePerPillar) {
    // 庚午 辛巳 壬午 乙巳: year and day are both 午, so the two-key stars name
    // one branch twice (驿马-申申 in the star list); a pillar shows each once.
    const auto chart = chartAt("1990-05-17 10:20");
    ASSERT_EQ(chart.siZhu(), "庚午 辛巳 壬午 乙巳");
    const auto luckOnly = buildProfessionalTable(chart, 1, {}, {std::string("甲申"), std::nullopt});
    EXPECT_EQ(luckOnly.columns, (Lines{"年柱", "月柱", "日柱", "时柱", "大运"}));
    // A year before luck starts has no cycle: 流年 alone.
    const auto yearOnly = buildProfessionalTable(chart, 1, {}, {std::nullopt, std::string("辛未")});
    EXPECT_EQ(yearOnly.columns, (Lines{"年柱", "月柱", "日柱", "时柱", "流年"}));
    EXPECT_EQ(yearOnly.cells[1][4], Lines{"辛"});
    const auto t = buildProfessionalTable(chart, 1, {}, {std::string("甲申"), std::string("庚子")});
    ASSERT_EQ(t.columns, (Lines{"年柱", "月柱", "日柱", "时柱", "大运", "流年"}));
    EXPECT_EQ(t.cells[0][4], Lines{"食神"});  // 甲 from 壬
    EXPECT_EQ(t.cells[0][5], Lines{"枭神"});  // 庚 from 壬
    EXPECT_EQ(t.cells[3][4], (Lines{"庚 枭神", "壬 比肩", "己 正官"}));
    EXPECT_EQ(t.cells[4][4], Lines{"长生"});  // 壬 on 申
    EXPECT_EQ(t.cells[5][4], Lines{"绝"});  // 甲 on 申
    EXPECT_EQ(t.cells[6][4], Lines{"午未"});  // 甲申 run
    EXPECT_EQ(t.cells[7][5], Lines{"壁上土"});
    // 申: 驿马 of 午 (twice over), 学堂 of 壬, 孤辰 of 午. 子: 羊刃 of 壬, 灾煞 of 午.
    EXPECT_EQ(t.cells[8][4], (Lines{"驿马", "学堂", "孤辰"}));
    EXPECT_EQ(t.cells[8][5], (Lines{"羊刃", "灾煞"}));
    for (const auto& cell : t.cells[8]) {
        for (const auto& star : cell) EXPECT_EQ(std::count(cell.begin(), cell.end(), star), 1) << star;
    }
}

TEST(ProfessionalTable, StarsThatTestThePillarItself) {
    const auto chart = chartAt("2008-08-08 20:08");  // 戊子 庚申 庚辰 丙戌: day 庚辰 is 魁罡
    ASSERT_EQ(chart.siZhu(), "戊子 庚申 庚辰 丙戌");
    const auto t = buildProfessionalTable(chart, 1);
    const auto has = [&](std::size_t column, const char* star) {
        const auto& cell = t.cells[8][column];
        return std::find(cell.begin(), cell.end(), star) != cell.end();
    };
    EXPECT_TRUE(has(2, "魁罡"));
    EXPECT_FALSE(has(0, "魁罡"));
    EXPECT_FALSE(has(3, "魁罡"));  // 丙戌 is no 魁罡 pillar (戊戌 is)
    // 天罗 (a man with both 辰 and 巳) on the pillars of those branches, not on a
    // luck cycle that brings one of them again.
    const auto net = chartAt("1987-07-07 07:07");
    ASSERT_EQ(net.siZhu(), "丁卯 丙午 丁巳 甲辰");
    const auto withLuck = buildProfessionalTable(net, 1, {}, {std::string("乙巳"), std::nullopt});
    const auto netIn = [&](std::size_t column) {
        const auto& cell = withLuck.cells[8][column];
        return std::find(cell.begin(), cell.end(), "天罗") != cell.end();
    };
    EXPECT_FALSE(netIn(0));
    EXPECT_FALSE(netIn(1));
    EXPECT_TRUE(netIn(2));
    EXPECT_TRUE(netIn(3));
    EXPECT_FALSE(netIn(4));
    // 阴差阳错 falls on the day pillar only: a 丙午 day, 26 days after the 庚辰 above.
    const auto yin = chartAt("2008-09-03 12:00");
    ASSERT_EQ(yin.day.pillar, "丙午") << yin.siZhu();
    EXPECT_EQ(pillarStars(yin, 1, "丙午", 2).back(), "阴差阳错");
    const auto asYear = pillarStars(yin, 1, "丙午", 0);
    EXPECT_EQ(std::find(asYear.begin(), asYear.end(), "阴差阳错"), asYear.end());
}

TEST(LuckStart, SpanAndDate) {
    calendar::Luck luck;
    luck.startYears = 6;
    luck.startMonths = 4;
    luck.startDays = 20;
    luck.start = CivilDateTime{1996, 11, 27, 9, 30, 0};
    EXPECT_EQ(luckStartLine(luck), "6年4个月20天起运，1996-11-27 交运");
    luck.startHours = 2;
    EXPECT_EQ(luckStartLine(luck), "6年4个月20天2小时起运，1996-11-27 交运");
    // From the calendar: the line agrees with the luck's own fields.
    const auto& cal = calendar::ChineseCalendar::instance();
    const auto real = cal.luck(CivilDateTime::parse("1990-05-17 10:20").value(), 1);
    // The card's ages: 1996, the first cycle's first year, is 6 (its tab "6岁").
    EXPECT_EQ(luckYearAge(real, 1996), "6岁");
    EXPECT_EQ(luckYearAge(real, 1990), "0岁");
    EXPECT_EQ(luckStartLine(real), std::to_string(real.startYears) + "年" + std::to_string(real.startMonths) + "个月" +
                                       std::to_string(real.startDays) + "天起运，" + real.start.toDateString() +
                                       " 交运");
}

// ---- 流月 and 流日 --------------------------------------------------------------

struct MonthYear {
    int year;
    const char* firstPillar;  // five tigers: 甲/己 丙寅, 乙/庚 戊寅, 丙/辛 庚寅, 丁/壬 壬寅, 戊/癸 甲寅
};

class FlowMonths : public ::testing::TestWithParam<MonthYear> {};

TEST_P(FlowMonths, beginAtEachJieToTheSecond) {
    const auto& cal = calendar::ChineseCalendar::instance();
    const auto [year, firstPillar] = GetParam();
    const auto months = flowMonths(year, "甲", cal);
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months.front().pillar, firstPillar) << year;
    std::vector<calendar::SolarTerm> terms = cal.termsOfYear(year);
    const auto next = cal.termsOfYear(year + 1);
    terms.insert(terms.end(), next.begin(), next.end());
    const auto momentOf = [&](std::string_view name, int inYear) {
        for (const auto& t : terms) {
            if (t.name == name && t.moment.year == inYear) return t.moment;
        }
        ADD_FAILURE() << name << " " << inYear;
        return CivilDateTime{};
    };
    for (std::size_t i = 0; i < 12; ++i) {
        const auto& m = months[i];
        EXPECT_EQ(m.number, static_cast<int>(i) + 1);
        EXPECT_EQ(m.term, ganzhi::kJieNames[i]);
        EXPECT_EQ(m.start, momentOf(m.term, i == 11 ? year + 1 : year)) << year << " " << m.term;
        EXPECT_EQ(m.end, i < 11 ? months[i + 1].start : momentOf("立春", year + 1));
        EXPECT_EQ(m.startText(), m.term + " " + m.start.toMinuteString());
        EXPECT_EQ(ganzhi::pillarBranch(m.pillar), ganzhi::kMonthBranches[i]);
        // The month is in force from its jie's second on, and not a second before.
        EXPECT_EQ(cal.monthPillar(m.start), m.pillar);
        EXPECT_NE(cal.monthPillar(m.start.addSeconds(-1)), m.pillar) << m.term;
        if (i > 0) {
            EXPECT_EQ(ganzhi::pillarIndex(m.pillar), (ganzhi::pillarIndex(months[i - 1].pillar) + 1) % 60);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Years, FlowMonths,
                         ::testing::Values(MonthYear{2024, "丙寅"}, MonthYear{2025, "戊寅"}, MonthYear{1990, "戊寅"},
                                           MonthYear{1986, "庚寅"}, MonthYear{2022, "壬寅"}, MonthYear{2023, "甲寅"}));

TEST(FlowMonths, GodsAndSoundsFromTheDayStem) {
    const auto months = flowMonths(2024, "壬", calendar::ChineseCalendar::instance());
    EXPECT_EQ(months[0].pillar, "丙寅");
    EXPECT_EQ(months[0].god, "正财");  // 丙 from 壬
    EXPECT_EQ(months[0].nayin, "炉中火");
    EXPECT_EQ(months[2].pillar, "戊辰");
    EXPECT_EQ(months[2].god, "七杀");
    EXPECT_EQ(months[2].nayin, "大林木");
    EXPECT_THROW(flowMonths(2200, "甲", calendar::ChineseCalendar::instance()), calendar::CalendarError);
}

TEST(FlowDays, FromTheJieDateToTheDayBeforeTheNext) {
    const auto& cal = calendar::ChineseCalendar::instance();
    const auto months = flowMonths(2024, "甲", cal);
    for (const auto& m : months) {
        const auto days = flowDays(m, "甲", cal);
        ASSERT_FALSE(days.empty()) << m.term;
        EXPECT_EQ(days.front().date, (CivilDateTime{m.start.year, m.start.month, m.start.day, 0, 0, 0}));
        EXPECT_EQ(days.back().date.addDays(1).toDateString(), m.end.toDateString()) << m.term;
        EXPECT_GE(days.size(), 29u);
        EXPECT_LE(days.size(), 32u);
        for (std::size_t i = 0; i < days.size(); ++i) {
            EXPECT_EQ(days[i].pillar, cal.dayPillar(days[i].date.addSeconds(12 * 3600)));
            if (i > 0) {
                EXPECT_EQ(ganzhi::pillarIndex(days[i].pillar), (ganzhi::pillarIndex(days[i - 1].pillar) + 1) % 60);
            }
        }
    }
    // 立春 2024 fell on 2024-02-04, a 戊戌 day: 戊 from 甲 is 正财 (the house table), sound 平地木.
    const auto first = flowDays(months[0], "甲", cal).front();
    EXPECT_EQ(first.date.toDateString(), "2024-02-04");
    EXPECT_EQ(first.pillar, "戊戌");
    EXPECT_EQ(first.god, "正财");
    EXPECT_EQ(first.nayin, "平地木");
}

}  // namespace
