// The patterns (格局) of a Qimen board, the hidden stems (暗干), the lodging of
// the centre (寄宫) and the term line: each rule on a board that has it and on
// one that lacks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/qimen/qimen_board.h"
#include "core/qimen/qimen_geju.h"

namespace {

using namespace tarnel::qimen;
using tarnel::school::School;
}  // namespace

namespace tarnel::qimen {
void PrintTo(const GeJu& g, std::ostream* os) { *os << g.name << "@" << g.palace << " " << g.why; }
}  // namespace tarnel::qimen

namespace {

/// A board from the term and the pillars of a 冬至 甲子 day (阳遁一局: earth 1戊 2己
/// 3庚 4辛 5壬 6癸 7丁 8丙 9乙) unless another day is given.
QimenBoard boardOf(const char* hour, const char* day = "甲子", const char* term = "冬至", const School& school = {}) {
    QimenInput input;
    input.termName = term;
    input.yearPillar = "癸卯";
    input.monthPillar = "甲子";
    input.dayPillar = day;
    input.hourPillar = hour;
    return buildQimenBoard(input, school);
}

std::vector<GeJu> named(const QimenBoard& board, const std::string& name) {
    std::vector<GeJu> found;
    for (const auto& g : board.geju) {
        if (g.name == name) found.push_back(g);
    }
    return found;
}

TEST(QimenGeJu, EachPatternOnABoardThatHasItAndOneThatLacksIt) {
    struct Row {
        const char* name;
        const char* hasHour;
        const char* hasDay;
        int palace;
        const char* why;
        const char* lacksHour;  // a board of the same day without the pattern
    };
    const Row rows[] = {
        // 乙 hour: the hour stem in 离九, so 天蓬 goes from 坎一 to 离九 and every star opposite.
        {"星反吟", "乙丑", "甲子", 0, "九星各在对冲之宫", "丙寅"},
        // 戊 hour of the 甲子 week: the plates stand still.
        {"星伏吟", "戊辰", "甲子", 0, "九星各在本宫", "乙丑"},
        // Eight hours after 甲子: 休门 walks 1 + 8 to 离九, opposite its home.
        {"门反吟", "壬申", "甲子", 0, "九门各在对冲之宫", "乙丑"},
        {"门伏吟", "癸酉", "甲子", 0, "九门各在本宫", "乙丑"},
        {"五不遇时", "庚午", "甲子", 0, "庚午时，时干庚克日干甲", "乙丑"},
        {"时干入墓", "丁丑", "乙丑", 0, "丁丑时，丁墓在丑", "乙丑"},
        // 庚 hour: the duty chief's 戊 turns onto 庚's palace, 震三 (子刑卯).
        {"六仪击刑", "庚午", "甲子", 3, "值符甲子戊临震三宫，子刑卯", "乙丑"},
        {"三奇入墓", "丙寅", "甲子", 2, "乙奇临坤二宫，木墓在未", "乙丑"},
        {"门迫", "乙丑", "甲子", 4, "惊门（金）临巽四宫（木），门克宫", "辛未"},
        {"三奇得使", "丙寅", "甲子", 2, "乙奇加己（甲戌）于坤二宫", "乙丑"},
        // Six hours on, 休门 stands on 兑七, whose earth stem is 丁.
        {"玉女守门", "庚午", "甲子", 7, "值使休门临地盘丁奇于兑七宫", "乙丑"},
    };
    for (const auto& r : rows) {
        const auto found = named(boardOf(r.hasHour, r.hasDay), r.name);
        const GeJu expected{r.name, r.palace, r.why};
        EXPECT_NE(std::find(found.begin(), found.end(), expected), found.end()) << r.name << " " << r.hasHour;
        EXPECT_TRUE(named(boardOf(r.lacksHour, r.hasDay), r.name).empty()) << r.name << " " << r.lacksHour;
    }
}

TEST(QimenGeJu, AWonderMayMeetItsEnvoyInSeveralPalaces) {
    // 丙寅: 乙 over 己 in 坤二, 丙 over 庚 in 震三, 丁 over 癸 in 乾六.
    EXPECT_EQ(named(boardOf("丙寅"), "三奇得使"), (std::vector<GeJu>{{"三奇得使", 2, "乙奇加己（甲戌）于坤二宫"},
                                                                     {"三奇得使", 3, "丙奇加庚（甲申）于震三宫"},
                                                                     {"三奇得使", 6, "丁奇加癸（甲寅）于乾六宫"}}));
}

TEST(QimenGeJu, VoidAndHorseStandWhereTheCellMarksThem) {
    const auto board = boardOf("乙丑");  // hour void 戌亥 (乾六), horse 亥 (乾六)
    EXPECT_EQ(named(board, "空亡"), (std::vector<GeJu>{{"空亡", 6, "时空戌亥在乾六宫"}}));
    EXPECT_EQ(named(board, "马星"), (std::vector<GeJu>{{"马星", 6, "驿马亥在乾六宫"}}));
    for (int p = 1; p <= 9; ++p) {
        bool voidOrHorse = false;
        for (const auto& g : board.gejuOf(p)) voidOrHorse = voidOrHorse || g.name == "空亡" || g.name == "马星";
        EXPECT_EQ(voidOrHorse, !board.cell(p).marks().empty()) << p;
    }
    // The cell lists its own patterns, without the two that have corner marks.
    EXPECT_EQ(board.cell(4).gejuMarks, "门迫");
    EXPECT_EQ(board.cell(6).gejuMarks, "");
}

TEST(QimenAnGan, HourStemFromTheDutyDoorForwardOrBackward) {
    struct Row {
        const char* name;
        QimenBoard board;
        Plate expected;
    };
    const Row rows[] = {
        // 丙寅: 休门 on 震三 (earth 庚), 丙 starts there and runs forward 3 4 5 … 2.
        {"yang",
         boardOf("丙寅"),
         {{3, "丙"}, {4, "乙"}, {5, "戊"}, {6, "己"}, {7, "庚"}, {8, "辛"}, {9, "壬"}, {1, "癸"}, {2, "丁"}}},
        // 夏至 甲子 庚午 (阴遁九局): 景门 on 震三 (earth 丁), 庚 runs backward 3 2 1 9 ….
        {"yin",
         boardOf("庚午", "甲子", "夏至"),
         {{3, "庚"}, {2, "辛"}, {1, "壬"}, {9, "癸"}, {8, "丁"}, {7, "丙"}, {6, "乙"}, {5, "戊"}, {4, "己"}}},
        // 甲子 hour: 戊 stands on 坎一 under 休门 itself, so it starts in the centre.
        {"hour stem under its door",
         boardOf("甲子"),
         {{5, "戊"}, {6, "己"}, {7, "庚"}, {8, "辛"}, {9, "壬"}, {1, "癸"}, {2, "丁"}, {3, "丙"}, {4, "乙"}}},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.board.anGan, r.expected) << r.name;
        for (const auto& [palace, stem] : r.expected) EXPECT_EQ(r.board.cell(palace).anGan, stem) << r.name << palace;
    }
}

TEST(QimenJiGong, YangEscapeLodgesInGenUnderTheOtherSchool) {
    const School genkun = tarnel::school::withChoice({}, "qimen.jigong", "genkun");
    // 冬至 甲子 丙寅 (阳遁一局): the centre's 壬 rides with 艮八's 丙, 天禽 with 天任.
    const auto kun = boardOf("丙寅");
    const auto gen = boardOf("丙寅", "甲子", "冬至", genkun);
    EXPECT_EQ(kun.jiGong, 2);
    EXPECT_EQ(gen.jiGong, 8);
    EXPECT_EQ(kun.cell(2).diPan, "己壬");
    EXPECT_EQ(gen.cell(2).diPan, "己");
    EXPECT_EQ(gen.cell(8).diPan, "丙壬");
    EXPECT_EQ(kun.cell(7).tianPan, "己壬");
    EXPECT_EQ(gen.cell(7).tianPan, "己");
    EXPECT_EQ(gen.cell(3).tianPan, "丙壬");
    EXPECT_EQ(kun.stars.at(7), "芮禽");
    EXPECT_EQ(gen.stars.at(7), "天芮");
    EXPECT_EQ(gen.stars.at(3), "任禽");
    EXPECT_EQ(gen.doors, kun.doors);  // the centre holds neither door nor god here
    EXPECT_EQ(gen.gods, kun.gods);

    // 立春 己巳 壬申 (阳遁五局): the week head's 戊 is in the centre, so the duty
    // door is the lodge palace's — 死门 in 坤二, 生门 in 艮八 — and 天禽 stands on
    // the hour stem's 离九 with its host.
    const auto kunCentre = boardOf("壬申", "己巳", "立春");
    const auto genCentre = boardOf("壬申", "己巳", "立春", genkun);
    EXPECT_EQ(kunCentre.zhi.zhiShi, "死门");
    EXPECT_EQ(genCentre.zhi.zhiShi, "生门");
    EXPECT_EQ(kunCentre.stars.at(9), "芮禽");
    EXPECT_EQ(genCentre.stars.at(9), "任禽");
    EXPECT_EQ(genCentre.doors.at(4), "生门");
    const auto parts = genCentre.cell(9).starParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], (MarkedText{"任", false}));
    EXPECT_EQ(parts[1], (MarkedText{"禽", true}));

    // A yin escape lodges in 坤二 under both: the same board.
    const auto yinKun = boardOf("庚午", "甲子", "夏至");
    const auto yinGen = boardOf("庚午", "甲子", "夏至", genkun);
    EXPECT_EQ(yinGen.jiGong, 2);
    EXPECT_EQ(yinGen.stars, yinKun.stars);
    EXPECT_EQ(yinGen.tianPan, yinKun.tianPan);
    EXPECT_EQ(yinGen.doors, yinKun.doors);
}

TEST(QimenTermLine, TermYuanAndJuAsPractitionersWriteThem) {
    EXPECT_EQ(boardOf("丙寅").termLine(), "冬至上元 阳遁一局");
    EXPECT_EQ(boardOf("庚午", "己卯", "霜降").termLine(), "霜降上元 阴遁五局");
    EXPECT_EQ(boardOf("庚申", "戊寅", "霜降").termLine(), "霜降下元 阴遁二局");
}

}  // namespace
