// Speed of the calendar engine: the chart of a moment with the luck of both
// genders once the year tables are warm, and the cold build of one year's
// tables, from the embedded term and new-moon tables (the program's way) and
// searched on the ephemeris (terms of three years and two lunar cycles; what
// the engine does for a year the tables do not hold).

#include <benchmark/benchmark.h>

#include "core/calendar/calendar_tables.h"
#include "core/calendar/chinese_calendar.h"
#include "core/calendar/ephemeris_tables.h"

using tarnel::CivilDateTime;
using namespace tarnel::calendar;

namespace {

void BM_ChartAndLuckWarm(benchmark::State& state) {
    const auto& cal = ChineseCalendar::instance();
    // Moments spread over one year, tables warmed before timing.
    std::vector<CivilDateTime> moments;
    for (int i = 0; i < 64; ++i) moments.push_back(CivilDateTime{1990, 1, 1, 0, 0, 0}.addSeconds(i * 492803LL));
    for (const auto& m : moments) benchmark::DoNotOptimize(cal.chart(m));
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& m = moments[i++ % moments.size()];
        const MomentChart chart = cal.chart(m);
        benchmark::DoNotOptimize(cal.luck(chart, 1));
        benchmark::DoNotOptimize(cal.luck(chart, 0));
    }
}
BENCHMARK(BM_ChartAndLuckWarm);

void BM_ChartWarm(benchmark::State& state) {
    const auto& cal = ChineseCalendar::instance();
    const CivilDateTime m{2024, 2, 4, 16, 27, 8};
    benchmark::DoNotOptimize(cal.chart(m));
    for (auto _ : state) benchmark::DoNotOptimize(cal.chart(m));
}
BENCHMARK(BM_ChartWarm);

void BM_YearTableCold(benchmark::State& state) {
    // What the engine computes for a year not seen before: its own terms and
    // lunar cycle (neighbouring years' pieces are shared once computed).
    const auto astronomy = swissEphemeris();
    int year = 1901;
    for (auto _ : state) {
        const auto previous = detail::computeYearTerms(*astronomy, year - 1);
        const auto current = detail::computeYearTerms(*astronomy, year);
        benchmark::DoNotOptimize(detail::computeLunarCycle(*astronomy, previous, current, year));
        year = year == 2099 ? 1901 : year + 1;
    }
}
BENCHMARK(BM_YearTableCold)->Unit(benchmark::kMillisecond);

void BM_FirstChartOfAYearFromTablesCold(benchmark::State& state) {
    // A fresh engine over the embedded tables answering one moment.
    int year = 1901;
    for (auto _ : state) {
        ChineseCalendar cal(swissEphemeris(), detail::swissEphemerisTables());
        benchmark::DoNotOptimize(cal.chart(CivilDateTime{year, 6, 1, 12, 0, 0}));
        year = year == 2099 ? 1901 : year + 1;
    }
}
BENCHMARK(BM_FirstChartOfAYearFromTablesCold)->Unit(benchmark::kMicrosecond);

void BM_FirstChartOfAYearCold(benchmark::State& state) {
    // A fresh engine on the ephemeris alone answering one moment: three years
    // of terms, two cycles.
    int year = 1901;
    for (auto _ : state) {
        ChineseCalendar cal(swissEphemeris());
        benchmark::DoNotOptimize(cal.chart(CivilDateTime{year, 6, 1, 12, 0, 0}));
        year = year == 2099 ? 1901 : year + 1;
    }
}
BENCHMARK(BM_FirstChartOfAYearCold)->Unit(benchmark::kMillisecond);

void BM_SunLongitude(benchmark::State& state) {
    const auto astronomy = swissEphemeris();
    double jd = 2451545.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(astronomy->sunLongitude(jd));
        jd += 0.01;
    }
}
BENCHMARK(BM_SunLongitude);

}  // namespace

BENCHMARK_MAIN();
