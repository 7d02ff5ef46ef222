// True solar time is defined for every longitude a file or a caller may hand
// over: outside the Earth's −180…180 the clock time stays as entered.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/calendar/chinese_calendar.h"

namespace tarnel::calendar {
namespace {

TEST(SolarTimeRange, LongitudesOffTheEarthLeaveTheClockTime) {
    const CivilDateTime moment{2024, 3, 1, 13, 5, 0};
    struct Row {
        const char* name;
        double longitude;
    };
    const Row rows[] = {
        {"huge", 1e300},          {"hundredThousand", 110000.0},
        {"justEast", 180.000001}, {"justWest", -180.000001},
        {"hugeNegative", -1e300}, {"infinity", std::numeric_limits<double>::infinity()},
        {"nan", std::nan("")},    {"largestDouble", std::numeric_limits<double>::max()},
    };
    for (const auto& r : rows) EXPECT_EQ(getSolarTime(moment, r.longitude).toString(), moment.toString()) << r.name;
    // The edges themselves are places and still move the clock.
    EXPECT_EQ(getSolarTime(moment, 180.0).toString(), "2024-03-01 17:05:00");
    EXPECT_EQ(getSolarTime(moment, -180.0).toString(), "2024-02-29 17:05:00");
}

}  // namespace
}  // namespace tarnel::calendar
