#include "core/time/solar_time.h"

#include <cmath>
#include <numbers>

namespace tarnel::solar {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kJdEpoch1970 = 2440587.5;  // Julian day of 1970-01-01 00:00 UT
constexpr double kJdJ2000 = 2451545.0;  // 2000-01-01 12:00 TT

double fold360(double deg) {
    double d = std::fmod(deg, 360.0);
    return d < 0 ? d + 360.0 : d;
}

double fold180(double deg) {
    const double d = fold360(deg + 180.0) - 180.0;
    return d;
}

// ΔT = TT − UT, in seconds: the long-term parabola of Morrison and Stephenson
// (−20 + 32 u², u in centuries from 1820). It is off by a minute or two in
// some decades, which moves the equation of time (at most 30 s per day) by
// well under a tenth of a second; the calendar's own finer ΔT is not needed.
double roughDeltaT(double jdUT) {
    const double year = 2000.0 + (jdUT - kJdJ2000) / 365.2425;
    const double u = (year - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
}

}  // namespace

double equationOfTimeSeconds(const CivilDateTime& standard, const calendar::Astronomy& astronomy) {
    const double utSeconds =
        static_cast<double>(standard.secondsSinceEpoch() - 8 * 3600) + standard.millisecond / 1000.0;
    const double jdUT = kJdEpoch1970 + utSeconds / 86400.0;
    const double jdTT = jdUT + roughDeltaT(jdUT) / 86400.0;
    const double T = (jdTT - kJdJ2000) / 36525.0;  // Julian centuries
    const double tau = T / 10.0;  // Julian millennia

    // The Sun's geometric mean longitude, referred to the mean equinox of date (Meeus 28.2).
    const double L0 = fold360(280.4664567 + 360007.6982779 * tau + 0.03032028 * tau * tau + tau * tau * tau / 49931.0 -
                              tau * tau * tau * tau / 15300.0 - tau * tau * tau * tau * tau / 2000000.0);

    // Nutation in longitude and obliquity to half an arcsecond (Meeus ch. 22).
    const double omega = (125.04452 - 1934.136261 * T) * kDeg;
    const double Ls = (280.4665 + 36000.7698 * T) * kDeg;
    const double Lm = (218.3165 + 481267.8813 * T) * kDeg;
    const double dPsi =
        (-17.20 * std::sin(omega) - 1.32 * std::sin(2 * Ls) - 0.23 * std::sin(2 * Lm) + 0.21 * std::sin(2 * omega)) /
        3600.0;
    const double dEps =
        (9.20 * std::cos(omega) + 0.57 * std::cos(2 * Ls) + 0.10 * std::cos(2 * Lm) - 0.09 * std::cos(2 * omega)) /
        3600.0;
    const double eps0 =
        23.0 + 26.0 / 60.0 + 21.448 / 3600.0 - (46.8150 * T + 0.00059 * T * T - 0.001813 * T * T * T) / 3600.0;
    const double eps = (eps0 + dEps) * kDeg;

    // Right ascension of the apparent Sun from its apparent longitude (latitude
    // below 1.2″, neglected: under 0.1 s of time).
    const double lambda = astronomy.sunLongitude(jdTT) * kDeg;
    const double alpha = fold360(std::atan2(std::cos(eps) * std::sin(lambda), std::cos(lambda)) / kDeg);

    // E = L0 − 0°.0057183 (aberration) − α + Δψ cos ε (Meeus 28.3), in degrees;
    // one degree of hour angle is 240 seconds of time.
    const double e = fold180(L0 - 0.0057183 - alpha + dPsi * std::cos(eps));
    return e * 240.0;
}

double equationOfTimeSeconds(const CivilDateTime& standard) {
    return equationOfTimeSeconds(standard, *calendar::swissEphemeris());
}

CivilDateTime apparentSolarTime(const CivilDateTime& standard, double longitude) {
    // Outside the Earth's longitudes the clock time stays as it is, as with
    // the mean-time correction.
    if (!(longitude >= -180.0 && longitude <= 180.0)) return standard;
    const double shift = (longitude - 120.0) * 240.0 + equationOfTimeSeconds(standard);
    CivilDateTime t = standard.addSeconds(static_cast<std::int64_t>(std::llround(shift)));
    t.millisecond = standard.millisecond;
    return t;
}

}  // namespace tarnel::solar
