// The clock time of a chart's zone turned into China Standard Time: China's
// daylight-saving years, the skipped and repeated hours, zones abroad; and the
// equation of time against the ephemeris's own.

#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <string>

#include "core/calendar/chinese_calendar.h"
#include "core/time/clock_zone.h"
#include "core/time/solar_time.h"

namespace tarnel::zone {
namespace {

// Dereferences the parse result unchecked, so the tables below may hold only valid dates; a
// skipped clock hour still parses, since parsing knows nothing of zones.
CivilDateTime at(const char* text) { return *CivilDateTime::parse(text); }

// Each summer of Asia/Shanghai's daylight saving, as the IANA database keeps
// it: the clock put forward (or back) at these readings. The war years
// 1942–1945 ran on daylight saving without a break.
TEST(ClockZone, DaylightSavingYearsOfShanghai) {
    struct Row {
        const char* name;
        int year;
        const char* begins;  // clock just before it is put forward, "" when none that year
        const char* ends;  // clock just before it is put back
    };
    // An empty string means no such change within that calendar year. Daylight saving that runs
    // across New Year therefore shows as 1942 with a beginning alone and 1945 with an end alone.
    const Row rows[] = {
        {"1919", 1919, "1919-04-13 00:00:00", "1919-10-01 00:00:00"},
        {"1940", 1940, "1940-06-01 00:00:00", "1940-10-13 00:00:00"},
        {"1941", 1941, "1941-03-15 00:00:00", "1941-11-02 00:00:00"},
        {"1942", 1942, "1942-01-31 00:00:00", ""},
        {"1945", 1945, "", "1945-09-02 00:00:00"},
        {"1946", 1946, "1946-05-15 00:00:00", "1946-10-01 00:00:00"},
        {"1947", 1947, "1947-04-15 00:00:00", "1947-11-01 00:00:00"},
        {"1948", 1948, "1948-05-01 00:00:00", "1948-10-01 00:00:00"},
        {"1949", 1949, "1949-05-01 00:00:00", "1949-05-28 00:00:00"},
        {"1986", 1986, "1986-05-04 02:00:00", "1986-09-14 02:00:00"},
        {"1987", 1987, "1987-04-12 02:00:00", "1987-09-13 02:00:00"},
        {"1988", 1988, "1988-04-17 02:00:00", "1988-09-11 02:00:00"},
        {"1989", 1989, "1989-04-16 02:00:00", "1989-09-17 02:00:00"},
        {"1990", 1990, "1990-04-15 02:00:00", "1990-09-16 02:00:00"},
        {"1991", 1991, "1991-04-14 02:00:00", "1991-09-15 02:00:00"},
        {"none in 1985", 1985, "", ""},
        {"none in 1992", 1992, "", ""},
        {"none in 1950", 1950, "", ""},
    };
    for (const auto& r : rows) {
        // The range covers the whole year to its last second, so a change missing from the table
        // can't hide outside it.
        const auto changes =
            zoneChanges(kBeijing, CivilDateTime{r.year, 1, 1, 0, 0, 0}, CivilDateTime{r.year, 12, 31, 23, 59, 59});
        // Both stay empty unless a change fills them, which is what the rows without a beginning
        // or an end compare against.
        std::string begins, ends;
        for (const auto& c : changes) {
            if (c.daylightSavingBegins) {
                begins = c.clockBefore.toString();
                // Both readings are taken as plain civil times, so their difference is the jump of
                // the clock itself: 02:00 to 03:00 gives 3600, and 02:00 back to 01:00 gives
                // -3600.
                EXPECT_EQ(c.clockAfter.secondsSinceEpoch() - c.clockBefore.secondsSinceEpoch(), 3600) << r.name;
            }
            if (c.daylightSavingEnds) {
                ends = c.clockBefore.toString();
                EXPECT_EQ(c.clockAfter.secondsSinceEpoch() - c.clockBefore.secondsSinceEpoch(), -3600) << r.name;
            }
        }
        EXPECT_EQ(begins, r.begins) << r.name;
        EXPECT_EQ(ends, r.ends) << r.name;
        // Catches what the two strings can't: a second beginning that overwrote the first, or a
        // change that is neither a beginning nor an end. 1988 expects 2 changes, 1942 expects 1
        // and 1985 none.
        EXPECT_EQ(changes.size(), (*r.begins ? 1u : 0u) + (*r.ends ? 1u : 0u)) << r.name;
    }
}

// Clock times around the changes: the standard time each is drawn for, and
// whether it was an hour the clock skipped or showed twice.
TEST(ClockZone, ClockTimesInAndAroundDaylightSaving) {
    struct Row {
        const char* name;
        const char* zone;
        const char* clock;
        const char* standard;
        ClockKind kind;
        const char* other;  // the standard time of the reading not taken, "" for a plain one
        // Whether the reading that was taken lies in daylight saving: false for a skipped hour,
        // true for a repeated one.
        bool dst;
    };
    // A skipped reading is taken with the offset before the change: 02:30 on 1988-04-17 stays
    // 02:30 standard, and the reading not taken, with the summer offset, is 01:30. A repeated
    // reading is taken as its first showing, still in summer time: 01:30 on 1988-09-11 becomes
    // 00:30, and the second showing is 01:30. The repeated hour ends just before 02:00, which is
    // plain again.
    const Row rows[] = {
        {"birth certificate 1988 summer", "Asia/Shanghai", "1988-08-02 23:30:00", "1988-08-02 22:30:00",
         ClockKind::unique, "", true},
        {"summer reading crosses midnight", "Asia/Shanghai", "1988-08-03 00:30:00", "1988-08-02 23:30:00",
         ClockKind::unique, "", true},
        {"last minute before forward", "Asia/Shanghai", "1988-04-17 01:59:00", "1988-04-17 01:59:00", ClockKind::unique,
         "", false},
        {"skipped hour 1988", "Asia/Shanghai", "1988-04-17 02:30:00", "1988-04-17 02:30:00", ClockKind::skipped,
         "1988-04-17 01:30:00", false},
        {"first minute after forward", "Asia/Shanghai", "1988-04-17 03:00:00", "1988-04-17 02:00:00", ClockKind::unique,
         "", true},
        {"repeated hour 1988", "Asia/Shanghai", "1988-09-11 01:30:00", "1988-09-11 00:30:00", ClockKind::repeated,
         "1988-09-11 01:30:00", true},
        {"after the repeat", "Asia/Shanghai", "1988-09-11 02:00:00", "1988-09-11 02:00:00", ClockKind::unique, "",
         false},
        {"skipped hour 1940 at midnight", "Asia/Shanghai", "1940-06-01 00:20:00", "1940-06-01 00:20:00",
         ClockKind::skipped, "1940-05-31 23:20:00", false},
        {"repeated hour 1949", "Asia/Shanghai", "1949-05-27 23:40:00", "1949-05-27 22:40:00", ClockKind::repeated,
         "1949-05-27 23:40:00", true},
        {"war years 1943", "Asia/Shanghai", "1943-12-25 08:00:00", "1943-12-25 07:00:00", ClockKind::unique, "", true},
        {"winter 1988", "Asia/Shanghai", "1988-12-01 12:00:00", "1988-12-01 12:00:00", ClockKind::unique, "", false},
        // Before 1901 the database has Shanghai's local mean time; 北京时间 stays UTC+8.
        {"nineteenth century", "Asia/Shanghai", "1850-03-01 12:00:00", "1850-03-01 12:00:00", ClockKind::unique, "",
         false},
        {"fixed UTC+8 in summer 1988", "Etc/GMT-8", "1988-08-02 23:30:00", "1988-08-02 23:30:00", ClockKind::unique, "",
         false},
        {"fixed UTC+8 in the skipped hour", "Etc/GMT-8", "1988-04-17 02:30:00", "1988-04-17 02:30:00",
         ClockKind::unique, "", false},
    };
    for (const auto& r : rows) {
        const StandardTime t = toStandardTime(at(r.clock), r.zone);
        EXPECT_EQ(t.standard.toString(), r.standard) << r.name;
        EXPECT_EQ(t.kind, r.kind) << r.name;
        // otherStandard is empty for a plain reading, so it must be tested before use; the empty
        // string then matches the row.
        EXPECT_EQ(t.otherStandard ? t.otherStandard->toString() : std::string(), r.other) << r.name;
        EXPECT_EQ(t.daylightSaving, r.dst) << r.name;
        // A skipped reading can't make the round trip: standard 02:30 on 1988-04-17 falls after
        // the change, when the clock shows 03:30.
        if (r.kind == ClockKind::unique) {
            // A plain reading goes back to the same clock time.
            EXPECT_EQ(fromStandardTime(t.standard, r.zone).toString(), r.clock) << r.name;
        }
    }
}

// One zone abroad per continent, in its summer and its winter.
TEST(ClockZone, ZonesAbroad) {
    struct Row {
        const char* name;
        const char* zone;
        const char* clock;
        const char* standard;
        bool dst;
    };
    // Standard time here is the clock time less the zone's offset, plus 8 hours. New York in
    // summer is UTC-4, so 12:00 is 16:00 UTC and 00:00 on the next day; Kolkata at UTC+5:30 gives
    // 06:30 UTC and 14:30. South of the equator the summer rows fall in December and January.
    const Row rows[] = {
        {"Asia: Tokyo", "Asia/Tokyo", "2024-07-01 12:00:00", "2024-07-01 11:00:00", false},
        {"Asia: Kolkata half hour", "Asia/Kolkata", "2024-07-01 12:00:00", "2024-07-01 14:30:00", false},
        {"Europe: London summer", "Europe/London", "2024-07-01 12:00:00", "2024-07-01 19:00:00", true},
        {"Europe: London winter", "Europe/London", "2024-01-15 12:00:00", "2024-01-15 20:00:00", false},
        {"Africa: Nairobi", "Africa/Nairobi", "2024-07-01 12:00:00", "2024-07-01 17:00:00", false},
        {"North America: New York summer", "America/New_York", "2024-07-01 12:00:00", "2024-07-02 00:00:00", true},
        {"North America: New York winter", "America/New_York", "2024-01-15 12:00:00", "2024-01-16 01:00:00", false},
        {"South America: Sao Paulo", "America/Sao_Paulo", "2024-07-01 12:00:00", "2024-07-01 23:00:00", false},
        {"South America: Sao Paulo summer 2018", "America/Sao_Paulo", "2018-12-01 12:00:00", "2018-12-01 22:00:00",
         true},
        {"Oceania: Sydney summer", "Australia/Sydney", "2024-01-15 12:00:00", "2024-01-15 09:00:00", true},
        {"Oceania: Sydney winter", "Australia/Sydney", "2024-07-01 12:00:00", "2024-07-01 10:00:00", false},
        {"Antarctica: McMurdo", "Antarctica/McMurdo", "2024-07-01 12:00:00", "2024-07-01 08:00:00", false},
        {"UTC", "Etc/UTC", "2024-07-01 12:00:00", "2024-07-01 20:00:00", false},
    };
    for (const auto& r : rows) {
        const StandardTime t = toStandardTime(at(r.clock), r.zone);
        EXPECT_EQ(t.standard.toString(), r.standard) << r.name;
        EXPECT_EQ(t.daylightSaving, r.dst) << r.name;
        // The readings lie far from any change of their zone, so none may be reported as skipped
        // or repeated.
        EXPECT_EQ(t.kind, ClockKind::unique) << r.name;
    }
}

TEST(ClockZone, NotesSayWhatWasDone) {
    struct Row {
        const char* name;
        const char* zone;
        const char* clock;
        const char* note;
    };
    // The note is empty when clock and standard time agree. Otherwise it gives the bare time if
    // both share a date, as 23:30 and 22:30 do, and the full date if the shift crosses midnight,
    // as from 00:30 back to 23:30. Skipped and repeated hours also state the jump of the clock and
    // which reading was taken.
    const Row rows[] = {
        {"summer", "Asia/Shanghai", "1988-08-02 23:30:00", "夏令时：按北京时间 22:30 排盘"},
        {"summer across midnight", "Asia/Shanghai", "1988-08-03 00:30:00", "夏令时：按北京时间 1988-08-02 23:30 排盘"},
        {"plain", "Asia/Shanghai", "2024-02-04 16:26:00", ""},
        {"fixed", "Etc/GMT-8", "1988-08-02 23:30:00", ""},
        {"abroad", "Asia/Tokyo", "2024-07-01 12:00:00", "按北京时间 11:00 排盘"},
        {"skipped", "Asia/Shanghai", "1988-04-17 02:30:00",
         "时钟上没有 1988-04-17 02:30：夏令时开始时被跳过（时钟由 02:00 拨快到 03:00），按拨钟前的北京时间 02:30 排盘"},
        {"repeated", "Asia/Shanghai", "1988-09-11 01:30:00",
         "1988-09-11 01:30 出现两次：夏令时结束时重复（时钟由 02:00 拨回 01:00），按第一次（夏令时）即北京时间 00:30 "
         "排盘；第二次为北京时间 01:30"},
    };
    for (const auto& r : rows) EXPECT_EQ(zoneNote(toStandardTime(at(r.clock), r.zone)), r.note) << r.name;
}

TEST(ClockZone, UnknownZonesAreRefusedInChinese) {
    EXPECT_FALSE(isKnownZone("Mars/Olympus_Mons"));
    EXPECT_TRUE(isKnownZone("Europe/Paris"));
    try {
        (void)toStandardTime(at("2024-01-01 12:00"), "Mars/Olympus_Mons");
        // Reached only if nothing was thrown; without it, an unknown zone accepted silently would
        // pass the test.
        FAIL() << "an unknown zone was read";
    } catch (const ZoneError& e) {
        // The message must quote the name as it was given, so that a reader can see which zone was
        // refused.
        EXPECT_NE(std::string(e.what()).find("未知的时区“Mars/Olympus_Mons”"), std::string::npos) << e.what();
    }
    // The range query has to refuse an unknown name as well, not return an empty list that would
    // look like a zone without changes.
    EXPECT_THROW((void)zoneChanges("Nowhere", at("2024-01-01"), at("2024-12-31")), ZoneError);
    // Stored records without a zone were drawn as fixed UTC+8.
    EXPECT_EQ(storedZone(std::nullopt), kFixedUtc8);
    // An empty string counts as no zone, just as a missing value does; any other stored name comes
    // back unchanged.
    EXPECT_EQ(storedZone(std::string()), kFixedUtc8);
    EXPECT_EQ(storedZone(std::string("Asia/Tokyo")), "Asia/Tokyo");
}

TEST(ClockZone, ChooserListsTheCommonZonesFirstAndEveryOther) {
    const auto& entries = zoneEntries();
    // An ASSERT, since entries[0] and entries[1] are read right after it.
    ASSERT_GT(entries.size(), 300u);  // the whole database, not just the named ones
    EXPECT_EQ(entries[0].name, kBeijing);
    EXPECT_EQ(entries[0].chineseName, "北京时间");
    EXPECT_EQ(entries[1].name, kFixedUtc8);
    EXPECT_EQ(entries[1].chineseName, "固定东八区");
    // Entries without a Chinese name are allowed, so this counts the named ones against a lower
    // bound instead of an exact number that would break with each added name.
    int named = 0;
    bool sawLima = false, sawAdelaide = false;
    for (const auto& e : entries) {
        if (!e.chineseName.empty()) ++named;
        sawLima = sawLima || e.name == "America/Lima";
        sawAdelaide = sawAdelaide || e.name == "Australia/Adelaide";
        // Whatever the chooser offers must be accepted by the conversion, or picking it would end
        // in a ZoneError.
        EXPECT_TRUE(isKnownZone(e.name)) << e.name;
        // rfind from position 0 returns 0 only for names that begin with "posix"; such entries
        // must stay out of the list.
        EXPECT_NE(e.name.rfind("posix", 0), 0u) << e.name;
    }
    EXPECT_GE(named, 40);
    EXPECT_TRUE(sawLima);
    EXPECT_TRUE(sawAdelaide);
    EXPECT_EQ(zoneDisplayName("Europe/Paris"), "巴黎");
    // A zone without a Chinese name is displayed under its database name, never as an empty text.
    EXPECT_EQ(zoneDisplayName("Australia/Adelaide"), "Australia/Adelaide");
}

// The equation of time at its four turning points of the year (about −14 min
// 13 s on 11 February, +3 min 40 s on 14 May, −6 min 32 s on 26 July, +16 min
// 25 s on 3 November), checked against the ephemeris's own (swe_time_equ)
// within a second, and shown to be the turning point two days either side.
TEST(SolarTime, EquationOfTimeAtItsExtremes) {
    struct Row {
        const char* name;
        const char* standard;  // UTC+8
        // Seconds by which apparent solar time runs ahead of mean time; negative when it lags. The
        // February row is -14 × 60 - 12 = -852.
        double almanacSeconds;
        // Chooses the direction of the check two days either side: the neighbours must be smaller
        // at a maximum and larger at a minimum.
        bool maximum;
    };
    const Row rows[] = {
        {"February minimum", "2024-02-11 20:00:00", -14 * 60 - 12, false},
        {"May maximum", "2024-05-14 20:00:00", 3 * 60 + 39, true},
        {"July minimum", "2024-07-26 20:00:00", -6 * 60 - 33, false},
        {"November maximum", "2024-11-03 20:00:00", 16 * 60 + 27, true},
        {"November maximum 1850", "1850-11-03 20:00:00", 16 * 60 + 17, true},
        {"February minimum 2150", "2150-02-11 20:00:00", -13 * 60 - 57, false},
    };
    calendar::swissEphemeris();  // sets the ephemeris path for the direct call below
    for (const auto& r : rows) {
        const CivilDateTime t = at(r.standard);
        const double e = solar::equationOfTimeSeconds(t);
        // 2440587.5 is the Julian day of 1970-01-01 00:00 UTC. The 8 hours come off first because
        // the row is in UTC+8: 2024-02-11 20:00 is 12:00 UTC, which gives 2460352.0.
        const double jdUT = 2440587.5 + static_cast<double>(t.secondsSinceEpoch() - 8 * 3600) / 86400.0;
        double te = 0;
        char serr[AS_MAXCH] = {0};
        // A negative return means failure, with the reason in serr; te would then not be worth
        // comparing, so the test stops here.
        ASSERT_GE(swe_time_equ(jdUT, &te, serr), 0) << serr;
        // The library returns the equation in days, hence the factor 86400 to get seconds.
        EXPECT_NEAR(e, te * 86400.0, 1.0) << r.name;
        // Looser than the comparison above, because the table's figures serve as an independent
        // check of sign and size, not of the exact second.
        EXPECT_NEAR(e, r.almanacSeconds, 10.0) << r.name;
        // Near a turning point the curve is almost flat; two days are enough for the difference to
        // show, while the rows' dates needn't hit the exact extreme.
        for (int days : {-2, 2}) {
            const double side = solar::equationOfTimeSeconds(t.addDays(days));
            if (r.maximum)
                EXPECT_LT(side, e) << r.name << " " << days;
            else
                EXPECT_GT(side, e) << r.name << " " << days;
        }
    }
}

TEST(SolarTime, ApparentSolarTimeAddsLongitudeAndEquation) {
    struct Row {
        const char* name;
        const char* standard;
        // Degrees, east positive. The shift is measured from 120°E, the meridian of UTC+8, at 240
        // seconds a degree.
        double longitude;
        const char* apparent;
    };
    // At 120°E the longitude adds nothing, so the difference is the equation alone: 16 min 25 s
    // ahead in November. Urumqi lies 32.4° further west, 32.4 × 240 = 7776 s or 2:09:36, which
    // takes 11:45:49 back to 09:36:13. A longitude beyond 180 returns the time unchanged, without
    // even the equation.
    const Row rows[] = {
        {"November at 120E", "1990-11-03 12:00:00", 120.0, "1990-11-03 12:16:25"},
        {"February at 120E", "2024-02-11 12:00:00", 120.0, "2024-02-11 11:45:49"},
        {"Urumqi in February", "2024-02-11 12:00:00", 87.6, "2024-02-11 09:36:13"},
        {"off the Earth stays", "2024-02-11 12:00:00", 181.0, "2024-02-11 12:00:00"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(solar::apparentSolarTime(at(r.standard), r.longitude).toString(), r.apparent) << r.name;
    }
}

}  // namespace
}  // namespace tarnel::zone
