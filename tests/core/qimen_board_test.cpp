// Qimen boards from clock times through the calendar, the cell texts of the
// board, and a sweep over every hour of a year.
#include <gtest/gtest.h>

#include <set>

#include "core/calendar/chinese_calendar.h"
#include "core/qimen/qimen_board.h"
#include "qimen_boards.h"

namespace {

using namespace tarnel::qimen;
using tarnel::CivilDateTime;

const tarnel::calendar::ChineseCalendar& cal() { return tarnel::calendar::ChineseCalendar::instance(); }

CivilDateTime at(const char* text) { return *CivilDateTime::parse(text); }

// Clock times whose term, day and hour pillars are those of the reference boards
// (found by walking the sixty-day cycle through each term's fifteen days).
struct MomentCase {
    const char* moment;
    std::size_t board;
};
const MomentCase kMoments[] = {
    {"2024-12-26 03:30", 0},  // 冬至, 甲子 day, 丙寅 hour
    {"2029-02-08 15:30", 1},  // 立春, 己巳 day, 壬申 hour
    {"2024-06-29 11:30", 2},  // 夏至, 甲子 day, 庚午 hour
    {"2012-07-02 12:59", 2}, {"1990-12-25 04:59", 0},
};

TEST(QimenFromMoment, ReferenceBoardsEndToEnd) {
    for (const auto& m : kMoments) {
        SCOPED_TRACE(m.moment);
        const auto& expect = tarnel::qimen::testing::kReferenceBoards[m.board];
        const auto board = buildQimenBoard(at(m.moment), cal());
        ASSERT_EQ(board.input.termName, expect.term);
        ASSERT_EQ(board.input.dayPillar, expect.day);
        ASSERT_EQ(board.input.hourPillar, expect.hour);
        EXPECT_EQ(board.dunJu.toString(), expect.dunJu);
        EXPECT_EQ(board.zhi.zhiFu, expect.zhiFu);
        EXPECT_EQ(board.zhi.zhiShi, expect.zhiShi);
        EXPECT_EQ(board.horse, expect.horse);
        for (const auto& [palace, p] : expect.palaces) {
            SCOPED_TRACE("palace " + std::to_string(palace));
            const auto& cell = board.cell(palace);
            EXPECT_EQ(cell.palace, palace);
            const auto earth = palace == 2 ? p.earth + expect.palaces.at(5).earth : p.earth;
            EXPECT_EQ(cell.diPan, earth);
            const auto orNone = [](const std::string& text) {
                return text.empty() ? std::optional<std::string>() : std::optional<std::string>(text);
            };
            EXPECT_EQ(cell.tianPan, orNone(p.heaven));
            EXPECT_EQ(cell.star, orNone(p.star));
            EXPECT_EQ(cell.door, orNone(p.door));
            EXPECT_EQ(cell.god, orNone(p.god));
            EXPECT_EQ(cell.dunJu, board.dunJu);
            EXPECT_EQ(cell.riGanZhi, expect.day);
            EXPECT_EQ(cell.shiGanZhi, expect.hour);
        }
    }
}

TEST(QimenFromMoment, PillarsAndHeaderLine) {
    const auto board = buildQimenBoard(at("2024-12-26 03:30"), cal());
    EXPECT_EQ(board.pillarsText(), "甲辰 丙子 甲子 丙寅");
    EXPECT_EQ(board.headerLine(), "值符:天蓬  值使:休门   日空:戌亥  时空:戌亥  驿马:申");
    EXPECT_EQ(board.moment, at("2024-12-26 03:30"));
}

TEST(QimenFromMoment, TermChangesAtItsExactMoment) {
    for (const int year : {2023, 2024}) {
        for (const auto& term : cal().termsOfYear(year)) {
            if (term.name != "冬至" && term.name != "夏至") continue;
            SCOPED_TRACE(term.moment.toString());
            const auto on = buildQimenBoard(term.moment, cal());
            const auto before = buildQimenBoard(term.moment.addSeconds(-1), cal());
            EXPECT_EQ(on.input.termName, term.name);
            EXPECT_EQ(before.input.termName, term.name == "冬至" ? "大雪" : "芒种");
            EXPECT_EQ(on.dunJu.isYang, term.name == "冬至");
            EXPECT_EQ(before.dunJu.isYang, term.name != "冬至");
        }
    }
}

TEST(QimenFromMoment, DayChangesAtElevenAtNight) {
    // 2024-12-25 is a 癸亥 day (lower yuan, 阳遁4局 under 冬至); from 23:00 the
    // 甲子 day counts (upper yuan, 阳遁1局) while the term stays 冬至.
    const auto lateEvening = buildQimenBoard(at("2024-12-25 22:59"), cal());
    const auto night = buildQimenBoard(at("2024-12-25 23:30"), cal());
    EXPECT_EQ(lateEvening.input.dayPillar, "癸亥");
    EXPECT_EQ(lateEvening.dunJu.toString(), "阳遁4局");
    EXPECT_EQ(night.input.dayPillar, "甲子");
    EXPECT_EQ(night.input.hourPillar, "甲子");
    EXPECT_EQ(night.dunJu.toString(), "阳遁1局");
    EXPECT_EQ(night.input.termName, "冬至");
}

TEST(QimenCell, MarksForVoidAndHorse) {
    // Hour 甲戌: void branches 申酉 (申 in palace 2, 酉 in 7), horse 申 (palace 2).
    const auto board = buildQimenBoard(QimenInput{"清明", "甲辰", "戊辰", "己巳", "甲戌", "", ""});
    EXPECT_EQ(board.input.hourVoid, "申酉");
    EXPECT_EQ(board.horse, "申");
    std::map<int, std::string> marks;
    for (const auto& cell : board.cells) {
        if (!cell.marks().empty()) marks[cell.palace] = cell.marks();
    }
    const std::map<int, std::string> expected = {{2, "〇🐴"}, {7, "〇"}};
    EXPECT_EQ(marks, expected);
    const auto other = buildQimenBoard(QimenInput{"冬至", "甲辰", "丙子", "甲子", "丙寅", "", ""});
    EXPECT_EQ(other.cell(6).marks(), "〇");
    EXPECT_EQ(other.cell(2).marks(), "🐴");
    EXPECT_EQ(other.cell(5).marks(), "");
}

TEST(QimenCell, RedMarksOfStarsStemsAndDoors) {
    const auto first = buildQimenBoard(QimenInput{"冬至", "甲辰", "丙子", "甲子", "丙寅", "", ""});
    EXPECT_EQ(first.cell(8).starParts(), (std::vector<MarkedText>{{"天蓬", true}}));
    EXPECT_EQ(first.cell(7).starParts(), (std::vector<MarkedText>{{"芮禽", false}}));
    EXPECT_TRUE(first.cell(5).starParts().empty());
    // Day 甲子 stands as 戊, hour 丙 as itself.
    EXPECT_EQ(first.cell(8).heavenParts(), (std::vector<MarkedText>{{"戊", true}}));
    EXPECT_EQ(first.cell(3).heavenParts(), (std::vector<MarkedText>{{"丙", true}}));
    EXPECT_EQ(first.cell(7).heavenParts(), (std::vector<MarkedText>{{"己", false}, {"壬", false}}));
    EXPECT_TRUE(first.cell(3).doorIsDuty());
    EXPECT_FALSE(first.cell(4).doorIsDuty());
    EXPECT_FALSE(first.cell(5).doorIsDuty());

    const auto second = buildQimenBoard(QimenInput{"立春", "己酉", "丙寅", "己巳", "壬申", "", ""});
    EXPECT_EQ(second.zhi.zhiFu, "天禽");
    EXPECT_EQ(second.cell(9).starParts(), (std::vector<MarkedText>{{"芮", false}, {"禽", true}}));
    EXPECT_EQ(second.cell(9).heavenParts(), (std::vector<MarkedText>{{"丁", false}, {"戊", false}}));
    EXPECT_EQ(second.cell(4).heavenParts(), (std::vector<MarkedText>{{"壬", true}}));
}

TEST(QimenCell, MeaningMessages) {
    const auto board = buildQimenBoard(QimenInput{"冬至", "甲辰", "丙子", "甲子", "丙寅", "", ""});
    EXPECT_FALSE(board.cell(5).meaning().has_value());
    const auto two = board.cell(2).meaning();
    ASSERT_TRUE(two.has_value());
    EXPECT_TRUE(two->starts_with("乙+己：日奇入墓")) << *two;
    EXPECT_NE(two->find("\n乙+壬：日奇入地"), std::string::npos) << *two;
    EXPECT_EQ(board.cell(8).meaning(), "戊+丙：青龙返首，为事所谋，大吉大利，若逢迫墓击刑，吉事也凶。\n");
}

template <typename Plate>
std::size_t distinctValues(const Plate& plate) {
    std::set<std::string> values;
    for (const auto& [palace, text] : plate) values.insert(text);
    return values.size();
}

TEST(QimenSweep, EveryHourOfAYear) {
    // Quick sweep in the normal run: every hour of 2024 (a leap year), at the
    // half hour, through the calendar.
    auto moment = at("2024-01-01 00:30");
    const auto end = at("2025-01-01 00:00");
    int boards = 0;
    std::set<std::string> dunJus;
    while (moment < end) {
        SCOPED_TRACE(moment.toString());
        const auto board = buildQimenBoard(moment, cal());
        ASSERT_EQ(board.gods.size(), 8u);
        ASSERT_EQ(board.stars.size(), 8u);
        ASSERT_EQ(board.doors.size(), 8u);
        ASSERT_EQ(board.tianPan.size(), 8u);
        ASSERT_EQ(board.diPan.size(), 9u);
        ASSERT_EQ(distinctValues(board.gods), 8u);
        ASSERT_EQ(distinctValues(board.stars), 8u);
        ASSERT_EQ(distinctValues(board.doors), 8u);
        ASSERT_EQ(distinctValues(board.diPan), 9u);
        ASSERT_EQ(board.gods.count(5) + board.stars.count(5) + board.doors.count(5) + board.tianPan.count(5), 0u);
        ASSERT_EQ(board.gods.at(board.startPalace == 5 ? 2 : board.startPalace), "值符");
        ASSERT_FALSE(board.cell(5).tianPan.has_value());
        dunJus.insert(board.dunJu.toString());
        ++boards;
        moment = moment.addSeconds(3600);
    }
    EXPECT_EQ(boards, 366 * 24);
    EXPECT_EQ(dunJus.size(), 18u) << "every escape and ju occurs in a year";
}

}  // namespace
