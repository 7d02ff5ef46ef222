#include "core/calendar/ephemeris_tables.h"

#include "core/calendar/calendar_tables.h"

namespace tarnel::calendar::detail {

EphemerisTables EphemerisTables::years(int first, int last) const {
    EphemerisTables cut;
    if (first < firstYear) first = firstYear;
    if (last > lastYear) last = lastYear;
    if (last < first) return cut;  // holds nothing
    const auto k = static_cast<std::size_t>(first - firstYear) * 24;
    cut.firstYear = first;
    cut.lastYear = last;
    cut.termOrigin = termOrigin + static_cast<std::int64_t>(k) * kTermStep;
    cut.termResiduals = termResiduals + k;
    cut.termCount = static_cast<std::size_t>(last - first + 1) * 24;
    // New moons from the last one on or before the first year's 冬至 day to
    // the first one after the last year's.
    const std::int64_t fromDay = floorDiv(termSecond(first, 23), 86400);
    const std::int64_t toDay = floorDiv(termSecond(last, 23), 86400);
    std::size_t a = 0;
    while (a + 1 < newMoonCount && floorDiv(newMoonSecond(a + 1), 86400) <= fromDay) ++a;
    std::size_t b = a;
    while (b + 1 < newMoonCount && floorDiv(newMoonSecond(b), 86400) <= toDay) ++b;
    cut.newMoonOrigin = newMoonOrigin + static_cast<std::int64_t>(a) * kNewMoonStep;
    cut.newMoonResiduals = newMoonResiduals + a;
    cut.newMoonCount = b - a + 1;
    return cut;
}

}  // namespace tarnel::calendar::detail
