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

/// Years the engine answers for (proleptic Gregorian).
inline constexpr int kMinYear = 1;
inline constexpr int kMaxYear = 2200;
/// Years whose tables can be built: lunar year 0 holds 1 January of year 1.
inline constexpr int kFirstTableYear = 0;
inline constexpr int kLastTableYear = kMaxYear;

struct TermMoment {
    int index = 0;              ///< position in ganzhi::kTermNames (0 = 冬至)
    std::int64_t second = 0;    ///< CST clock, seconds since 1970-01-01 00:00, rounded
};

struct MonthStart {
    std::int64_t day = 0;  ///< first day, days since 1970-01-01 (CST date)
    int year = 0;          ///< lunar year the month belongs to
    int month = 0;         ///< 1..12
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

/// Builds the table of one year from the astronomy (a few hundred ephemeris calls).
YearTable buildYearTable(const Astronomy& astronomy, int year);

/// A published month start that differs from astronomy (see the table in
/// chinese_calendar.cpp).
struct PublishedMonthStart {
    int year, month, day;  ///< Gregorian date on which the published month began
};
const std::vector<PublishedMonthStart>& publishedMonthStarts();

}  // namespace tarnel::calendar::detail

namespace tarnel::calendar {

struct ChineseCalendar::Impl {
    explicit Impl(std::shared_ptr<const Astronomy> a) : astronomy(std::move(a)) {
        for (auto& slot : tables) slot.store(nullptr, std::memory_order_relaxed);
    }

    /// The table of a year (built on first use; later calls are one atomic load).
    /// Raises CalendarError for a year outside the tables.
    const detail::YearTable& table(int year) const;

    std::shared_ptr<const Astronomy> astronomy;
    mutable std::array<std::atomic<const detail::YearTable*>, detail::kLastTableYear - detail::kFirstTableYear + 1>
        tables;
    mutable std::mutex buildMutex;
    mutable std::vector<std::unique_ptr<detail::YearTable>> owned;  // guarded by buildMutex
};

}  // namespace tarnel::calendar
