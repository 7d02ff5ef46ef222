// A chart made ready to share: the sheet of each kind as plain text for a chat
// window and as Markdown, the record's notes, and the grid flowing through whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "core/share/chart_sheet.h"

using namespace tarnel;

namespace {

const calendar::ChineseCalendar& cal() { return calendar::ChineseCalendar::instance(); }

using Y = liuyao::YaoType;
// 火雷噬嗑 (巽宫), top line first, moving in its third and fourth lines.
const liuyao::YaoList kShiHe = {Y::shaoyang, Y::shaoyin, Y::laoyang, Y::laoyin, Y::shaoyin, Y::shaoyang};

share::ChartSheet liuyaoSheet(const share::RecordNotes& notes = {}, const school::School& choices = {}) {
    return share::sheetOf(liuyao::buildLiuyaoPanelContent(kShiHe, liuyao::LiuyaoTimeInput{std::nullopt, "寅", "甲子"},
                                                          liuyao::GuaRepository::instance(), cal(), choices),
                          notes);
}

share::ChartSheet baziSheet(const share::RecordNotes& notes = {}) {
    const CivilDateTime birth{1990, 3, 15, 8, 20, 0};
    const bazi::BirthInput input{birth, 0, true, 116.4};
    return share::sheetOf(bazi::buildBaziChart(input, birth, 2024, cal()), notes);
}

share::ChartSheet qimenSheet(const share::RecordNotes& notes = {}) {
    return share::sheetOf(qimen::buildQimenBoard(CivilDateTime{2024, 2, 10, 8, 0, 0}, cal()), notes);
}

struct TextCase {
    const char* name;
    std::function<share::ChartSheet()> sheet;
    const char* expected;
};

// One chart of each kind, as a chat window receives it. Columns are padded with
// ideographic spaces; the drawn lines, the world and response lines and the
// moving marks stand in the six-line table.
const TextCase kTextCases[] = {
    {"six lines on 寅月 甲子日, with notes and a zone",
     [] {
         return liuyaoSheet(
             {"今年换工作顺利吗", {"工作", "", "2024"}, "背景：同事推荐\n反馈：三月入职", "Asia/Shanghai"});
     },
     R"(【六爻排盘】
时间：寅月甲子日
月日：[寅月  甲子日]  [旬空：戌亥]
神煞：禄神-寅 羊刃-卯 文昌-巳 驿马-寅 桃花-酉 将星-子 劫煞-巳 灾煞-午 华盖-辰 谋星-戌 天医-丑 天喜-戌 贵人-丑未
时区：北京时间（Asia/Shanghai）
流派：默认流派

〔卦名〕
本卦：巽宫:火雷噬嗑
变卦：艮宫:山火贲(六合)

〔六爻〕
　　　六神　伏神　　　本卦　　　　　　　世应　变卦
上爻　玄武　兄弟卯木　子孙巳火 ━━━　　　　━━━ 兄弟寅木
五爻　白虎　子孙巳火　妻财未土 ━　━　世　　━　━ 父母子水
四爻　螣蛇　妻财未土　官鬼酉金 ━━━　○　　━　━ 妻财戌土
三爻　勾陈　官鬼酉金　妻财辰土 ━　━　×　　━━━ 父母亥水
二爻　朱雀　父母亥水　兄弟寅木 ━　━　应　　━　━ 妻财丑土
初爻　青龙　妻财丑土　父母子水 ━━━　　　　━━━ 兄弟卯木

〔旺衰动变〕
　　　月建　　　　　　　　日辰　动变
上爻　相　　　　　　　　　日克
五爻　死
四爻　囚　　　　　　　　　　　　回头生、化空
三爻　死　　　　　　　　　　　　化空
二爻　旺　　　　　　　　　日生
初爻　休
卦身　卦身：戌（不上卦）

卦题：今年换工作顺利吗
标签：工作、2024
总结：背景：同事推荐
反馈：三月入职
)"},
    {"Four Pillars of a woman, true solar time",
     [] {
         return baziSheet({"张三", {}, "", std::nullopt});
     },
     R"(【八字排盘】
生日：1990-03-15 08:20 马 1990-03-15 08:06
排盘时刻：1990-03-15 08:06（真太阳时）
流派：默认流派

〔命盘〕
四柱：庚午 己卯 己卯 戊辰
起运：出生后3年0个月20天起运

〔四柱〕
　　　　　年柱　　　　月柱　　　　　日柱　　　　　时柱
天干十神　伤官　　　　比肩　　　　　女　　　　　　劫财
天干　　　庚　　　　　己　　　　　　己　　　　　　戊
地支　　　午　　　　　卯　　　　　　卯　　　　　　辰
地支十神　枭神　　　　七杀　　　　　七杀　　　　　劫财
命宫胎元　命宫:庚辰　胎元:庚午　　旬空-申酉　　0水1金1火2木4土
纳音长生　路旁土-绝　城头土-长生　城头土-长生　大林木-养
藏干　　　丁　　　　　乙　　　　　　乙　　　　　　癸乙戊
藏干十神　枭　　　　　杀　　　　　　杀　　　　　　财杀劫

〔大运〕
　　　　起运年岁　　干支十神　　纳音　　长生
第1运　　1993年3岁　　(劫财)戊寅　城头土　沐浴
第2运　　2003年13岁　(枭神)丁丑　涧下水　冠带
第3运　　2013年23岁　(正印)丙子　涧下水　临官
第4运　　2023年33岁　(七杀)乙亥　山头火　帝旺
第5运　　2033年43岁　(正官)甲戌　山头火　衰
第6运　　2043年53岁　(正财)癸酉　剑锋金　病
第7运　　2053年63岁　(偏财)壬申　剑锋金　死
第8运　　2063年73岁　(食神)辛未　路旁土　墓
第9运　　2073年83岁　(伤官)庚午　路旁土　绝
第10运　2083年93岁　(比肩)己巳　大林木　胎

〔神煞〕
贵人-子申　羊刃-巳　食禄-午　驿马-申巳
桃花-卯子　华盖-未　劫煞-亥申　灾煞-子酉
将星-卯　文昌-酉　学堂-申　天医-寅
天喜-戌　地网-　孤寡-申辰　魁罡-
四废-庚申辛酉　阴差阳错-

〔刑冲合会〕
卯辰害（月—时）、卯辰害（日—时）、午卯破（年—月）、午卯破（年—日）

姓名：张三
)"},
    {"Qimen board of a yang escape, no notes", [] { return qimenSheet(); },
     R"(【奇门排盘】
时间：2024-02-10 08:00
节气：立春
日空：寅卯
时空：戌亥
驿马：寅
流派：默认流派

〔定局〕
四柱：甲辰 丙寅 甲辰 戊辰
局数：阳遁2局
值符：天芮
值使：死门

〔九宫〕
　　　　八神　九星　天盘　八门　地盘
巽四宫　九地　天辅　庚　　生门　庚
离九宫　九天　天英　丙　　伤门　丙
坤二宫　值符　禽芮　戊辛　杜门　戊辛
震三宫　玄武　天冲　己　　休门　己
中五宫　　　　　　　　　　　　　辛
兑七宫　螣蛇　天柱　癸　　景门　癸
艮八宫　白虎　天任　丁　　开门　丁
坎一宫　六合　天蓬　乙　　惊门　乙
乾六宫　太阴　天心　壬　　死门　壬
)"},
};

TEST(ChartSheet, plainTextOfEachKind) {
    for (const auto& c : kTextCases) EXPECT_EQ(share::toPlainText(c.sheet()), c.expected) << c.name;
}

/// The texts of a sheet's grid that are not empty.
std::vector<std::string> cellTexts(const share::ChartSheet& sheet) {
    std::vector<std::string> texts;
    for (const auto& section : sheet.grid.sections) {
        texts.push_back(section.title);
        for (const auto& column : section.columns) texts.push_back(column);
        for (const auto& row : section.rows) {
            if (!row.label.empty()) texts.push_back(row.label);
            for (const auto& cell : row.cells) {
                if (!cell.empty()) texts.push_back(cell);
            }
        }
    }
    return texts;
}

TEST(ChartSheet, everyGridTextIsShared) {
    // What a panel adds to its grid (a section of relations, a column of marks)
    // reaches the shared texts without the formatter knowing it: a grid with a
    // section of its own is printed whole.
    auto extended = qimenSheet();
    extended.grid.sections.push_back(
        school::GridSection{"格局", {"宫位", "格局"}, {{"", {"坎一宫", "青龙返首"}}, {"", {"离九宫", "飞鸟跌穴|吉"}}}});
    const std::pair<const char*, share::ChartSheet> sheets[] = {
        {"six lines", liuyaoSheet()}, {"Four Pillars", baziSheet()}, {"Qimen", qimenSheet()}, {"extended", extended}};
    for (const auto& [name, sheet] : sheets) {
        const auto texts = cellTexts(sheet);
        ASSERT_GT(texts.size(), 20U) << name;
        const auto plain = share::toPlainText(sheet);
        const auto markdown = share::toMarkdown(sheet);
        for (const auto& text : texts) {
            EXPECT_NE(plain.find(text), std::string::npos) << name << ": " << text;
            EXPECT_NE(markdown.find(share::escapeMarkdown(text)), std::string::npos) << name << ": " << text;
        }
    }
}

/// Pipes that are not escaped by a backslash.
int tablePipes(const std::string& line) {
    int pipes = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == '|') {
            ++pipes;
        }
    }
    return pipes;
}

TEST(ChartSheet, markdownTablesKeepTheirShape) {
    // A typed "|" or "*" in a cell or note must neither split a table cell nor
    // turn into emphasis.
    auto sheet = liuyaoSheet({"问*升职*|加薪", {"a|b"}, "1. 第一\n- 第二", std::nullopt});
    int expectedTables = 0, expectedRows = 0;
    for (auto& section : sheet.grid.sections) {
        if (section.title == "六爻") section.rows.front().cells.front() = "玄|武";
        if (section.columns.empty()) continue;
        ++expectedTables;
        expectedRows += static_cast<int>(section.rows.size()) + 2;  // head and rule
    }
    ASSERT_GE(expectedTables, 1);
    const auto markdown = share::toMarkdown(sheet);
    std::istringstream lines(markdown);
    int tables = 0, rows = 0, width = -1;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.front() != '|') {
            width = -1;
            continue;
        }
        if (width < 0) {
            width = tablePipes(line);
            ++tables;
        }
        ++rows;
        EXPECT_EQ(tablePipes(line), width) << line;
    }
    EXPECT_EQ(tables, expectedTables);
    EXPECT_EQ(rows, expectedRows);
    EXPECT_NE(markdown.find("**卦题**：问\\*升职\\*\\|加薪\n"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("**标签**：a\\|b\n"), std::string::npos) << markdown;
    // Several lines keep their breaks, and neither becomes a list.
    EXPECT_NE(markdown.find("**总结**：\\\n1\\. 第一\\\n\\- 第二\n"), std::string::npos) << markdown;
}

TEST(ChartSheet, escapeMarkdown) {
    struct Case {
        const char* name;
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"plain Han text", "问财运，吉", "问财运，吉"},
        {"emphasis and code", "*a* _b_ `c`", "\\*a\\* \\_b\\_ \\`c\\`"},
        {"link, html and table", "[x](y) <b> |", "\\[x\\](y) \\<b\\> \\|"},
        {"heading and strike", "# 标题 ~~删~~", "\\# 标题 \\~\\~删\\~\\~"},
        {"backslash", "a\\b", "a\\\\b"},
        {"list marks at line starts", "- a\n  + b\n= c", "\\- a\n  \\+ b\n\\= c"},
        {"numbered lists", "12. a\n3) b", "12\\. a\n3\\) b"},
        {"dashes and numbers inside a line", "2024-05-06 1. 2", "2024-05-06 1. 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(share::escapeMarkdown(c.text), c.escaped) << c.name;
}

TEST(ChartSheet, headAndNotesLeaveOutWhatIsNotThere) {
    const auto bare = share::toPlainText(qimenSheet());
    for (const char* label : {"时区：", "卦题：", "标签：", "总结："}) {
        EXPECT_EQ(bare.find(label), std::string::npos) << label;
    }
    EXPECT_TRUE(bare.ends_with("壬\n")) << bare;  // no blank line for missing notes

    school::School missing;
    missing.fushen = school::FuShenRule::missing;
    const auto sheet = liuyaoSheet({"", {"", ""}, "总结", "Europe/Berlin"}, missing);
    const auto text = share::toPlainText(sheet);
    EXPECT_NE(text.find("时区：柏林（Europe/Berlin）\n流派：伏神：缺六亲才列\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("卦题："), std::string::npos);
    EXPECT_EQ(text.find("标签："), std::string::npos);
    EXPECT_EQ(sheet.notes, (std::vector<share::SheetLine>{{"总结", "总结"}}));
    // Under that school 噬嗑 lacks no relation, so it has no hidden spirits at all.
    EXPECT_EQ(text.find("妻财丑土　父母子水"), std::string::npos);
}

}  // namespace
