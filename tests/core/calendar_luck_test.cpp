// Luck cycles: direction, the start count (three days a year, one day four
// months, one two-hour period ten days), the eleven cycles and their years.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/calendar/chinese_calendar.h"
#include "core/ganzhi.h"

using tarnel::CivilDateTime;
using namespace tarnel::calendar;

namespace {

const ChineseCalendar& cal() { return ChineseCalendar::instance(); }
CivilDateTime t(const char* text) { return *CivilDateTime::parse(text); }

bool isJie(const SolarTerm& term) { return tarnel::ganzhi::termIndex(term.name) % 2 == 1; }

// The first jie of 1990-2030 whose moment satisfies a condition.
std::optional<SolarTerm> findJie(const std::function<bool(const SolarTerm&)>& wanted) {
    for (int y = 1990; y <= 2030; ++y) {
        for (const auto& term : cal().termsOfYear(y)) {
            if (isJie(term) && wanted(term)) return term;
        }
    }
    return std::nullopt;
}

// Gender whose luck runs in the wanted direction for the chart of a moment.
int genderFor(const CivilDateTime& birth, bool forward) {
    const bool yang = tarnel::ganzhi::stemIndex(cal().chart(birth).year.stem) % 2 == 0;
    return (yang == forward) ? 1 : 0;
}

}  // namespace

TEST(CalendarLuck, DirectionByYearStemAndGender) {
    struct Row {
        const char* name;
        const char* birth;
        int gender;
        bool forward;
    };
    const Row rows[] = {
        {"man, 甲 year", "2024-03-01 08:00", 1, true},
        {"woman, 甲 year", "2024-03-01 08:00", 0, false},
        {"woman, 乙 year", "2025-03-01 08:00", 0, true},
        {"man, 乙 year", "2025-03-01 08:00", 1, false},
        {"any other gender value is female", "2024-03-01 08:00", 7, false},
        {"before 立春 the year is still 癸 (yin)", "2024-02-01 08:00", 1, false},
    };
    for (const auto& r : rows) EXPECT_EQ(cal().luck(t(r.birth), r.gender).forward, r.forward) << r.name;
}

TEST(CalendarLuck, ForwardCountToTheNextJie) {
    // Birth at 10:00 (巳 = 5), next jie three dates later at 12:xx (午 = 6):
    // d = 3, h = 1 → 12 months + 10 days → 1 year 0 months 10 days.
    const auto jie = findJie([](const SolarTerm& s) { return s.moment.hour == 12 && s.moment.minute > 0; });
    ASSERT_TRUE(jie);
    CivilDateTime birth = jie->moment.addDays(-3);
    birth.hour = 10;
    birth.minute = 0;
    birth.second = 0;
    const Luck luck = cal().luck(birth, genderFor(birth, true));
    ASSERT_TRUE(luck.forward);
    EXPECT_EQ(luck.startYears, 1) << birth.toString() << " → " << jie->moment.toString();
    EXPECT_EQ(luck.startMonths, 0);
    EXPECT_EQ(luck.startDays, 10);
    CivilDateTime expectedStart = birth;  // plus 1 year, then 10 days
    expectedStart.year += 1;
    expectedStart = expectedStart.addDays(10);
    EXPECT_EQ(luck.start, expectedStart);
}

TEST(CalendarLuck, APeriodBelowZeroBorrowsADay) {
    // Backward from a jie at 22:xx (亥 = 11) to a birth at 01:30 three dates
    // later (丑 = 1): d = 3 − 1 = 2, h = 1 − 11 + 12 = 2 → 8 months 20 days.
    const auto jie = findJie([](const SolarTerm& s) { return s.moment.hour == 22; });
    ASSERT_TRUE(jie);
    CivilDateTime birth = jie->moment.addDays(3);
    birth.hour = 1;
    birth.minute = 30;
    birth.second = 0;
    const Luck luck = cal().luck(birth, genderFor(birth, false));
    ASSERT_FALSE(luck.forward);
    EXPECT_EQ(luck.startYears, 0) << jie->moment.toString() << " → " << birth.toString();
    EXPECT_EQ(luck.startMonths, 8);
    EXPECT_EQ(luck.startDays, 20);
}

TEST(CalendarLuck, TheHour23CountsAsTheLastPeriodOfItsOwnDate) {
    // Backward from a jie at 23:xx to a birth at 01:10 on the next date: with
    // 23:xx as period 11, d = 1 − 1 = 0 and h = 1 − 11 + 12 = 2 → 20 days;
    // reading 23:xx as the next day's 子 would give 4 months 10 days.
    const auto jie = findJie([](const SolarTerm& s) { return s.moment.hour == 23; });
    ASSERT_TRUE(jie);
    CivilDateTime birth = jie->moment.addDays(1);
    birth.hour = 1;
    birth.minute = 10;
    birth.second = 0;
    const Luck luck = cal().luck(birth, genderFor(birth, false));
    EXPECT_EQ(luck.startYears, 0) << jie->moment.toString() << " → " << birth.toString();
    EXPECT_EQ(luck.startMonths, 0);
    EXPECT_EQ(luck.startDays, 20);
    // And a birth at 23:20 counts as 亥 forward as well: to a jie on a later
    // date at the same period the count has no period part.
    const auto laterJie = findJie([](const SolarTerm& s) { return s.moment.hour == 21 || s.moment.hour == 22; });
    ASSERT_TRUE(laterJie);
    CivilDateTime late = laterJie->moment.addDays(-2);
    late.hour = 23;
    late.minute = 20;
    late.second = 0;
    const Luck fwd = cal().luck(late, genderFor(late, true));
    ASSERT_TRUE(fwd.forward);
    EXPECT_EQ(fwd.startMonths, 8) << late.toString() << " → " << laterJie->moment.toString();
    EXPECT_EQ(fwd.startDays, 0);
}

TEST(CalendarLuck, ElevenCyclesWithTheirYears) {
    const CivilDateTime birth = t("2024-03-01 08:00");
    const MomentChart chart = cal().chart(birth);
    for (int gender : {0, 1}) {
        SCOPED_TRACE(gender);
        const Luck luck = cal().luck(birth, gender);
        ASSERT_EQ(luck.cycles.size(), 11u);
        const auto& zero = luck.cycles[0];
        EXPECT_EQ(zero.index, 0);
        EXPECT_EQ(zero.pillar, "");
        EXPECT_EQ(zero.startYear, 2024);
        EXPECT_EQ(zero.startAge, 1);
        EXPECT_EQ(zero.endYear, luck.start.year - 1);
        EXPECT_EQ(zero.years.size(), static_cast<std::size_t>(luck.start.year - 2024));
        EXPECT_EQ(zero.smallLuck.size(), zero.years.size());
        const int month = tarnel::ganzhi::pillarIndex(chart.month.pillar);
        const int hour = tarnel::ganzhi::pillarIndex(chart.hour.pillar);
        const int sign = luck.forward ? 1 : -1;
        for (int i = 1; i <= 10; ++i) {
            const auto& c = luck.cycles[static_cast<std::size_t>(i)];
            EXPECT_EQ(c.index, i);
            EXPECT_EQ(c.startYear, luck.start.year + (i - 1) * 10);
            EXPECT_EQ(c.endYear, c.startYear + 9);
            EXPECT_EQ(c.startAge, c.startYear - 2024 + 1);
            EXPECT_EQ(c.endAge, c.endYear - 2024 + 1);
            EXPECT_EQ(c.pillar, tarnel::ganzhi::pillar(month + sign * i));
            ASSERT_EQ(c.years.size(), 10u);
            ASSERT_EQ(c.smallLuck.size(), 10u);
            for (int j = 0; j < 10; ++j) {
                EXPECT_EQ(c.smallLuck[static_cast<std::size_t>(j)],
                          tarnel::ganzhi::pillar(hour + sign * (j + c.startAge)));
            }
        }
    }
    // 2024-03-01 is before 惊蛰, in the month 丙寅: cycle 1 is its neighbour,
    // 丁卯 forward and 乙丑 backward.
    ASSERT_EQ(chart.month.pillar, "丙寅");
    EXPECT_EQ(cal().luck(birth, 1).cycles[1].pillar, "丁卯");
    EXPECT_EQ(cal().luck(birth, 0).cycles[1].pillar, "乙丑");
}

TEST(CalendarLuck, EachYearShowsItsOwnYearPillar) {
    // Born on 2024-02-05, after 立春 but before the lunar new year: 2024 is a
    // 甲辰 year on every row, never the previous 癸卯.
    for (int gender : {0, 1}) {
        const Luck luck = cal().luck(t("2024-02-05 12:00"), gender);
        for (const auto& c : luck.cycles) {
            for (std::size_t j = 0; j < c.years.size(); ++j) {
                const int year = c.startYear + static_cast<int>(j);
                EXPECT_EQ(c.years[j], tarnel::ganzhi::pillar(year - 4)) << year;
                if (year == 2024) {
                    EXPECT_EQ(c.years[j], "甲辰");
                }
            }
        }
    }
    // Born in January (before 立春, exact year 癸卯): the rows still follow the calendar years.
    const Luck jan = cal().luck(t("2024-01-15 12:00"), 1);
    EXPECT_EQ(jan.cycles[0].startYear, 2024);
    ASSERT_FALSE(jan.cycles[0].years.empty());
    EXPECT_EQ(jan.cycles[0].years[0], "甲辰");
    EXPECT_EQ(jan.cycles[1].years[0], tarnel::ganzhi::pillar(jan.cycles[1].startYear - 4));
}

TEST(CalendarLuck, LuckStartingInTheBirthYearLeavesCycleZeroEmpty) {
    // A birth just before a jie, counted forward, starts luck within days.
    const auto jie = findJie([](const SolarTerm& s) { return s.name == "芒种"; });
    ASSERT_TRUE(jie);
    const CivilDateTime birth = jie->moment.addSeconds(-3600);
    const Luck luck = cal().luck(birth, genderFor(birth, true));
    ASSERT_TRUE(luck.forward);
    EXPECT_EQ(luck.start.year, birth.year);
    EXPECT_EQ(luck.cycles[0].endYear, birth.year - 1);
    EXPECT_EQ(luck.cycles[0].endAge, 0);
    EXPECT_TRUE(luck.cycles[0].years.empty());
    EXPECT_TRUE(luck.cycles[0].smallLuck.empty());
    EXPECT_EQ(luck.cycles[1].startYear, birth.year);
    EXPECT_EQ(luck.cycles[1].startAge, 1);
}

namespace {
/// A Luck full of leftovers: values no luck has, more cycles and longer runs.
Luck junkLuck() {
    Luck junk;
    junk.forward = false;
    junk.startYears = junk.startMonths = junk.startDays = junk.startHours = 99;
    junk.start = CivilDateTime{1, 1, 1, 1, 1, 1};
    junk.cycles.resize(13);
    for (auto& c : junk.cycles) {
        c.index = c.startYear = c.endYear = c.startAge = c.endAge = -7;
        c.pillar = "旧柱";
        c.years.assign(15, "旧年");
        c.smallLuck.assign(15, "旧运");
    }
    return junk;
}
}  // namespace

TEST(CalendarLuck, WritingIntoAUsedLuckGivesTheFreshLuck) {
    // The overload a stream uses to keep its storage: whatever the value held
    // before (another chart's luck, the other direction, hours of the minutes
    // count, leftovers), it ends as the luck computed afresh.
    struct Row {
        const char* name;
        const char* before;  ///< the chart whose luck the value held first ("" for leftovers)
        int beforeGender;
        tarnel::school::QiYunCount beforeCount;
        const char* birth;
        int gender;
        tarnel::school::QiYunCount count;
    };
    using tarnel::school::QiYunCount;
    const Row rows[] = {
        {"after leftovers", "", 1, QiYunCount::days, "1990-05-05 10:10:00", 1, QiYunCount::days},
        {"after the other direction", "1990-05-05 10:10:00", 0, QiYunCount::days, "1990-05-05 10:10:00", 1,
         QiYunCount::days},
        {"after the minutes count, which gives hours", "1984-03-21 07:45:00", 1, QiYunCount::minutes,
         "1984-03-21 07:45:00", 1, QiYunCount::days},
        {"after a birth right after its jie (no years before luck)", "2024-02-04 16:30:00", 1, QiYunCount::days,
         "2023-12-30 12:00:00", 1, QiYunCount::days},
        {"after a birth far from its jie", "2023-12-30 12:00:00", 0, QiYunCount::days, "2024-02-04 16:30:00", 0,
         QiYunCount::minutes},
    };
    for (const auto& r : rows) {
        Luck into = junkLuck();
        if (*r.before) cal().luck(cal().chart(t(r.before)), r.beforeGender, r.beforeCount, into);
        const auto chart = cal().chart(t(r.birth));
        cal().luck(chart, r.gender, r.count, into);
        const Luck fresh = cal().luck(chart, r.gender, r.count);
        EXPECT_EQ(into, fresh) << r.name << ": " << into.startText() << " / " << fresh.startText();
        ASSERT_EQ(fresh.cycles.size(), 11u) << r.name;
    }
}

TEST(CalendarLuck, PlacesNameTheSameRunsAsTheTexts) {
    // The calendar stream writes the yearly and small-luck runs from their
    // places in the cycle of sixty alone; they must spell the very pillars
    // the texts hold, in both directions and for the short cycle before luck.
    struct Row {
        const char* name;
        const char* birth;
    };
    const Row rows[] = {
        {"a birth far from its jie", "1990-05-05 10:10:00"},
        {"a birth right after its jie (no years before luck one way)", "2024-02-04 16:30:00"},
        {"a birth before the lunar new year", "2023-12-30 12:00:00"},
        {"the hour 23", "1984-03-21 23:45:00"},
    };
    int pillarsChecked = 0;
    for (const auto& r : rows) {
        const auto chart = cal().chart(t(r.birth));
        for (const int gender : {0, 1}) {
            const Luck spelled = cal().luck(chart, gender);
            Luck placed;
            cal().luck(chart, gender, tarnel::school::QiYunCount::days, placed, LuckPillars::placesOnly);
            ASSERT_EQ(placed.cycles.size(), spelled.cycles.size()) << r.name;
            for (std::size_t i = 0; i < spelled.cycles.size(); ++i) {
                const LuckCycle& c = spelled.cycles[i];
                const std::string where =
                    std::string(r.name) + ", gender " + std::to_string(gender) + ", cycle " + std::to_string(i);
                ASSERT_EQ(static_cast<std::size_t>(c.runLength), c.years.size()) << where;
                ASSERT_EQ(c.years.size(), c.smallLuck.size()) << where;
                for (int k = 0; k < c.runLength; ++k) {
                    const auto at = static_cast<std::size_t>(k);
                    EXPECT_EQ(c.years[at], tarnel::ganzhi::pillarText(c.yearsFrom + k)) << where << ", year " << k;
                    EXPECT_EQ(c.smallLuck[at], tarnel::ganzhi::pillarText(c.smallLuckFrom + (spelled.forward ? k : -k)))
                        << where << ", small luck " << k;
                    ++pillarsChecked;
                }
                // Without the texts, everything else is the same value.
                EXPECT_TRUE(placed.cycles[i].years.empty() && placed.cycles[i].smallLuck.empty()) << where;
                LuckCycle withoutTexts = c;
                withoutTexts.years.clear();
                withoutTexts.smallLuck.clear();
                EXPECT_EQ(placed.cycles[i], withoutTexts) << where;
            }
            EXPECT_EQ(placed.forward, spelled.forward) << r.name;
            EXPECT_EQ(placed.start, spelled.start) << r.name;
        }
    }
    EXPECT_GT(pillarsChecked, 4 * 2 * 100);  // ten cycles of ten pillars, each way, for every row
}
