// The eighteen symbolic stars of a Four Pillars chart.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/bazi/bazi_xingsha_calculator.h"

using namespace tarnel::bazi;
using C = BaziXingshaCalculator;

namespace {
// A chart's star input from four pillars; stems and branches are read off them.
StarInput chartOf(const std::string& year, const std::string& month, const std::string& day, const std::string& hour,
                  int gender) {
    const auto stem = [](const std::string& p) { return p.substr(0, 3); };
    const auto branch = [](const std::string& p) { return p.substr(3, 3); };
    return StarInput{stem(day), branch(year), branch(month), branch(day), branch(hour), year, month, day, hour, gender};
}

std::string star(const std::vector<std::string>& list, const std::string& label) {
    for (const auto& s : list) {
        if (s.rfind(label + "-", 0) == 0) return s;
    }
    return "<missing " + label + ">";
}
}  // namespace

TEST(BaziStars, DayStemTables) {
    EXPECT_EQ(C::calculateGuiRen("甲"), (std::vector<std::string>{"丑", "未"}));
    EXPECT_EQ(C::calculateGuiRen("丙"), (std::vector<std::string>{"亥", "酉"}));
    EXPECT_EQ(C::calculateGuiRen("庚"), (std::vector<std::string>{"午", "寅"}));
    EXPECT_TRUE(C::calculateGuiRen("子").empty());
    EXPECT_EQ(C::calculateYangRen("乙"), "寅");
    EXPECT_EQ(C::calculateYangRen("癸"), "亥");
    EXPECT_EQ(C::calculateShiLu("戊"), "巳");
    EXPECT_EQ(C::calculateWenChang("辛"), "子");
    EXPECT_EQ(C::calculateXueTang("戊"), "申");
    EXPECT_EQ(C::calculateXueTang("丁"), "寅");
    for (auto* f : {&C::calculateYangRen, &C::calculateShiLu, &C::calculateWenChang, &C::calculateXueTang}) {
        EXPECT_EQ(f("x"), "");
        EXPECT_EQ(f(""), "");
    }
}

TEST(BaziStars, BranchTables) {
    struct Case {
        const char* name;
        std::string got;
        const char* want;
    };
    const Case cases[] = {
        {"驿马 子/午", C::calculateYiMa("子", "午"), "寅申"},
        {"桃花 子/午", C::calculateTaoHua("子", "午"), "酉卯"},
        {"劫煞 子/午", C::calculateJieSha("子", "午"), "巳亥"},
        {"灾煞 子/午", C::calculateZaiSha("子", "午"), "午子"},
        {"驿马 equal keys repeat", C::calculateYiMa("子", "子"), "寅寅"},
        {"驿马 missing year key", C::calculateYiMa("x", "午"), "申"},
        {"驿马 missing both", C::calculateYiMa("", ""), ""},
        {"华盖 丑", C::calculateHuaGai("丑"), "丑"},
        {"将星 亥", C::calculateJiangXing("亥"), "卯"},
        {"天医 子", C::calculateTianYi("子"), "亥"},
        {"天医 亥", C::calculateTianYi("亥"), "戌"},
        {"天喜 寅", C::calculateTianXi("寅"), "戌"},
        {"天喜 亥", C::calculateTianXi("亥"), "未"},
        {"华盖 missing", C::calculateHuaGai("甲"), ""},
        {"四废 寅", C::calculateSiFei("寅"), "庚申辛酉"},
        {"四废 午", C::calculateSiFei("午"), "壬子癸亥"},
        {"四废 子", C::calculateSiFei("子"), "丙午丁巳"},
        {"四废 酉", C::calculateSiFei("酉"), "甲寅乙卯"},
        {"四废 辰", C::calculateSiFei("辰"), ""},
        {"四废 未", C::calculateSiFei("未"), ""},
        {"四废 戌", C::calculateSiFei("戌"), ""},
        {"四废 丑", C::calculateSiFei("丑"), ""},
        {"阴差阳错 丙子", C::calculateYinChaYangCuo("丙子"), "丙子"},
        {"阴差阳错 癸亥", C::calculateYinChaYangCuo("癸亥"), "癸亥"},
        {"阴差阳错 甲子", C::calculateYinChaYangCuo("甲子"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
    EXPECT_EQ(C::calculateGuGua("子"), (std::vector<std::string>{"寅", "戌"}));
    EXPECT_EQ(C::calculateGuGua("申"), (std::vector<std::string>{"亥", "未"}));
    EXPECT_TRUE(C::calculateGuGua("x").empty());
}

TEST(BaziStars, HeavenNetEarthNet) {
    struct Case {
        const char* name;
        int gender;
        const char* y;
        const char* m;
        const char* d;
        const char* h;
        const char* want;
    };
    const Case cases[] = {
        {"man with 辰 巳 子 午", 1, "辰", "巳", "子", "午", "辰巳"},
        {"man with 戌 亥 but only 辰", 1, "戌", "亥", "辰", "子", ""},
        {"man with 戌 亥 and neither 辰 nor 巳", 1, "戌", "亥", "子", "丑", ""},
        {"woman with 戌 and 亥", 0, "子", "戌", "亥", "午", "戌亥"},
        {"woman with 辰 巳 is not tested for them", 0, "辰", "巳", "子", "午", ""},
        {"gender 2 counts as a woman", 2, "戌", "亥", "子", "午", "戌亥"},
        {"pair in the hour and the year", 1, "巳", "子", "子", "辰", "辰巳"},
    };
    for (const auto& c : cases) EXPECT_EQ(C::calculateTianLuoDiWang(c.gender, c.y, c.m, c.d, c.h), c.want) << c.name;
}

TEST(BaziStars, KuiGang) {
    EXPECT_TRUE(C::calculateKuiGang("甲子", "丙寅", "甲子", "戊戌"));
    EXPECT_TRUE(C::calculateKuiGang("庚辰", "丙寅", "甲子", "甲子"));
    EXPECT_TRUE(C::calculateKuiGang("甲子", "壬辰", "甲子", "甲子"));
    EXPECT_TRUE(C::calculateKuiGang("甲子", "丙寅", "庚戌", "甲子"));
    EXPECT_FALSE(C::calculateKuiGang("甲子", "丙寅", "戊辰", "庚申"));
}

TEST(BaziStars, ListOfAChart) {
    // Day 甲午, year 壬子: the two-key stars read 子 then 午.
    const auto list = buildStarList(chartOf("壬子", "丙午", "甲午", "戊戌", 1));
    ASSERT_EQ(list.size(), 18u);
    const std::vector<std::string> want = {
        "贵人-丑未", "羊刃-卯",   "食禄-寅",   "驿马-寅申", "桃花-酉卯",     "华盖-戌",
        "劫煞-巳亥", "灾煞-午子", "将星-午",   "文昌-巳",   "学堂-亥",       "天医-巳",
        "天喜-丑",   "天罗-",     "孤寡-寅戌", "魁罡-✓",    "四废-壬子癸亥", "阴差阳错-",
    };
    EXPECT_EQ(list, want);
}

TEST(BaziStars, ListLabelsAndEmptyValues) {
    // A woman, 辰 month, day 丙子, no 魁罡 pillar, branches 戌 and 亥 present.
    const auto list = buildStarList(chartOf("甲戌", "戊辰", "丙子", "己亥", 0));
    ASSERT_EQ(list.size(), 18u);
    EXPECT_EQ(star(list, "地网"), "地网-戌亥");
    EXPECT_EQ(star(list, "魁罡"), "魁罡-");
    EXPECT_EQ(star(list, "四废"), "四废-");
    EXPECT_EQ(star(list, "阴差阳错"), "阴差阳错-丙子");
    EXPECT_EQ(star(list, "驿马"), "驿马-申寅");
    EXPECT_EQ(list[13], "地网-戌亥");
}

TEST(BaziStars, SplitIntoRows) {
    const auto list = buildStarList(chartOf("甲子", "丙寅", "甲子", "甲子", 1));
    const auto rows = splitArray(list, 4);
    ASSERT_EQ(rows.size(), 5u);
    const std::size_t sizes[] = {4, 4, 4, 4, 2};
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].size(), sizes[i]) << "row " << i;
    EXPECT_EQ(rows[4][0].rfind("四废-", 0), 0u);
    EXPECT_EQ(rows[3][0].rfind("天喜-", 0), 0u);
    EXPECT_TRUE(splitArray({}, 4).empty());
    EXPECT_EQ(splitArray({"a", "b", "c", "d"}, 4).size(), 1u);
    EXPECT_THROW((void)splitArray({"a"}, 0), std::invalid_argument);
}
