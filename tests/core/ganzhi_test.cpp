#include "core/ganzhi.h"

#include <gtest/gtest.h>

#include <set>

using namespace tarnel::ganzhi;

TEST(Ganzhi, SixtyPillarsInCycleOrder) {
    const auto days = ganzhiDays();
    ASSERT_EQ(days.size(), 60u);
    EXPECT_EQ(std::set<std::string>(days.begin(), days.end()).size(), 60u);
    EXPECT_EQ(days[0], "甲子");
    EXPECT_EQ(days[11], "乙亥");
    EXPECT_EQ(days[12], "丙子");
    EXPECT_EQ(days[59], "癸亥");
    for (int k = 0; k < 60; ++k) {
        EXPECT_EQ(stemIndex(pillarStem(days[k])) % 2, branchIndex(pillarBranch(days[k])) % 2) << days[k];
        EXPECT_EQ(pillarIndex(days[k]), k) << days[k];
    }
    EXPECT_EQ(pillarIndex("甲丑"), -1);
    EXPECT_EQ(pillarIndex("甲"), -1);
    EXPECT_EQ(pillarIndex("甲子子"), -1);
}

TEST(Ganzhi, MonthBranches) {
    const auto& m = dizhiMonths();
    ASSERT_EQ(m.size(), 12u);
    EXPECT_EQ(m.front(), "寅");
    EXPECT_EQ(m.back(), "丑");
    EXPECT_EQ(m[10], "子");
}

TEST(Ganzhi, VoidBranchesByTenDayWeek) {
    const std::pair<const char*, const char*> cases[] = {
        {"甲子", "戌亥"}, {"甲戌", "申酉"}, {"癸亥", "子丑"}, {"壬戌", "子丑"}, {"甲寅", "子丑"},
        {"癸酉", "戌亥"}, {"甲午", "辰巳"}, {"", ""},         {"甲丑x", ""},
    };
    for (const auto& [p, want] : cases) EXPECT_EQ(xunKong(p), want) << p;
}

TEST(Ganzhi, Utf8Chars) {
    EXPECT_EQ(utf8Chars("甲a子"), (std::vector<std::string>{"甲", "a", "子"}));
    EXPECT_TRUE(utf8Chars("").empty());
}

TEST(Ganzhi, PillarTextWrapsAnyIndex) {
    for (int k : {-61, -1, 0, 1, 59, 60, 119, 1000}) {
        EXPECT_EQ(pillarIndex(pillarText(k)), ((k % 60) + 60) % 60) << k;
    }
    EXPECT_EQ(pillarText(-1), "癸亥");
    EXPECT_EQ(pillarText(60), "甲子");
}
