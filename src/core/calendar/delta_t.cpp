// ΔT (TT − UT): how far the Earth's rotation clock lags atomic time.
//
// Solar terms and new moons are found in Terrestrial Time; the calendar is kept
// in civil time. Every ΔT model must guess the future, and Chinese calendars
// published today use one particular family of models, so we use that one and
// not the ephemeris library's own (which drifts from them by up to 90 s before
// 2100 and would move terms across the boundary second).
//
// Provenance of the table: the historical rows are Morrison & Stephenson's
// reconstruction of the Earth's rotation as tabulated for Chinese calendar
// computation (the classic cubic table, t = tenths of the row's span); the rows
// from 2016 to 2048 are a fit to the predictions that accompany JPL DE440s,
// written as cubics in years since the row's start (they join end to end to a
// few hundredths of a second, which a tenths-of-span reading would not). After
// 2050 the long-term tidal-braking parabola −20 + 31·((y − 1820)/100)² s takes
// over, blended in across a century so that it meets the table's last value.

#include <array>
#include <cmath>

#include "core/calendar/calendar_astronomy.h"

namespace tarnel::calendar::detail {

namespace {

struct Row {
    double y0, a0, a1, a2, a3;
    bool tInYears;  // t = y − y0 instead of tenths of the row's span
};

constexpr std::array<Row, 30> kRows = {{
    {-4000, 108371.7, -13036.80, 392.000, 0.0000, false},
    {-500, 17201.0, -627.82, 16.170, -0.3413, false},
    {-150, 12200.6, -346.41, 5.403, -0.1593, false},
    {150, 9113.8, -328.13, -1.647, 0.0377, false},
    {500, 5707.5, -391.41, 0.915, 0.3145, false},
    {900, 2203.4, -283.45, 13.034, -0.1778, false},
    {1300, 490.1, -57.35, 2.085, -0.0072, false},
    {1600, 120.0, -9.81, -1.532, 0.1403, false},
    {1700, 10.2, -0.91, 0.510, -0.0370, false},
    {1800, 13.4, -0.72, 0.202, -0.0193, false},
    {1830, 7.8, -1.81, 0.416, -0.0247, false},
    {1860, 8.3, -0.13, -0.406, 0.0292, false},
    {1880, -5.4, 0.32, -0.183, 0.0173, false},
    {1900, -2.3, 2.06, 0.169, -0.0135, false},
    {1920, 21.2, 1.69, -0.304, 0.0167, false},
    {1940, 24.2, 1.22, -0.064, 0.0031, false},
    {1960, 33.2, 0.51, 0.231, -0.0109, false},
    {1980, 51.0, 1.29, -0.026, 0.0032, false},
    {2000, 63.87, 0.1, 0, 0, false},
    {2005, 64.7, 0.21, 0, 0, false},
    {2012, 66.8, 0.22, 0, 0, false},
    {2016, 68.1024, 0.5456, -0.0542, -0.001172, true},
    {2020, 69.3612, 0.0422, -0.0502, 0.006216, true},
    {2024, 69.1752, -0.0335, -0.0048, 0.000811, true},
    {2028, 69.0206, -0.0275, 0.0055, -0.000014, true},
    {2032, 68.9981, 0.0163, 0.0054, 0.000006, true},
    {2036, 69.1498, 0.0599, 0.0053, 0.000026, true},
    {2040, 69.4751, 0.1035, 0.0051, 0.000046, true},
    {2044, 69.9737, 0.1469, 0.0050, 0.000066, true},
    {2048, 70.6451, 0.1903, 0.0049, 0.000085, true},
}};
constexpr double kTableEnd = 2050.0;
constexpr double kTableEndValue = 71.0457;

double parabola(double y) {
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 31.0 * u * u;
}

}  // namespace

double decimalYear(double jd) { return 2000.0 + (jd - kJdJ2000) / 365.2425; }

double deltaTSeconds(double y) {
    if (y >= kTableEnd) {
        if (y > kTableEnd + 100.0) return parabola(y);
        return parabola(y) - (parabola(kTableEnd) - kTableEndValue) * (kTableEnd + 100.0 - y) / 100.0;
    }
    std::size_t i = 0;
    while (i + 1 < kRows.size() && y >= kRows[i + 1].y0) ++i;
    const Row& r = kRows[i];
    const double y1 = i + 1 < kRows.size() ? kRows[i + 1].y0 : kTableEnd;
    const double t = r.tInYears ? y - r.y0 : (y - r.y0) / (y1 - r.y0) * 10.0;
    return r.a0 + t * (r.a1 + t * (r.a2 + t * r.a3));
}

}  // namespace tarnel::calendar::detail
