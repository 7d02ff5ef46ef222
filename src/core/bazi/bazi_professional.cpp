/*
 * Builds the nine-row sheet of a Four Pillars chart and the two short texts that go with its luck
 * cycles. The chart's pillars, plus the selected luck and year pillars, become columns, and one
 * pass over them fills each row by asking the calculators under the School's settings. The star
 * row comes from a separate function that tests one pillar at a time against keys taken from the
 * birth chart, so luck and year columns are still judged by the birth day, month and year. Nothing
 * is kept between calls except the constant list of row labels.
 */
#include "core/bazi/bazi_professional.h"

#include <algorithm>
#include <array>

#include "core/bazi/bazi_xingsha_calculator.h"
#include "core/bazi/cang_gan_calculator.h"
#include "core/bazi/nayin.h"
#include "core/bazi/shier_gong_calculator.h"
#include "core/bazi/shishen.h"
#include "core/ganzhi.h"

namespace tarnel::bazi {

namespace {

/// Whether the one-character branch is among the branches of a text ("寅申").
bool names(const std::string& branches, std::string_view branch) {
    const auto chars = ganzhi::utf8Chars(branches);
    return std::find(chars.begin(), chars.end(), branch) != chars.end();
}

/// Whether a pillar is one of the pillars written one after another ("庚申辛酉").
bool listsPillar(const std::string& pillars, std::string_view pillar) {
    const auto chars = ganzhi::utf8Chars(pillars);
    // Steps two characters at a time, so "庚申辛酉" is read as 庚申 and 辛酉 and never as 申辛. A lone last
    // character is ignored and an empty text matches nothing.
    for (std::size_t i = 0; i + 1 < chars.size(); i += 2) {
        if (chars[i] + chars[i + 1] == pillar) return true;
    }
    return false;
}

// No separator is put between the parts, because names() looks for a branch among the characters
// of one running text.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& p : parts) text += p;
    return text;
}

}  // namespace

const std::vector<std::string>& professionalRowLabels() {
    // Built once and handed out by reference, so callers may keep it. The positions are fixed:
    // buildProfessionalTable writes to rows 0 to 8 by number, so a label moved here needs its row
    // moved there.
    static const std::vector<std::string> labels = {"主星", "天干", "地支", "藏干", "星运",
                                                    "自坐", "空亡", "纳音", "神煞"};
    return labels;
}

std::vector<std::string> pillarStars(const calendar::MomentChart& chart, std::int64_t gender, const std::string& pillar,
                                     int column) {
    using C = BaziXingshaCalculator;
    const std::string_view branch = ganzhi::pillarBranch(pillar);
    const std::string& d = chart.day.stem;
    const std::string& yb = chart.year.branch;
    const std::string& db = chart.day.branch;
    const std::string& mb = chart.month.branch;
    const bool own = column >= 0 && column < 4;
    std::vector<std::string> stars;
    // Appends at once, so the order of the calls below is the order of the names. A star whose
    // year and day keys both give this branch is still added once, since each name is tested by a
    // single call.
    const auto star = [&](const char* name, bool falls) {
        if (falls) stars.emplace_back(name);
    };
    // The order of the eighteen-star list; each star at most once per pillar.
    star("贵人", names(joined(C::calculateGuiRen(d)), branch));
    star("羊刃", C::calculateYangRen(d) == branch);
    star("食禄", C::calculateShiLu(d) == branch);
    star("驿马", names(C::calculateYiMa(yb, db), branch));
    star("桃花", names(C::calculateTaoHua(yb, db), branch));
    star("华盖", C::calculateHuaGai(db) == branch);
    star("劫煞", names(C::calculateJieSha(yb, db), branch));
    star("灾煞", names(C::calculateZaiSha(yb, db), branch));
    star("将星", C::calculateJiangXing(db) == branch);
    star("文昌", C::calculateWenChang(d) == branch);
    star("学堂", C::calculateXueTang(d) == branch);
    star("天医", C::calculateTianYi(mb) == branch);
    star("天喜", C::calculateTianXi(mb) == branch);
    if (own) {
        // Any gender other than 1 counts as 0, which also selects the name 地网 below.
        const int g = gender == 1 ? 1 : 0;
        const std::string net =
            C::calculateTianLuoDiWang(g, chart.year.branch, chart.month.branch, chart.day.branch, chart.hour.branch);
        star(g == 1 ? "天罗" : "地网", !net.empty() && names(net, branch));
    }
    // The first entry is 孤辰 and the second 寡宿; the size is tested before indexing, so a result of
    // any other length gives neither star.
    const auto gugua = C::calculateGuGua(yb);
    star("孤辰", gugua.size() == 2 && gugua[0] == branch);
    star("寡宿", gugua.size() == 2 && gugua[1] == branch);
    star("魁罡", C::calculateKuiGang(pillar, "", "", ""));
    star("四废", listsPillar(C::calculateSiFei(mb), pillar));
    // The same pillar in another column gets nothing, as the column is tested first.
    star("阴差阳错", column == 2 && !C::calculateYinChaYangCuo(pillar).empty());
    return stars;
}

ProfessionalTable buildProfessionalTable(const calendar::MomentChart& chart, std::int64_t gender,
                                         const school::School& school, const LuckSelection& selection) {
    ProfessionalTable t;
    t.columns = {"年柱", "月柱", "日柱", "时柱"};
    std::vector<std::string> pillars = {chart.year.pillar, chart.month.pillar, chart.day.pillar, chart.hour.pillar};
    // Each label must be added together with its pillar, since the two lists share an index. With
    // a year but no cycle, 流年 takes column 4, so read the label rather than the position.
    if (selection.luckPillar) {
        t.columns.emplace_back("大运");
        pillars.push_back(*selection.luckPillar);
    }
    if (selection.yearPillar) {
        t.columns.emplace_back("流年");
        pillars.push_back(*selection.yearPillar);
    }
    t.rowLabels = professionalRowLabels();
    // Every cell exists before the loop, so a pillar without stars leaves an empty list in its
    // place.
    t.cells.assign(t.rowLabels.size(), std::vector<std::vector<std::string>>(pillars.size()));
    const std::string& d = chart.day.stem;
    for (std::size_t c = 0; c < pillars.size(); ++c) {
        const std::string& p = pillars[c];
        const std::string stem(ganzhi::pillarStem(p));
        const std::string branch(ganzhi::pillarBranch(p));
        // The day stem is the self (日主) the others are read from: its column
        // names the person instead of a ten god.
        t.cells[0][c] = {c == 2 ? std::string(gender == 1 ? "元男" : "元女")
                                : calculateShiShenGan(d, stem, school.shishen)};
        t.cells[1][c] = {stem};
        t.cells[2][c] = {branch};
        for (const auto& hidden : getHiddenStems(branch, school.canggan)) {
            t.cells[3][c].push_back(hidden + " " + calculateShiShenGan(d, hidden, school.shishen));
        }
        // This row and the next share the branch and differ in the stem: the day's here, the
        // column's own there.
        t.cells[4][c] = {calculateTwelvePalaces(d, branch, school.wuji)};
        t.cells[5][c] = {calculateTwelvePalaces(stem, branch, school.wuji)};
        t.cells[6][c] = {ganzhi::xunKong(p)};
        t.cells[7][c] = {fixNaYin(calendar::nayinOf(p), school.nayin)};
        t.cells[8][c] = pillarStars(chart, gender, p, static_cast<int>(c));
    }
    return t;
}

// Counts from the first cycle's start year: with 1990 there, 1996 gives "6岁". Without cycles the
// text is empty.
std::string luckYearAge(const calendar::Luck& luck, int year) {
    if (luck.cycles.empty()) return {};
    return std::to_string(year - luck.cycles.front().startYear) + "岁";
}

std::string luckStartLine(const calendar::Luck& luck) {
    // Zero years, months or days are still written, but zero hours are left out: 6, 4, 20 and 3
    // give "6年4个月20天3小时起运".
    return std::to_string(luck.startYears) + "年" + std::to_string(luck.startMonths) + "个月" +
           std::to_string(luck.startDays) + "天" + (luck.startHours ? std::to_string(luck.startHours) + "小时" : "") +
           "起运，" + luck.start.toDateString() + " 交运";
}

}  // namespace tarnel::bazi
