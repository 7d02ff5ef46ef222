// The boundaries near a chart's moment: terms, 时辰, the day change under
// either 子时 choice, the Qimen 元 and 局, a daylight-saving change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/time/chart_boundaries.h"

using namespace tarnel;
using namespace tarnel::boundary;

namespace {

// The parse result is dereferenced unchecked, so a literal passed here must be a valid date; one
// without seconds, such as "2024-02-04 16:24", reads as second 0.
CivilDateTime at(const char* text) { return *CivilDateTime::parse(text); }
const calendar::ChineseCalendar& cal() { return calendar::ChineseCalendar::instance(); }

// Joins the changes into one comparable string, with "；" before each one but the first, so the
// order of the changes counts too. Two changes give "年柱 癸卯→甲辰；月柱 乙丑→丙寅"; a boundary without
// changes gives "".
std::string changesText(const Boundary& b) {
    std::string text;
    for (const auto& c : b.changes) text += (text.empty() ? "" : "；") + c.field + " " + c.before + "→" + c.after;
    return text;
}

// Takes the moment from the calendar itself, so the expectations follow its computed second
// instead of a copied one. If no term has that name, the result is a default CivilDateTime.
CivilDateTime lichun2024() {
    for (const auto& t : cal().termsOfYear(2024)) {
        if (t.name == "立春") return t.moment;
    }
    return {};
}

TEST(ChartBoundaries, ListsWhatChangesNearAMoment) {
    school::School midnight;
    // With this choice 23:00 still changes the hour pillar, but the day pillar waits for 00:00;
    // the default school in the other rows changes both at 23:00.
    midnight.zishi = school::DayBoundary::at0000;
    struct Expected {
        const char* clock;  // "" stands for 立春 2024's own moment
        // The boundary's name may go on after this text; only its beginning is compared.
        const char* namePrefix;
        const char* changes;
    };
    struct Row {
        const char* name;
        school::ChartKind kind;
        const char* moment;
        const char* zone;
        // Minutes on either side of the moment. From 16:24 a window of 120 reaches 15:00 and 17:00
        // but not 19:00.
        int window;
        school::School school;
        std::vector<Expected> expected;
    };
    const std::vector<Row> rows = {
        {"near 立春: the year and month change at its second",
         school::ChartKind::bazi,
         "2024-02-04 16:24",
         "Asia/Shanghai",
         120,
         {},
         {{"2024-02-04 15:00:00", "时辰 未→申", "时柱 己未→庚申"},
          {"", "立春（节，年柱换年）", "年柱 癸卯→甲辰；月柱 乙丑→丙寅"},
          {"2024-02-04 17:00:00", "时辰 申→酉", "时柱 庚申→辛酉"}}},
        {"23:00 under the 23:00 day change",
         school::ChartKind::bazi,
         "2024-02-04 23:10",
         "Asia/Shanghai",
         60,
         {},
         {{"2024-02-04 23:00:00", "日界 23:00", "日柱 戊戌→己亥；时柱 癸亥→甲子"}}},
        {"23:00 and 00:00 under the 00:00 day change",
         school::ChartKind::bazi,
         "2024-02-04 23:30",
         "Asia/Shanghai",
         40,
         midnight,
         {{"2024-02-04 23:00:00", "日界 23:00", "时柱 癸亥→甲子"},
          {"2024-02-05 00:00:00", "日界 00:00", "日柱 戊戌→己亥"}}},
        {"a six-line chart sees no 中气 and every day change",
         school::ChartKind::liuyao,
         "2024-02-19 22:50",
         "Asia/Shanghai",
         15,
         {},
         {{"2024-02-19 23:00:00", "日界 23:00", "日辰 癸丑→甲寅；旬空 寅卯→子丑；时辰 癸亥→甲子"}}},
        // 雨水's three yuan are 阳遁 9, 6, 3: the 中元 begins with 甲寅 at 23:00.
        {"Qimen 元 and 局 at the day change",
         school::ChartKind::qimen,
         "2024-02-19 23:30",
         "Asia/Shanghai",
         40,
         {},
         {{"2024-02-19 23:00:00", "日界 23:00",
           "元 上元→中元；局 阳遁9局→阳遁6局；四柱 甲辰 丙寅 癸丑 癸亥→甲辰 丙寅 甲寅 甲子；值符 天禽→天心；值使 "
           "死门→开门"}}},
        {"daylight saving begins: the clock jumps, the hours follow standard time",
         school::ChartKind::bazi,
         "1988-04-17 03:10",
         "Asia/Shanghai",
         60,
         {},
         {{"1988-04-17 03:00:00", "夏令时开始（02:00→03:00）", "钟面时间 1988-04-17 01:59:59→1988-04-17 03:00:00"},
          {"1988-04-17 04:00:00", "时辰 丑→寅", "时柱 辛丑→壬寅"}}},
        {"fixed UTC+8 has no such change", school::ChartKind::bazi, "1988-04-17 02:10", "Etc/GMT-8", 30, {}, {}},
    };
    for (const auto& r : rows) {
        const auto list = chartBoundaries(r.kind, at(r.moment), r.zone, r.window, cal(), r.school);
        // Must be an ASSERT: the loop below indexes r.expected by the position in the list, and a
        // longer list would read past its end. A failure also ends the test, so later rows don't
        // run.
        ASSERT_EQ(list.size(), r.expected.size()) << r.name;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& e = r.expected[i];
            const std::string clock = *e.clock ? std::string(e.clock) : lichun2024().toString();
            EXPECT_EQ(list[i].clock.toString(), clock) << r.name << " #" << i;
            // Searching backwards from position 0 can match only at the start, so a result of 0
            // means "begins with".
            EXPECT_EQ(list[i].name.rfind(e.namePrefix, 0), 0u) << r.name << " #" << i << " " << list[i].name;
            EXPECT_EQ(changesText(list[i]), e.changes) << r.name << " #" << i;
            if (i) {
                // Strictly ascending, so two boundaries at one moment must come as a single entry.
                // Order is judged on standard time because the clock itself can jump or repeat.
                EXPECT_LT(list[i - 1].standard, list[i].standard) << r.name;
            }
        }
    }
}

TEST(ChartBoundaries, TheChipNamesTheNearestWithinItsReach) {
    const CivilDateTime lichun = lichun2024();
    // 192 seconds before the term, which the chip must print as 3分12秒.
    const CivilDateTime moment = lichun.addSeconds(-(3 * 60 + 12));
    const auto list = chartBoundaries(school::ChartKind::bazi, moment, "Asia/Shanghai", 120, cal());
    EXPECT_EQ(boundaryChip(list, 30, 10), "距立春 3分12秒 · " + lichun.toString());
    // Far from any term, a 时辰 change counts only within the short reach.
    const auto hour = chartBoundaries(school::ChartKind::bazi, at("2024-03-01 12:45"), "Asia/Shanghai", 120, cal());
    // 13:00 is 15 minutes away: beyond a short reach of 10, within one of 20. The long reach of 30
    // doesn't help a 时辰 change.
    EXPECT_EQ(boundaryChip(hour, 30, 10), "");
    EXPECT_EQ(boundaryChip(hour, 30, 20), "距时辰 15分0秒 · 2024-03-01 13:00:00");
    // 3723 = 3600 + 2 × 60 + 3. The sign is dropped in the next check, so distances before and
    // after a boundary read alike.
    EXPECT_EQ(distanceText(3723), "1小时2分3秒");
    EXPECT_EQ(distanceText(-59), "59秒");
}

}  // namespace
