// The program's calendar (Swiss Ephemeris): the conventions of each role, the
// published-calendar exceptions, names, and refusals of bad input.

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "core/calendar/chinese_calendar.h"
#include "core/ganzhi.h"

using tarnel::CivilDateTime;
using namespace tarnel::calendar;

namespace tarnel::calendar {
// Readable lunar dates in failure messages.
inline void PrintTo(const LunarDate& d, std::ostream* os) {
    *os << d.year << "/" << (d.leap ? "闰" : "") << d.month << "/" << d.day;
}
}  // namespace tarnel::calendar

namespace {

const ChineseCalendar& cal() { return ChineseCalendar::instance(); }

CivilDateTime t(const char* text) { return *CivilDateTime::parse(text); }

std::string show(const LunarDate& d) {
    return std::to_string(d.year) + "/" + (d.leap ? "闰" : "") + std::to_string(d.month) + "/" + std::to_string(d.day);
}

SolarTerm termNamed(int year, const std::string& name) {
    for (const auto& term : cal().termsOfYear(year)) {
        if (term.name == name) return term;
    }
    ADD_FAILURE() << "no " << name << " in " << year;
    return {};
}

}  // namespace

TEST(CalendarEngine, TermsOfYearAreTheTwentyFourInOrder) {
    for (int year : {1, 1645, 1901, 2024, 2099, 2200}) {
        SCOPED_TRACE(year);
        const auto terms = cal().termsOfYear(year);
        ASSERT_EQ(terms.size(), 24u);
        for (std::size_t i = 0; i < 24; ++i) {
            EXPECT_EQ(terms[i].name, tarnel::ganzhi::kTermNames[(i + 1) % 24]);  // 小寒 first, 冬至 last
            EXPECT_EQ(terms[i].moment.year, year);
            if (i > 0) {
                EXPECT_LT(terms[i - 1].moment, terms[i].moment);
            }
        }
    }
    // Almanac moments (China Standard Time) of two terms, to the minute.
    EXPECT_EQ(termNamed(2024, "立春").moment.toMinuteString(), "2024-02-04 16:27");
    EXPECT_EQ(termNamed(2024, "冬至").moment.toMinuteString(), "2024-12-21 17:20");
}

TEST(CalendarEngine, AMomentExactlyOnATermBelongsToIt) {
    // Exactly at 冬至 it is 冬至; one second earlier still 大雪. Same for every
    // term of a year, and the month pillar changes at the jie to the second.
    for (const auto& term : cal().termsOfYear(2024)) {
        SCOPED_TRACE(term.name + " " + term.moment.toString());
        EXPECT_EQ(cal().previousTerm(term.moment), term);
        const auto before = cal().previousTerm(term.moment.addSeconds(-1));
        const int index = tarnel::ganzhi::termIndex(term.name);
        EXPECT_EQ(before.name, tarnel::ganzhi::kTermNames[static_cast<std::size_t>((index + 23) % 24)]);
        const bool jie = index % 2 == 1;
        EXPECT_EQ(cal().monthPillar(term.moment) != cal().monthPillar(term.moment.addSeconds(-1)), jie);
    }
}

TEST(CalendarEngine, YearAndMonthChangeAtTheSecondOfLiChun) {
    const CivilDateTime liChun = termNamed(2024, "立春").moment;
    const auto before = cal().chart(liChun.addSeconds(-60));
    const auto at = cal().chart(liChun);
    EXPECT_EQ(before.year.pillar, "癸卯");
    EXPECT_EQ(before.month.branch, "丑");
    EXPECT_EQ(before.yearByLichunDay, "甲辰");  // same calendar day as 立春
    EXPECT_EQ(at.year.pillar, "甲辰");
    EXPECT_EQ(at.month.pillar, "丙寅");  // five tigers: 甲 year → 丙寅
    // The day before 立春's date is still 癸卯 by day as well.
    EXPECT_EQ(cal().yearPillarByLichunDay(t("2024-02-03 23:59:59")), "癸卯");
    EXPECT_EQ(cal().yearPillar(liChun.addSeconds(-1)), "癸卯");
    EXPECT_EQ(cal().yearPillar(liChun), "甲辰");
}

TEST(CalendarEngine, DayChangesAt2300AndTheHourStemFollowsTheNextDay) {
    const auto late = cal().chart(t("2024-03-01 23:30"));
    const auto nextEarly = cal().chart(t("2024-03-02 00:30"));
    const auto evening = cal().chart(t("2024-03-01 22:59:59"));
    EXPECT_EQ(late.day.pillar, nextEarly.day.pillar);
    EXPECT_EQ(late.hour.pillar, nextEarly.hour.pillar);
    EXPECT_EQ(late.hour.branch, "子");
    EXPECT_NE(evening.day.pillar, late.day.pillar);
    EXPECT_EQ(evening.hour.branch, "亥");
    EXPECT_EQ(cal().dayPillar(t("2024-03-01 23:00")), late.day.pillar);
    EXPECT_EQ(cal().hourPillar(t("2024-03-01 23:00")), late.hour.pillar);
    // Five rats: a 甲 or 己 day has the 子 hour 甲子.
    struct Row {
        const char* moment;
        const char* day;
        const char* hour;
    };
    const Row rows[] = {
        {"2000-01-01 12:00", "戊午", "戊午"},  // 戊 day: 子 hour is 壬子, so 午 is 戊午
        {"2024-02-10 00:10", "甲辰", "甲子"},
        {"2024-02-10 01:00", "甲辰", "乙丑"},
        {"2024-02-09 23:00", "甲辰", "甲子"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(cal().dayPillar(t(r.moment)), r.day) << r.moment;
        EXPECT_EQ(cal().hourPillar(t(r.moment)), r.hour) << r.moment;
    }
}

TEST(CalendarEngine, ChartFieldsFitTogether) {
    const auto c = cal().chart(termNamed(2024, "立春").moment);
    EXPECT_EQ(c.siZhu(), "甲辰 丙寅 戊戌 庚申");
    EXPECT_EQ(c.year.stem, "甲");
    EXPECT_EQ(c.year.branch, "辰");
    EXPECT_EQ(c.year.elements, "木土");
    EXPECT_EQ(c.year.nayin, "覆灯火");
    EXPECT_EQ(c.conceptionPalace, "丁巳");  // month 丙寅 → stem after 丙, branch three after 寅
    EXPECT_EQ(c.conceptionNayin, "沙中土");
    EXPECT_EQ(c.dayVoid, "辰巳");
    EXPECT_EQ(c.hourVoid, "子丑");
    EXPECT_EQ(c.lunar, (LunarDate{2023, 12, false, 25}));
    EXPECT_EQ(c.prevTerm.name, "立春");
}

TEST(CalendarEngine, KnownLunarDates) {
    struct Row {
        const char* gregorian;
        LunarDate lunar;
    };
    const Row rows[] = {
        {"2024-02-10", {2024, 1, false, 1}},  // new year of 甲辰
        {"2024-02-09", {2023, 12, false, 30}}, {"2023-03-22", {2023, 2, true, 1}},  // 闰二月
        {"2020-05-23", {2020, 4, true, 1}},  // 闰四月
        {"2033-12-22", {2033, 11, true, 1}},  // 闰十一月 (the "2033 problem")
        {"2034-02-19", {2034, 1, false, 1}},   {"1984-02-02", {1984, 1, false, 1}},
        {"2000-01-28", {1999, 12, false, 22}}, {"1901-01-01", {1900, 11, false, 11}},
    };
    for (const auto& r : rows) {
        const LunarDate got = cal().lunarDate(t(r.gregorian));
        EXPECT_EQ(got, r.lunar) << r.gregorian << ": expected " << show(r.lunar) << ", got " << show(got);
        EXPECT_EQ(cal().lunarToSolar(r.lunar), t(r.gregorian)) << show(r.lunar);
    }
    // The lunar date is that of the calendar date: 23:30 is still the same lunar day.
    EXPECT_EQ(cal().lunarDate(t("2024-02-09 23:30")), (LunarDate{2023, 12, false, 30}));
}

TEST(CalendarEngine, PublishedCalendarExceptions) {
    // Three months of the published calendar begin a day before astronomy
    // (new moon minutes after midnight, UTC+8).
    struct Row {
        const char* first;
        LunarDate lunar;
        LunarDate dayBefore;
    };
    const Row rows[] = {
        {"1914-11-17", {1914, 10, false, 1}, {1914, 9, false, 29}},
        {"1916-02-03", {1916, 1, false, 1}, {1915, 12, false, 29}},
        {"1920-11-10", {1920, 10, false, 1}, {1920, 9, false, 29}},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(cal().lunarDate(t(r.first)), r.lunar) << r.first << " got " << show(cal().lunarDate(t(r.first)));
        const auto before = cal().lunarDate(t(r.first).addDays(-1));
        EXPECT_EQ(before, r.dayBefore) << r.first << " day before got " << show(before);
    }
}

TEST(CalendarEngine, ImpossibleLunarDatesAreRefused) {
    struct Row {
        const char* name;
        LunarDate lunar;
        const char* message;
    };
    const Row rows[] = {
        {"leap month the year lacks", {2024, 3, true, 1}, "农历2024年没有闰三月"},
        {"day 30 of a 29-day month", {2024, 1, false, 30}, "农历2024年正月只有29天，没有三十"},
        {"month 13", {2024, 13, false, 1}, "农历日期无效：月应为1至12，日应为1至30"},
        {"day 0", {2024, 1, false, 0}, "农历日期无效：月应为1至12，日应为1至30"},
        {"beyond the range", {2201, 1, false, 1}, "日期超出历法范围：只支持公元1年至2200年"},
    };
    for (const auto& r : rows) {
        try {
            (void)cal().lunarToSolar(r.lunar);
            ADD_FAILURE() << r.name << ": accepted";
        } catch (const CalendarError& e) {
            EXPECT_EQ(std::string(e.what()), r.message) << r.name;
        }
    }
    EXPECT_EQ(cal().lunarToSolar({2023, 2, true, 29}), t("2023-04-19"));
}

TEST(CalendarEngine, BadMomentsAreRefused) {
    struct Row {
        const char* name;
        CivilDateTime moment;
    };
    const Row rows[] = {
        {"30 February", {2023, 2, 30, 0, 0, 0}}, {"24:00", {2023, 1, 1, 24, 0, 0}},      {"year 0", {0, 6, 1, 0, 0, 0}},
        {"year 2201", {2201, 1, 1, 0, 0, 0}},    {"minute 60", {2023, 1, 1, 12, 60, 0}},
    };
    for (const auto& r : rows) {
        EXPECT_THROW((void)cal().chart(r.moment), CalendarError) << r.name;
        EXPECT_THROW((void)cal().luck(r.moment, 1), CalendarError) << r.name;
        EXPECT_THROW((void)cal().lunarDate(r.moment), CalendarError) << r.name;
        EXPECT_THROW((void)cal().previousTerm(r.moment), CalendarError) << r.name;
        EXPECT_THROW((void)cal().dayPillar(r.moment), CalendarError) << r.name;
    }
    EXPECT_THROW((void)cal().termsOfYear(0), CalendarError);
    EXPECT_THROW((void)cal().termsOfYear(2201), CalendarError);
    // The edges of the range work.
    EXPECT_EQ(cal().lunarDate(t("0001-01-01")).year, 0);
    EXPECT_NO_THROW((void)cal().luck(t("2200-12-31 23:59:59"), 0));
}

TEST(CalendarEngine, ParseMomentSaysWhatIsWrong) {
    struct Row {
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {"2023-02-30", "日期无效：2023年2月没有30日（“2023-02-30”）"},
        {"2023-02-29 10:00", "日期无效：2023年2月没有29日（“2023-02-29 10:00”）"},
        {"2023-13-01", "日期无效：没有13月（“2023-13-01”）"},
        {"2023-01-01 24:00", "时刻无效：小时应为00至23，24:00 请写作次日 00:00（“2023-01-01 24:00”）"},
        {"2023-01-01 12:00:60", "时刻无效：分和秒应为00至59（“2023-01-01 12:00:60”）"},
        {"0000-01-01", "日期超出历法范围：只支持公元1年至2200年（收到“0000-01-01”）"},
        {"2201-01-01 00:00", "日期超出历法范围：只支持公元1年至2200年（收到“2201-01-01 00:00”）"},
        {"2023/01/01", "无法识别的日期时间“2023/01/01”：应写作 YYYY-MM-DD HH:MM 或 YYYY-MM-DD HH:MM:SS"},
        {"", "无法识别的日期时间“”：应写作 YYYY-MM-DD HH:MM 或 YYYY-MM-DD HH:MM:SS"},
    };
    for (const auto& r : rows) {
        try {
            (void)parseMoment(r.text);
            ADD_FAILURE() << r.text << ": accepted";
        } catch (const CalendarError& e) {
            EXPECT_EQ(std::string(e.what()), r.message) << r.text;
        }
    }
    EXPECT_EQ(parseMoment(" 2024-02-29 23:59:59\r\n"), t("2024-02-29 23:59:59"));
    EXPECT_EQ(parseMoment("2200-12-31T08:00"), t("2200-12-31 08:00"));
}

TEST(CalendarEngine, TrueSolarTimeTruncatesTowardZero) {
    struct Row {
        double longitude;
        const char* in;
        const char* out;
    };
    const Row rows[] = {
        {120.0, "2024-03-01 13:05", "2024-03-01 13:05:00"},
        {116.4, "2024-03-01 13:05", "2024-03-01 12:51:00"},  // −14.4 min → −14
        {119.9, "2024-03-01 13:05", "2024-03-01 13:05:00"},  // −0.4 min → 0
        {121.5, "2024-03-01 13:05", "2024-03-01 13:11:00"},  // +6
        {180.0, "2024-12-31 22:00", "2025-01-01 02:00:00"},  // +240, into the next year
        {-180.0, "2024-03-01 08:00", "2024-02-29 12:00:00"},  // −1200 min, back over a leap day
    };
    for (const auto& r : rows) {
        EXPECT_EQ(getSolarTime(t(r.in), r.longitude).toString(), r.out) << r.longitude << " " << r.in;
    }
    // With 116.4° E a 13:05 clock time is in the 午 period after correction.
    EXPECT_EQ(cal().chart(getSolarTime(t("2024-03-01 13:05"), 116.4)).hour.branch, "午");
    EXPECT_EQ(cal().chart(t("2024-03-01 13:05")).hour.branch, "未");
}

TEST(CalendarEngine, NamesInChinese) {
    EXPECT_EQ(lunarYearName(2024), "二〇二四");
    EXPECT_EQ(lunarYearName(1900), "一九〇〇");
    const std::pair<std::pair<int, bool>, const char*> months[] = {
        {{1, false}, "正"},  {{2, false}, "二"},  {{10, false}, "十"},  {{11, false}, "冬"},
        {{12, false}, "腊"}, {{4, true}, "闰四"}, {{11, true}, "闰冬"}, {{13, false}, ""},
    };
    for (const auto& [m, name] : months) EXPECT_EQ(lunarMonthName(m.first, m.second), name) << m.first;
    const std::pair<int, const char*> days[] = {{0, ""},      {1, "初一"},  {10, "初十"}, {11, "十一"},
                                                {20, "二十"}, {21, "廿一"}, {29, "廿九"}, {30, "三十"}};
    for (const auto& [d, name] : days) EXPECT_EQ(lunarDayName(d), name) << d;
    EXPECT_EQ(weekdayName(0), "日");
    EXPECT_EQ(weekdayName(6), "六");
    EXPECT_EQ(weekdayName(7), "");
    EXPECT_EQ(lunarDateText({2023, 12, false, 25}), "二〇二三年腊月廿五");
    EXPECT_EQ(lunarDateText({2020, 4, true, 1}), "二〇二〇年闰四月初一");
}

TEST(CalendarEngine, ZodiacAnimalChangesAtTheLunarNewYear) {
    EXPECT_EQ(zodiacAnimal(t("2024-02-05 12:00"), cal()), "兔");  // after 立春, before the new year
    EXPECT_EQ(cal().yearPillar(t("2024-02-05 12:00")), "甲辰");
    EXPECT_EQ(zodiacAnimal(t("2024-02-10 00:00"), cal()), "龙");
    EXPECT_EQ(zodiacAnimal(t("2024-03-01 08:00"), cal()), "龙");
    EXPECT_EQ(lunarAnimal(2020), "鼠");
    EXPECT_EQ(lunarAnimal(2031), "猪");
}

TEST(CalendarEngine, SixtySounds) {
    const std::pair<const char*, const char*> rows[] = {
        {"甲子", "海中金"}, {"乙丑", "海中金"}, {"丙寅", "炉中火"}, {"甲辰", "覆灯火"},
        {"壬戌", "大海水"}, {"癸亥", "大海水"}, {"甲丑", ""},       {"", ""},
    };
    for (const auto& [p, sound] : rows) EXPECT_EQ(nayinOf(p), sound) << p;
    for (const auto& p : tarnel::ganzhi::ganzhiDays()) EXPECT_EQ(nayinOf(p).size(), 9u) << p;  // three characters
}

TEST(CalendarEngine, TablesAreSharedSafelyBetweenThreads) {
    // Fresh engine, cold tables, four threads asking for the same years.
    ChineseCalendar fresh(swissEphemeris());
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&, i] {
            std::string s;
            for (int y = 1990; y < 1996; ++y) s += fresh.chart(CivilDateTime{y, 6, 1, 12, 0, 0}).siZhu();
            results[i] = s;
        });
    }
    for (auto& th : threads) th.join();
    for (const auto& r : results) EXPECT_EQ(r, results[0]);
    EXPECT_EQ(&ChineseCalendar::instance(), &ChineseCalendar::instance());
}
