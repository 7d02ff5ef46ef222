// A birth chart's time: its zone read before every calendar role, true solar
// time with or without the equation of time, an unknown hour, and the reverse
// look-up from pillars to the spans of time that have them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/bazi/bazi_chart.h"
#include "core/bazi/bazi_find.h"
#include "core/ganzhi.h"
#include "core/school/school.h"

using namespace tarnel;
using namespace tarnel::bazi;

namespace {

CivilDateTime at(const char* text) { return CivilDateTime::parse(text).value(); }
const calendar::ChineseCalendar& cal() { return calendar::ChineseCalendar::instance(); }
const CivilDateTime kNow{2025, 1, 1, 0, 0, 0};

BirthInput birthIn(const char* date, const char* zone) {
    BirthInput in{at(date), 1, false, std::nullopt};
    in.zone = zone;
    return in;
}

TEST(BaziTime, ZoneIsReadBeforeThePillars) {
    struct Row {
        const char* name;
        const char* date;
        const char* zone;
        const char* chartMoment;  // the UTC+8 standard time the chart is drawn for
        const char* note;
    };
    const Row rows[] = {
        {"DST birth in Beijing time", "1988-08-02 23:30", "Asia/Shanghai", "1988-08-02 22:30:00",
         "夏令时：按北京时间 22:30 排盘"},
        {"same clock as fixed UTC+8", "1988-08-02 23:30", "Etc/GMT-8", "1988-08-02 23:30:00", ""},
        {"winter: both read alike", "1988-12-02 23:30", "Asia/Shanghai", "1988-12-02 23:30:00", ""},
        {"Tokyo noon", "2024-07-01 12:00", "Asia/Tokyo", "2024-07-01 11:00:00", "按北京时间 11:00 排盘"},
        {"New York evening is the next day in China", "2024-07-01 20:00", "America/New_York", "2024-07-02 08:00:00",
         "夏令时：按北京时间 2024-07-02 08:00 排盘"},
    };
    for (const auto& r : rows) {
        const BirthInput in = birthIn(r.date, r.zone);
        const auto c = buildBaziChart(in, kNow, 2025, cal());
        EXPECT_EQ(c.chartMoment.toString(), r.chartMoment) << r.name;
        // Every pillar is that of the standard time, as a fixed UTC+8 clock reads it.
        const auto fixed = buildBaziChart(BirthInput{at(r.chartMoment), 1, false, std::nullopt}, kNow, 2025, cal());
        EXPECT_EQ(c.chart.siZhu(), fixed.chart.siZhu()) << r.name;
        EXPECT_EQ(c.table.rows(), fixed.table.rows()) << r.name;
        EXPECT_EQ(c.luck.start, fixed.luck.start) << r.name;
        EXPECT_EQ(siZhuOf(in, kNow, cal()), fixed.chart.siZhu()) << r.name;
        EXPECT_EQ(c.zoneNote, r.note) << r.name;
        // The birthday line keeps the clock time as written.
        EXPECT_EQ(c.birthday.substr(0, 25), std::string("生日：") + r.date) << r.name;
    }
    // The certificate's 23:30 of 1988-08-02 is 己丑日 乙亥时, not 庚寅日 丙子时.
    EXPECT_EQ(siZhuOf(birthIn("1988-08-02 23:30", "Asia/Shanghai"), kNow, cal()), "戊辰 己未 己丑 乙亥");
    EXPECT_EQ(siZhuOf(birthIn("1988-08-02 23:30", "Etc/GMT-8"), kNow, cal()), "戊辰 己未 庚寅 丙子");
}

// A birth input without a zone is a record saved before zones existed: its
// chart is exactly the one the clock time read as UTC+8 always gave.
TEST(BaziTime, InputsWithoutAZoneDrawAsBefore) {
    BirthInput stored{at("1988-08-02 23:30"), 1, false, std::nullopt};
    EXPECT_EQ(stored.zone, zone::kFixedUtc8);
    const auto c = buildBaziChart(stored, kNow, 2025, cal());
    EXPECT_EQ(c.chart.siZhu(), "戊辰 己未 庚寅 丙子");
    EXPECT_EQ(c.chart.siZhu(), cal().chart(at("1988-08-02 23:30")).siZhu());
    EXPECT_EQ(c.chartMoment, at("1988-08-02 23:30"));
    EXPECT_EQ(c.zoneNote, "");
    EXPECT_EQ(zone::storedZone(std::nullopt), zone::kFixedUtc8);
    EXPECT_EQ(siZhuOf(stored, kNow, cal()), "戊辰 己未 庚寅 丙子");
}

TEST(BaziTime, TrueSolarTimeMeanOrApparent) {
    struct Row {
        const char* name;
        const char* date;
        double longitude;
        school::SolarTime solar;
        const char* chartMoment;
        const char* birthday;
    };
    const Row rows[] = {
        {"mean at 120E leaves noon", "1990-11-03 12:00", 120.0, school::SolarTime::mean, "1990-11-03 12:00:00",
         "生日：1990-11-03 12:00 马 1990-11-03 12:00"},
        {"apparent at 120E is 16 minutes on", "1990-11-03 12:00", 120.0, school::SolarTime::apparent,
         "1990-11-03 12:16:25", "生日：1990-11-03 12:00 马 1990-11-03 12:16 真太阳时（含均时差）"},
        {"mean at 116.4E", "2024-02-11 13:05", 116.4, school::SolarTime::mean, "2024-02-11 12:51:00",
         "生日：2024-02-11 13:05 龙 2024-02-11 12:51"},
        // February's Sun is 14 min 11 s behind: 13:05 at 116.4°E is 13:05 − 14:24 − 14:11 = 12:36:25.
        {"apparent at 116.4E in February", "2024-02-11 13:05", 116.4, school::SolarTime::apparent,
         "2024-02-11 12:36:25", "生日：2024-02-11 13:05 龙 2024-02-11 12:36 真太阳时（含均时差）"},
    };
    for (const auto& r : rows) {
        school::School s;
        s.solar = r.solar;
        const BirthInput in{at(r.date), 1, true, r.longitude};
        const auto c = buildBaziChart(in, kNow, 2025, cal(), s);
        EXPECT_EQ(c.chartMoment.toString(), r.chartMoment) << r.name;
        EXPECT_EQ(c.birthday, r.birthday) << r.name;
    }
    // The equation of time can move the hour: 12:56 at 120°E on 3 November is
    // 午 by the clock and 未 (13:12) by the Sun.
    school::School apparent;
    apparent.solar = school::SolarTime::apparent;
    const BirthInput edge{at("1990-11-03 12:56"), 1, true, 120.0};
    EXPECT_EQ(buildBaziChart(edge, kNow, 2025, cal()).chart.hour.branch, "午");
    EXPECT_EQ(buildBaziChart(edge, kNow, 2025, cal(), apparent).chart.hour.branch, "未");
}

TEST(BaziTime, UnknownHourDrawsThreePillarsAndLuckFromNoon) {
    BirthInput in{at("1990-11-03 00:00"), 1, false, std::nullopt};
    in.hourUnknown = true;
    in.zone = std::string(zone::kBeijing);
    const auto c = buildBaziChart(in, kNow, 2025, cal());
    EXPECT_TRUE(c.hourUnknown);
    EXPECT_EQ(c.luckNote, "起运按正午估算");
    EXPECT_EQ(c.enteredMoment.toString(), "1990-11-03 12:00:00");
    EXPECT_EQ(siZhuOf(in, kNow, cal()), "庚午 丙戌 壬申");
    EXPECT_EQ(c.birthday, "生日：1990-11-03 时辰不详 马 ");
    const auto& t = c.table;
    EXPECT_EQ(t.stemGods[3], "时辰不详");
    for (const auto* row : {&t.stems, &t.branches, &t.branchGods, &t.sounds, &t.hiddenStems, &t.hiddenGods}) {
        EXPECT_EQ((*row)[3], "");
        EXPECT_NE((*row)[0], "");
    }
    EXPECT_EQ(t.palaces[0], "命宫:时辰不详");
    EXPECT_EQ(t.palaces[1].rfind("胎元:", 0), 0u);
    EXPECT_GT(t.palaces[1].size(), std::string("胎元:").size());
    // Six characters counted, not eight.
    EXPECT_EQ(t.palaces[3], "0木1水1土2金2火");
    // The luck is that of a birth at noon of the day.
    const BirthInput noon{at("1990-11-03 12:00"), 1, false, std::nullopt};
    const auto atNoon = buildBaziChart(noon, kNow, 2025, cal());
    EXPECT_EQ(c.luck.start, atNoon.luck.start);
    EXPECT_EQ(c.luckCard.cycles, atNoon.luckCard.cycles);
    // The hour's pillar reaches no star: 魁罡 of a 庚辰 hour is not seen.
    BirthInput kui{at("2024-03-02 08:00"), 1, false, std::nullopt};
    const auto withHour = buildBaziChart(kui, kNow, 2025, cal());
    ASSERT_EQ(withHour.chart.hour.pillar, "庚辰");
    EXPECT_EQ(withHour.stars[15], "魁罡-✓");
    kui.hourUnknown = true;
    kui.date = at("2024-03-02 08:00");
    EXPECT_EQ(buildBaziChart(kui, kNow, 2025, cal()).stars[15], "魁罡-");
}

// Reverse look-ups: every span found, fed back as a birth time at its first
// and its last second, gives the pillars asked for; the second before and the
// second after do not.
TEST(BaziTime, ReverseLookUpFedBackGivesTheSamePillars) {
    struct Row {
        const char* name;
        const char* pillars;
        int from, to;
        school::DayBoundary boundary;
        std::size_t spans;
        const char* firstFrom;
    };
    const Row rows[] = {
        {"four pillars, two in 300 years", "甲子 丙寅 戊辰 庚申", 1801, 2100, school::DayBoundary::at2300, 2,
         "1864-03-04 15:00:00"},
        {"three pillars give days", "甲子 丙寅 戊辰", 1801, 2100, school::DayBoundary::at2300, 2,
         "1864-03-03 23:00:00"},
        // Under the 0:00 day change 1984-02-04 keeps its 戊辰 day after 23:00,
        // and 立春 fell at 23:18 that night: 41 minutes of 甲子 丙寅 戊辰.
        {"three pillars under the 0:00 day change", "甲子 丙寅 戊辰", 1801, 2100, school::DayBoundary::at0000, 3,
         "1864-03-04 00:00:00"},
        {"a late 子 hour of 1990", "庚午 丙戌 壬申 庚子", 1990, 1990, school::DayBoundary::at2300, 1,
         "1990-11-02 23:00:00"},
        {"cut by 立春 of 2024", "甲辰 丙寅 戊戌 庚申", 2024, 2024, school::DayBoundary::at2300, 1, "立春"},
        {"an impossible month stem", "甲子 甲寅 戊辰 庚申", 1801, 2100, school::DayBoundary::at2300, 0, ""},
    };
    for (const auto& r : rows) {
        school::School s;
        s.zishi = r.boundary;
        const auto pillars = parsePillars(r.pillars);
        const auto spans = findPillars(pillars, r.from, r.to, cal(), s);
        ASSERT_EQ(spans.size(), r.spans) << r.name;
        if (!spans.empty()) {
            // "立春": the span opens at the term's own moment, to the second.
            const std::string first = std::string(r.firstFrom) == "立春"
                                          ? cal().previousTerm(spans.front().from).moment.toString()
                                          : std::string(r.firstFrom);
            EXPECT_EQ(spans.front().from.toString(), first) << r.name;
            if (std::string(r.firstFrom) == "立春") {
                EXPECT_EQ(cal().previousTerm(spans.front().from).name, "立春") << r.name;
            }
        }
        const auto textAt = [&](const CivilDateTime& t) {
            const auto chart = cal().chart(t, r.boundary);
            return pillars.size() == 4 ? chart.siZhu()
                                       : chart.year.pillar + " " + chart.month.pillar + " " + chart.day.pillar;
        };
        for (const auto& span : spans) {
            EXPECT_EQ(textAt(span.from), r.pillars) << r.name << " " << span.from.toString();
            EXPECT_EQ(textAt(span.to.addSeconds(-1)), r.pillars) << r.name << " " << span.to.toString();
            EXPECT_NE(textAt(span.from.addSeconds(-1)), r.pillars) << r.name << " " << span.from.toString();
            EXPECT_NE(textAt(span.to), r.pillars) << r.name << " " << span.to.toString();
        }
    }
}

// Each jie of a year opens a new month pillar mid-period: the span of the
// pillars just after it starts at the term's moment, to the second.
TEST(BaziTime, ReverseLookUpCutsAtEveryJie) {
    int jie = 0;
    for (const auto& term : cal().termsOfYear(2024)) {
        if (std::find(ganzhi::kJieNames.begin(), ganzhi::kJieNames.end(), term.name) == ganzhi::kJieNames.end()) {
            continue;
        }
        ++jie;
        const std::string text = cal().chart(term.moment).siZhu();
        const auto spans = findPillars(parsePillars(text), 2024, 2024, cal());
        ASSERT_FALSE(spans.empty()) << term.name;
        EXPECT_TRUE(std::any_of(spans.begin(), spans.end(), [&](const PillarSpan& s) { return s.from == term.moment; }))
            << term.name << " " << term.moment.toString() << " " << text;
    }
    EXPECT_EQ(jie, 12);
}

TEST(BaziTime, ReverseLookUpRefusesWhatIsNotPillars) {
    struct Row {
        const char* name;
        const char* text;
    };
    const Row rows[] = {
        {"two pillars", "甲子 丙寅"},
        {"five pillars", "甲子 丙寅 戊辰 庚申 甲子"},
        {"not of the sixty", "甲丑 丙寅 戊辰"},
        {"latin", "jiazi bingyin wuchen"},
        {"empty", ""},
    };
    for (const auto& r : rows) EXPECT_THROW((void)parsePillars(r.text), FindError) << r.name;
    EXPECT_EQ(parsePillars("甲子丙寅戊辰庚申").size(), 4u);
    EXPECT_THROW((void)findPillars(parsePillars("甲子 丙寅 戊辰"), 2100, 1801, cal()), FindError);
    EXPECT_THROW((void)findPillars(parsePillars("甲子 丙寅 戊辰"), 1801, 2200, cal()), FindError);
}

}  // namespace
