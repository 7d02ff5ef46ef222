// The side-by-side comparison of a chart under two Schools: each kind's panel
// content in the neutral grid form, and compareGrids marking exactly the cells
// whose texts a choice changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "core/school/school_comparison.h"

using namespace tarnel;
using school::ChartGrid;
using school::GridComparison;

namespace {

const calendar::ChineseCalendar& cal() { return calendar::ChineseCalendar::instance(); }

/// "section/row/column" for one cell: the row by its label (or "#index" when it
/// has none), the column by its title (or its index in a block without titles).
std::set<std::string> changedCells(const GridComparison& comparison) {
    std::set<std::string> cells;
    for (const auto& section : comparison.sections) {
        for (std::size_t r = 0; r < section.rows.size(); ++r) {
            const auto& row = section.rows[r];
            for (std::size_t c = 0; c < row.changed.size(); ++c) {
                if (!row.changed[c]) continue;
                cells.insert(section.title + "/" + (row.label.empty() ? "#" + std::to_string(r) : row.label) + "/" +
                             (c < section.columns.size() ? section.columns[c] : std::to_string(c)));
            }
        }
    }
    return cells;
}

std::string listed(const std::set<std::string>& cells) {
    std::string text;
    for (const auto& cell : cells) text += "  " + cell + "\n";
    return text.empty() ? "  (none)\n" : text;
}

ChartGrid baziGrid(const CivilDateTime& birth, const school::School& choices) {
    const bazi::BirthInput input{birth, 1, false, std::nullopt};
    return school::gridOf(bazi::buildBaziChart(input, birth, 2024, cal(), choices));
}

ChartGrid qimenGrid(const CivilDateTime& moment, const school::School& choices) {
    return school::gridOf(qimen::buildQimenBoard(moment, cal(), choices));
}

ChartGrid liuyaoGrid(const liuyao::YaoList& lines, const school::School& choices) {
    return school::gridOf(liuyao::buildLiuyaoPanelContent(lines, liuyao::LiuyaoTimeInput{std::nullopt, "寅", "甲子"},
                                                          liuyao::GuaRepository::instance(), cal(), choices));
}

using Y = liuyao::YaoType;
// Lines in list order, the top line first.
// 火雷噬嗑 (巽宫) moving in its third and fourth lines: all five relations present.
const liuyao::YaoList kShiHe = {Y::shaoyang, Y::shaoyin, Y::laoyang, Y::laoyin, Y::shaoyin, Y::shaoyang};
// 火水未济 (离宫), still: no 官鬼 (water) among its lines; 离为火 has it on line 3 (己亥).
const liuyao::YaoList kWeiJi = {Y::shaoyang, Y::shaoyin, Y::shaoyang, Y::shaoyin, Y::shaoyang, Y::shaoyin};

/// One cell's two texts, to show that the marked difference is the one the rule makes.
struct Sample {
    std::string cell, left, right;
};

struct DiffCase {
    const char* name;
    school::ChartKind kind;
    CivilDateTime moment;  // bazi: the birth (male); qimen: the board's moment
    liuyao::YaoList lines;  // liuyao: the lines, cast on 寅月 甲子日
    const char* key;  // flipped to its other choice
    std::vector<std::string> cells;  // exactly the cells that change, in patterns (see expand)
    std::vector<Sample> samples;
};

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const auto comma = text.find(',', from);
        parts.push_back(text.substr(from, comma - from));
        if (comma == std::string::npos) return parts;
        from = comma + 1;
    }
}

/// Expands "section/rows/columns" patterns against the comparison's shape: rows
/// and columns are comma lists of names as in changedCells, or "*" for all of them.
std::set<std::string> expand(const std::vector<std::string>& patterns, const GridComparison& comparison) {
    std::set<std::string> cells;
    for (const auto& pattern : patterns) {
        const auto a = pattern.find('/');
        const auto b = pattern.find('/', a + 1);
        const std::string title = pattern.substr(0, a);
        const std::string rows = pattern.substr(a + 1, b - a - 1);
        const std::string columns = pattern.substr(b + 1);
        for (const auto& section : comparison.sections) {
            if (section.title != title) continue;
            for (std::size_t r = 0; r < section.rows.size(); ++r) {
                const std::string rowName =
                    section.rows[r].label.empty() ? "#" + std::to_string(r) : section.rows[r].label;
                for (std::size_t c = 0; c < section.rows[r].changed.size(); ++c) {
                    const std::string columnName = c < section.columns.size() ? section.columns[c] : std::to_string(c);
                    const auto names = [](const std::string& list) { return split(list); };
                    const auto rowNames = names(rows), columnNames = names(columns);
                    const bool rowIn =
                        rows == "*" || std::find(rowNames.begin(), rowNames.end(), rowName) != rowNames.end();
                    const bool colIn = columns == "*" || std::find(columnNames.begin(), columnNames.end(),
                                                                   columnName) != columnNames.end();
                    if (rowIn && colIn) cells.insert(title + "/" + rowName + "/" + columnName);
                }
            }
        }
    }
    return cells;
}

/// The left and right texts of one named cell; empty pair when there is no such cell.
std::pair<std::string, std::string> textsAt(const GridComparison& comparison, const std::string& name) {
    for (const auto& section : comparison.sections) {
        for (std::size_t r = 0; r < section.rows.size(); ++r) {
            const auto& row = section.rows[r];
            for (std::size_t c = 0; c < row.changed.size(); ++c) {
                const std::string here = section.title + "/" +
                                         (row.label.empty() ? "#" + std::to_string(r) : row.label) + "/" +
                                         (c < section.columns.size() ? section.columns[c] : std::to_string(c));
                if (here == name) return {row.left[c], row.right[c]};
            }
        }
    }
    return {};
}

class SchoolComparisonCases : public ::testing::TestWithParam<DiffCase> {};

TEST_P(SchoolComparisonCases, marksExactlyTheCellsTheChoiceChanges) {
    const DiffCase& c = GetParam();
    const school::School base{};
    const school::School other = school::withOtherChoice(base, c.key);
    ChartGrid left, right;
    switch (c.kind) {
    case school::ChartKind::bazi: left = baziGrid(c.moment, base), right = baziGrid(c.moment, other); break;
    case school::ChartKind::qimen: left = qimenGrid(c.moment, base), right = qimenGrid(c.moment, other); break;
    case school::ChartKind::liuyao: left = liuyaoGrid(c.lines, base), right = liuyaoGrid(c.lines, other); break;
    }
    const auto comparison = school::compareGrids(left, right);
    const auto actual = changedCells(comparison);
    const auto expected = expand(c.cells, comparison);
    EXPECT_TRUE(actual == expected) << c.name << " (" << c.key << ")\nexpected:\n"
                                    << listed(expected) << "actual:\n"
                                    << listed(actual);
    EXPECT_EQ(comparison.changedCount, static_cast<int>(actual.size()));
    // Every marked cell really differs and every unmarked one agrees.
    for (const auto& section : comparison.sections) {
        for (const auto& row : section.rows) {
            ASSERT_EQ(row.left.size(), row.right.size());
            ASSERT_EQ(row.left.size(), row.changed.size());
            for (std::size_t i = 0; i < row.left.size(); ++i) {
                EXPECT_EQ(static_cast<bool>(row.changed[i]), row.left[i] != row.right[i])
                    << section.title << "/" << row.label << "/" << i;
            }
        }
    }
    for (const auto& sample : c.samples) {
        const auto [l, r] = textsAt(comparison, sample.cell);
        EXPECT_EQ(l, sample.left) << sample.cell;
        EXPECT_EQ(r, sample.right) << sample.cell;
    }
}

const CivilDateTime kJiaDay{2024, 2, 10, 8, 0, 0};  // 甲辰 丙寅 甲辰 戊辰, male: luck forward from 丁卯
const CivilDateTime kLateZi{2024, 2, 10, 23, 30, 0};  // 甲辰 day until midnight, 乙巳 from 23:00
const CivilDateTime kYangEscape{2024, 2, 10, 8, 0, 0};
const CivilDateTime kYinEscape{2024, 8, 10, 8, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Keys, SchoolComparisonCases,
    ::testing::Values(
        // 甲 sees 戊 as 正财 in the table, 偏财 derived (same polarity); 己 the other way
        // round. Only the cells of 戊 and 己 move: the hour stem, the 辰 branches (本气 戊),
        // every hidden-stem row (辰 and 寅 hide one of them) and the 戊辰, 己巳 cycles.
        DiffCase{"甲 day ten gods",
                 school::ChartKind::bazi,
                 kJiaDay,
                 {},
                 "bazi.shishen",
                 {"四柱/天干十神/时柱", "四柱/地支十神/年柱,日柱,时柱", "四柱/藏干十神/*", "大运/第2运,第3运/干支十神"},
                 {{"四柱/天干十神/时柱", "正财", "偏财"},
                  {"四柱/地支十神/年柱", "正财", "偏财"},
                  {"大运/第3运/干支十神", "(偏财)己巳", "(正财)己巳"}}},
        DiffCase{"寅 hidden stems",
                 school::ChartKind::bazi,
                 kJiaDay,
                 {},
                 "bazi.canggan",
                 {"四柱/藏干,藏干十神/月柱"},
                 {{"四柱/藏干/月柱", "甲丙己", "甲丙戊"}}},
        DiffCase{"life palace", school::ChartKind::bazi, kJiaDay, {}, "bazi.minggong", {"四柱/命宫胎元/年柱"}, {}},
        DiffCase{"start of luck", school::ChartKind::bazi, kJiaDay, {}, "bazi.qiyun", {"命盘/起运/0"}, {}},
        DiffCase{"甲辰 sound",
                 school::ChartKind::bazi,
                 kJiaDay,
                 {},
                 "bazi.nayin",
                 {"四柱/纳音长生/年柱,日柱"},
                 {{"四柱/纳音长生/年柱", "佛灯火-衰", "覆灯火-衰"}}},
        // The growth stages of 戊 and 己 are read for a 戊 or 己 day only.
        DiffCase{"戊己 stages on a 甲 day", school::ChartKind::bazi, kJiaDay, {}, "bazi.wuji", {}, {}},
        DiffCase{"day boundary by day", school::ChartKind::bazi, kJiaDay, {}, "bazi.zishi", {}, {}},
        // 23:30: the day pillar is 乙巳 from 23:00, 甲辰 until 00:00; the hour pillar is
        // the next day's 子 hour either way. The day column moves, and with the day
        // stem every ten god, growth stage and star read from it; the start of luck does not.
        DiffCase{"late 子 hour",
                 school::ChartKind::bazi,
                 kLateZi,
                 {},
                 "bazi.zishi",
                 {"命盘/四柱/0", "四柱/天干,地支,藏干/日柱", "四柱/天干十神/年柱,月柱,时柱",
                  "四柱/地支十神,纳音长生,藏干十神/*", "四柱/命宫胎元/时柱", "大运/*/干支十神,长生", "神煞/#0,#1/*",
                  "神煞/#2/0,1", "神煞/#3/1", "刑冲合会/#0/0"},
                 {{"四柱/天干/日柱", "乙", "甲"}, {"四柱/地支/日柱", "巳", "辰"}}},
        // The relations: 寅巳 punish as a pair of 寅巳申 by default, not with bazi.xing=full.
        DiffCase{"a pair of 三刑",
                 school::ChartKind::bazi,
                 {1984, 2, 2, 9, 0, 0},
                 {},
                 "bazi.xing",
                 {"刑冲合会/#0/0"},
                 {{"刑冲合会/#0/0",
                   "亥寅合木（年—日）、亥巳冲（年—时）、寅巳相刑（日—时）、寅巳害（日—时）、亥寅破（年—日）",
                   "亥寅合木（年—日）、亥巳冲（年—时）、寅巳害（日—时）、亥寅破（年—日）"}}},
        DiffCase{"no 三刑 in the chart", school::ChartKind::bazi, kJiaDay, {}, "bazi.xing", {}, {}},
        // 申 and 辰 without 子: no 半合 by default, two with bazi.banhe=mu.
        DiffCase{"申辰 without 子",
                 school::ChartKind::bazi,
                 {2016, 10, 1, 8, 0, 0},
                 {},
                 "bazi.banhe",
                 {"刑冲合会/#0/0"},
                 {{"刑冲合会/#0/0",
                   "丁壬合化木（月—时）、丙壬冲（年—时）、丙壬冲（日—时）、酉辰合金（月—日）、酉辰合金（月—时）、辰辰自"
                   "刑（日—时）",
                   "丁壬合化木（月—时）、丙壬冲（年—时）、丙壬冲（日—时）、酉辰合金（月—日）、酉辰合金（月—时）、"
                   "申辰半合水局（年—日）、申辰半合水局（年—时）、辰辰自刑（日—时）"}}},
        // 庚乙 would become 金, but the month is 巳 (火): under bazi.hehua=month it stays a 合.
        DiffCase{"庚乙 in a 巳 month",
                 school::ChartKind::bazi,
                 {1990, 5, 17, 10, 20, 0},
                 {},
                 "bazi.hehua",
                 {"刑冲合会/#0/0"},
                 {{"刑冲合会/#0/0", "庚乙合化金（年—时）、辛乙冲（月—时）、午午自刑（年—日）",
                   "庚乙合（年—时）、辛乙冲（月—时）、午午自刑（年—日）"}}},
        DiffCase{"yang escape gods",
                 school::ChartKind::qimen,
                 kYangEscape,
                 {},
                 "qimen.gods",
                 {"九宫/震三宫,艮八宫/八神"},
                 {{"九宫/震三宫/八神", "玄武", "朱雀"}, {"九宫/艮八宫/八神", "白虎", "勾陈"}}},
        DiffCase{"yin escape gods", school::ChartKind::qimen, kYinEscape, {}, "qimen.gods", {}, {}},
        // 2024-06-05 12:00, just after 芒种: 拆补 reads 芒种 上元 (阳遁2局), 置闰 still
        // the run before it (阳遁3局): every plate moves, only the pillars stay.
        DiffCase{"ju before 芒种",
                 school::ChartKind::qimen,
                 {2024, 6, 5, 12, 0, 0},
                 {},
                 "qimen.ju",
                 {"定局/局数,值符,值使/0", "九宫/坎一宫,坤二宫,震三宫,巽四宫,乾六宫,兑七宫,艮八宫,离九宫/*",
                  "九宫/中五宫/地盘"},
                 {{"定局/局数/0", "阳遁2局", "阳遁3局"}}},
        DiffCase{"ju agreeing", school::ChartKind::qimen, {2024, 6, 8, 12, 0, 0}, {}, "qimen.ju", {}, {}},
        // 噬嗑 lacks no relation: under "missing" it has no hidden spirit at all.
        DiffCase{"噬嗑 hidden spirits",
                 school::ChartKind::liuyao,
                 {},
                 kShiHe,
                 "liuyao.fushen",
                 {"六爻/*/伏神"},
                 {{"六爻/初爻/伏神", "妻财丑土", ""}}},
        // 未济 lacks 官鬼: line 3 keeps it under both rules, lines 1 and 2 lose theirs.
        DiffCase{"未济 hidden spirits",
                 school::ChartKind::liuyao,
                 {},
                 kWeiJi,
                 "liuyao.fushen",
                 {"六爻/二爻,初爻/伏神"},
                 {}}),
    [](const ::testing::TestParamInfo<DiffCase>& row) { return "case" + std::to_string(row.index); });

TEST(SchoolComparison, cellsOnOneSideOnlyCountAsChanged) {
    const ChartGrid left{{{"A", {"x", "y"}, {{"r1", {"1", "2"}}, {"r2", {"3"}}}}}};
    const ChartGrid right{
        {{"A", {"x", "y"}, {{"r1", {"1", "9"}}, {"r2", {"3", "4"}}, {"r3", {"5"}}}}, {"B", {}, {{"", {""}}}}}};
    const auto comparison = school::compareGrids(left, right);
    ASSERT_EQ(comparison.sections.size(), 2U);
    const auto& a = comparison.sections[0];
    ASSERT_EQ(a.rows.size(), 3U);
    EXPECT_EQ(a.rows[0].changed, (std::vector<bool>{false, true}));
    EXPECT_EQ(a.rows[1].changed, (std::vector<bool>{false, true}));
    EXPECT_EQ(a.rows[1].left, (std::vector<std::string>{"3", ""}));
    EXPECT_EQ(a.rows[2].label, "r3");
    EXPECT_EQ(a.rows[2].left, (std::vector<std::string>{""}));
    EXPECT_EQ(a.rows[2].changed, (std::vector<bool>{true}));
    // A section the left side lacks: even an empty text is a change, since the cell is new.
    EXPECT_EQ(comparison.sections[1].title, "B");
    EXPECT_EQ(comparison.sections[1].rows[0].changed, (std::vector<bool>{true}));
    EXPECT_EQ(comparison.changedCount, 4);
    // A grid against itself: nothing changes.
    EXPECT_EQ(school::compareGrids(right, right).changedCount, 0);
}

TEST(SchoolComparison, gridsFollowThePanelsShape) {
    const auto bazi = baziGrid(kJiaDay, {});
    ASSERT_EQ(bazi.sections.size(), 5U);
    EXPECT_EQ(bazi.sections[4].title, "刑冲合会");
    EXPECT_EQ(bazi.sections[4].rows[0].cells,
              (std::vector<std::string>{"辰辰自刑（年—日）、辰辰自刑（年—时）、辰辰自刑（日—时）"}));
    EXPECT_EQ(bazi.sections[1].rows.size(), 8U);
    EXPECT_EQ(bazi.sections[1].rows[1].cells, (std::vector<std::string>{"甲", "丙", "甲", "戊"}));
    EXPECT_EQ(bazi.sections[2].rows.size(), 10U);
    const auto qimen = qimenGrid(kYangEscape, {});
    ASSERT_EQ(qimen.sections.size(), 2U);
    ASSERT_EQ(qimen.sections[1].rows.size(), 9U);
    EXPECT_EQ(qimen.sections[1].rows[4].label, "中五宫");  // board order: 4 9 2 / 3 5 7 / 8 1 6
    const auto liuyao = liuyaoGrid(kWeiJi, {});
    ASSERT_EQ(liuyao.sections[1].rows.size(), 6U);
    EXPECT_EQ(liuyao.sections[1].rows[0].label, "上爻");
    EXPECT_EQ(liuyao.sections[0].rows[0].cells, (std::vector<std::string>{"离宫:火水未济"}));
}

}  // namespace

namespace {

TEST(SchoolComparison, theSixLineReadingsShowWhereAChoiceMovesThem) {
    // 子孙午火 (line 3 of 雷水解, still) is 休 in a 辰 month and clashed by the 子
    // day: 日破 by default, 暗动 when every clash moves a line.
    const auto lines = *liuyao::yaoListFromDigits("012300");
    const liuyao::LiuyaoTimeInput time{std::nullopt, "辰", "甲子"};
    const auto grid = [&](const school::School& s, bool withReadings) {
        return school::gridOf(liuyao::buildLiuyaoPanelContent(lines, time, liuyao::GuaRepository::instance(), cal(), s),
                              withReadings);
    };
    const auto other = school::withOtherChoice({}, "liuyao.andong");
    const auto comparison = school::compareGrids(grid({}, true), grid(other, true));
    EXPECT_EQ(changedCells(comparison), (std::set<std::string>{"旺衰动变/三爻/日辰"}));
    EXPECT_EQ(textsAt(comparison, "旺衰动变/三爻/日辰"),
              (std::pair<std::string, std::string>{"日克、日破", "日克、暗动"}));
    // Without the readings (a shared sheet) the grid keeps its two sections.
    EXPECT_EQ(grid({}, false).sections.size(), 2U);
}

}  // namespace
