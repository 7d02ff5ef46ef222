#pragma once
// Solar time at the birthplace, for the charts drawn "by the Sun" rather than
// by the clock.
//
// Two readings are in use (the school key bazi.solar):
//  - 平太阳时, local mean time: the UTC+8 standard time moved by 4 minutes per
//    degree of longitude east of 120° E (the house's long-standing correction,
//    calendar::getSolarTime, truncated to whole minutes);
//  - 真太阳时（含均时差）, local apparent time: mean time plus the equation of
//    time, the amount by which the real Sun runs ahead of the mean one (between
//    about −14 min 15 s in February and +16 min 25 s in early November).

#include "core/calendar/chinese_calendar.h"
#include "core/common/civil_time.h"

namespace tarnel::solar {

/// Equation of time (apparent minus mean solar time), in seconds, at an instant
/// given as a UTC+8 standard time. Computed from the ephemeris's apparent solar
/// longitude (calendar::Astronomy, of date, in TT) and the Sun's mean longitude
/// (Meeus, Astronomical Algorithms, ch. 28), with the nutation of ch. 22.
double equationOfTimeSeconds(const CivilDateTime& standard, const calendar::Astronomy& astronomy);
/// The same on the program's ephemeris (calendar::swissEphemeris()).
double equationOfTimeSeconds(const CivilDateTime& standard);

/// Local apparent solar time at a longitude (degrees, east positive) of a UTC+8
/// standard time: standard + (longitude − 120) × 240 s + the equation of time,
/// rounded to the second (the milliseconds of `standard` are kept).
CivilDateTime apparentSolarTime(const CivilDateTime& standard, double longitude);

}  // namespace tarnel::solar
