// The embedded term and new-moon tables against the ephemeris they were made
// from: the rows of a sample of years recomputed on the Swiss Ephemeris (every
// year with TARNEL_EXHAUSTIVE=1 in the environment), the range's edges, the
// calendar read from the tables against the calendar searched on the
// ephemeris, and the ephemeris taking over where cut tables end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/calendar/calendar_tables.h"
#include "core/calendar/chinese_calendar.h"
#include "core/calendar/ephemeris_tables.h"

using tarnel::CivilDateTime;
using namespace tarnel::calendar;
using detail::EphemerisTables;

namespace {

const EphemerisTables& tables() { return detail::swissEphemerisTables(); }

bool exhaustive() { return std::getenv("TARNEL_EXHAUSTIVE") != nullptr; }

/// Every year of [first, last] under TARNEL_EXHAUSTIVE, else every 37th and the
/// three years at either end.
std::vector<int> sampleYears(int first, int last) {
    std::vector<int> years;
    for (int y = first; y <= last; ++y) {
        if (exhaustive() || y - first < 3 || last - y < 3 || (y - first) % 37 == 0) years.push_back(y);
    }
    return years;
}

/// Position of the table's new moon nearest to a CST second.
std::size_t nearestNewMoon(std::int64_t second) {
    std::size_t lo = 0, hi = tables().newMoonCount - 1;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (tables().newMoonSecond(mid) < second)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo > 0 && second - tables().newMoonSecond(lo - 1) < tables().newMoonSecond(lo) - second) --lo;
    return lo;
}

const ChineseCalendar& searched() {
    static const ChineseCalendar calendar(swissEphemeris());
    return calendar;
}

}  // namespace

TEST(CalendarTables, HoldTheWholeRangeAndTheYearOnEitherSide) {
    const auto& t = tables();
    EXPECT_EQ(t.firstYear, detail::kFirstTableYear - 1);
    EXPECT_EQ(t.lastYear, detail::kLastTableYear + 1);
    EXPECT_FALSE(t.holdsYear(t.firstYear - 1));
    EXPECT_FALSE(t.holdsYear(t.lastYear + 1));
    EXPECT_EQ(t.termCount, static_cast<std::size_t>(t.lastYear - t.firstYear + 1) * 24);
    // The first lunar cycle begins with the month holding the 冬至 of year −1,
    // the last ends after the 冬至 of 2201.
    const auto day = [](std::int64_t s) { return detail::floorDiv(s, 86400); };
    EXPECT_LE(day(t.newMoonSecond(0)), day(t.termSecond(t.firstYear, 23)));
    EXPECT_GT(day(t.newMoonSecond(t.newMoonCount - 1)), day(t.termSecond(t.lastYear, 23)));
    // One new moon per 29 or 30 days, no gap and no repeat.
    for (std::size_t k = 1; k < t.newMoonCount; ++k) {
        const std::int64_t gap = t.newMoonSecond(k) - t.newMoonSecond(k - 1);
        ASSERT_GT(gap, 29 * 86400 - 86400) << "new moon " << k;
        ASSERT_LT(gap, 30 * 86400 + 86400) << "new moon " << k;
    }
}

TEST(CalendarTables, TermRowsAreTheEphemerisMoments) {
    const auto astronomy = swissEphemeris();
    int years = 0;
    for (const int y : sampleYears(tables().firstYear, tables().lastYear)) {
        const auto terms = detail::computeYearTerms(*astronomy, y);
        for (int n = 0; n < 24; ++n) {
            ASSERT_EQ(tables().termSecond(y, n), terms[static_cast<std::size_t>(n)].second)
                << "year " << y << ", term " << n << " (0 = 小寒)";
        }
        ++years;
    }
    EXPECT_GE(years, 60);
}

TEST(CalendarTables, NewMoonRowsAreTheEphemerisMoments) {
    // The new moons of a lunar cycle as the engine searches them at run time.
    const auto astronomy = swissEphemeris();
    int moons = 0;
    for (const int y : sampleYears(tables().firstYear + 1, tables().lastYear)) {
        const std::int64_t firstSolstice = tables().termSecond(y - 1, 23);
        const auto found =
            detail::searchNewMoons(*astronomy, firstSolstice, detail::floorDiv(tables().termSecond(y, 23), 86400));
        ASSERT_FALSE(found.empty());
        std::size_t k = nearestNewMoon(found.front());
        for (const std::int64_t second : found) {
            ASSERT_LT(k, tables().newMoonCount) << "cycle " << y;
            ASSERT_EQ(tables().newMoonSecond(k), second)
                << "cycle " << y << ": " << CivilDateTime::fromSecondsSinceEpoch(second).toString();
            ++k;
            ++moons;
        }
    }
    EXPECT_GE(moons, 60 * 13);
}

TEST(CalendarTables, TheCalendarFromTablesIsTheCalendarFromTheEphemeris) {
    const auto& fromTables = ChineseCalendar::instance();
    for (const int y : sampleYears(detail::kMinYear, detail::kMaxYear)) {
        SCOPED_TRACE(y);
        ASSERT_EQ(fromTables.termsOfYear(y), searched().termsOfYear(y));
        // Every day of the year: its lunar date (the months, their lengths, the leap month).
        const CivilDateTime first{y, 1, 1, 0, 0, 0};
        for (CivilDateTime d = first; d.year == y; d = d.addDays(1)) {
            ASSERT_EQ(fromTables.lunarDate(d), searched().lunarDate(d)) << d.toDateString();
        }
    }
}

namespace {

/// The Swiss Ephemeris, counting how often it is asked.
class CountingAstronomy final : public Astronomy {
public:
    [[nodiscard]] double sunLongitude(double jdTT) const override {
        ++calls;
        return ephemeris->sunLongitude(jdTT);
    }
    [[nodiscard]] double moonLongitude(double jdTT) const override {
        ++calls;
        return ephemeris->moonLongitude(jdTT);
    }
    mutable long calls = 0;

private:
    std::shared_ptr<const Astronomy> ephemeris = swissEphemeris();
};

/// Tables of their own (copies of the embedded rows) holding only first..last,
/// so a read past their ends cannot land on the embedded neighbours.
struct OwnTables {
    OwnTables(int first, int last) {
        view = tables().years(first, last);
        terms.assign(view.termResiduals, view.termResiduals + view.termCount);
        moons.assign(view.newMoonResiduals, view.newMoonResiduals + view.newMoonCount);
        view.termResiduals = terms.data();
        view.newMoonResiduals = moons.data();
    }
    std::vector<std::int32_t> terms, moons;
    EphemerisTables view;
};

}  // namespace

TEST(CalendarTables, TheEphemerisIsNotAskedInsideTheTables) {
    const auto astronomy = std::make_shared<CountingAstronomy>();
    const ChineseCalendar calendar(astronomy, tables());
    for (const int y : sampleYears(detail::kMinYear, detail::kMaxYear)) {
        (void)calendar.chart(CivilDateTime{y, 1, 1, 0, 0, 0});
        (void)calendar.chart(CivilDateTime{y, 12, 31, 23, 59, 59});
        (void)calendar.luck(CivilDateTime{y, 6, 15, 12, 0, 0}, 1);
    }
    EXPECT_EQ(astronomy->calls, 0);
}

TEST(CalendarTables, YearsOutsideCutTablesAreSearchedOnTheEphemeris) {
    const OwnTables own(2000, 2010);
    const EphemerisTables& cut = own.view;
    ASSERT_TRUE(cut.holdsYear(2000));
    ASSERT_TRUE(cut.holdsYear(2010));
    ASSERT_FALSE(cut.holdsYear(1999));
    ASSERT_FALSE(cut.holdsYear(2011));
    EXPECT_EQ(cut.termSecond(2005, 7), tables().termSecond(2005, 7));
    const auto astronomy = std::make_shared<CountingAstronomy>();
    const ChineseCalendar calendar(astronomy, cut);
    struct Row {
        const char* name;
        int year;
        bool searched;  ///< the ephemeris is asked for it
    };
    // In order: the years inside the cut first (each year reads the terms of
    // its neighbours and the lunar cycles ending in it and the next year).
    const Row rows[] = {
        {"the second year of the cut", 2001, false},
        {"the last but one year of the cut", 2009, false},
        {"the first year of the cut (its neighbour 1999 is outside)", 2000, true},
        {"two years before the cut", 1998, true},
        {"the last year of the cut", 2010, true},
        {"two years after", 2012, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const long before = astronomy->calls;
        ASSERT_EQ(calendar.termsOfYear(row.year), searched().termsOfYear(row.year));
        for (CivilDateTime d{row.year, 1, 1, 12, 0, 0}; d.year == row.year; d = d.addDays(5)) {
            ASSERT_EQ(calendar.lunarDate(d), searched().lunarDate(d)) << d.toDateString();
            ASSERT_EQ(calendar.chart(d).siZhu(), searched().chart(d).siZhu()) << d.toDateString();
        }
        EXPECT_EQ(astronomy->calls > before, row.searched) << astronomy->calls - before << " ephemeris calls";
    }
    // A cut outside the tables holds nothing, and a calendar over it searches every year.
    const EphemerisTables none = tables().years(3000, 3010);
    EXPECT_FALSE(none.holdsYear(3000));
    EXPECT_EQ(none.termCount, 0u);
    const ChineseCalendar overNothing(swissEphemeris(), none);
    EXPECT_EQ(overNothing.termsOfYear(2024), searched().termsOfYear(2024));
}
