#pragma once
// Random birth moments for the dice of the input screens. (The current clock
// time, localNow(), is in civil_time.h.)

#include <random>

#include "core/common/civil_time.h"

namespace tarnel {

/// A random moment from 30 years before to 30 years after now (by year), from a
/// random source seeded afresh from the operating system.
CivilDateTime getRandomDate();
/// As above with a given "now" and random engine (tests inject both).
CivilDateTime getRandomDate(const CivilDateTime& now, std::mt19937_64& engine);

/// A random moment whose year lies between the years of `start` and `end`
/// (both included; only the years are used, in either order). Month 1..12, a day
/// that exists in that month (29 February only in leap years), hour 0..23,
/// minute and second 0..59, each uniform.
CivilDateTime getRandomDateInRange(const CivilDateTime& start, const CivilDateTime& end);
CivilDateTime getRandomDateInRange(const CivilDateTime& start, const CivilDateTime& end, std::mt19937_64& engine);

}  // namespace tarnel
