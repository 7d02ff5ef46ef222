// The content of the Four Pillars panel: chart moment, birthday line, table
// rows, stars and the luck card, on the calendar engine and on made-up charts.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/bazi/bazi_chart.h"
#include "core/bazi/bazi_xingsha_calculator.h"
#include "core/bazi/nayin.h"
#include "core/bazi/shier_gong_calculator.h"
#include "core/bazi/shishen.h"
#include "core/ganzhi.h"

using namespace tarnel;
using namespace tarnel::bazi;

namespace {

CivilDateTime at(const char* text) { return CivilDateTime::parse(text).value(); }

BirthInput birth(const char* date, std::int64_t gender = 1, bool isSolar = false,
                 std::optional<double> longitude = std::nullopt) {
    return BirthInput{at(date), gender, isSolar, longitude};
}

calendar::PillarInfo pillarInfo(const std::string& p, const std::string& nayin) {
    calendar::PillarInfo info;
    info.pillar = p;
    info.stem = std::string(ganzhi::pillarStem(p));
    info.branch = std::string(ganzhi::pillarBranch(p));
    info.nayin = nayin;
    info.elements = std::string(ganzhi::kStemElements[static_cast<std::size_t>(ganzhi::stemIndex(info.stem))]) +
                    std::string(ganzhi::kBranchElements[static_cast<std::size_t>(ganzhi::branchIndex(info.branch))]);
    return info;
}

const CivilDateTime kNow{2025, 6, 1, 12, 0, 0};

const calendar::ChineseCalendar& cal() { return calendar::ChineseCalendar::instance(); }

}  // namespace

TEST(BaziChartMoment, TrueSolarTimeShift) {
    struct Case {
        const char* name;
        std::optional<double> longitude;
        bool isSolar;
        const char* want;
    };
    const Case cases[] = {
        {"120 leaves the clock", 120.0, true, "2024-03-01 08:00"},
        {"116.4: -14.4 min truncated to -14", 116.4, true, "2024-03-01 07:46"},
        {"119.9: -0.4 min truncated to 0", 119.9, true, "2024-03-01 08:00"},
        {"121.5: +6", 121.5, true, "2024-03-01 08:06"},
        {"180: +240 min", 180.0, true, "2024-03-01 12:00"},
        {"-180: -1200 min crosses midnight", -180.0, true, "2024-02-29 12:00"},
        {"off: no shift", 116.4, false, "2024-03-01 08:00"},
        {"on without a longitude: drawn uncorrected", std::nullopt, true, "2024-03-01 08:00"},
        {"on with NaN: drawn uncorrected", std::numeric_limits<double>::quiet_NaN(), true, "2024-03-01 08:00"},
    };
    for (const auto& c : cases) {
        const auto got = chartMomentOf(BirthInput{at("2024-03-01 08:00"), 1, c.isSolar, c.longitude}, kNow);
        EXPECT_EQ(got.toMinuteString(), c.want) << c.name;
    }
    EXPECT_EQ(chartMomentOf(BirthInput{std::nullopt, 1, false, std::nullopt}, kNow), kNow);
}

TEST(BaziBirthday, Lines) {
    const auto solar = buildBaziChart(birth("2024-03-01 08:00", 1, true, 116.4), kNow, 2025, cal());
    EXPECT_EQ(solar.birthday, "生日：2024-03-01 08:00 龙 2024-03-01 07:46");
    const auto plain = buildBaziChart(birth("2024-03-01 08:00", 1, false, 116.4), kNow, 2025, cal());
    EXPECT_EQ(plain.birthday, "生日：2024-03-01 08:00 龙 ");
    // After 立春 but before the lunar new year (2024-02-10): the lunar year's animal
    // is still 兔 while the year pillar is already 甲辰.
    const auto early = buildBaziChart(birth("2024-02-05 12:00"), kNow, 2025, cal());
    EXPECT_EQ(early.birthday, "生日：2024-02-05 12:00 兔 ");
    EXPECT_EQ(early.chart.year.pillar, "甲辰");
    // No date chosen: the current moment stands in.
    const auto now = buildBaziChart(BirthInput{}, CivilDateTime{2024, 3, 1, 8, 0, 0}, 2025, cal());
    EXPECT_EQ(now.birthday, "生日：2024-03-01 08:00 龙 ");
    // True solar time without a longitude: drawn for the clock time, and flagged.
    const auto missing = buildBaziChart(birth("2024-03-01 08:00", 1, true), kNow, 2025, cal());
    EXPECT_TRUE(missing.solarTimeWithoutLongitude);
    EXPECT_EQ(missing.birthday, "生日：2024-03-01 08:00 龙 2024-03-01 08:00");
    EXPECT_FALSE(solar.solarTimeWithoutLongitude);
}

TEST(BaziChartPillars, DayBoundaryAndTrueSolarTime) {
    // 23:30 already has the next date's day pillar and its 子 hour.
    const auto late = buildBaziChart(birth("2024-03-01 23:30"), kNow, 2025, cal());
    const auto early = buildBaziChart(birth("2024-03-02 00:30"), kNow, 2025, cal());
    EXPECT_EQ(late.chart.day.pillar, early.chart.day.pillar);
    EXPECT_EQ(late.chart.hour.pillar, early.chart.hour.pillar);
    EXPECT_EQ(late.chart.hour.branch, "子");
    EXPECT_NE(late.chart.day.pillar, buildBaziChart(birth("2024-03-01 22:30"), kNow, 2025, cal()).chart.day.pillar);

    // 13:05 at 116.4° E is 12:51 true solar time: the chart reads the 午 hour while
    // the stored pillars text keeps the 未 hour of the clock time.
    const auto solar = buildBaziChart(birth("2024-03-01 13:05", 1, true, 116.4), kNow, 2025, cal());
    EXPECT_EQ(solar.chartMoment.toMinuteString(), "2024-03-01 12:51");
    EXPECT_EQ(solar.chart.hour.branch, "午");
    const auto text = siZhuOf(at("2024-03-01 13:05"), cal());
    EXPECT_EQ(ganzhi::utf8Chars(text).back(), "未") << text;
    EXPECT_EQ(ganzhi::utf8Chars(text).size(), 11u) << text;
}

TEST(BaziChartTable, RowsOfAMadeUpChart) {
    // 甲子 丙寅 甲辰 乙丑: day stem 甲; the hour branch 丑 holds 癸辛己.
    calendar::MomentChart chart;
    chart.year = pillarInfo("甲子", "海中金");
    chart.month = pillarInfo("丙寅", "炉中火");
    chart.day = pillarInfo("甲辰", "覆灯火");
    chart.hour = pillarInfo("乙丑", "海中金");
    chart.conceptionPalace = "丁巳";
    chart.dayVoid = "寅卯";
    const auto t = buildChartTable(chart, 0);
    EXPECT_EQ(t.stemGods, (Row4{"比肩", "食神", "女", "劫财"}));
    EXPECT_EQ(buildChartTable(chart, 1).stemGods[2], "男");
    EXPECT_EQ(t.stems, (Row4{"甲", "丙", "甲", "乙"}));
    EXPECT_EQ(t.branches, (Row4{"子", "寅", "辰", "丑"}));
    EXPECT_EQ(t.branchGods, (Row4{"正印", "比肩", "正财", "偏财"}));
    // 命宫: month 寅 (3) + hour 丑 (2) = 5 → palace 9 (申) in the 甲 row.
    EXPECT_EQ(t.palaces, (Row4{"命宫:壬申", "胎元:丁巳", "旬空-寅卯", "0金1水1火2土4木"}));
    EXPECT_EQ(t.sounds, (Row4{"海中金-沐浴", "炉中火-临官", "佛灯火-衰", "海中金-冠带"}));
    EXPECT_EQ(t.hiddenStems, (Row4{"癸", "甲丙己", "癸乙戊", "癸辛己"}));
    EXPECT_EQ(t.hiddenGods, (Row4{"印", "比食才", "印劫财", "印官才"}));
    EXPECT_EQ(t.rows().size(), 8u);
    EXPECT_EQ(t.rows()[7], t.hiddenGods);
    EXPECT_FALSE(ChartTable::kStemGodRed[2]);
}

TEST(BaziChartStars, EighteenInFiveRows) {
    const auto c = buildBaziChart(birth("1990-05-17 10:20", 0), kNow, 2025, cal());
    ASSERT_EQ(c.stars.size(), 18u);
    ASSERT_EQ(c.starRows.size(), 5u);
    EXPECT_EQ(c.starRows[4].size(), 2u);
    EXPECT_EQ(c.stars[13].rfind("地网-", 0), 0u) << c.stars[13];
    EXPECT_EQ(
        c.stars[0], "贵人-" + [&] {
            std::string s;
            for (const auto& b : BaziXingshaCalculator::calculateGuiRen(c.chart.day.stem)) s += b;
            return s;
        }());
}

namespace {
calendar::LuckCycle cycle(int index, int startYear, int startAge, const std::string& pillar,
                          std::vector<std::string> years, std::vector<std::string> small) {
    calendar::LuckCycle c;
    c.index = index;
    c.startYear = startYear;
    c.endYear = index == 0 ? startYear + static_cast<int>(years.size()) - 1 : startYear + 9;
    c.startAge = startAge;
    c.endAge = startAge + (c.endYear - c.startYear);
    c.pillar = pillar;
    c.years = std::move(years);
    c.smallLuck = std::move(small);
    return c;
}

// A made-up forward luck from a 2000 birth, month 丙寅, starting at the given year.
calendar::Luck madeUpLuck(int startYear) {
    calendar::Luck luck;
    const int birthYear = 2000;
    std::vector<std::string> y0, s0;
    for (int y = birthYear; y < startYear; ++y) {
        y0.push_back(ganzhi::pillar(y - 4));
        s0.push_back(ganzhi::pillar(y - 1990));
    }
    luck.cycles.push_back(cycle(0, birthYear, 1, "", y0, s0));
    for (int i = 1; i <= 10; ++i) {
        const int sy = startYear + (i - 1) * 10;
        std::vector<std::string> ys, ss;
        for (int j = 0; j < 10; ++j) {
            ys.push_back(ganzhi::pillar(sy + j - 4));
            ss.push_back(ganzhi::pillar(sy + j - 1990));
        }
        luck.cycles.push_back(cycle(i, sy, sy - birthYear + 1, ganzhi::pillar(2 + i), ys, ss));
    }
    return luck;
}
}  // namespace

TEST(BaziLuckCard, TabsRowsAndRedRows) {
    // Luck starting in 2007: a «0岁» tab with 7 years, then ten cycles.
    const auto card = buildLuckCard(madeUpLuck(2007), "甲", 2024);
    ASSERT_EQ(card.tabs.size(), 12u);
    EXPECT_EQ(card.tabs[0], "大运");
    EXPECT_EQ(card.tabs[1], "0岁");
    EXPECT_EQ(card.tabs[2], "7岁");
    EXPECT_EQ(card.tabs[11], "97岁");
    ASSERT_EQ(card.years.size(), 11u);
    ASSERT_EQ(card.years[0].size(), 7u);
    for (const auto& row : card.years[0]) EXPECT_EQ(row.texts[1], "-------") << row.texts[0];
    EXPECT_EQ(card.years[0][0].texts[0], "2000年");
    EXPECT_EQ(card.years[0][0].texts[2], "(七杀)庚辰");

    ASSERT_EQ(card.cycles.size(), 10u);
    EXPECT_EQ(card.cycles[0].texts, (Row4{"2007年7岁", "(伤官)丁卯", "炉中火", "帝旺"}));
    EXPECT_EQ(card.cycles[1].texts[1], "(正财)戊辰");
    EXPECT_EQ(card.cycles[1].texts[2], "大林木");
    // 2024 lies in the cycle 2017–2026 only.
    for (std::size_t i = 0; i < card.cycles.size(); ++i) EXPECT_EQ(card.cycles[i].red, i == 1) << i;
    // In that cycle's tab only the 2024 row is red.
    const auto& tab = card.years[2];
    ASSERT_EQ(tab.size(), 10u);
    for (const auto& row : tab) EXPECT_EQ(row.red, row.texts[0] == "2024年") << row.texts[0];
    EXPECT_EQ(tab[7].texts, (Row4{"2024年", "(正财)戊辰", "(比肩)甲辰", "(正财)戊戌"}));

    // Past the last cycle's end nothing is red.
    const auto late = buildLuckCard(madeUpLuck(2007), "甲", 2200);
    for (const auto& row : late.cycles) EXPECT_FALSE(row.red) << row.texts[0];

    // Luck starting in the birth year: no «0岁» tab, eleven tabs.
    const auto same = buildLuckCard(madeUpLuck(2000), "甲", 2024);
    EXPECT_EQ(same.tabs.size(), 11u);
    EXPECT_EQ(same.tabs[1], "0岁") << "a cycle starting at age 1 is labelled 0岁 too";
    EXPECT_EQ(same.years.size(), 10u);
    EXPECT_NE(same.years[0][0].texts[1], "-------");
}

TEST(BaziLuckCard, MatchesReferenceLuck) {
    std::ifstream in(std::string(TARNEL_TEST_DATA) + "/bazi_luck_sample.jsonl");
    ASSERT_TRUE(in) << "missing bazi_luck_sample.jsonl";
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        const auto ref = nlohmann::json::parse(line);
        const std::string moment = ref["in"];
        const std::string dayStem(ganzhi::pillarStem(ref["day"].get<std::string>()));
        for (const std::int64_t gender : {0, 1}) {
            const auto& yun = ref["yun"][std::to_string(gender)];
            const int birthYear = std::stoi(moment.substr(0, 4));
            const int current = birthYear + 25;
            const auto c =
                buildBaziChart(BirthInput{at(moment.c_str()), gender, false, std::nullopt}, kNow, current, cal());
            const std::string where = moment + " gender " + std::to_string(gender);
            EXPECT_EQ(c.chart.day.stem, dayStem) << where;

            std::vector<std::string> tabs{"大运"};
            std::vector<LuckRow> cycles;
            std::vector<std::vector<LuckRow>> years;
            for (const auto& dy : yun["dy"]) {
                const int sy = dy["sy"], ey = dy["ey"], sa = dy["sa"];
                const std::string gz = dy["gz"].is_string() ? dy["gz"].get<std::string>() : "";
                const auto ln = ganzhi::utf8Chars(dy["ln"].is_string() ? dy["ln"].get<std::string>() : "");
                const auto xy = ganzhi::utf8Chars(dy["xy"].is_string() ? dy["xy"].get<std::string>() : "");
                const auto god = [&](const std::string& p) {
                    return "(" + calculateShiShenGan(dayStem, ganzhi::pillarStem(p)) + ")" + p;
                };
                if (!gz.empty()) {
                    cycles.push_back(LuckRow{
                        {std::to_string(sy) + "年" + std::to_string(sa - 1) + "岁", god(gz),
                         fixNaYin(calendar::nayinOf(gz)), calculateTwelvePalaces(dayStem, ganzhi::pillarBranch(gz))},
                        sy <= current && current <= ey});
                }
                if (ln.empty()) continue;
                tabs.push_back(std::to_string(sa - 1) + "岁");
                std::vector<LuckRow> rows;
                for (std::size_t j = 0; j + 1 < ln.size(); j += 2) {
                    const int year = sy + static_cast<int>(j / 2);
                    rows.push_back(LuckRow{{std::to_string(year) + "年", gz.empty() ? "-------" : god(gz),
                                            god(ln[j] + ln[j + 1]), god(xy[j] + xy[j + 1])},
                                           year == current});
                }
                years.push_back(rows);
            }
            EXPECT_EQ(c.luckCard.tabs, tabs) << where;
            EXPECT_EQ(c.luckCard.cycles, cycles) << where;
            EXPECT_EQ(c.luckCard.years, years) << where;
            EXPECT_EQ(c.luck.forward, yun["fwd"].get<bool>()) << where;
            ++checked;
        }
    }
    EXPECT_GE(checked, 40);
}
