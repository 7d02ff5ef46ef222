#pragma once
// The per-year tables of the Chinese calendar engine (internal to the engine
// and its tests): solar-term moments and lunar month starts around one
// Gregorian year, built once from the astronomy and then only read.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/calendar/chinese_calendar.h"

namespace tarnel::calendar::detail {

struct EphemerisTables;

/// Years the engine answers for (proleptic Gregorian).
inline constexpr int kMinYear = 1;
inline constexpr int kMaxYear = 2200;
/// Years whose tables can be built: lunar year 0 holds 1 January of year 1.
inline constexpr int kFirstTableYear = 0;
inline constexpr int kLastTableYear = kMaxYear;

struct TermMoment {
    int index = 0;  ///< position in ganzhi::kTermNames (0 = 冬至)
    std::int64_t second = 0;  ///< CST clock, seconds since 1970-01-01 00:00, rounded
};

struct MonthStart {
    std::int64_t day = 0;  ///< first day, days since 1970-01-01 (CST date)
    int year = 0;  ///< lunar year the month belongs to
    int month = 0;  ///< 1..12
    bool leap = false;
};

/// Everything the engine reads for moments in the Gregorian year `year`, and
/// for the lunar months of the lunar year `year`.
struct YearTable {
    int year = 0;
    /// Terms from 大雪 of year−1 through 冬至 of year+1, in time order (50).
    std::vector<TermMoment> terms;
    /// Lunar months from the 11th month holding 冬至 of year−1 to the 12th
    /// month (or a leap after it) of lunar year `year`, in time order, followed
    /// by one sentinel (month 0) that only gives the last month's end.
    std::vector<MonthStart> months;
    std::int64_t liChun = 0;  ///< the 立春 of `year`, CST seconds

    /// Position in `terms` of the latest term at or before a CST second (−1: none).
    [[nodiscard]] int termAtOrBefore(std::int64_t second) const;
    /// Position in `months` of the month holding a day (−1: none).
    [[nodiscard]] int monthOf(std::int64_t day) const;
};

/// Floor of a / b for b > 0 (days of a negative second count round down).
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

/// The mean synodic month in days: the step from one new moon's search to the next.
inline constexpr double kMeanLunation = 29.530589;

/// The 24 terms whose moments fall in one Gregorian year, 小寒 to 冬至.
using YearTerms = std::array<TermMoment, 24>;
YearTerms computeYearTerms(const Astronomy& astronomy, int year);

/// The new moons (CST seconds, rounded, in time order) from the one on or
/// before the CST day of `firstSolstice` (a 冬至 moment, CST seconds) to the
/// first one whose day is after `lastSolsticeDay` (days since 1970-01-01):
/// what one lunar cycle is cut from.
std::vector<std::int64_t> searchNewMoons(const Astronomy& astronomy, std::int64_t firstSolstice,
                                         std::int64_t lastSolsticeDay);

/// The lunar months from the 11th month holding 冬至 of year−1 up to (not
/// including) the 11th month holding 冬至 of year, labelled; endDay is the
/// first day of that next 11th month.
struct LunarCycle {
    std::vector<MonthStart> months;
    std::int64_t endDay = 0;
};
LunarCycle computeLunarCycle(const Astronomy& astronomy, const YearTerms& previousYear, const YearTerms& year,
                             int yearNumber);
/// The same from the days (since 1970-01-01, CST) of the new moons that
/// searchNewMoons gives for the 冬至 of year−1 and `year`, wherever they were
/// read (the published exceptions are applied here).
LunarCycle labelLunarCycle(std::vector<std::int64_t> days, const YearTerms& year, int yearNumber);

/// The table of a year from its pieces: the terms of year−1, year and year+1,
/// and the lunar cycles ending in year and year+1.
YearTable assembleYearTable(int year, const YearTerms& previous, const YearTerms& current, const YearTerms& next,
                            const LunarCycle& cycle, const LunarCycle& nextCycle);

/// Builds the table of one year from the astronomy alone, with no caching.
YearTable buildYearTable(const Astronomy& astronomy, int year);

/// One immutable value per year, built on first use and then read without
/// locking (one atomic load); building is serialised per cache.
template <class T, int First, int Last>
class YearCache {
public:
    YearCache() {
        for (auto& slot : slots_) slot.store(nullptr, std::memory_order_relaxed);
    }
    template <class Build>
    const T& get(int year, Build&& build) const {
        auto& slot = slots_[static_cast<std::size_t>(year - First)];
        if (const T* value = slot.load(std::memory_order_acquire)) return *value;
        std::lock_guard lock(mutex_);
        if (const T* value = slot.load(std::memory_order_acquire)) return *value;
        owned_.push_back(std::make_unique<T>(build()));
        slot.store(owned_.back().get(), std::memory_order_release);
        return *owned_.back();
    }
    static constexpr bool holds(int year) { return year >= First && year <= Last; }

private:
    mutable std::array<std::atomic<const T*>, Last - First + 1> slots_;
    mutable std::mutex mutex_;
    mutable std::vector<std::unique_ptr<T>> owned_;
};

/// The raw sound of the pillar with cycle index k (0..59), as nayinOf gives it.
std::string nayinOfIndex(int k);

/// A published month start that differs from astronomy (see the table in
/// chinese_calendar.cpp).
struct PublishedMonthStart {
    int year, month, day;  ///< Gregorian date on which the published month began
};
const std::vector<PublishedMonthStart>& publishedMonthStarts();

}  // namespace tarnel::calendar::detail

namespace tarnel::calendar {

struct ChineseCalendar::Impl {
    Impl(std::shared_ptr<const Astronomy> a, const detail::EphemerisTables* t)
        : astronomy(std::move(a)), precomputed(t) {}

    /// The table of a year (built on first use; later calls are one atomic load).
    /// Raises CalendarError for a year outside the tables.
    const detail::YearTable& table(int year) const;

    /// The terms of a year and the lunar cycle ending in it, from the
    /// precomputed tables where they hold the year, else from the astronomy.
    detail::YearTerms termsOf(int year) const;
    detail::LunarCycle cycleOf(int year, const detail::YearTerms& previous, const detail::YearTerms& current) const;

    std::shared_ptr<const Astronomy> astronomy;
    /// Terms and new moons of `astronomy` made ahead of time; null: none.
    const detail::EphemerisTables* precomputed = nullptr;
    // Each year's terms and each lunar cycle are computed once and shared by
    // the tables of neighbouring years. Lock order: tables, cycles, terms.
    detail::YearCache<detail::YearTerms, detail::kFirstTableYear - 1, detail::kLastTableYear + 1> terms;
    detail::YearCache<detail::LunarCycle, detail::kFirstTableYear, detail::kLastTableYear + 1> cycles;
    detail::YearCache<detail::YearTable, detail::kFirstTableYear, detail::kLastTableYear> tables;
};

}  // namespace tarnel::calendar
