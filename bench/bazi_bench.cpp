// Four Pillars panel content: how long one whole chart takes (calendar chart,
// table rows, stars, luck and luck card), warm and across many moments; and the
// region look-up (one parse of the region file, then a search).

#include <benchmark/benchmark.h>

#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/common/asset_path.h"
#include "core/region/region_search.h"

using namespace tarnel;

namespace {

const CivilDateTime kNow{2025, 6, 1, 12, 0, 0};

// The same moment again and again: the calendar's year tables are warm.
void BM_WholeChartWarm(benchmark::State& state) {
    const bazi::BirthInput input{CivilDateTime{1990, 5, 17, 10, 20, 0}, 1, true, 116.4};
    for (auto _ : state) {
        auto content = bazi::buildBaziChart(input, kNow, 2025, calendar::ChineseCalendar::instance());
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_WholeChartWarm);

// A new moment each time, spread over 1950..2049 (year tables cached after the
// first pass): what typing a new date on the panel costs.
void BM_WholeChartManyMoments(benchmark::State& state) {
    std::int64_t k = 0;
    const auto base = CivilDateTime{1950, 1, 1, 0, 0, 0}.secondsSinceEpoch();
    for (auto _ : state) {
        const auto moment = CivilDateTime::fromSecondsSinceEpoch(base + (k * 7'777'777) % (100LL * 365 * 86400));
        ++k;
        auto content = bazi::buildBaziChart(bazi::BirthInput{moment, k % 2, false, std::nullopt}, kNow, 2025,
                                            calendar::ChineseCalendar::instance());
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_WholeChartManyMoments);

// The tables, stars and luck card alone, from a chart and luck already at hand.
void BM_TablesStarsAndCard(benchmark::State& state) {
    const auto& cal = calendar::ChineseCalendar::instance();
    const CivilDateTime moment{1990, 5, 17, 10, 20, 0};
    const auto chart = cal.chart(moment);
    const auto luck = cal.luck(moment, 1);
    for (auto _ : state) {
        auto table = bazi::buildChartTable(chart, 1);
        auto stars = bazi::buildStars(chart, 1);
        auto card = bazi::buildLuckCard(luck, chart.day.stem, 2025);
        benchmark::DoNotOptimize(table);
        benchmark::DoNotOptimize(stars);
        benchmark::DoNotOptimize(card);
    }
}
BENCHMARK(BM_TablesStarsAndCard);

void BM_RegionParse(benchmark::State& state) {
    const auto file = assetPath("region.json");
    for (auto _ : state) benchmark::DoNotOptimize(region::loadJson(file));
}
BENCHMARK(BM_RegionParse)->Unit(benchmark::kMillisecond);

void BM_RegionLookupWarm(benchmark::State& state) {
    (void)region::loadJson();
    for (auto _ : state) benchmark::DoNotOptimize(region::getRegionLongitude("中正区", "台北市"));
}
BENCHMARK(BM_RegionLookupWarm);

}  // namespace

BENCHMARK_MAIN();
