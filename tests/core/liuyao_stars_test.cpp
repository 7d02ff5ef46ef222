// Six spirits and the thirteen symbolic stars.
#include <gtest/gtest.h>

#include "core/liuyao/liushen_calculator.h"
#include "core/liuyao/xingsha_calculator.h"

namespace {

using tarnel::liuyao::LiuShenCalculator;
using tarnel::liuyao::XingshaCalculator;

TEST(LiuShen, FirstAndLastLinePerStem) {
    struct Case {
        const char* stem;
        const char* line1;
        const char* line6;
    };
    const Case cases[] = {
        {"甲", "青龙", "玄武"}, {"乙", "青龙", "玄武"}, {"丙", "朱雀", "青龙"}, {"丁", "朱雀", "青龙"},
        {"戊", "勾陈", "朱雀"}, {"己", "螣蛇", "勾陈"}, {"庚", "白虎", "螣蛇"}, {"辛", "白虎", "螣蛇"},
        {"壬", "玄武", "白虎"}, {"癸", "玄武", "白虎"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LiuShenCalculator::calculateLiuShen(c.stem, 1), c.line1) << c.stem;
        EXPECT_EQ(LiuShenCalculator::calculateLiuShen(c.stem, 6), c.line6) << c.stem;
    }
    EXPECT_EQ(LiuShenCalculator::calculateLiuShen("戊", 3), "白虎");
}

std::string errorOf(const char* stem, int line) {
    try {
        (void)LiuShenCalculator::calculateLiuShen(stem, line);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(LiuShen, ArgumentErrors) {
    EXPECT_EQ(errorOf("甲", 0), "爻数必须在1到6之间: 0");
    EXPECT_EQ(errorOf("甲", 7), "爻数必须在1到6之间: 7");
    EXPECT_EQ(errorOf("子", 3), "无效的日干: 子");
    EXPECT_EQ(errorOf("子", 0), "无效的日干: 子");  // the stem is checked first
    EXPECT_EQ(errorOf("", 1), "无效的日干: ");
}

TEST(Xingsha, ByDayStem) {
    EXPECT_EQ(XingshaCalculator::calculateLuShen("庚"), "申");
    EXPECT_EQ(XingshaCalculator::calculateYangRen("庚"), "酉");
    EXPECT_EQ(XingshaCalculator::calculateWenChang("庚"), "亥");
    EXPECT_EQ(XingshaCalculator::calculateGuiRen("庚"), (std::vector<std::string>{"午", "寅"}));
    EXPECT_EQ(XingshaCalculator::calculateGuiRen("丙"), (std::vector<std::string>{"亥", "酉"}));
    EXPECT_EQ(XingshaCalculator::calculateYangRen("乙"), "寅");
}

TEST(Xingsha, ByDayBranch) {
    struct Case {
        const char* branch;
        const char* yiMa;
        const char* taoHua;
        const char* jiangXing;
        const char* jieSha;
        const char* zaiSha;
        const char* huaGai;
        const char* mouXing;
    };
    const Case cases[] = {
        {"卯", "巳", "子", "卯", "申", "酉", "未", "丑"},
        {"子", "寅", "酉", "子", "巳", "午", "辰", "戌"},
        {"戌", "申", "卯", "午", "亥", "子", "戌", "辰"},
        {"巳", "亥", "午", "酉", "寅", "卯", "丑", "未"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XingshaCalculator::calculateYiMa(c.branch), c.yiMa) << c.branch;
        EXPECT_EQ(XingshaCalculator::calculateTaoHua(c.branch), c.taoHua) << c.branch;
        EXPECT_EQ(XingshaCalculator::calculateJiangXing(c.branch), c.jiangXing) << c.branch;
        EXPECT_EQ(XingshaCalculator::calculateJieSha(c.branch), c.jieSha) << c.branch;
        EXPECT_EQ(XingshaCalculator::calculateZaiSha(c.branch), c.zaiSha) << c.branch;
        EXPECT_EQ(XingshaCalculator::calculateHuaGai(c.branch), c.huaGai) << c.branch;
        EXPECT_EQ(XingshaCalculator::calculateMouXing(c.branch), c.mouXing) << c.branch;
    }
}

TEST(Xingsha, ByMonthBranch) {
    EXPECT_EQ(XingshaCalculator::calculateTianYi("子"), "亥");
    EXPECT_EQ(XingshaCalculator::calculateTianXi("子"), "未");
    EXPECT_EQ(XingshaCalculator::calculateTianYi("寅"), "丑");
    EXPECT_EQ(XingshaCalculator::calculateTianXi("寅"), "戌");
    EXPECT_EQ(XingshaCalculator::calculateTianXi("巳"), "丑");
    EXPECT_EQ(XingshaCalculator::calculateTianXi("申"), "辰");
}

TEST(Xingsha, UnknownKeysGiveEmptyResults) {
    for (const char* key : {"", "甲子", "x", "寅"}) {
        EXPECT_EQ(XingshaCalculator::calculateLuShen(key), "") << key;
        EXPECT_EQ(XingshaCalculator::calculateYangRen(key), "") << key;
        EXPECT_EQ(XingshaCalculator::calculateWenChang(key), "") << key;
        EXPECT_TRUE(XingshaCalculator::calculateGuiRen(key).empty()) << key;
    }
    for (const char* key : {"", "甲", "子丑"}) {
        EXPECT_EQ(XingshaCalculator::calculateYiMa(key), "") << key;
        EXPECT_EQ(XingshaCalculator::calculateTaoHua(key), "") << key;
        EXPECT_EQ(XingshaCalculator::calculateJiangXing(key), "") << key;
        EXPECT_EQ(XingshaCalculator::calculateJieSha(key), "") << key;
        EXPECT_EQ(XingshaCalculator::calculateZaiSha(key), "") << key;
        EXPECT_EQ(XingshaCalculator::calculateHuaGai(key), "") << key;
        EXPECT_EQ(XingshaCalculator::calculateMouXing(key), "") << key;
        EXPECT_EQ(XingshaCalculator::calculateTianYi(key), "") << key;
        EXPECT_EQ(XingshaCalculator::calculateTianXi(key), "") << key;
    }
}

TEST(Xingsha, StarRowText) {
    EXPECT_EQ(
        tarnel::liuyao::displayXingsha("甲", "子", "寅"),
        "禄神-寅 羊刃-卯 文昌-巳 驿马-寅 桃花-酉 将星-子 劫煞-巳 灾煞-午 华盖-辰 谋星-戌 天医-丑 天喜-戌 贵人-丑未");
    EXPECT_EQ(tarnel::liuyao::displayXingsha("", "", ""),
              "禄神- 羊刃- 文昌- 驿马- 桃花- 将星- 劫煞- 灾煞- 华盖- 谋星- 天医- 天喜- 贵人-");
}

}  // namespace
