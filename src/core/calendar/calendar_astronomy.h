#pragma once
// Time scales and the two kinds of crossing the Chinese calendar is built on:
// the Sun reaching a multiple of 15° (the 24 solar terms) and the Moon meeting
// the Sun in longitude (new moons). Everything is found in Terrestrial Time on
// the Astronomy interface and then turned into China Standard Time (UTC+8).

#include <cstdint>

#include "core/calendar/chinese_calendar.h"

namespace tarnel::calendar::detail {

/// Julian day of 1970-01-01 00:00 (the epoch of CivilDateTime's day count).
inline constexpr double kJdEpoch1970 = 2440587.5;
/// Julian day of J2000.0 (2000-01-01 12:00 TT).
inline constexpr double kJdJ2000 = 2451545.0;

/// Fractional year of a Julian day: 2000 + days since J2000.0 / 365.2425.
double decimalYear(double jd);

/// ΔT = TT − UT in seconds for a fractional year, by the model used in
/// mainstream Chinese calendar computation (see delta_t.cpp for the table and
/// its provenance).
double deltaTSeconds(double year);

/// China Standard Time of a TT Julian day, as seconds since 1970-01-01 00:00
/// of the CST clock, rounded to the nearest second.
std::int64_t cstSecondsFromTT(double jdTT);
/// TT Julian day of a CST clock reading in seconds since 1970-01-01 00:00.
double jdTTFromCstSeconds(double cstSeconds);

/// TT Julian day at which the Sun's apparent longitude equals targetDeg,
/// searching from a guess within a few days of the answer. `rate`, when given,
/// holds the Sun's speed (degrees per day) to start from, 0 for the mean, and
/// receives the speed found at the crossing (a good start for the next term).
double sunCrossing(const Astronomy& astronomy, double targetDeg, double jdGuessTT, double* rate = nullptr);

/// TT Julian day of the new moon (Moon and Sun at equal apparent longitude)
/// nearest to a guess that lies within about a week of it.
double newMoonNear(const Astronomy& astronomy, double jdGuessTT);

/// Degrees folded into [-180, 180).
double wrap180(double deg);

}  // namespace tarnel::calendar::detail
