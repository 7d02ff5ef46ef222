// The calendar rules on a fake astronomy (Sun and Moon moving uniformly), and
// the time-scale pieces, without the ephemeris.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/calendar/calendar_astronomy.h"
#include "core/calendar/calendar_tables.h"
#include "core/calendar/chinese_calendar.h"
#include "core/ganzhi.h"

using tarnel::CivilDateTime;
using namespace tarnel::calendar;
namespace detail = tarnel::calendar::detail;

namespace {

// Mean Sun and mean Moon: uniform motion from their J2000.0 mean longitudes.
// Crossings then have closed forms, and lunations are all 29.53 days, so
// months are 29 or 30 days and leap months come every two or three years.
class UniformAstronomy : public Astronomy {
public:
    static constexpr double kSun0 = 280.46646, kSunRate = 0.98564736;
    static constexpr double kMoon0 = 218.3164477, kMoonRate = 13.17639648;
    [[nodiscard]] double sunLongitude(double jd) const override {
        return norm(kSun0 + kSunRate * (jd - detail::kJdJ2000));
    }
    [[nodiscard]] double moonLongitude(double jd) const override {
        return norm(kMoon0 + kMoonRate * (jd - detail::kJdJ2000));
    }
    static double norm(double d) {
        d = std::fmod(d, 360.0);
        return d < 0 ? d + 360.0 : d;
    }
};

}  // namespace

TEST(CalendarRules, CrossingSolversFindTheClosedFormOnUniformMotion) {
    const UniformAstronomy fake;
    for (double target : {0.0, 90.0, 255.0, 270.0, 345.0}) {
        const double jd = detail::sunCrossing(fake, target, 2460000.0 + target);  // guess within days
        EXPECT_NEAR(detail::wrap180(fake.sunLongitude(jd) - target), 0.0, 1e-6) << target;
    }
    // New moon: elongation zero; the exact solution for uniform motion.
    const double rate = UniformAstronomy::kMoonRate - UniformAstronomy::kSunRate;
    const double k = std::ceil((2460000.0 - detail::kJdJ2000) * rate / 360.0);
    const double exact = detail::kJdJ2000 + (k * 360.0 - (UniformAstronomy::kMoon0 - UniformAstronomy::kSun0)) / rate;
    EXPECT_NEAR(detail::newMoonNear(fake, exact - 5.0), exact, 1e-6);
    EXPECT_NEAR(detail::newMoonNear(fake, exact + 5.0), exact, 1e-6);
}

TEST(CalendarRules, DeltaTModel) {
    struct Row {
        double year, seconds, tolerance;
    };
    const Row rows[] = {
        {1900.0, -2.3, 1e-9},  // row start
        {2000.0, 63.87, 1e-9},  // row start
        {2050.0, 71.0457, 1e-9},  // the table's end point, where the parabola is blended in
        {2250.0, -20.0 + 31.0 * 4.3 * 4.3, 1e-9},  // pure parabola after 2150
        {2024.0, 69.1752, 1e-9},
    };
    for (const auto& r : rows) EXPECT_NEAR(detail::deltaTSeconds(r.year), r.seconds, r.tolerance) << r.year;
    // The modern rows join end to end (a jump would move a term by that much).
    for (double y : {2020.0, 2024.0, 2028.0, 2032.0, 2036.0, 2040.0, 2044.0, 2048.0, 2050.0, 2150.0}) {
        EXPECT_NEAR(detail::deltaTSeconds(y - 1e-6), detail::deltaTSeconds(y), 0.06) << y;
    }
    // Year 1 (the engine's first year) has ΔT of about 3 hours, not a wild value.
    EXPECT_GT(detail::deltaTSeconds(1.0), 9000.0);
    EXPECT_LT(detail::deltaTSeconds(1.0), 12000.0);
}

TEST(CalendarRules, ChinaStandardTimeIsUtPlusEightHours) {
    // 2000-01-01 12:00 TT is 11:58:56 UT (ΔT 63.87 s), 19:58:56 CST.
    const std::int64_t s = detail::cstSecondsFromTT(detail::kJdJ2000);
    EXPECT_EQ(CivilDateTime::fromSecondsSinceEpoch(s).toString(), "2000-01-01 19:58:56");
    EXPECT_NEAR(detail::jdTTFromCstSeconds(static_cast<double>(s)), detail::kJdJ2000, 1e-5);
}

// Lunar months on the uniform astronomy, for 40 years: every rule checked on
// the tables themselves.
TEST(CalendarRules, LunarMonthsFollowTheStandardRules) {
    const UniformAstronomy fake;
    int leapYears = 0;
    for (int year = 1990; year < 2030; ++year) {
        SCOPED_TRACE(year);
        const detail::YearTable t = detail::buildYearTable(fake, year);
        ASSERT_EQ(t.terms.size(), 50u);
        for (std::size_t i = 1; i < t.terms.size(); ++i) {
            EXPECT_EQ(t.terms[i].index, (t.terms[i - 1].index + 1) % 24);
            EXPECT_GT(t.terms[i].second, t.terms[i - 1].second);
        }
        int leaps = 0;
        for (std::size_t i = 0; i + 1 < t.months.size(); ++i) {
            const auto& m = t.months[i];
            const auto length = t.months[i + 1].day - m.day;
            EXPECT_TRUE(length == 29 || length == 30) << length;
            bool hasPrincipal = false, hasSolstice = false;
            for (const auto& term : t.terms) {
                const std::int64_t d = term.second >= 0 ? term.second / 86400 : (term.second - 86399) / 86400;
                if (d < m.day || d >= t.months[i + 1].day) continue;
                hasPrincipal = hasPrincipal || term.index % 2 == 0;
                hasSolstice = hasSolstice || term.index == 0;
            }
            // The month holding 冬至 is the 11th; a leap month holds no principal term.
            if (hasSolstice) {
                EXPECT_TRUE(m.month == 11 && !m.leap);
            }
            if (m.leap) {
                EXPECT_FALSE(hasPrincipal) << "leap month " << m.month;
                EXPECT_EQ(m.month, t.months[i - 1].month);
                ++leaps;
            } else if (i > 0) {
                EXPECT_EQ(m.month, t.months[i - 1].month % 12 + 1);
            }
            // The first month opens the lunar year.
            if (i > 0) {
                EXPECT_EQ(m.year, t.months[i - 1].year + (m.month == 1 && !m.leap ? 1 : 0));
            }
        }
        EXPECT_LE(leaps, 2);  // two cycles of 冬至 to 冬至
        leapYears += leaps;
    }
    // 40 years of 12.37 lunations: about 15 leap months (the Metonic 7 in 19).
    EXPECT_GE(leapYears / 2, 13);  // each cycle is seen by two consecutive tables
    EXPECT_LE(leapYears / 2, 17);
}

TEST(CalendarRules, EngineOnFakeAstronomyRoundTripsDates) {
    ChineseCalendar cal(std::make_shared<UniformAstronomy>());
    for (auto day = CivilDateTime{2000, 1, 1}; day.year < 2004; day = day.addDays(1)) {
        const LunarDate lunar = cal.lunarDate(day);
        EXPECT_EQ(cal.lunarToSolar(lunar), day) << day.toString();
    }
    EXPECT_EQ(cal.termsOfYear(2001).size(), 24u);
}
