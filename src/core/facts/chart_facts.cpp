/*
 * Turns a chart into short texts by which a record can be found. Each of the three chart functions
 * has the matching calculator build the chart under the given school, copies chosen fields out as
 * "key=value" or as a bare mark, and passes the list through settled. Because of that last step
 * they may add facts in any order and more than once. normalFact and factKey work on the texts
 * alone, with no chart.
 */
#include "core/facts/chart_facts.h"

#include <algorithm>
#include <array>

#include "core/bazi/bazi_relations.h"
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "core/liuyao/liuyao_chart.h"
#include "core/qimen/qimen_board.h"

namespace tarnel::facts {

namespace {

/// Sorted, each once, empty values dropped.
std::vector<std::string> settled(std::vector<std::string> facts) {
    // unique removes only neighbouring repeats, so the sort must come first. Empty values are kept
    // out earlier, by add.
    std::sort(facts.begin(), facts.end());
    facts.erase(std::unique(facts.begin(), facts.end()), facts.end());
    return facts;
}

// An empty value adds nothing, so callers can pass a field that may be blank without testing it,
// and no bare "key=" arises.
void add(std::vector<std::string>& facts, const char* key, const std::string& value) {
    if (!value.empty()) facts.push_back(std::string(key) + "=" + value);
}

bool isYangStem(const std::string& stem) {
    for (const char* s : {"甲", "丙", "戊", "庚", "壬"})
        if (stem == s) return true;
    return false;
}

/// The month-order pattern (月令格) named by the month branch's ten god.
std::string patternOf(const std::string& monthGod, const std::string& dayStem) {
    // No ten god gives no pattern, and add then leaves the fact out.
    if (monthGod.empty()) return {};
    // The month branch holding the day stem itself is the stem's 禄; one
    // holding its sister stem is the 刃 of a yang day stem.
    if (monthGod == "比肩") return "建禄格";
    // With 劫财 in the month, a 甲 day gives 羊刃格 and a 乙 day gives 月劫格.
    if (monthGod == "劫财") return isYangStem(dayStem) ? "羊刃格" : "月劫格";
    return monthGod + "格";
}

}  // namespace

std::string factKey(const std::string& fact) {
    // Splits at the first "=", so any later one belongs to the value.
    const auto at = fact.find('=');
    return at == std::string::npos ? fact : fact.substr(0, at);
}

std::string normalFact(std::string_view typed) {
    static constexpr std::string_view kIdeographicSpace = "\u3000";
    static constexpr std::string_view kFullWidthEquals = "\uFF1D";
    std::string out;
    // Works on UTF-8 bytes. The two wide characters are matched whole, and their first byte cannot
    // occur inside another character, so copying the rest byte by byte leaves other characters
    // intact.
    for (std::size_t i = 0; i < typed.size();) {
        const char c = typed[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (typed.substr(i, kIdeographicSpace.size()) == kIdeographicSpace) {
            i += kIdeographicSpace.size();
        } else if (typed.substr(i, kFullWidthEquals.size()) == kFullWidthEquals) {
            out += '=';
            i += kFullWidthEquals.size();
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::vector<std::string> baziFacts(const bazi::BirthInput& input, const calendar::ChineseCalendar& calendar,
                                   const school::School& school) {
    // The fixed date only stands in for a missing one, so that this function does not depend on
    // today's date.
    const CivilDateTime now = input.date.value_or(CivilDateTime{2000, 1, 1});
    const auto moment = bazi::chartMomentOf(input, now, school);
    const auto chart = calendar.chart(moment, school.zishi);
    const auto table = bazi::buildChartTable(chart, input.gender, school);
    // The columns run year, month, day, hour; leaving out the last drops the hour's ten gods.
    const int columns = input.hourUnknown ? 3 : 4;

    std::vector<std::string> facts;
    add(facts, "日主", chart.day.stem);
    add(facts, "年柱", chart.year.pillar);
    add(facts, "月柱", chart.month.pillar);
    add(facts, "日柱", chart.day.pillar);
    if (!input.hourUnknown) add(facts, "时柱", chart.hour.pillar);
    add(facts, "月令", chart.month.branch);
    for (int c = 0; c < columns; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (c != 2) add(facts, "十神", table.stemGods[i]);  // the day column names the gender
        add(facts, "十神", table.branchGods[i]);
    }
    // Index 1 is the month column.
    add(facts, "格局", patternOf(table.branchGods[1], chart.day.stem));

    auto pillars = bazi::relationPillars(chart);
    // The hour pillar has to go before the search, or relations formed with it would be reported
    // for an unknown hour. This relies on it being the last in the list.
    if (input.hourUnknown) pillars.pop_back();
    for (const auto& relation : bazi::findRelations(pillars, chart.month.branch, school))
        add(facts, "关系", relation.type);
    return settled(std::move(facts));
}

std::vector<std::string> liuyaoFacts(const liuyao::YaoList& lines, const liuyao::GuaRepository& repository,
                                     const school::School& school) {
    // An empty time will do, since the facts taken below come from the lines and not from the day.
    const auto chart = liuyao::buildLiuyaoChart(lines, liuyao::LiuyaoTime{}, repository, school);
    if (!chart.main) return {};
    std::vector<std::string> facts;
    add(facts, "主卦", chart.main->f);
    if (chart.changed) add(facts, "变卦", chart.changed->f);
    std::string palace = chart.main->p;
    // Adds the suffix only where it is missing: 乾 becomes 乾宫, and 乾宫 stays. An empty palace stays
    // empty and gives no fact.
    if (!palace.empty() && palace.find("宫") == std::string::npos) palace += "宫";
    add(facts, "卦宫", palace);

    // The blank first entry lets the line number, 1 to 6, serve as the index.
    static constexpr std::array<const char*, 7> kLineNames = {"", "初爻", "二爻", "三爻", "四爻", "五爻", "上爻"};
    int moving = 0;
    for (const auto& row : chart.rows) {
        // A line's text begins with its relation, two characters (妻财戌土).
        const std::string relation = row.main.size() >= 6 ? row.main.substr(0, 6) : std::string();
        // The relation is cut at six bytes because each of its two characters takes three in
        // UTF-8; a shorter text leaves it empty and yields no fact.
        if (row.mark == "世") add(facts, "世爻", relation);
        if (row.mark == "应") add(facts, "应爻", relation);
        if (row.moving && row.line >= 1 && row.line <= 6) {
            ++moving;
            add(facts, "动爻", kLineNames[static_cast<std::size_t>(row.line)]);
        }
    }
    // Written for a still hexagram too, as 动爻数=0, so such charts can be looked up.
    add(facts, "动爻数", std::to_string(moving));
    // Marks carry no key, so they are pushed directly instead of through add, and factKey returns
    // them whole.
    for (const auto& mark : chart.reading.marks) {
        // 六冲 and 六合 say which hexagram holds them ("本卦六冲"); 反吟 and
        // 伏吟 are of the pair.
        facts.push_back(mark.name == "六冲" || mark.name == "六合" ? mark.why : mark.name);
    }
    return settled(std::move(facts));
}

std::vector<std::string> qimenFacts(const CivilDateTime& standardTime, const calendar::ChineseCalendar& calendar,
                                    const school::School& school) {
    const auto board = qimen::buildQimenBoard(standardTime, calendar, school);
    static constexpr std::array<const char*, 10> kNumerals = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    std::vector<std::string> facts;
    // The range test guards the numeral index; a ju outside 1..9 gives no such fact. Yang with ju
    // 3 reads 阳遁三局.
    if (board.dunJu.ju >= 1 && board.dunJu.ju <= 9)
        facts.push_back(std::string(board.dunJu.isYang ? "阳" : "阴") + "遁" +
                        kNumerals[static_cast<std::size_t>(board.dunJu.ju)] + "局");
    add(facts, "节气", board.input.termName);
    add(facts, "值符", board.zhi.zhiFu);
    add(facts, "值使", board.zhi.zhiShi);
    // A pattern listed several times on the board ends up as one fact, through settled.
    for (const auto& pattern : board.geju) add(facts, "格局", pattern.name);
    return settled(std::move(facts));
}

}  // namespace tarnel::facts
