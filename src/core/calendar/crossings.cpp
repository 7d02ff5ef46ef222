// Solar-term and new-moon crossings on the Astronomy interface, and the step
// from Terrestrial Time to the China Standard Time clock.

#include <cmath>

#include "core/calendar/calendar_astronomy.h"

namespace tarnel::calendar::detail {

namespace {

// Mean daily motions, only used for the first step of each search.
constexpr double kSunMeanRate = 360.0 / 365.2422;           // degrees per day
constexpr double kMoonSunMeanRate = 360.0 / 29.530589;      // elongation, degrees per day
// Stop when the longitude is this close: 1e-7° of the Sun is 0.009 s of time,
// of the elongation 0.0007 s; both far below the second we report.
constexpr double kTolerance = 1e-7;
constexpr int kMaxSteps = 30;

// Secant search of f(jd) = 0 from a guess, where f is an angle difference in
// degrees folded to [-180, 180) and rate its rough slope in degrees per day.
template <class F>
double solve(F f, double jd, double rate) {
    double value = f(jd);
    for (int step = 0; step < kMaxSteps && std::fabs(value) > kTolerance; ++step) {
        const double next = jd - value / rate;
        const double nextValue = f(next);
        // Keep the secant slope only while it is sane (same sign, within a
        // factor of two of the mean): near the fold at ±180° it is not.
        const double slope = (nextValue - value) / (next - jd);
        if (std::isfinite(slope) && slope > rate * 0.5 && slope < rate * 2.0) rate = slope;
        jd = next;
        value = nextValue;
    }
    return jd;
}

}  // namespace

double wrap180(double deg) {
    double d = std::fmod(deg + 180.0, 360.0);
    if (d < 0) d += 360.0;
    return d - 180.0;
}

std::int64_t cstSecondsFromTT(double jdTT) {
    const double jdUT = jdTT - deltaTSeconds(decimalYear(jdTT)) / 86400.0;
    const double seconds = (jdUT - kJdEpoch1970) * 86400.0 + 8.0 * 3600.0;
    return static_cast<std::int64_t>(std::llround(seconds));
}

double jdTTFromCstSeconds(double cstSeconds) {
    const double jdUT = kJdEpoch1970 + (cstSeconds - 8.0 * 3600.0) / 86400.0;
    return jdUT + deltaTSeconds(decimalYear(jdUT)) / 86400.0;
}

double sunCrossing(const Astronomy& astronomy, double targetDeg, double jdGuessTT) {
    return solve([&](double jd) { return wrap180(astronomy.sunLongitude(jd) - targetDeg); }, jdGuessTT,
                 kSunMeanRate);
}

double newMoonNear(const Astronomy& astronomy, double jdGuessTT) {
    return solve([&](double jd) { return wrap180(astronomy.moonLongitude(jd) - astronomy.sunLongitude(jd)); },
                 jdGuessTT, kMoonSunMeanRate);
}

}  // namespace tarnel::calendar::detail
