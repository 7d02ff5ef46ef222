#pragma once
// The moments of the 24 solar terms and of the new moons over the engine's
// whole range, made from the Swiss Ephemeris when the program is built (by
// tools/make_calendar_tables.cpp, with the engine's own searches) and
// embedded in the program as constant arrays: nothing is read or parsed at
// start, and the pages of a year are touched only when a moment of that year
// is asked for.
//
// Stored compactly: each moment (China Standard Time, seconds since
// 1970-01-01 00:00, rounded as the engine rounds) is kept as its difference
// from a uniform progression, origin + i × step, with the step the mean
// interval (a term: 365.2422 d / 24; a new moon: 29.530589 d). The true Sun
// and Moon stray from the mean by days at most, and ΔT and the drift of the
// integral step by hours over the 2,200 years, so each difference fits in 32
// bits where the moment itself would need 64.

#include <cstddef>
#include <cstdint>

namespace tarnel::calendar::detail {

struct EphemerisTables {
    /// Mean seconds between two terms (365.2422 days / 24, to the second).
    static constexpr std::int64_t kTermStep = 1'314'872;
    /// Mean seconds between two new moons (29.530589 days, to the second).
    static constexpr std::int64_t kNewMoonStep = 2'551'443;

    /// Gregorian years whose 24 terms (小寒 … 冬至) are held, term i of
    /// year y at position (y − firstYear) × 24 + i.
    int firstYear = 0;
    int lastYear = -1;
    std::int64_t termOrigin = 0;
    const std::int32_t* termResiduals = nullptr;
    std::size_t termCount = 0;
    /// Consecutive new moons, the first on or before the 冬至 of firstYear.
    std::int64_t newMoonOrigin = 0;
    const std::int32_t* newMoonResiduals = nullptr;
    std::size_t newMoonCount = 0;

    [[nodiscard]] bool holdsYear(int year) const { return year >= firstYear && year <= lastYear; }
    /// CST second of term `i` of the year (0 = 小寒 … 23 = 冬至); the year must be held.
    [[nodiscard]] std::int64_t termSecond(int year, int i) const {
        const auto k = static_cast<std::size_t>(year - firstYear) * 24 + static_cast<std::size_t>(i);
        return termOrigin + static_cast<std::int64_t>(k) * kTermStep + termResiduals[k];
    }
    /// CST second of the new moon at position `k` (< newMoonCount).
    [[nodiscard]] std::int64_t newMoonSecond(std::size_t k) const {
        return newMoonOrigin + static_cast<std::int64_t>(k) * kNewMoonStep + newMoonResiduals[k];
    }
    /// The same tables cut to the years first..last (and the new moons from
    /// the one on or before the first year's 冬至 to the last after the last
    /// year's): the engine then computes every other year itself.
    [[nodiscard]] EphemerisTables years(int first, int last) const;
};

/// The tables made from the Swiss Ephemeris for the engine's range (terms of
/// years −1 to 2201, new moons from the 冬至 of year −1 past that of 2201).
const EphemerisTables& swissEphemerisTables();

}  // namespace tarnel::calendar::detail
