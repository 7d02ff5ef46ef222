// The two searches the calendar's tables are made of, on the Astronomy
// interface: the moments of the 24 solar terms of a Gregorian year, and the
// new moons that open the lunar months between two winter solstices. The
// program runs them once at build time for the whole range (the generator of
// the embedded tables) and again at run time only for an astronomy or a year
// the tables do not hold.

#include <cmath>

#include "core/calendar/calendar_astronomy.h"
#include "core/calendar/calendar_tables.h"

namespace tarnel::calendar::detail {

namespace {

// Julian day (TT, close enough for a first guess) of a civil date at noon.
double noonJd(int year, int month, int day) {
    return kJdEpoch1970 + static_cast<double>(CivilDateTime{year, month, day}.daysSinceEpoch()) + 0.5;
}

}  // namespace

YearTerms computeYearTerms(const Astronomy& astronomy, int year) {
    // 小寒 (285°) falls on 5 or 6 January; each next term 15° on, guessed from
    // the Sun's speed at the last one (good to a few hours).
    YearTerms terms;
    double jd = noonJd(year, 1, 5);
    double rate = 0;
    for (int n = 0; n < 24; ++n) {
        const double target = std::fmod(285.0 + 15.0 * n, 360.0);
        jd = sunCrossing(astronomy, target, jd, &rate);
        terms[static_cast<std::size_t>(n)] = {(n + 1) % 24, cstSecondsFromTT(jd)};
        jd += 15.0 / rate;
    }
    return terms;
}

std::vector<std::int64_t> searchNewMoons(const Astronomy& astronomy, std::int64_t firstSolstice,
                                         std::int64_t lastSolsticeDay) {
    const std::int64_t firstSolsticeDay = floorDiv(firstSolstice, 86400);
    // New moons from the one on or before the day of the first 冬至 to the
    // first one after the day of the second.
    auto moonDay = [](double jdTT) { return floorDiv(cstSecondsFromTT(jdTT), 86400); };
    const double solsticeJd = jdTTFromCstSeconds(static_cast<double>(firstSolstice));
    const double elongation = wrap180(astronomy.moonLongitude(solsticeJd) - astronomy.sunLongitude(solsticeJd));
    double nm = newMoonNear(astronomy, solsticeJd - elongation / (360.0 / kMeanLunation));
    while (moonDay(nm) > firstSolsticeDay) nm = newMoonNear(astronomy, nm - kMeanLunation);
    std::vector<std::int64_t> seconds;
    for (;;) {
        seconds.push_back(cstSecondsFromTT(nm));
        if (floorDiv(seconds.back(), 86400) > lastSolsticeDay) break;
        nm = newMoonNear(astronomy, nm + kMeanLunation);
    }
    return seconds;
}

}  // namespace tarnel::calendar::detail
