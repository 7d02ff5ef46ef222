// Cost of one Qimen board and one six-line chart, calendar included: the chart
// pages recompute them on every keystroke, so both must stay far below a frame
// (16 ms). Figures are printed, never asserted.
#include <benchmark/benchmark.h>

#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/liuyao_chart.h"
#include "core/qimen/qimen_board.h"

namespace {

using tarnel::CivilDateTime;

// The text must parse, because the result is dereferenced unchecked during static initialisation.
// The moment lies in the hour 丙寅 of a 甲子 day, matching the pillars BM_QimenBoardFromTexts spells
// out.
const CivilDateTime kMoment = *CivilDateTime::parse("2024-12-26 03:30");

const tarnel::calendar::ChineseCalendar& cal() { return tarnel::calendar::ChineseCalendar::instance(); }

/// Moments an hour and eleven minutes apart, wrapping over 1900..2100, so that
/// successive iterations ask the calendar for different days and years.
CivilDateTime spreadMoment(std::int64_t i) {
    // Static, so the text is parsed on the first call only; later calls pay for the arithmetic and
    // the conversion back.
    static const auto start = CivilDateTime::parse("1900-01-01 00:00")->secondsSinceEpoch();
    // LL is needed: the product is 6,307,200,000 seconds, more than 32 bits hold. Leap days are
    // left out, so the latest moments fall in November 2099.
    const std::int64_t span = 200LL * 365 * 86400;
    // One step is 4260 * 997 = 4,247,220 seconds, about 49 days and 4 hours, so day and hour both
    // move; i = 1486 is the first to wrap. A negative i would give a moment before 1900.
    return CivilDateTime::fromSecondsSinceEpoch(start + (i * 4260 * 997) % span);
}

void BM_QimenBoardFromMoment(benchmark::State& state) {
    (void)tarnel::qimen::buildQimenBoard(kMoment, cal());  // load ephemeris and year tables once
    for (auto _ : state) benchmark::DoNotOptimize(tarnel::qimen::buildQimenBoard(kMoment, cal()));
}
BENCHMARK(BM_QimenBoardFromMoment)->Unit(benchmark::kMicrosecond);

void BM_QimenBoardSpreadMoments(benchmark::State& state) {
    // Restarts at 0 whenever the benchmark function is called, so runs of equal length see the
    // same moments.
    std::int64_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(tarnel::qimen::buildQimenBoard(spreadMoment(i++), cal()));
}
BENCHMARK(BM_QimenBoardSpreadMoments)->Unit(benchmark::kMicrosecond);

void BM_QimenBoardFromTexts(benchmark::State& state) {
    const tarnel::qimen::QimenInput input{"冬至", "甲辰", "丙子", "甲子", "丙寅", "", ""};
    // This overload takes no calendar, so the gap to BM_QimenBoardFromMoment is roughly the cost
    // of deriving the solar term and pillars from the date.
    for (auto _ : state) benchmark::DoNotOptimize(tarnel::qimen::buildQimenBoard(input));
}
BENCHMARK(BM_QimenBoardFromTexts)->Unit(benchmark::kMicrosecond);

void BM_LiuyaoChartFromMoment(benchmark::State& state) {
    const auto lines = *tarnel::liuyao::yaoListFromDigits("012300");
    (void)tarnel::liuyao::buildLiuyaoChart(lines, tarnel::liuyao::liuyaoTimeFromDate(kMoment, cal()),
                                           tarnel::liuyao::GuaRepository::instance());  // load catalogue
    for (auto _ : state) {
        // The date conversion is inside the timed expression, so calendar work counts; parsing the
        // digits does not.
        benchmark::DoNotOptimize(tarnel::liuyao::buildLiuyaoChart(
            lines, tarnel::liuyao::liuyaoTimeFromDate(kMoment, cal()), tarnel::liuyao::GuaRepository::instance()));
    }
}
BENCHMARK(BM_LiuyaoChartFromMoment)->Unit(benchmark::kMicrosecond);

void BM_LiuyaoChartSpreadMoments(benchmark::State& state) {
    const auto lines = *tarnel::liuyao::yaoListFromDigits("012300");
    (void)tarnel::liuyao::buildLiuyaoChart(lines, tarnel::liuyao::liuyaoTimeFromPillars("寅", "甲子"),
                                           tarnel::liuyao::GuaRepository::instance());
    std::int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tarnel::liuyao::buildLiuyaoChart(lines, tarnel::liuyao::liuyaoTimeFromDate(spreadMoment(i++), cal()),
                                             tarnel::liuyao::GuaRepository::instance()));
    }
}
BENCHMARK(BM_LiuyaoChartSpreadMoments)->Unit(benchmark::kMicrosecond);

void BM_LiuyaoChartFromPillars(benchmark::State& state) {
    const auto lines = *tarnel::liuyao::yaoListFromDigits("012300");
    (void)tarnel::liuyao::GuaRepository::instance();
    // The pillars are given as text, so comparing with BM_LiuyaoChartFromMoment shows what the
    // date conversion adds.
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnel::liuyao::buildLiuyaoChart(
            lines, tarnel::liuyao::liuyaoTimeFromPillars("丙寅", "甲子"), tarnel::liuyao::GuaRepository::instance()));
    }
}
BENCHMARK(BM_LiuyaoChartFromPillars)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
