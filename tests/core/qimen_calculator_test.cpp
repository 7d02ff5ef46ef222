// Escape and ju, and the plates of the rotating-plate method, from texts.
#include <gtest/gtest.h>

#include <set>

#include "core/ganzhi.h"
#include "core/qimen/qimen_board.h"
#include "core/qimen/qimen_calculator.h"
#include "qimen_boards.h"

namespace {

using namespace tarnel::qimen;

TEST(JieQiTable, TwentyFourTermsWithTheirEscape) {
    const auto& table = jieQiMap();
    ASSERT_EQ(table.size(), 24u);
    for (const auto term : tarnel::ganzhi::kTermNames) {
        const auto it = table.find(term);
        ASSERT_NE(it, table.end()) << term;
        // 阳遁 runs from 冬至 (index 0) to 芒种 (11), 阴遁 from 夏至 (12) to 大雪 (23).
        const bool yangHalf = tarnel::ganzhi::termIndex(term) < 12;
        EXPECT_EQ(it->second.yinYang, yangHalf ? "阳" : "阴") << term;
        // The three yuan of a term are six apart in the nine-palace count:
        // forward for yang, backward for yin (e.g. 冬至 1 7 4, 夏至 9 3 6).
        const int step = yangHalf ? 6 : 3;
        EXPECT_EQ((it->second.shangYuan - 1 + step) % 9 + 1, it->second.zhongYuan) << term;
        EXPECT_EQ((it->second.zhongYuan - 1 + step) % 9 + 1, it->second.xiaYuan) << term;
    }
    EXPECT_EQ(table.at("立春"), (JieQi{8, 5, 2, "阳"}));
    EXPECT_EQ(table.at("寒露"), (JieQi{6, 9, 3, "阴"}));
    EXPECT_EQ(fuTouMap().size(), 12u);
}

TEST(DunJuTest, EdgeCases) {
    struct Case {
        const char* term;
        const char* day;
        const char* fuTou;
        const char* text;
    };
    const Case cases[] = {
        {"冬至", "甲子", "子", "阳遁1局"}, {"夏至", "甲子", "子", "阴遁9局"}, {"霜降", "戊寅", "戌", "阴遁2局"},
        {"霜降", "己卯", "卯", "阴遁5局"}, {"立春", "己巳", "巳", "阳遁5局"}, {"大雪", "癸亥", "未", "阴遁1局"},
        {"谷雨", "甲寅", "寅", "阳遁2局"}, {"白露", "戊午", "寅", "阴遁3局"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getFuTou(c.day), c.fuTou) << c.day;
        EXPECT_EQ(getDunJu(c.term, c.day).toString(), c.text) << c.term << " " << c.day;
    }
    EXPECT_EQ(getDunJu("冬至", "甲子"), (DunJu{true, 1}));
    EXPECT_EQ(fuTouMap().at(getFuTou("癸亥")), "下元");
}

TEST(DunJuTest, ProgrammingErrorsThrow) {
    EXPECT_THROW((void)getDunJu("春天", "甲子"), std::invalid_argument);
    EXPECT_THROW((void)getDunJu("冬至", "甲丑"), std::invalid_argument);
    EXPECT_THROW((void)getFuTou(""), std::invalid_argument);
    EXPECT_THROW((void)getDiPan(DunJu{true, 0}), std::invalid_argument);
    EXPECT_THROW((void)safeGetShiGan("甲"), std::invalid_argument);
    EXPECT_THROW((void)PalaceGridItem{5}.next(), std::invalid_argument);
    EXPECT_THROW((void)getStars(PalaceGridItem{1}, "天王"), std::invalid_argument);
    EXPECT_THROW((void)getTianPan("甲", "戊", getDiPan(DunJu{true, 1})), std::invalid_argument);
}

TEST(Ring, ClockwiseAndBack) {
    struct Case {
        int from, clockwise, anticlockwise;
    };
    const Case cases[] = {{6, 1, 7}, {1, 8, 6}, {8, 3, 1}, {3, 4, 8}, {4, 9, 3}, {9, 2, 4}, {2, 7, 9}, {7, 6, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(PalaceGridItem{c.from}.next().palace, c.clockwise) << c.from;
        EXPECT_EQ(PalaceGridItem{c.from}.next(false).palace, c.anticlockwise) << c.from;
    }
    EXPECT_EQ(kCentreStandIn.palace, 2);
}

TEST(EarthPlate, WalksThroughAllNinePalaces) {
    const auto yang1 = getDiPan(DunJu{true, 1});
    const Plate expectedYang1 = {{1, "戊"}, {2, "己"}, {3, "庚"}, {4, "辛"}, {5, "壬"},
                                 {6, "癸"}, {7, "丁"}, {8, "丙"}, {9, "乙"}};
    EXPECT_EQ(yang1, expectedYang1);
    const auto yin2 = getDiPan(DunJu{false, 2});
    const Plate expectedYin2 = {{2, "戊"}, {1, "己"}, {9, "庚"}, {8, "辛"}, {7, "壬"},
                                {6, "癸"}, {5, "丁"}, {4, "丙"}, {3, "乙"}};
    EXPECT_EQ(yin2, expectedYin2);
    for (const bool yang : {true, false}) {
        for (int ju = 1; ju <= 9; ++ju) {
            const auto plate = getDiPan(DunJu{yang, ju});
            EXPECT_EQ(plate.size(), 9u);
            EXPECT_EQ(invertPlate(plate).size(), 9u) << "stems must be distinct";
            EXPECT_EQ(plate.at(ju), "戊");
        }
    }
}

TEST(HourStem, JiaHoursHideUnderTheirCeremony) {
    struct Case {
        const char* hour;
        const char* stem;
    };
    const Case cases[] = {{"甲子", "戊"}, {"甲戌", "己"}, {"甲申", "庚"}, {"甲午", "辛"},
                          {"甲辰", "壬"}, {"甲寅", "癸"}, {"乙丑", "乙"}, {"癸亥", "癸"}};
    for (const auto& c : cases) EXPECT_EQ(safeGetShiGan(c.hour), c.stem) << c.hour;
}

TEST(Horse, TableAndUnknown) {
    struct Case {
        const char* branch;
        const char* horse;
        int palace;
    };
    const Case cases[] = {{"子", "寅", 1}, {"丑", "亥", 8}, {"寅", "申", 8}, {"卯", "巳", 3},
                          {"辰", "寅", 4}, {"巳", "亥", 4}, {"午", "申", 9}, {"未", "巳", 2},
                          {"申", "寅", 2}, {"酉", "亥", 7}, {"戌", "申", 6}, {"亥", "巳", 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(getYima(c.branch), c.horse) << c.branch;
        EXPECT_EQ(calculatePalace(c.branch), c.palace) << c.branch;
    }
    for (const char* bad : {"", "甲", "子丑", "x"}) {
        EXPECT_EQ(getYima(bad), "未知") << bad;
        EXPECT_EQ(calculatePalace(bad), -1) << bad;
    }
}

TEST(Stars, CombinedCentreStarNames) {
    const auto fromQin = getStars(PalaceGridItem{4}, "天禽");
    EXPECT_EQ(fromQin.at(4), "芮禽");
    const auto fromRui = getStars(PalaceGridItem{5}, "天芮");
    EXPECT_EQ(fromRui.at(2), "禽芮");  // start 5 lodges in 2
    EXPECT_EQ(fromRui.at(7), "天柱");
    const auto other = getStars(PalaceGridItem{1}, "天心");
    EXPECT_EQ(other.at(1), "天心");
    int combined = 0;
    for (const auto& [palace, star] : other) combined += star == "芮禽" ? 1 : 0;
    EXPECT_EQ(combined, 1);
    EXPECT_EQ(other.at(7), "芮禽");
}

TEST(Gods, StartInTheCentreLodgesInPalaceTwo) {
    const auto gods = getEightGods(PalaceGridItem{5}, false);
    EXPECT_EQ(gods.at(2), "值符");
    EXPECT_EQ(gods.at(9), "螣蛇");
    EXPECT_EQ(gods.at(7), "九天");
    EXPECT_EQ(gods.count(5), 0u);
}

class ReferenceBoard : public ::testing::TestWithParam<tarnel::qimen::testing::BoardExpect> {};

TEST_P(ReferenceBoard, FromTexts) {
    const auto& expect = GetParam();
    QimenInput input;
    input.termName = expect.term;
    input.yearPillar = "甲子";
    input.monthPillar = "丙子";
    input.dayPillar = expect.day;
    input.hourPillar = expect.hour;
    const auto board = buildQimenBoard(input);
    EXPECT_EQ(board.dunJu.toString(), expect.dunJu);
    EXPECT_EQ(board.zhi.zhiFu, expect.zhiFu);
    EXPECT_EQ(board.zhi.zhiShi, expect.zhiShi);
    EXPECT_EQ(board.zhi.xunHead, expect.xunHead);
    EXPECT_EQ(board.zhi.fuShouGan, expect.fuShouGan);
    EXPECT_EQ(board.shiGan, expect.shiGan);
    EXPECT_EQ(board.startPalace, expect.startPalace);
    EXPECT_EQ(board.horse, expect.horse);
    for (const auto& [palace, p] : expect.palaces) {
        SCOPED_TRACE("palace " + std::to_string(palace));
        EXPECT_EQ(board.diPan.at(palace), p.earth);
        if (palace == 5) {
            EXPECT_EQ(board.tianPan.count(5) + board.stars.count(5) + board.doors.count(5) + board.gods.count(5), 0u);
            continue;
        }
        EXPECT_EQ(board.tianPan.at(palace), p.heaven);
        EXPECT_EQ(board.stars.at(palace), p.star);
        EXPECT_EQ(board.doors.at(palace), p.door);
        EXPECT_EQ(board.gods.at(palace), p.god);
    }
}

INSTANTIATE_TEST_SUITE_P(Qimen, ReferenceBoard, ::testing::ValuesIn(tarnel::qimen::testing::kReferenceBoards),
                         [](const auto& row) { return "Board" + std::to_string(row.index); });

TEST(HeadHour, EverythingStandsAtHome) {
    // At a 甲 hour the hour stem is the hidden stem: the heaven plate repeats the
    // earth plate and stars and doors stand on their home palaces.
    const std::map<int, std::string> homeStars = {{1, "天蓬"}, {8, "天任"}, {3, "天冲"}, {4, "天辅"},
                                                  {9, "天英"}, {2, "芮禽"}, {7, "天柱"}, {6, "天心"}};
    const std::map<int, std::string> homeDoors = {{1, "休门"}, {8, "生门"}, {3, "伤门"}, {4, "杜门"},
                                                  {9, "景门"}, {2, "死门"}, {7, "惊门"}, {6, "开门"}};
    struct Case {
        const char* term;
        const char* day;
        const char* hour;
    };
    const Case cases[] = {{"冬至", "甲子", "甲子"},
                          {"夏至", "丙寅", "甲午"},
                          {"立秋", "庚午", "甲申"},
                          {"清明", "己巳", "甲戌"},
                          {"冬至", "丁卯", "甲辰"}};
    std::set<std::string> dutyStars;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.term) + c.day + c.hour);
        QimenInput input{c.term, "甲子", "丙子", c.day, c.hour, "", ""};
        const auto board = buildQimenBoard(input);
        dutyStars.insert(board.zhi.zhiFu);
        for (const int palace : kRing) {
            auto expected = board.diPan.at(palace);
            if (palace == 2) expected += board.diPan.at(5);
            EXPECT_EQ(board.tianPan.at(palace), expected) << palace;
            // Palace 2 carries the centre star: 禽芮 when 天芮 leads, else 芮禽.
            const auto star = palace == 2 && board.zhi.zhiFu == "天芮" ? std::string("禽芮") : homeStars.at(palace);
            EXPECT_EQ(board.stars.at(palace), star) << palace;
            EXPECT_EQ(board.doors.at(palace), homeDoors.at(palace)) << palace;
        }
    }
    EXPECT_TRUE(dutyStars.count("天芮") == 1 && dutyStars.count("天禽") == 1) << "cases must cover the centre stars";
}

}  // namespace
