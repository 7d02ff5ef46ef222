// The six-line chart as the panel shows it, from texts (no calendar).
#include <gtest/gtest.h>

#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/liuyao_chart.h"

namespace {

using namespace tarnel::liuyao;
using Y = YaoType;

const GuaRepository& catalogue() { return GuaRepository::instance(); }

TEST(LiuyaoTime, PillarInput) {
    struct Case {
        const char* month;
        const char* day;
        const char* dateLine;
        const char* monthBranch;
        const char* voidBranches;
    };
    const Case cases[] = {
        {"寅", "甲子", "寅月甲子日", "寅", "戌亥"},
        {"丙寅", "甲子", "丙寅月甲子日", "寅", "戌亥"},
        {"亥", "癸亥", "亥月癸亥日", "亥", "子丑"},
    };
    for (const auto& c : cases) {
        const auto time = liuyaoTimeFromPillars(c.month, c.day);
        EXPECT_EQ(time.dateLine, c.dateLine);
        EXPECT_EQ(time.monthBranch, c.monthBranch) << c.month;
        EXPECT_EQ(time.voidBranches, c.voidBranches) << c.day;
        EXPECT_FALSE(time.date.has_value());
    }
    const auto chart = buildLiuyaoChart(kEmptyYaoList, liuyaoTimeFromPillars("丙寅", "甲子"), catalogue());
    EXPECT_EQ(chart.monthDayCell(), "[丙寅月  甲子日]");
    EXPECT_EQ(chart.voidCell(), "[旬空：戌亥]");
    EXPECT_EQ(chart.rows[5].spirit, "青龙");  // line 1
    EXPECT_EQ(chart.rows[0].spirit, "玄武");  // line 6
    EXPECT_NE(chart.stars.find("天喜-戌"), std::string::npos) << chart.stars;
}

TEST(LiuyaoTime, PillarChecks) {
    struct Case {
        const char* month;
        const char* day;
        std::optional<std::string> monthError, dayError;
    };
    const Case cases[] = {
        {"寅", "甲子", std::nullopt, std::nullopt},       {"丙寅", "甲子", std::nullopt, std::nullopt},
        {"寅", "甲丑", std::nullopt, "干支日期不正确"},   {"", "甲子", "地支月份不能为空", std::nullopt},
        {"寅月", "甲子", "地支月份不正确", std::nullopt}, {"寅", "", std::nullopt, "干支日期不能为空"},
        {"寅", "甲子日", std::nullopt, "干支日期不正确"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkMonthText(c.month), c.monthError) << c.month;
        EXPECT_EQ(checkDayText(c.day), c.dayError) << c.day;
    }
}

TEST(LiuyaoTime, DateLineWithCalendarPillars) {
    const auto date = *tarnel::CivilDateTime::parse("2024-05-06 09:30");
    const auto time = liuyaoTimeFromDate(date, "甲辰", "己巳", "庚子", "辛巳");
    EXPECT_EQ(time.dateLine, "2024-05-06 09:30  星期一  甲辰年 辛巳时");
    EXPECT_EQ(time.dayStem, "庚");
    EXPECT_EQ(time.dayBranch, "子");
    EXPECT_EQ(time.monthBranch, "巳");
    EXPECT_EQ(time.voidBranches, "辰巳");
    const auto sunday =
        liuyaoTimeFromDate(*tarnel::CivilDateTime::parse("2024-05-05 23:30"), "甲辰", "己巳", "庚子", "丙子");
    EXPECT_EQ(sunday.dateLine, "2024-05-05 23:30  星期日  甲辰年 丙子时");
}

TEST(LiuyaoTimeCalendar, PillarsFromTheCalendar) {
    struct Case {
        const char* moment;
        const char* dateLine;
        const char* monthDay;
        const char* voidCell;
    };
    const Case cases[] = {
        {"2024-05-06 09:30", "2024-05-06 09:30  星期一  甲辰年 辛巳时", "[己巳月  庚午日]", "[旬空：戌亥]"},
        // 立春 falls at 16:27 that day: the date line's year already changes on the
        // day, the month pillar only at the exact moment.
        {"2024-02-04 10:00", "2024-02-04 10:00  星期日  甲辰年 丁巳时", "[乙丑月  戊戌日]", "[旬空：辰巳]"},
        {"2024-02-04 16:30", "2024-02-04 16:30  星期日  甲辰年 庚申时", "[丙寅月  戊戌日]", "[旬空：辰巳]"},
        // From 23:00 the next day's pillar counts; the date line keeps the calendar day.
        {"2024-05-06 23:30", "2024-05-06 23:30  星期一  甲辰年 戊子时", "[己巳月  辛未日]", "[旬空：戌亥]"},
    };
    for (const auto& c : cases) {
        const auto chart = buildLiuyaoChart(
            kEmptyYaoList,
            liuyaoTimeFromDate(*tarnel::CivilDateTime::parse(c.moment), tarnel::calendar::ChineseCalendar::instance()),
            catalogue());
        EXPECT_EQ(chart.time.dateLine, c.dateLine) << c.moment;
        EXPECT_EQ(chart.monthDayCell(), c.monthDay) << c.moment;
        EXPECT_EQ(chart.voidCell(), c.voidCell) << c.moment;
    }
}

// Digits 012300: line 1 old yin, 2 young yang, 3 young yin, 4 old yang, 5 and 6
// old yin. Main 雷水解 (震宫 wood, world 2), changed 风泽中孚 (艮宫, 游魂).
class SampleChart : public ::testing::Test {
protected:
    LiuyaoChart chart =
        buildLiuyaoChart(*yaoListFromDigits("012300"), liuyaoTimeFromPillars("寅", "甲子"), catalogue());
};

TEST_F(SampleChart, Hexagrams) {
    EXPECT_EQ(chart.code, "001010");
    EXPECT_EQ(chart.changedCode, "110011");
    ASSERT_TRUE(chart.main && chart.changed);
    EXPECT_EQ(chart.mainNameLine, "震宫:雷水解");
    EXPECT_EQ(chart.changedNameLine, "艮宫:风泽中孚(游魂)");
}

TEST_F(SampleChart, Rows) {
    struct Expect {
        int line;
        const char* spirit;
        const char* hidden;
        const char* main;
        const char* mark;
        bool moving;
        const char* changed;
    };
    const Expect rows[] = {
        {6, "玄武", "", "妻财戌土", "", true, "兄弟卯木"},
        {5, "白虎", "", "官鬼申金", "应", true, "子孙巳火"},
        {4, "螣蛇", "", "子孙午火", "", true, "妻财未土"},
        {3, "勾陈", "妻财辰土", "子孙午火", "", false, "妻财丑土"},
        {2, "朱雀", "兄弟寅木", "妻财辰土", "世", false, "兄弟卯木"},
        {1, "青龙", "父母子水", "兄弟寅木", "", true, "子孙巳火"},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& got = chart.rows[i];
        const auto& want = rows[i];
        EXPECT_EQ(got.line, want.line);
        EXPECT_EQ(got.spirit, want.spirit) << "line " << want.line;
        EXPECT_EQ(got.hidden, want.hidden) << "line " << want.line;
        EXPECT_EQ(got.main, want.main) << "line " << want.line;
        EXPECT_EQ(got.mark, want.mark) << "line " << want.line;
        EXPECT_EQ(got.moving, want.moving) << "line " << want.line;
        EXPECT_EQ(got.changed, want.changed) << "line " << want.line;
        ASSERT_TRUE(got.changedYao.has_value());
    }
    EXPECT_EQ(chart.rows[5].changedYao, Y::shaoyang);
    EXPECT_EQ(chart.rows[2].changedYao, Y::shaoyin);
}

TEST(LiuyaoChartBuild, NoMovingLineHasNoChangedColumn) {
    const auto chart = buildLiuyaoChart(*yaoListFromDigits("121212"), liuyaoTimeFromPillars("午", "戊辰"), catalogue());
    EXPECT_FALSE(chart.changedCode.has_value());
    EXPECT_FALSE(chart.changed.has_value());
    EXPECT_EQ(chart.changedNameLine, "");
    ASSERT_TRUE(chart.main.has_value());
    EXPECT_EQ(chart.mainNameLine, "坎宫:水火既济");
    for (const auto& row : chart.rows) {
        EXPECT_FALSE(row.moving);
        EXPECT_EQ(row.changed, "");
        EXPECT_FALSE(row.changedYao.has_value());
    }
    // World and response lines come from the catalogue, counted from the bottom.
    EXPECT_EQ(chart.rows[6 - chart.main->s].mark, "世");
    EXPECT_EQ(chart.rows[6 - chart.main->y].mark, "应");
    EXPECT_EQ(chart.rows[5].spirit, "勾陈");
}

TEST(LiuyaoChartBuild, UnknownDayStemLeavesSpiritsEmpty) {
    const auto chart = buildLiuyaoChart(kEmptyYaoList, liuyaoTimeFromPillars("寅", "子子"), catalogue());
    for (const auto& row : chart.rows) EXPECT_EQ(row.spirit, "");
    EXPECT_EQ(chart.voidCell(), "[旬空：]");
    EXPECT_EQ(chart.mainNameLine, "坤宫:坤为地(六冲)");
}

}  // namespace
