// Branch assignment, six relations and hidden spirits.
#include <gtest/gtest.h>

#include "core/liuyao/nadizhi_peiliuqin.h"

namespace {

using namespace tarnel::liuyao;

Gua makeGua(const char* trigrams, const char* element) {
    Gua gua;
    gua.n = "测";
    gua.c = "000000";
    gua.p = "测";
    gua.o = trigrams;
    gua.e = element;
    return gua;
}

TEST(NaDiZhi, UpperAndLowerTrigramsSupplyTheirHalves) {
    const auto gua = makeGua("坎震", "水");
    const char* expected[] = {"兄弟子水", "子孙寅木", "官鬼辰土", "父母申金", "官鬼戌土", "兄弟子水"};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(getZhuGuaDiZhiLiuQin(gua, n), expected[n - 1]) << "line " << n;
}

TEST(NaDiZhi, TableRowsAndErrors) {
    struct Case {
        const char* trigram;
        int line;
        const char* expected;
    };
    const Case cases[] = {
        {"乾", 1, "子水"}, {"乾", 6, "戌土"}, {"坎", 1, "寅木"}, {"艮", 4, "戌土"},       {"巽", 2, "亥水"},
        {"离", 6, "巳火"}, {"坤", 1, "未土"}, {"兑", 5, "酉金"}, {"X", 1, "Invalid Gua"}, {"", 3, "Invalid Gua"},
    };
    for (const auto& c : cases) EXPECT_EQ(getNaDiZhi(c.trigram, c.line), c.expected) << c.trigram << c.line;
    for (const int bad : {0, 7, -1}) {
        for (const char* trigram : {"乾", "X"}) {
            try {
                (void)getNaDiZhi(trigram, bad);
                FAIL() << "no error for line " << bad;
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Yao index must be between 1 and 6");
            }
        }
    }
}

TEST(LiuQin, TableAndUnknownElements) {
    struct Case {
        const char* palace;
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"金", "火", "官鬼"}, {"金", "土", "父母"}, {"金", "金", "兄弟"}, {"金", "水", "子孙"}, {"金", "木", "妻财"},
        {"木", "金", "官鬼"}, {"水", "火", "妻财"}, {"火", "木", "父母"}, {"土", "水", "妻财"}, {"土", "金", "子孙"},
        {"金", "石", "未知"}, {"石", "金", "未知"}, {"金", "", "未知"},
    };
    for (const auto& c : cases) EXPECT_EQ(getLiuQin(c.palace, c.line), c.expected) << c.palace << "/" << c.line;
    const auto metal = makeGua("乾乾", "金");
    EXPECT_EQ(getZhuGuaDiZhiLiuQin(metal, 4), "官鬼午火");
    EXPECT_EQ(getZhuGuaDiZhiLiuQin(metal, 3), "父母辰土");
}

TEST(NaDiZhi, MalformedTrigramField) {
    EXPECT_THROW((void)getZhuGuaDiZhiLiuQin(makeGua("乾", "金"), 1), std::logic_error);
    try {
        (void)getZhuGuaDiZhiLiuQin(makeGua("乾乾乾", "金"), 1);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Pattern matching error");
    }
    // An unknown trigram name shows up in the text instead of failing.
    EXPECT_EQ(getZhuGuaDiZhiLiuQin(makeGua("乾X", "金"), 1), "未知Invalid Gua");
}

class CatalogueTest : public ::testing::Test {
protected:
    const GuaRepository& repo = GuaRepository::instance();
    Gua byName(const char* name) { return *repo.getGuaByName(name); }
};

TEST_F(CatalogueTest, ChangedLinesTakeTheMainPalaceElement) {
    // 天风姤 (乾宫, 金) changing to 乾为天: the changed line 1 is 子水 of 乾, judged
    // against metal: 子孙.
    const auto gou = byName("姤");
    const auto qian = byName("乾");
    EXPECT_EQ(getBianGuaDiZhiLiuQin(gou, qian, 1), "子孙子水");
    // 地雷复 (坤宫, 土) changing to 乾为天: line 6 戌土 against earth is 兄弟.
    EXPECT_EQ(getBianGuaDiZhiLiuQin(byName("复"), qian, 6), "兄弟戌土");
    EXPECT_EQ(getZhuGuaDiZhiLiuQin(qian, 6), "父母戌土");
}

TEST_F(CatalogueTest, PalaceHeadsHaveNoHiddenSpirits) {
    for (const char* head : {"乾", "兑", "离", "震", "巽", "坎", "艮", "坤"}) {
        EXPECT_TRUE(getZangFu(byName(head), repo).empty()) << head;
    }
}

TEST_F(CatalogueTest, HiddenSpiritsAreTheHeadLinesThatDiffer) {
    // 天风姤: lower 巽 (丑亥酉) differs from 乾's 子寅辰; the upper half is 乾's own.
    const auto hidden = getZangFu(byName("姤"), repo);
    const std::map<int, std::string> expected = {{1, "子孙子水"}, {2, "妻财寅木"}, {3, "父母辰土"}};
    EXPECT_EQ(hidden, expected);
    // 震为雷 and 乾为天 share branches, but 震's palace is wood: 雷天大壮 (坤宫)
    // has the upper lines of 震 and the lower of 乾; against 坤 every line differs.
    EXPECT_EQ(getZangFu(byName("大壮"), repo).size(), 6u);
}

TEST_F(CatalogueTest, MissingPalaceHeadIsAnError) {
    auto orphan = byName("姤");
    orphan.p = "无宫";
    EXPECT_THROW((void)getZangFu(orphan, repo), GuaCatalogueError);
}

}  // namespace
