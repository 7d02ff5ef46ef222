// The texts of the six-line chart panel: time from pillars and from a clock
// time, stored texts that are not pillars, moments outside the calendar.
#include <gtest/gtest.h>

#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/liuyao_panel_content.h"

namespace {

using namespace tarnel::liuyao;
using tarnel::CivilDateTime;
using Y = YaoType;

const tarnel::calendar::ChineseCalendar& calendar() { return tarnel::calendar::ChineseCalendar::instance(); }
const GuaRepository& catalogue() { return GuaRepository::instance(); }

LiuyaoPanelContent ofPillars(const YaoList& lines, const char* month, const char* day) {
    return buildLiuyaoPanelContent(lines, LiuyaoTimeInput{std::nullopt, month, day}, catalogue(), calendar());
}

TEST(LiuyaoPanelContent, MonthAndDayTexts) {
    const auto c = ofPillars(kEmptyYaoList, "寅", "甲子");
    EXPECT_TRUE(c.error.empty());
    EXPECT_TRUE(c.dayValid);
    EXPECT_EQ(c.dateLine, "寅月甲子日");
    EXPECT_EQ(c.monthDayCell, "[寅月  甲子日]");
    EXPECT_EQ(c.voidCell, "[旬空：戌亥]");
    EXPECT_EQ(c.rows[5].line, 1);
    EXPECT_EQ(c.rows[5].spirit, "青龙");
    EXPECT_EQ(c.rows[0].spirit, "玄武");
    ASSERT_EQ(c.starItems.size(), 13u) << c.stars;
    EXPECT_EQ(c.starItems.front(), "禄神-寅");
    EXPECT_EQ(c.starItems.back(), "贵人-丑未");

    // A month given as a pillar: its branch for the stars, the whole text in the table.
    const auto p = ofPillars(kEmptyYaoList, "丙寅", "甲子");
    EXPECT_EQ(p.monthDayCell, "[丙寅月  甲子日]");
    EXPECT_EQ(p.dateLine, "丙寅月甲子日");
    EXPECT_EQ(p.starItems[10], "天医-丑");
    EXPECT_EQ(p.starItems[11], "天喜-戌");
}

TEST(LiuyaoPanelContent, DayTextThatIsNotAPillar) {
    // Texts a spreadsheet can bring: a stem with a branch of the other
    // polarity, a stray suffix, nothing at all. The chart still opens.
    for (const char* day : {"甲丑", "甲子日", "", "xx"}) {
        const auto c = ofPillars({Y::laoyang, Y::shaoyang, Y::shaoyin, Y::shaoyin, Y::laoyin, Y::shaoyang}, "寅", day);
        EXPECT_FALSE(c.dayValid) << day;
        EXPECT_EQ(c.voidCell, "日干支无效") << day;
        EXPECT_EQ(c.monthDayCell, std::string("[寅月  ") + day + "日]");
        for (const auto& row : c.rows) EXPECT_EQ(row.spirit, "") << day << " line " << row.line;
        EXPECT_FALSE(c.mainNameLine.empty()) << day;
        EXPECT_FALSE(c.changedNameLine.empty()) << day;
        EXPECT_FALSE(c.rows[0].main.empty()) << day;
        EXPECT_EQ(c.starItems.size(), 13u) << day;
    }
}

TEST(LiuyaoPanelContent, ClockTime) {
    const YaoList lines = {Y::shaoyang, Y::shaoyin, Y::laoyang, Y::laoyin, Y::shaoyin, Y::shaoyang};
    const auto c = buildLiuyaoPanelContent(lines, LiuyaoTimeInput{CivilDateTime{2024, 5, 6, 23, 30, 0}, "", ""},
                                           catalogue(), calendar());
    EXPECT_TRUE(c.error.empty());
    EXPECT_EQ(c.dateLine, "2024-05-06 23:30  星期一  甲辰年 戊子时");
    EXPECT_EQ(c.monthDayCell, "[己巳月  辛未日]");  // 23:00 starts the next day
    EXPECT_EQ(c.voidCell, "[旬空：戌亥]");
    EXPECT_EQ(c.rows[5].spirit, "白虎");  // 辛 day: line 1 白虎
    EXPECT_TRUE(c.hasChanged);
    EXPECT_EQ(c.rows[2].movingMark, "○");
    EXPECT_EQ(c.rows[3].movingMark, "×");
    EXPECT_EQ(c.rows[0].movingMark, "");
    EXPECT_EQ(c.rows[2].changedYao, Y::shaoyin);
    // The name lines in parts join to the whole lines.
    std::string joined;
    for (const auto& part : c.changedNameParts) joined += part;
    EXPECT_EQ(joined, c.changedNameLine);
    ASSERT_FALSE(c.mainNameParts.empty());
    EXPECT_EQ(c.mainNameParts[0], c.chart.main->p + ":" + c.chart.main->f);
    EXPECT_EQ(c.rows[3].changedYao, Y::shaoyang);
    EXPECT_EQ(c.rows[0].changedYao, Y::shaoyang);
}

TEST(LiuyaoPanelContent, YearPillarChangesOnTheDayOfLichun) {
    // 立春 2024 fell on 4 February at 16:27 (UTC+8): the whole day already
    // reads 甲辰 in the date line, the day before still 癸卯.
    const auto at = [](CivilDateTime d) {
        return buildLiuyaoPanelContent(kEmptyYaoList, LiuyaoTimeInput{d, "", ""}, catalogue(), calendar()).dateLine;
    };
    EXPECT_NE(at({2024, 2, 4, 0, 10, 0}).find("甲辰年"), std::string::npos);
    EXPECT_NE(at({2024, 2, 3, 23, 50, 0}).find("癸卯年"), std::string::npos);
}

TEST(LiuyaoPanelContent, MarksAtTheCataloguesWorldAndResponseLines) {
    // A doubled trigram holds the world on line 6 and the response on line 3.
    const auto qian =
        ofPillars({Y::shaoyang, Y::shaoyang, Y::shaoyang, Y::shaoyang, Y::shaoyang, Y::shaoyang}, "寅", "甲子");
    EXPECT_EQ(qian.rows[0].mark, "世");
    EXPECT_EQ(qian.rows[3].mark, "应");
    // Every hexagram: "世" on line s, "应" on line y, nothing elsewhere.
    for (int code = 0; code < 64; ++code) {
        YaoList lines{};
        for (int i = 0; i < 6; ++i)
            lines[static_cast<std::size_t>(i)] = (code >> (5 - i)) & 1 ? Y::shaoyang : Y::shaoyin;
        const auto c = ofPillars(lines, "寅", "甲子");
        ASSERT_TRUE(c.chart.main) << code;
        for (const auto& row : c.rows) {
            const std::string expected = row.line == c.chart.main->s ? "世" : row.line == c.chart.main->y ? "应" : "";
            EXPECT_EQ(row.mark, expected) << c.chart.main->f << " line " << row.line;
        }
        EXPECT_FALSE(c.hasChanged);
        EXPECT_EQ(c.changedNameLine, "");
        for (const auto& row : c.rows) {
            EXPECT_EQ(row.changed, "");
            EXPECT_EQ(row.movingMark, "");
            EXPECT_FALSE(row.changedYao.has_value());
        }
    }
}

TEST(LiuyaoPanelContent, MomentOutsideTheCalendar) {
    const auto c = buildLiuyaoPanelContent(kEmptyYaoList, LiuyaoTimeInput{CivilDateTime{2300, 1, 1, 8, 0, 0}, "", ""},
                                           catalogue(), calendar());
    EXPECT_FALSE(c.error.empty());
    EXPECT_EQ(c.dateLine, "2300-01-01 08:00");
    EXPECT_EQ(c.monthDayCell, "");
    EXPECT_EQ(c.voidCell, "");
    EXPECT_EQ(c.mainNameLine, "坤宫:坤为地(六冲)");
    EXPECT_EQ(c.mainNameParts, (std::vector<std::string>{"坤宫:坤为地", "(六冲)"}));
    for (const auto& row : c.rows) EXPECT_EQ(row.spirit, "");
}

TEST(LiuyaoPanelContent, StoredGanZhiDate) {
    struct Case {
        const char* stored;
        const char* month;
        const char* day;
    };
    const Case cases[] = {
        {"寅-甲子", "寅", "甲子"}, {"丙寅-甲子", "丙寅", "甲子"}, {"寅", "寅", ""}, {"", "", ""}, {"-甲子", "", "甲子"},
    };
    for (const auto& c : cases) {
        const auto input = LiuyaoTimeInput::fromGanZhiDate(c.stored);
        EXPECT_EQ(input.month, c.month) << c.stored;
        EXPECT_EQ(input.day, c.day) << c.stored;
        EXPECT_FALSE(input.date.has_value());
    }
    EXPECT_EQ((LiuyaoTimeInput{std::nullopt, "寅", "甲子"}.ganZhiDate()), "寅-甲子");
}

TEST(LiuyaoPanelContent, SplitStars) {
    EXPECT_EQ(splitStars("禄神-寅 羊刃- 贵人-"), (std::vector<std::string>{"禄神-寅", "羊刃-", "贵人-"}));
    EXPECT_TRUE(splitStars("").empty());
}

}  // namespace
