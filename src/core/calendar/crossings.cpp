// Solar-term and new-moon crossings on the Astronomy interface, and the step
// from Terrestrial Time to the China Standard Time clock.

#include <cmath>

#include "core/calendar/calendar_astronomy.h"

namespace tarnel::calendar::detail {

namespace {

// Mean daily motions, only used for the first step of each search.
constexpr double kSunMeanRate = 360.0 / 365.2422;  // degrees per day
constexpr double kMoonSunMeanRate = 360.0 / 29.530589;  // elongation, degrees per day
// Stop once the next correction is below this many days (0.009 s): the
// secant steps converge faster than linearly, so the remaining error is far
// smaller still, and the last ephemeris call (15 µs each) is saved.
constexpr double kStepTolerance = 1e-7;
constexpr int kMaxSteps = 30;

// Secant search of f(jd) = 0 from a guess, where f is an angle difference in
// degrees folded to [-180, 180) and rate its rough slope in degrees per day;
// rate is updated to the slope found near the root.
template <class F>
double solve(F f, double jd, double& rate) {
    double value = f(jd);
    for (int step = 0; step < kMaxSteps; ++step) {
        const double next = jd - value / rate;
        if (std::fabs(next - jd) < kStepTolerance) return next;
        const double nextValue = f(next);
        // Keep the secant slope only while it is sane (same sign, within a
        // factor of two of the mean): across the fold at ±180° it is not.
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

double sunCrossing(const Astronomy& astronomy, double targetDeg, double jdGuessTT, double* rate) {
    double r = rate && *rate > 0 ? *rate : kSunMeanRate;
    const double jd = solve([&](double x) { return wrap180(astronomy.sunLongitude(x) - targetDeg); }, jdGuessTT, r);
    if (rate) *rate = r;
    return jd;
}

double newMoonNear(const Astronomy& astronomy, double jdGuessTT) {
    double r = kMoonSunMeanRate;
    return solve([&](double x) { return wrap180(astronomy.moonLongitude(x) - astronomy.sunLongitude(x)); }, jdGuessTT,
                 r);
}

}  // namespace tarnel::calendar::detail
