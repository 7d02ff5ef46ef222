// Relations among the pillars (刑冲合会): one table of rows per kind, each with
// the relations that must be listed and those that must not; the school
// choices that change them; and twenty charts of the calendar against a list
// worked out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/bazi/bazi_relations.h"
#include "core/calendar/chinese_calendar.h"
#include "core/ganzhi.h"
#include "core/school/school.h"

using namespace tarnel;
using namespace tarnel::bazi;

namespace {

/// Pillars written "甲子 己丑 …", labelled 年 月 日 时 大运 流年 in that order.
std::vector<RelationPillar> pillarsOf(const std::string& text) {
    // The labels go by position, and the index is not checked against them, so a text may hold at
    // most six pillars. A third pillar is 日 whatever it contains, and 大运 needs the four before it.
    static const char* kLabels[] = {"年", "月", "日", "时", "大运", "流年"};
    std::vector<RelationPillar> list;
    std::istringstream in(text);
    std::size_t i = 0;
    // Reading with >> splits at any run of spaces, and the label index moves on with each token.
    // An empty text gives an empty list.
    for (std::string p; in >> p; ++i) {
        // Stem and branch are stored as strings of their own, because p is overwritten by the next
        // token.
        list.push_back({kLabels[i], std::string(ganzhi::pillarStem(p)), std::string(ganzhi::pillarBranch(p))});
    }
    return list;
}

// The order of the relations is kept, so a caller can compare the result with a whole expected
// list as well as search it for one text.
std::vector<std::string> textsOf(const std::vector<Relation>& relations) {
    std::vector<std::string> texts;
    for (const auto& r : relations) texts.push_back(r.text());
    return texts;
}

// Used only to build failure messages. One text goes on each indented line, and an empty list is
// shown as "(none)" so that it can't be mistaken for a message cut short.
std::string listed(const std::vector<std::string>& texts) {
    std::string all;
    for (const auto& t : texts) all += "  " + t + "\n";
    return all.empty() ? "  (none)\n" : all;
}

// A row is a partial check: a relation named in neither found nor notFound may be listed without
// failing the test. The pillars of one row can therefore serve a single rule even when they happen
// to form other relations too.
struct KindRow {
    const char* name;
    const char* pillars;  // 年 月 [日 时 大运 流年]
    const char* school;  // "" or "key=value"
    // The whole text has to match, with members in pillar order and the labels after them. 申 in
    // the year and 子 in the month read 申子半合水局（年—月）, while 子申 would not be found.
    std::vector<std::string> found;  // must be listed
    std::vector<std::string> notFound;  // must not be listed
};

// The fixture holds nothing; it only binds the parameter type, so each KindRow runs as a test of
// its own.
class RelationKinds : public ::testing::TestWithParam<KindRow> {};

// The row's pillars go through findRelations, the results are turned into texts, and both lists of
// the row are searched for in them. EXPECT rather than ASSERT lets one run report every missing
// and every unwanted text of the row.
TEST_P(RelationKinds, listsWhatMustBeFoundAndNothingItMustNot) {
    const KindRow& row = GetParam();
    school::School s;
    // An empty string has the terminator as its first character, so such a row keeps the default
    // school. Otherwise the one "key=value" is applied on top of the defaults.
    if (*row.school) s = school::withAssignment(s, row.school);
    const auto pillars = pillarsOf(row.pillars);
    // The month branch is passed apart from the pillars because bazi.hehua=month depends on it: 甲己
    // becomes 土 with 丑 in the month but not with 卯. A row with one pillar has no month and passes
    // an empty string.
    const std::string month = pillars.size() > 1 ? pillars[1].branch : "";
    const auto texts = textsOf(findRelations(pillars, month, s));
    for (const auto& want : row.found) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end())
            << row.name << ": missing " << want << "\nlisted:\n"
            << listed(texts);
    }
    // These texts guard against rules that reach too far. For 申子辰 in 年, 月 and 日, the pair
    // 申子半合水局（年—月） must be absent because the whole frame already covers it.
    for (const auto& unwanted : row.notFound) {
        EXPECT_EQ(std::find(texts.begin(), texts.end(), unwanted), texts.end())
            << row.name << ": should not list " << unwanted << "\nlisted:\n"
            << listed(texts);
    }
}

// Pillars are placed so that each wanted relation falls on known labels, often 年—月, 日—时 and 大运—流年.
// Where a branch comes twice, every set is listed: 庚申 丙子 壬辰 甲申 has 申 in 年 and 时, which gives one
// frame over 年—月—日 and a second over 月—日—时, the latter written 子辰申. Rows with a school value sit
// beside rows that show the default for the same kind of pair.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RelationKinds,
    ::testing::Values(
        // 天干五合, each with its element.
        KindRow{"five stem combinations",
                "甲子 己丑 乙卯 庚辰",
                "",
                {"甲己合化土（年—月）", "乙庚合化金（日—时）"},
                {"甲乙合化土（年—日）", "己庚合化金（月—时）"}},
        KindRow{"丙辛 丁壬 戊癸",
                "丙子 辛卯 丁巳 壬寅 戊辰 癸酉",
                "",
                {"丙辛合化水（年—月）", "丁壬合化木（日—时）", "戊癸合化火（大运—流年）"},
                {"丙丁合化水（年—日）"}},
        KindRow{"a combination that lacks the month becomes nothing under hehua=month",
                "甲子 己卯",
                "bazi.hehua=month",
                {"甲己合（年—月）"},
                {"甲己合化土（年—月）"}},
        KindRow{"with the month of its element it still becomes it",
                "甲子 己丑",
                "bazi.hehua=month",
                {"甲己合化土（年—月）", "子丑合土（年—月）"},
                {"甲己合（年—月）"}},
        // 天干相冲: 甲庚 乙辛 丙壬 丁癸, none for 戊己.
        KindRow{"stem clashes", "甲子 庚午 丙寅 壬申", "", {"甲庚冲（年—月）", "丙壬冲（日—时）"}, {"甲丙冲（年—日）"}},
        KindRow{"戊 and 己 clash with nothing", "戊子 甲午 己卯 癸酉", "", {}, {"戊甲冲（年—月）", "己癸冲（日—时）"}},
        KindRow{"丁癸 乙辛", "丁卯 癸酉 乙丑 辛未", "", {"丁癸冲（年—月）", "乙辛冲（日—时）"}, {}},
        // 地支六合; 寅亥 is both 六合 and 相破, and both are listed.
        KindRow{"寅亥 combine and break", "甲寅 乙亥", "", {"寅亥合木（年—月）", "寅亥破（年—月）"}, {}},
        KindRow{"six combinations",
                "甲子 乙丑 丁卯 戊戌 丙午 丁未",
                "",
                {"子丑合土（年—月）", "卯戌合火（日—时）", "午未合土（大运—流年）"},
                {"子卯合土（年—日）"}},
        KindRow{
            "辰酉 巳申", "庚辰 辛酉 己巳 壬申", "", {"辰酉合金（年—月）", "巳申合水（日—时）"}, {"辰巳合金（年—日）"}},
        // 三合, and its pairs not listed again as 半合.
        KindRow{"申子辰 frame",
                "庚申 丙子 壬辰 甲寅",
                "",
                {"申子辰三合水局（年—月—日）"},
                {"申子半合水局（年—月）", "子辰半合水局（月—日）"}},
        KindRow{"亥卯未 寅午戌 巳酉丑",
                "乙亥 丁卯 己未 丙寅 甲午 丙戌",
                "",
                {"亥卯未三合木局（年—月—日）", "寅午戌三合火局（时—大运—流年）"},
                {}},
        KindRow{"巳酉丑 in any order", "癸丑 辛巳 丁酉", "", {"丑巳酉三合金局（年—月—日）"}, {"巳酉半合金局（月—日）"}},
        KindRow{"a frame with one branch twice is listed for each",
                "庚申 丙子 壬辰 甲申",
                "",
                {"申子辰三合水局（年—月—日）", "子辰申三合水局（月—日—时）"},
                {}},
        // 半合: the 帝旺 branch with one other; 申辰 alone is no 半合 by default.
        KindRow{"half combinations of the 帝旺 with its 长生",
                "庚申 丙子 丙午 甲寅",
                "",
                {"申子半合水局（年—月）", "午寅半合火局（日—时）"},
                {"子午半合水局（月—日）"}},
        KindRow{"half combinations of the 帝旺 with its 墓",
                "丙子 甲辰 丁卯 己未",
                "",
                {"子辰半合水局（年—月）", "卯未半合木局（日—时）"},
                {"辰卯半合木局（月—日）"}},
        KindRow{"申辰 alone", "庚申 甲辰", "", {}, {"申辰半合水局（年—月）"}},
        KindRow{"申辰 with bazi.banhe=mu", "庚申 甲辰", "bazi.banhe=mu", {"申辰半合水局（年—月）"}, {}},
        KindRow{"亥未 寅戌 巳丑 with bazi.banhe=mu",
                "乙亥 丁未 丙寅 甲戌 辛巳 癸丑",
                "bazi.banhe=mu",
                {"亥未半合木局（年—月）", "寅戌半合火局（日—时）", "巳丑半合金局（大运—流年）"},
                {}},
        KindRow{"two of one frame's 帝旺 is no 半合", "甲午 丙午", "", {}, {"午午半合火局（年—月）"}},
        // 三会.
        KindRow{"寅卯辰 巳午未",
                "丙寅 丁卯 戊辰 己巳 庚午 辛未",
                "",
                {"寅卯辰三会木方（年—月—日）", "巳午未三会火方（时—大运—流年）"},
                {}},
        KindRow{"申酉戌 亥子丑, and no 会 of two",
                "庚申 辛酉 丙戌 乙亥 丙子",
                "",
                {"申酉戌三会金方（年—月—日）"},
                {"亥子三会水方（时—大运）"}},
        // 六冲.
        KindRow{"six clashes",
                "甲子 庚午 乙丑 辛未 丙寅 壬申",
                "",
                {"子午冲（年—月）", "丑未冲（日—时）", "寅申冲（大运—流年）"},
                {"子未冲（年—时）"}},
        KindRow{"卯酉 辰戌 巳亥",
                "丁卯 癸酉 戊辰 甲戌 己巳 乙亥",
                "",
                {"卯酉冲（年—月）", "辰戌冲（日—时）", "巳亥冲（大运—流年）"},
                {}},
        // 三刑, 相刑 (a pair of 三刑, and 子卯), 自刑.
        KindRow{"寅巳申 whole: one 三刑, no pairs",
                "丙寅 己巳 壬申",
                "",
                {"寅巳申三刑（年—月—日）"},
                {"寅巳相刑（年—月）", "巳申相刑（月—日）", "寅申相刑（年—日）"}},
        KindRow{"丑戌未 whole", "癸丑 甲戌 丁未", "", {"丑戌未三刑（年—月—日）"}, {"丑戌相刑（年—月）"}},
        KindRow{"a pair of 三刑 punishes by default",
                "丙寅 己巳 癸丑 甲戌",
                "",
                {"寅巳相刑（年—月）", "丑戌相刑（日—时）"},
                {}},
        KindRow{"a pair of 三刑 does not with bazi.xing=full",
                "丙寅 己巳 癸丑 甲戌",
                "bazi.xing=full",
                {},
                {"寅巳相刑（年—月）", "丑戌相刑（日—时）"}},
        KindRow{"子卯 and 自刑 stay with bazi.xing=full",
                "甲子 丁卯 戊辰 庚辰",
                "bazi.xing=full",
                {"子卯相刑（年—月）", "辰辰自刑（日—时）"},
                {}},
        KindRow{"self-punishment of 辰 午 酉 亥 only",
                "戊辰 庚辰 甲午 丙午 乙酉 丁酉",
                "",
                {"辰辰自刑（年—月）", "午午自刑（日—时）", "酉酉自刑（大运—流年）"},
                {}},
        KindRow{"亥亥 punishes itself, 子子 and 寅寅 do not",
                "乙亥 丁亥 甲子 丙子 甲寅 丙寅",
                "",
                {"亥亥自刑（年—月）"},
                {"子子自刑（日—时）", "寅寅自刑（大运—流年）"}},
        // 六害.
        KindRow{"six harms",
                "甲子 乙未 乙丑 庚午 丙寅 己巳",
                "",
                {"子未害（年—月）", "丑午害（日—时）", "寅巳害（大运—流年）"},
                {"子丑害（年—日）"}},
        KindRow{"卯辰 申亥 酉戌",
                "丁卯 戊辰 壬申 乙亥 癸酉 甲戌",
                "",
                {"卯辰害（年—月）", "申亥害（日—时）", "酉戌害（大运—流年）"},
                {}},
        // 相破; 巳申 combines, punishes and breaks.
        KindRow{"six breaks",
                "甲子 乙酉 丁卯 甲午 戊辰 乙丑",
                "",
                {"子酉破（年—月）", "卯午破（日—时）", "辰丑破（大运—流年）"},
                {"子卯破（年—日）"}},
        KindRow{"未戌 寅亥", "丁未 甲戌 丙寅 乙亥", "", {"未戌破（年—月）", "寅亥破（日—时）"}, {}},
        KindRow{"巳申 combines, punishes and breaks",
                "己巳 壬申",
                "",
                {"巳申合水（年—月）", "巳申相刑（年—月）", "巳申破（年—月）"},
                {}}));

// Compares whole Relation values and not their texts, so a member put in the wrong field shows up.
// The fields are type, pillar labels, stems, branches and element, and those that don't apply are
// empty strings.
TEST(Relations, JsonShapeFieldsAndOrder) {
    // Types in the fixed order, then pillars in order; a stem relation has stems,
    // a branch relation branches, and only a combination an element.
    const auto found = findRelations(pillarsOf("甲寅 己亥 庚申 乙巳"), "亥");
    // ASSERT stops the test here when the list is too short, because the next checks index the
    // first four entries directly.
    ASSERT_GE(found.size(), 4u);
    EXPECT_EQ(found[0], (Relation{"天干五合", {"年", "月"}, "甲己", "", "土"}));
    // Stems stand in pillar order, so 庚 of the day comes before 乙 of the hour and the field reads
    // 庚乙, not the customary 乙庚.
    EXPECT_EQ(found[1], (Relation{"天干五合", {"日", "时"}, "庚乙", "", "金"}));
    // 甲 of the year takes part in a combination with 己 and in this clash with 庚: being in one
    // relation doesn't keep a stem out of another.
    EXPECT_EQ(found[2], (Relation{"天干相冲", {"年", "日"}, "甲庚", "", ""}));
    EXPECT_EQ(found[3], (Relation{"地支六合", {"年", "月"}, "", "寅亥", "木"}));
    const auto& types = relationTypes();
    // Starting at 1 compares each entry with the one before it. If no neighbouring pair falls in
    // rank, the whole list is in type order, including the entries after the four checked above.
    for (std::size_t i = 1; i < found.size(); ++i) {
        // The rank of a relation is the position of its type in relationTypes(). A type missing
        // from that table would get the table's size and so rank after all the others.
        const auto rank = [&](const Relation& r) {
            return std::find(types.begin(), types.end(), r.type) - types.begin();
        };
        // Equal ranks are allowed, since one type can have several entries, as 天干五合 has here for
        // 年—月 and 日—时.
        EXPECT_LE(rank(found[i - 1]), rank(found[i])) << found[i - 1].text() << " before " << found[i].text();
    }
    // A pillar that is not one of the sixty takes part in nothing.
    EXPECT_TRUE(findRelations({{"年", "x", "y"}, {"月", "己", "亥"}}, "亥").empty());
}

// ---- twenty charts of the calendar, relations worked out by hand --------------

struct ChartRow {
    const char* moment;
    const char* siZhu;  // the calendar's pillars, checked first
    // An empty list is a real expectation: the chart must then have no relation whatever, as for
    // 癸未 丙辰 丙寅 乙未.
    std::vector<std::string> expected;  // the whole list, in order
};

// Kept apart from RelationKinds because its rows start from a moment and go through the calendar,
// whereas those rows give their pillars directly.
class ChartRelations : public ::testing::TestWithParam<ChartRow> {};

// The moment is turned into a chart, the chart's pillars are checked, and only then are the
// relations of its four pillars compared under the default school.
TEST_P(ChartRelations, matchTheHandMadeList) {
    const ChartRow& row = GetParam();
    const auto& calendar = calendar::ChineseCalendar::instance();
    const auto chart = calendar.chart(CivilDateTime::parse(row.moment).value());
    // With ASSERT, a wrong pillar ends the row here. A calendar error is then reported as such and
    // not as a list of wrong relations.
    ASSERT_EQ(chart.siZhu(), row.siZhu) << row.moment;
    const auto actual = textsOf(chartRelations(chart));
    // Comparing the vectors whole makes order, repeats and extra entries count, which the search
    // in RelationKinds does not. Both lists are printed because one early difference shifts
    // everything after it.
    EXPECT_EQ(actual, row.expected) << row.moment << " " << row.siZhu << "\nexpected:\n"
                                    << listed(row.expected) << "actual:\n"
                                    << listed(actual);
}

// Repeated branches give one entry for each pair of pillars. 壬辰 壬子 丙辰 戊子 has 辰 in 年 and 日 and 子 in
// 月 and 时, so 2 × 2 = 4 half combinations, sorted by first pillar and then by second. 甲辰 丙寅 甲辰 戊辰
// has 辰 three times, hence three 自刑 pairs. Changing a default of the school would change these
// lists.
INSTANTIATE_TEST_SUITE_P(
    Twenty, ChartRelations,
    ::testing::Values(
        ChartRow{"1949-10-01 15:00",
                 "己丑 癸酉 甲子 壬申",
                 {"己甲合化土（年—日）", "丑子合土（年—日）", "丑酉半合金局（年—月）", "子申半合水局（日—时）",
                  "酉子破（月—日）"}},
        ChartRow{"1955-03-12 06:30", "乙未 己卯 壬申 癸卯", {"未卯半合木局（年—月）", "未卯半合木局（年—时）"}},
        ChartRow{"1962-08-08 12:00",
                 "壬寅 戊申 戊寅 戊午",
                 {"寅午半合火局（年—时）", "寅午半合火局（日—时）", "寅申冲（年—月）", "申寅冲（月—日）",
                  "寅申相刑（年—月）", "申寅相刑（月—日）"}},
        ChartRow{"1968-12-26 07:30",
                 "戊申 甲子 庚午 庚辰",
                 {"甲庚冲（月—日）", "甲庚冲（月—时）", "申子辰三合水局（年—月—时）", "子午冲（月—日）"}},
        ChartRow{"1971-06-15 22:10",
                 "辛亥 甲午 辛未 己亥",
                 {"甲己合化土（月—时）", "午未合土（月—日）", "亥亥自刑（年—时）"}},
        ChartRow{
            "1976-01-09 03:40", "乙卯 己丑 庚申 戊寅", {"乙庚合化金（年—日）", "申寅冲（日—时）", "申寅相刑（日—时）"}},
        ChartRow{"1980-09-30 18:20", "庚申 乙酉 丙午 丁酉", {"庚乙合化金（年—月）", "酉酉自刑（月—时）"}},
        ChartRow{"1984-02-02 09:00",
                 "癸亥 乙丑 丙寅 癸巳",
                 {"亥寅合木（年—日）", "亥巳冲（年—时）", "寅巳相刑（日—时）", "寅巳害（日—时）", "亥寅破（年—日）"}},
        ChartRow{"1987-07-07 07:07", "丁卯 丙午 丁巳 甲辰", {"卯辰害（年—时）", "卯午破（年—月）"}},
        ChartRow{
            "1990-05-17 10:20", "庚午 辛巳 壬午 乙巳", {"庚乙合化金（年—时）", "辛乙冲（月—时）", "午午自刑（年—日）"}},
        ChartRow{"1993-11-11 11:11", "癸酉 癸亥 丙申 甲午", {"亥申害（月—日）"}},
        ChartRow{"1996-02-29 16:45",
                 "丙子 庚寅 丙申 丙申",
                 {"子申半合水局（年—日）", "子申半合水局（年—时）", "寅申冲（月—日）", "寅申冲（月—时）",
                  "寅申相刑（月—日）", "寅申相刑（月—时）"}},
        ChartRow{"1999-12-31 23:30",
                 "己卯 丙子 戊午 壬子",
                 {"丙壬冲（月—时）", "子午冲（月—日）", "午子冲（日—时）", "卯子相刑（年—月）", "卯子相刑（年—时）",
                  "卯午破（年—日）"}},
        ChartRow{"2000-06-18 04:15",
                 "庚辰 壬午 丁未 壬寅",
                 {"壬丁合化木（月—日）", "丁壬合化木（日—时）", "午未合土（月—日）", "午寅半合火局（月—时）"}},
        ChartRow{"2003-04-23 13:50", "癸未 丙辰 丙寅 乙未", {}},
        ChartRow{"2008-08-08 20:08", "戊子 庚申 庚辰 丙戌", {"子申辰三合水局（年—月—日）", "辰戌冲（日—时）"}},
        ChartRow{"2012-12-21 00:30",
                 "壬辰 壬子 丙辰 戊子",
                 {"壬丙冲（年—日）", "壬丙冲（月—日）", "辰子半合水局（年—月）", "辰子半合水局（年—时）",
                  "子辰半合水局（月—日）", "辰子半合水局（日—时）", "辰辰自刑（年—日）"}},
        ChartRow{"2016-10-01 08:00",
                 "丙申 丁酉 丙辰 壬辰",
                 {"丁壬合化木（月—时）", "丙壬冲（年—时）", "丙壬冲（日—时）", "酉辰合金（月—日）", "酉辰合金（月—时）",
                  "辰辰自刑（日—时）"}},
        ChartRow{"2020-03-20 14:30",
                 "庚子 己卯 壬戌 丁未",
                 {"壬丁合化木（日—时）", "卯戌合火（月—日）", "卯未半合木局（月—时）", "子卯相刑（年—月）",
                  "戌未相刑（日—时）", "子未害（年—时）", "戌未破（日—时）"}},
        ChartRow{"2024-02-10 08:00",
                 "甲辰 丙寅 甲辰 戊辰",
                 {"辰辰自刑（年—日）", "辰辰自刑（年—时）", "辰辰自刑（日—时）"}}));

// The cycle and the year act as a fifth and sixth pillar: they relate to the four natal pillars
// and to each other, and in every text they stand after 时.
TEST(Relations, LuckCycleAndYearJoinTheChart) {
    // 庚午 辛巳 壬午 乙巳 with the cycle 甲申 and the year 庚子 (2020), by hand.
    const auto& calendar = calendar::ChineseCalendar::instance();
    const auto chart = calendar.chart(CivilDateTime::parse("1990-05-17 10:20").value());
    // The list is still grouped by type, so entries with 大运 or 流年 fall between the natal ones
    // instead of following them. 申 of the cycle meets 巳 in both 月 and 时, and since 巳申 combines,
    // punishes and breaks, that alone makes 2 × 3 = 6 of the fifteen entries.
    const std::vector<std::string> expected = {
        "庚乙合化金（年—时）", "乙庚合化金（时—流年）", "庚甲冲（年—大运）",   "辛乙冲（月—时）",
        "甲庚冲（大运—流年）", "巳申合水（月—大运）",   "巳申合水（时—大运）", "申子半合水局（大运—流年）",
        "午子冲（年—流年）",   "午子冲（日—流年）",     "巳申相刑（月—大运）", "巳申相刑（时—大运）",
        "午午自刑（年—日）",   "巳申破（月—大运）",     "巳申破（时—大运）"};
    // The empty braces leave the second argument at its defaults, so that the cycle and the year
    // can be given after it.
    const auto actual = textsOf(chartRelations(chart, {}, std::string("甲申"), std::string("庚子")));
    EXPECT_EQ(actual, expected) << "actual:\n" << listed(actual);
    // Without a selection only the four pillars' own relations remain.
    EXPECT_EQ(textsOf(chartRelations(chart)),
              (std::vector<std::string>{"庚乙合化金（年—时）", "辛乙冲（月—时）", "午午自刑（年—日）"}));
}

}  // namespace
