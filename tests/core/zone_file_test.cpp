// The named zones read from their own files: every period and every clock
// time around every change as the date library's database gives them, and
// files that are not zone files left to the database.

#include <gtest/gtest.h>

#include <date/tz.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/time/clock_zone.h"
#include "core/time/zone_file.h"
#include "support/temp_dir.h"

namespace tarnel::zone::detail {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

const char* const kFolder = "/usr/share/zoneinfo/";

std::string describe(const date::sys_info& i) {
    return date::format("%F %T", i.begin) + " .. " + date::format("%F %T", i.end) + " " +
           std::to_string(i.offset.count()) + (i.save != minutes{0} ? " dst " : " ") + i.abbrev;
}

bool same(const date::sys_info& a, const date::sys_info& b) {
    return a.begin == b.begin && a.end == b.end && a.offset == b.offset &&
           (a.save != minutes{0}) == (b.save != minutes{0}) && a.abbrev == b.abbrev;
}

std::vector<std::string> namedZones() {
    std::vector<std::string> names;
    for (const auto& entry : zoneEntries()) {
        if (!entry.chineseName.empty()) names.push_back(entry.name);
    }
    return names;
}

TEST(ZoneFile, NamedZonesAnswerAsTheDatabaseDoes) {
    // From 1850 to 2150 every period of each named zone, and the clock times
    // from two hours before to two hours after each change (by either offset)
    // and at noon between: unique, repeated or skipped, with the same periods.
    const auto names = namedZones();
    ASSERT_GT(names.size(), 50u);
    const auto from = date::sys_seconds(date::sys_days(date::year(1850) / 1 / 1));
    const auto to = date::sys_seconds(date::sys_days(date::year(2150) / 1 / 1));
    int periods = 0, clocks = 0, repeated = 0, skipped = 0;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto file = ZoneFile::read(kFolder + name);
        ASSERT_TRUE(file.has_value());
        const date::time_zone* database = date::locate_zone(name);
        auto checkClock = [&](date::local_seconds clock) {
            const date::local_info want = database->get_info(clock);
            const date::local_info got = file->info(clock);
            ++clocks;
            const std::string at = date::format("%F %T", clock);
            ASSERT_EQ(got.result, want.result) << at;
            EXPECT_TRUE(same(got.first, want.first))
                << at << ": " << describe(got.first) << " / " << describe(want.first);
            if (want.result != date::local_info::unique) {
                EXPECT_TRUE(same(got.second, want.second))
                    << at << ": " << describe(got.second) << " / " << describe(want.second);
                ++(want.result == date::local_info::ambiguous ? repeated : skipped);
            }
        };
        for (date::sys_info want = database->get_info(from); want.begin < to; want = database->get_info(want.end)) {
            const date::sys_info got = file->info(want.begin < from ? from : want.begin);
            EXPECT_TRUE(same(got, want)) << describe(got) << " / " << describe(want);
            ++periods;
            if (want.end >= to) break;
            const date::sys_info next = database->get_info(want.end);
            for (const seconds offset : {want.offset, next.offset}) {
                const date::local_seconds change{(want.end + offset).time_since_epoch()};
                for (int m = -120; m <= 120; m += 15) checkClock(change + minutes{m});
                checkClock(change - seconds{1});
            }
            checkClock(date::local_seconds{(want.begin > from ? want.begin : from).time_since_epoch()} +
                       std::chrono::hours{12});
        }
    }
    // The walk reached every zone's changes, and both kinds of gap.
    EXPECT_GT(periods, 4000);
    EXPECT_GT(clocks, 100000) << periods << " periods, " << repeated << " repeated, " << skipped << " skipped";
    EXPECT_GT(repeated, 1000);
    EXPECT_GT(skipped, 1000);
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A count of a zone file's header at `header` (0 for the first): isut,
/// isstd, leap, time, type, chars.
std::size_t countAt(const std::string& bytes, std::size_t header, int which) {
    std::size_t n = 0;
    for (int i = 0; i < 4; ++i)
        n = n << 8 | static_cast<unsigned char>(bytes[header + 20 + static_cast<std::size_t>(which) * 4 + i]);
    return n;
}

TEST(ZoneFile, WhatIsNoZoneFileIsLeftToTheDatabase) {
    const std::string shanghai = bytesOf(std::string(kFolder) + "Asia/Shanghai");
    ASSERT_GT(shanghai.size(), 100u);
    ASSERT_TRUE(ZoneFile::read(std::string(kFolder) + "Asia/Shanghai").has_value());
    ASSERT_GE(shanghai[4], '2') << "a file with 64-bit times";
    // The second header follows the first block of 32-bit times.
    const std::size_t second = 44 + countAt(shanghai, 0, 3) * 5 + countAt(shanghai, 0, 4) * 6 +
                               countAt(shanghai, 0, 5) + countAt(shanghai, 0, 2) * 8 + countAt(shanghai, 0, 1) +
                               countAt(shanghai, 0, 0);
    ASSERT_EQ(shanghai.compare(second, 4, "TZif"), 0);
    const std::size_t transitions = countAt(shanghai, second, 3);
    ASSERT_GT(transitions, 0u);
    // The first transition's type index, past the last type.
    std::string badType = shanghai;
    badType[second + 44 + transitions * 8] = static_cast<char>(countAt(shanghai, second, 4));
    // The second transition before the first.
    std::string outOfOrder = shanghai;
    for (int i = 0; i < 8; ++i) outOfOrder[second + 44 + 8 + static_cast<std::size_t>(i)] = i == 0 ? '\x80' : '\0';
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"an empty file", ""},
        {"another format", "# tzdata zone.tab\nCN\t+3114+12128\tAsia/Shanghai\n"},
        {"the header alone", shanghai.substr(0, 44)},
        {"cut short in its second block", shanghai.substr(0, second + 44 + transitions * 8)},
        {"a type that is not there", badType},
        {"transitions out of order", outOfOrder},
        {"counting leap seconds", bytesOf(std::string(kFolder) + "right/Asia/Shanghai")},
    };
    tests::TempDir dir;
    for (const auto& r : rows) {
        const auto path = dir.path / "zone";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << r.bytes;
        EXPECT_FALSE(ZoneFile::read(path).has_value()) << r.name;
    }
    EXPECT_FALSE(ZoneFile::read(dir.path / "missing").has_value());
    EXPECT_FALSE(ZoneFile::read(kFolder).has_value()) << "a folder";
    // The file itself, written back whole, still reads.
    std::ofstream(dir.path / "zone", std::ios::binary | std::ios::trunc) << shanghai;
    EXPECT_TRUE(ZoneFile::read(dir.path / "zone").has_value());
}

}  // namespace
}  // namespace tarnel::zone::detail
