// Line kinds, hexagram codes, getYaoList and the changed hexagram.
#include <gtest/gtest.h>

#include "core/liuyao/gua_repository.h"
#include "core/liuyao/nadizhi_peiliuqin.h"
#include "core/liuyao/yao_type.h"

namespace {

using namespace tarnel::liuyao;
using Y = YaoType;

std::string names(const YaoList& lines) {
    std::string text;
    for (const auto line : lines) text += std::string(yaoTypeName(line)) + " ";
    return text;
}

TEST(YaoType, MeaningOfTheFourKinds) {
    struct Row {
        Y type;
        const char* name;
        bool yang, moving;
        Y becomes;
        int count;
    };
    const Row rows[] = {
        {Y::shaoyin, "shaoyin", false, false, Y::shaoyin, 2},
        {Y::shaoyang, "shaoyang", true, false, Y::shaoyang, 1},
        {Y::laoyang, "laoyang", true, true, Y::shaoyin, 3},
        {Y::laoyin, "laoyin", false, true, Y::shaoyang, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(yaoTypeName(r.type), r.name);
        EXPECT_EQ(yaoTypeFromName(r.name), r.type) << r.name;
        EXPECT_EQ(isYang(r.type), r.yang) << r.name;
        EXPECT_EQ(isMoving(r.type), r.moving) << r.name;
        EXPECT_EQ(changedYao(r.type), r.becomes) << r.name;
        EXPECT_EQ(yangFaceCount(r.type), r.count) << r.name;
        EXPECT_EQ(yaoFromYangCount(r.count), r.type) << r.name;
    }
    EXPECT_FALSE(yaoFromYangCount(4).has_value());
    EXPECT_FALSE(yaoFromYangCount(-1).has_value());
    EXPECT_FALSE(yaoTypeFromName("yang").has_value());
    EXPECT_EQ(nextYaoType(Y::shaoyin), Y::shaoyang);
    EXPECT_EQ(nextYaoType(Y::laoyin), Y::shaoyin);
}

TEST(HexagramCode, TopLineFirst) {
    EXPECT_EQ(hexagramCode({Y::shaoyang, Y::shaoyin, Y::laoyang, Y::laoyin, Y::shaoyin, Y::shaoyang}), "101001");
    EXPECT_EQ(hexagramCode(kEmptyYaoList), "000000");
}

TEST(Digits, FirstDigitIsTheBottomLine) {
    struct Case {
        const char* digits;
        std::optional<YaoList> expected;
    };
    const Case cases[] = {
        {"012300", YaoList{Y::laoyin, Y::laoyin, Y::laoyang, Y::shaoyin, Y::shaoyang, Y::laoyin}},
        {"222222", kEmptyYaoList},
        {"01230", std::nullopt},
        {"0123000", std::nullopt},
        {"012340", std::nullopt},
        {"01a300", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = yaoListFromDigits(c.digits);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.digits;
        if (got) {
            EXPECT_EQ(*got, *c.expected) << c.digits << " gave " << names(*got);
            EXPECT_EQ(yaoListToDigits(*got), c.digits);
        }
    }
}

class YaoListTest : public ::testing::Test {
protected:
    const GuaRepository& repo = GuaRepository::instance();
    Gua gua(const char* code) { return *repo.getGuaByCode(code); }
};

TEST_F(YaoListTest, WithoutChangedHexagramNoLineMoves) {
    const YaoList expected{Y::shaoyang, Y::shaoyang, Y::shaoyang, Y::shaoyin, Y::shaoyin, Y::shaoyin};
    EXPECT_EQ(GuaRepository::getYaoList(gua("111000")), expected) << names(GuaRepository::getYaoList(gua("111000")));
}

TEST_F(YaoListTest, DifferingPositionsAreOldLines) {
    const YaoList expected{Y::laoyang, Y::shaoyang, Y::shaoyang, Y::shaoyin, Y::shaoyin, Y::laoyin};
    const auto got = GuaRepository::getYaoList(gua("111000"), gua("011001"));
    EXPECT_EQ(got, expected) << names(got);
}

TEST_F(YaoListTest, ItselfAsChangedEqualsNone) {
    for (const auto& g : repo.guaList()) {
        EXPECT_EQ(GuaRepository::getYaoList(g, g), GuaRepository::getYaoList(g)) << g.n;
    }
}

TEST_F(YaoListTest, RoundTripThroughChangedLines) {
    // Lines → (main, changed) names → lines, as the spreadsheet import does.
    const YaoList lines{Y::laoyang, Y::shaoyin, Y::laoyin, Y::shaoyang, Y::laoyang, Y::shaoyin};
    const auto changed = calculateBianGua(lines);
    ASSERT_TRUE(changed.has_value());
    const auto main = repo.getGuaByCode(hexagramCode(lines));
    const auto bian = repo.getGuaByCode(hexagramCode(*changed));
    ASSERT_TRUE(main && bian);
    EXPECT_EQ(GuaRepository::getYaoList(*repo.getGuaByName(main->n), repo.getGuaByName(bian->n + "宫")), lines);
}

TEST_F(YaoListTest, NameLookUpDropsPalaceSuffix) {
    ASSERT_TRUE(repo.getGuaByName("乾宫").has_value());
    EXPECT_EQ(repo.getGuaByName("乾宫"), repo.getGuaByName("乾"));
    EXPECT_EQ(repo.getGuaByName("乾")->c, "111111");
    EXPECT_FALSE(repo.getGuaByName("不存在").has_value());
    EXPECT_FALSE(repo.getGuaByName("").has_value());
    EXPECT_FALSE(repo.getGuaByCode("1111111").has_value());
    EXPECT_FALSE(repo.getGuaByCode("").has_value());
}

TEST(BianGua, OnlyMovingLinesChange) {
    EXPECT_FALSE(calculateBianGua(kEmptyYaoList).has_value());
    EXPECT_FALSE(calculateBianGua({Y::shaoyang, Y::shaoyin, Y::shaoyang, Y::shaoyin, Y::shaoyang, Y::shaoyin}));
    auto oneOld = kEmptyYaoList;
    oneOld[5] = Y::laoyin;
    auto expected = kEmptyYaoList;
    expected[5] = Y::shaoyang;
    EXPECT_EQ(calculateBianGua(oneOld), expected);
    const auto both = calculateBianGua({Y::laoyang, Y::laoyin, Y::shaoyang, Y::shaoyin, Y::laoyang, Y::laoyin});
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(*both, (YaoList{Y::shaoyin, Y::shaoyang, Y::shaoyang, Y::shaoyin, Y::shaoyin, Y::shaoyang}))
        << names(*both);
}

}  // namespace
