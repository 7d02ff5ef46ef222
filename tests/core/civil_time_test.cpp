#include "core/common/civil_time.h"

#include <gtest/gtest.h>

using tarnel::CivilDateTime;

TEST(CivilTime, ParseAndFormat) {
    struct Row {
        const char* text;
        bool ok;
        const char* iso;
    };
    const Row rows[] = {
        {"2024-02-04 16:26:53", true, "2024-02-04T16:26:53"},
        {"2024-02-04T16:26", true, "2024-02-04T16:26:00"},
        {"0001-01-01", true, "0001-01-01T00:00:00"},
        {"2024-02-29 23:59", true, "2024-02-29T23:59:00"},
        {"2023-02-29 00:00", false, ""},
        {"2023-02-30", false, ""},
        {"2023-01-01 24:00", false, ""},
        {"2023-01-01 12:60", false, ""},
        {"0000-01-01", false, ""},
        {"2023-1-1", false, ""},
        {"abcd-ef-gh", false, ""},
        {"", false, ""},
    };
    for (const auto& r : rows) {
        const auto t = CivilDateTime::parse(r.text);
        EXPECT_EQ(t.has_value(), r.ok) << r.text;
        if (t && r.ok) {
            EXPECT_EQ(t->toIso(), r.iso) << r.text;
        }
    }
}

TEST(CivilTime, EpochArithmeticRoundTrips) {
    EXPECT_EQ(CivilDateTime::parse("1970-01-01")->daysSinceEpoch(), 0);
    EXPECT_EQ(CivilDateTime::parse("1970-01-01")->weekday(), 4);
    EXPECT_EQ(CivilDateTime::parse("2024-02-04")->weekday(), 0);
    const auto t = *CivilDateTime::parse("0001-03-01 12:34:56");
    EXPECT_EQ(CivilDateTime::fromSecondsSinceEpoch(t.secondsSinceEpoch()), t);
    EXPECT_EQ(CivilDateTime::parse("2023-12-31 23:59:59")->addSeconds(1).toIso(), "2024-01-01T00:00:00");
    EXPECT_EQ(CivilDateTime::parse("2024-03-01")->addDays(-1).toDateString(), "2024-02-29");
}
