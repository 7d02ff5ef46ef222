#pragma once
// Civil clock times: a wall-clock date and time with no zone attached.
//
// A chart moment is what the user typed on the clock (the calendar engine reads
// it as China Standard Time, UTC+8); it never moves when the computer's time
// zone changes. Dates are proleptic Gregorian, years 1..9999.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

struct CivilDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;  // 1..31
    int hour = 0;  // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
    int millisecond = 0;  // 0..999; only instants read back from storage carry it

    auto operator<=>(const CivilDateTime&) const = default;
    bool operator==(const CivilDateTime&) const = default;

    /// True when every field is in range for a real Gregorian date (years 1..9999).
    [[nodiscard]] bool isValid() const;

    /// Days since 1970-01-01 of the date part (proleptic Gregorian, may be negative).
    [[nodiscard]] std::int64_t daysSinceEpoch() const;
    /// Seconds since 1970-01-01 00:00:00 of the same clock reading (no zone).
    [[nodiscard]] std::int64_t secondsSinceEpoch() const;
    /// Weekday 0 = Sunday .. 6 = Saturday.
    [[nodiscard]] int weekday() const;

    static CivilDateTime fromDaysSinceEpoch(std::int64_t days, int hour = 0, int minute = 0, int second = 0);
    static CivilDateTime fromSecondsSinceEpoch(std::int64_t seconds);

    [[nodiscard]] CivilDateTime addSeconds(std::int64_t seconds) const;
    [[nodiscard]] CivilDateTime addDays(std::int64_t days) const;

    /// "YYYY-MM-DDTHH:MM:SS": the stored form of a chart moment.
    [[nodiscard]] std::string toIso() const;
    /// "YYYY-MM-DD HH:MM:SS"
    [[nodiscard]] std::string toString() const;
    /// "YYYY-MM-DD HH:MM"
    [[nodiscard]] std::string toMinuteString() const;
    /// "YYYY-MM-DD"
    [[nodiscard]] std::string toDateString() const;
    /// "HH:MM"
    [[nodiscard]] std::string toTimeString() const;

    /// Parses "YYYY-MM-DD", "YYYY-MM-DD HH:MM", "YYYY-MM-DD HH:MM:SS" (a 'T' may
    /// stand for the blank). Returns nothing for malformed text or an impossible
    /// date such as 2023-02-30 or 24:00.
    static std::optional<CivilDateTime> parse(std::string_view text);
};

/// Days in a Gregorian month (proleptic), 0 for a month outside 1..12.
int daysInMonth(int year, int month);
bool isLeapYear(int year);

/// The computer's current local clock time, to the second: the one "now" that
/// every screen and subcommand uses.
CivilDateTime localNow();

}  // namespace tarnel
