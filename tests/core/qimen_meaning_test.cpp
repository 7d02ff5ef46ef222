// Stem-over-stem meanings and the message of a palace.
#include <gtest/gtest.h>

#include "core/ganzhi.h"
#include "core/qimen/qimen_meaning.h"

namespace {

using namespace tarnel::qimen;

TEST(MeaningMap, EveryPairOfThePlateStems) {
    const auto& table = meaningMap();
    EXPECT_EQ(table.size(), 81u);
    const char* stems[] = {"乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
    for (const char* h : stems) {
        for (const char* e : stems) {
            const auto it = table.find(std::string(h) + e);
            ASSERT_NE(it, table.end()) << h << e;
            EXPECT_TRUE(it->second.ends_with("。")) << h << e;
        }
    }
    EXPECT_FALSE(meaningOf("甲", "戊").has_value());
}

TEST(MeaningMap, TextsCharacterForCharacter) {
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"乙乙", "日奇伏吟，不宜见上层领导贵人，不宜求名求利，宜安分守已。"},
        {"乙戊", "阴害阳门，利于阴人、阴事，不利阳人、阳事，门吉尚可谋为，门凶、  门迫则破财伤人。"},
        {"丙戊", "飞鸟跌穴，百事吉，事业可为，可谋大事。"},
        {"戊庚", "值符飞宫，吉事不吉，凶事更凶，求财没利益，测病也主凶，同时甲庚相冲，也主换地方。"},
        {"辛乙", "白虎猖狂，家败人亡，远行多遭殃；测婚离散，主因男人。"},
        {"癸戊", "天乙会和，吉门易求财，婚姻喜美，吉人赞助成合；门凶迫制，反祸官非。"},
        {"癸癸", "天网四张，主行人失伴，病讼皆伤。"},
    };
    for (const auto& c : cases) EXPECT_EQ(meaningMap().at(c.key), c.text) << c.key;
    // Two blanks after "门凶、" in 乙戊, kept as written.
    EXPECT_NE(meaningMap().at("乙戊").find("门凶、  门迫"), std::string::npos);
}

TEST(ComposeMeaning, LinesAreHeavenMajor) {
    EXPECT_EQ(composeMeaning("戊", "丙"), "戊+丙：青龙返首，为事所谋，大吉大利，若逢迫墓击刑，吉事也凶。\n");
    EXPECT_EQ(composeMeaning("己壬", "乙"),
              "己+乙：" + meaningMap().at("己乙") + "\n壬+乙：" + meaningMap().at("壬乙") + "\n");
    EXPECT_EQ(composeMeaning("乙", "己壬"),
              "乙+己：" + meaningMap().at("乙己") + "\n乙+壬：" + meaningMap().at("乙壬") + "\n");
    const auto four = composeMeaning("丙壬", "丁戊");
    ASSERT_TRUE(four.has_value());
    EXPECT_EQ(*four, "丙+丁：" + meaningMap().at("丙丁") + "\n丙+戊：" + meaningMap().at("丙戊") + "\n壬+丁：" +
                         meaningMap().at("壬丁") + "\n壬+戊：" + meaningMap().at("壬戊") + "\n");
}

TEST(ComposeMeaning, UnknownPairsAndEmptyHeaven) {
    EXPECT_EQ(composeMeaning("甲", "戊"), "甲+戊：未知\n");
    EXPECT_EQ(composeMeaning("x", "乙"), "x+乙：未知\n");
    EXPECT_FALSE(composeMeaning("", "壬").has_value());
}

}  // namespace
