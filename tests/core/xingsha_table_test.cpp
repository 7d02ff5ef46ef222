// The stars the six-line and the Four Pillars charts share come from one table:
// both calculators give the table's branch for every key, and the table's rows
// hold the classical verses' values.
#include <gtest/gtest.h>

#include <string>

#include "core/bazi/bazi_xingsha_calculator.h"
#include "core/ganzhi.h"
#include "core/liuyao/xingsha_calculator.h"
#include "core/xingsha_table.h"

namespace {

using tarnel::bazi::BaziXingshaCalculator;
using tarnel::liuyao::XingshaCalculator;
namespace xingsha = tarnel::xingsha;

// Joins the parts in their order with nothing between them, so a star with two branches can be
// checked against one literal: {"午", "寅"} becomes "午寅". The order counts, as "寅午" would not match.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += p;
    return out;
}

// Each calculator is compared with the table and not with the other, so a failure shows which
// chart departs from it. This proves agreement only; the values themselves are pinned in
// RowsFollowTheVerses.
TEST(XingshaTable, BothChartsReadTheOneTableForEveryStem) {
    for (const auto stem : tarnel::ganzhi::kStems) {
        SCOPED_TRACE(std::string(stem));
        // Two empty lists would compare equal below, so the size is settled first. A failed ASSERT
        // ends the whole test, and the remaining stems are not tried.
        ASSERT_EQ(xingsha::guiRen(stem).size(), 2u);
        EXPECT_EQ(XingshaCalculator::calculateGuiRen(stem), xingsha::guiRen(stem));
        EXPECT_EQ(BaziXingshaCalculator::calculateGuiRen(stem), xingsha::guiRen(stem));
        EXPECT_EQ(XingshaCalculator::calculateLuShen(stem), xingsha::luShen(stem));
        // The two charts name this star differently, calculateLuShen and calculateShiLu, but both
        // must give the luShen value.
        EXPECT_EQ(BaziXingshaCalculator::calculateShiLu(stem), xingsha::luShen(stem));
        EXPECT_EQ(XingshaCalculator::calculateYangRen(stem), xingsha::yangRen(stem));
        EXPECT_EQ(BaziXingshaCalculator::calculateYangRen(stem), xingsha::yangRen(stem));
        EXPECT_EQ(XingshaCalculator::calculateWenChang(stem), xingsha::wenChang(stem));
        EXPECT_EQ(BaziXingshaCalculator::calculateWenChang(stem), xingsha::wenChang(stem));
    }
}

TEST(XingshaTable, BothChartsReadTheOneTableForEveryBranch) {
    for (const auto branch : tarnel::ganzhi::kBranches) {
        SCOPED_TRACE(std::string(branch));
        // The Four Pillars chart reads the branch stars for the year and the day
        // branch; with both the same branch it shows the table value twice.
        const auto twice = [](const std::string& v) { return v + v; };
        EXPECT_EQ(XingshaCalculator::calculateYiMa(branch), xingsha::yiMa(branch));
        // For 午 the table gives 申, so the expected text is 申申: equal results for year and day are
        // neither merged nor separated.
        EXPECT_EQ(BaziXingshaCalculator::calculateYiMa(branch, branch), twice(xingsha::yiMa(branch)));
        EXPECT_EQ(XingshaCalculator::calculateTaoHua(branch), xingsha::taoHua(branch));
        EXPECT_EQ(BaziXingshaCalculator::calculateTaoHua(branch, branch), twice(xingsha::taoHua(branch)));
        EXPECT_EQ(XingshaCalculator::calculateJieSha(branch), xingsha::jieSha(branch));
        EXPECT_EQ(BaziXingshaCalculator::calculateJieSha(branch, branch), twice(xingsha::jieSha(branch)));
        EXPECT_EQ(XingshaCalculator::calculateZaiSha(branch), xingsha::zaiSha(branch));
        EXPECT_EQ(BaziXingshaCalculator::calculateZaiSha(branch, branch), twice(xingsha::zaiSha(branch)));
        EXPECT_EQ(XingshaCalculator::calculateHuaGai(branch), xingsha::huaGai(branch));
        // From here on the Four Pillars functions take a single branch, so the table value is
        // expected once.
        EXPECT_EQ(BaziXingshaCalculator::calculateHuaGai(branch), xingsha::huaGai(branch));
        EXPECT_EQ(XingshaCalculator::calculateJiangXing(branch), xingsha::jiangXing(branch));
        EXPECT_EQ(BaziXingshaCalculator::calculateJiangXing(branch), xingsha::jiangXing(branch));
        EXPECT_EQ(XingshaCalculator::calculateTianYi(branch), xingsha::tianYi(branch));
        EXPECT_EQ(BaziXingshaCalculator::calculateTianYi(branch), xingsha::tianYi(branch));
        EXPECT_EQ(XingshaCalculator::calculateTianXi(branch), xingsha::tianXi(branch));
        EXPECT_EQ(BaziXingshaCalculator::calculateTianXi(branch), xingsha::tianXi(branch));
        // One Chinese character takes three bytes in UTF-8. Without this check a branch lacking a
        // row could pass above, since nothing equals nothing, even doubled.
        EXPECT_EQ(xingsha::yiMa(branch).size(), 3u) << "every branch has a row";
    }
}

// The expected values are literals, so an error in the table shows here even when both calculators
// repeat it.
TEST(XingshaTable, RowsFollowTheVerses) {
    // One named row per rule, the value recomputed by hand from its verse.
    struct Row {
        const char* name;
        std::string actual;
        const char* expected;
    };
    // 灾煞 worked through: 寅 belongs to 寅午戌, whose 将星 is 午, and the branch opposite 午 is 子. 天医 for 子
    // covers the wrap from the first branch back to the last, 亥.
    const Row rows[] = {
        {"贵人 六辛逢马虎", joined(xingsha::guiRen("辛")), "午寅"},
        {"贵人 壬癸兔蛇藏", joined(xingsha::guiRen("癸")), "卯巳"},
        {"禄 甲禄在寅", xingsha::luShen("甲"), "寅"},
        {"禄 癸禄在子", xingsha::luShen("癸"), "子"},
        {"羊刃 阳干禄后一位", xingsha::yangRen("丙"), "午"},
        {"羊刃 阴干禄前一位", xingsha::yangRen("丁"), "巳"},
        {"文昌 庚猪", xingsha::wenChang("庚"), "亥"},
        {"驿马 寅午戌马在申", xingsha::yiMa("午"), "申"},
        {"桃花 亥卯未在子", xingsha::taoHua("卯"), "子"},
        {"将星 巳酉丑在酉", xingsha::jiangXing("丑"), "酉"},
        {"劫煞 申子辰在巳", xingsha::jieSha("辰"), "巳"},
        {"灾煞 冲将星", xingsha::zaiSha("寅"), "子"},
        {"华盖 寅午戌在戌", xingsha::huaGai("寅"), "戌"},
        {"天医 月前一位", xingsha::tianYi("子"), "亥"},
        {"天喜 夏月在丑", xingsha::tianXi("午"), "丑"},
    };
    // The actual side is a std::string, so the comparison is of text and not of pointers.
    for (const auto& r : rows) EXPECT_EQ(r.actual, r.expected) << r.name;
}

// The key must match whole: 甲子 starts with a valid stem and ends with a valid branch, yet neither
// kind of lookup may accept it.
TEST(XingshaTable, AKeyOutsideTheTableGivesNothing) {
    for (const char* key : {"", "子", "甲子", "x"}) {
        // "子" is a branch, not a stem: the stem stars have no row for it.
        EXPECT_TRUE(xingsha::guiRen(key).empty()) << key;
        EXPECT_EQ(xingsha::luShen(key), "") << key;
    }
    // Here 甲 takes the place of 子, being a stem and so no key for the branch stars.
    for (const char* key : {"", "甲", "甲子", "x"}) {
        EXPECT_EQ(xingsha::yiMa(key), "") << key;
        EXPECT_EQ(xingsha::tianXi(key), "") << key;
    }
}

}  // namespace
