/*
 * Judges single lines and whole hexagrams by index arithmetic on elements and branches. Names are
 * first looked up in the ganzhi tables, and an unknown one gives -1, which makes a relation false
 * or a text empty, so incomplete input loses words instead of failing. readYao combines these
 * relations into the reading of one line, and readGua compares the main and changed hexagrams;
 * mark and words then turn a line's stored findings into text. Nothing is kept between calls.
 */
#include "core/liuyao/liuyao_reading.h"

#include <array>

#include "core/ganzhi.h"
#include "core/liuyao/nadizhi_peiliuqin.h"

namespace tarnel::liuyao {

namespace {

constexpr std::array<std::string_view, 6> kLineNames = {"初爻", "二爻", "三爻", "四爻", "五爻", "上爻"};

int elementIndex(std::string_view element) {
    for (std::size_t i = 0; i < ganzhi::kElements.size(); ++i) {
        if (ganzhi::kElements[i] == element) return static_cast<int>(i);
    }
    return -1;
}

// The elements in the order 金 木 水 火 土 of the vocabulary. Producing:
// 金→水, 水→木, 木→火, 火→土, 土→金; overcoming: 金→木, 木→土, 土→水, 水→火, 火→金.
constexpr std::array<int, 5> kProduces = {2, 3, 1, 4, 0};
// In both tables position and value are element indices: kProduces[0] = 2 reads 金→水 and
// kOvercomes[0] = 1 reads 金→木. They hold only while ganzhi::kElements keeps this order.
constexpr std::array<int, 5> kOvercomes = {1, 4, 3, 0, 2};

// Directional: a produces b. An unknown element on either side gives false, so false alone does
// not prove the opposite relation.
bool produces(std::string_view a, std::string_view b) {
    const int i = elementIndex(a), j = elementIndex(b);
    return i >= 0 && j >= 0 && kProduces[static_cast<std::size_t>(i)] == j;
}

bool overcomes(std::string_view a, std::string_view b) {
    const int i = elementIndex(a), j = elementIndex(b);
    return i >= 0 && j >= 0 && kOvercomes[static_cast<std::size_t>(i)] == j;
}

// The empty result for an unknown branch is what wangShuaiOf and readYao test to see that the
// month or day is missing.
std::string branchElement(std::string_view branch) {
    const int i = ganzhi::branchIndex(branch);
    return i < 0 ? std::string() : std::string(ganzhi::kBranchElements[static_cast<std::size_t>(i)]);
}

// `branches` is run-together text such as "戌亥"; it is cut into characters so that a match covers a
// whole character, not stray bytes.
bool contains(std::string_view branches, std::string_view branch) {
    if (branch.empty()) return false;
    for (const auto& b : ganzhi::utf8Chars(branches)) {
        if (b == branch) return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& words, std::string_view separator) {
    std::string text;
    for (const auto& w : words) {
        if (!text.empty()) text += separator;
        text += w;
    }
    return text;
}

/// Trigram pairs opposite each other by the later-heaven directions (后天八卦):
/// 坎北离南, 震东兑西, 乾西北巽东南, 艮东北坤西南.
bool oppositeTrigrams(std::string_view a, std::string_view b) {
    static constexpr std::array<std::array<std::string_view, 2>, 4> kPairs = {
        {{"坎", "离"}, {"震", "兑"}, {"乾", "巽"}, {"艮", "坤"}}};
    for (const auto& pair : kPairs) {
        // Each pair is listed once, so both orders are tested.
        if ((pair[0] == a && pair[1] == b) || (pair[0] == b && pair[1] == a)) return true;
    }
    return false;
}

}  // namespace

// A month clash alone shows nothing: "破" is only added to a known strength, as in "囚破".
std::string YaoReading::mark() const {
    if (wangShuai.empty()) return {};
    return wangShuai + (yuePo ? "破" : "");
}

// Each part brings its own leading separator, so an absent part leaves no stray punctuation. 子水 in
// month 午 on a 申 day reads "子水 囚，月破；日生".
std::string YaoReading::words() const {
    std::string text = branch + element;
    if (!wangShuai.empty()) text += " " + wangShuai;
    if (yuePo) text += "，月破";
    if (!ri.empty()) text += "；" + joined(ri, "、");
    if (!hua.empty()) text += "；" + joined(hua, "、");
    return text;
}

std::string wangShuaiOf(std::string_view lineElement, std::string_view monthBranch) {
    const auto month = branchElement(monthBranch);
    // This guard must come first, since the last return takes whatever is left and would call an
    // unknown element 死. For month 寅 (木): 木 旺, 火 相, 水 休, 金 囚, 土 死.
    if (month.empty() || elementIndex(lineElement) < 0) return {};
    if (month == lineElement) return "旺";
    if (produces(month, lineElement)) return "相";
    if (produces(lineElement, month)) return "休";
    if (overcomes(lineElement, month)) return "囚";
    return "死";  // the month overcomes the line: the only relation left
}

bool branchesClash(std::string_view a, std::string_view b) {
    const int i = ganzhi::branchIndex(a), j = ganzhi::branchIndex(b);
    // Clashing branches stand half the circle of twelve apart, so the test is symmetric: 子 (0)
    // gives 6, 午, and 午 (6) gives 12 % 12 = 0, 子.
    return i >= 0 && j >= 0 && (i + 6) % 12 == j;
}

bool branchesCombine(std::string_view a, std::string_view b) {
    // 子丑 寅亥 卯戌 辰酉 巳申 午未: the branch indices of each pair add up to 1 or 13.
    const int i = ganzhi::branchIndex(a), j = ganzhi::branchIndex(b);
    return i >= 0 && j >= 0 && (i + j) % 12 == 1;
}

std::string guaShenOf(const Gua& gua) {
    // Keeps the index 6 − s inside the six-character code.
    if (gua.c.size() != 6 || gua.s < 1 || gua.s > 6) return {};
    // The code is top line first: line n stands at 6 − n.
    const bool yangWorld = gua.c[static_cast<std::size_t>(6 - gua.s)] == '1';
    const int start = yangWorld ? 0 : 6;  // 子 or 午
    return std::string(ganzhi::kBranches[static_cast<std::size_t>((start + gua.s - 1) % 12)]);
}

std::string huaJinTui(std::string_view from, std::string_view to, school::HuaJinList list) {
    // 《增删卜易·进神退神章》: 亥化子, 寅化卯, 巳化午, 申化酉, 丑化辰, 辰化未,
    // 未化戌, 戌化丑 are 进神; the reverse changes are 退神.
    static constexpr std::array<std::array<std::string_view, 2>, 8> kJin = {{{"亥", "子"},
                                                                             {"寅", "卯"},
                                                                             {"巳", "午"},
                                                                             {"申", "酉"},
                                                                             {"丑", "辰"},
                                                                             {"辰", "未"},
                                                                             {"未", "戌"},
                                                                             {"戌", "丑"}}};
    // The short list is simply the first four rows, so the four earth pairs must stay last in
    // kJin. Under fourPairs 丑 to 辰 gives "".
    const std::size_t count = list == school::HuaJinList::fourPairs ? 4 : kJin.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (kJin[i][0] == from && kJin[i][1] == to) return "进";
        if (kJin[i][1] == from && kJin[i][0] == to) return "退";
    }
    return {};
}

YaoReading readYao(std::string_view branch, std::string_view element, bool moving, std::string_view changedBranch,
                   std::string_view changedElement, std::string_view monthBranch, std::string_view dayBranch,
                   std::string_view voidBranches, const school::School& school) {
    YaoReading r;
    r.branch = std::string(branch);
    r.element = std::string(element);
    // Set before the day is read, because a still line clashed by the day is judged by this
    // strength.
    r.wangShuai = wangShuaiOf(element, monthBranch);
    r.yuePo = branchesClash(branch, monthBranch);

    const auto dayElement = branchElement(dayBranch);
    if (!dayElement.empty() && ganzhi::branchIndex(branch) >= 0) {
        if (produces(dayElement, element)) r.ri.emplace_back("日生");
        if (overcomes(dayElement, element)) r.ri.emplace_back("日克");
        if (branchesCombine(dayBranch, branch)) r.ri.emplace_back("日合");
        if (branchesClash(dayBranch, branch)) {
            if (moving) {
                r.ri.emplace_back("日冲");
            } else {
                // On a 午 day a still 子水 is 相 in month 申, so 暗动, but 休 in month 寅, so 日破.
                // AnDongRule::all gives 暗动 in both cases.
                const bool strong = r.wangShuai == "旺" || r.wangShuai == "相";
                r.ri.emplace_back(strong || school.andong == school::AnDongRule::all ? "暗动" : "日破");
            }
        }
    }

    // A still line or an unknown changed branch leaves `hua` empty. The pushes below keep the
    // order the header promises.
    if (moving && ganzhi::branchIndex(changedBranch) >= 0) {
        if (produces(changedElement, element)) r.hua.emplace_back("回头生");
        if (overcomes(changedElement, element)) r.hua.emplace_back("回头克");
        const auto jinTui = huaJinTui(branch, changedBranch, school.huajin);
        if (jinTui == "进") r.hua.emplace_back("化进神");
        if (jinTui == "退") r.hua.emplace_back("化退神");
        if (contains(voidBranches, changedBranch)) r.hua.emplace_back("化空");
        // Tests the changed branch against the month; yuePo covers the line's own branch, so
        // either can hold without the other.
        if (branchesClash(changedBranch, monthBranch)) r.hua.emplace_back("化破");
    }
    return r;
}

GuaReading readGua(const Gua& main, const Gua* changed, const std::vector<std::string>& mainBranches,
                   const std::vector<std::string>& changedBranches, const std::vector<bool>& moving) {
    GuaReading g;
    g.guaShen = guaShenOf(main);
    for (std::size_t i = 0; i < mainBranches.size(); ++i) {
        // Index i is line i + 1. The branch may stand on several lines, so all matches are kept;
        // the empty test stops an unknown 卦身 from matching lines without a branch.
        if (!g.guaShen.empty() && mainBranches[i] == g.guaShen) g.guaShenLines.push_back(static_cast<int>(i) + 1);
    }
    if (main.a == "六冲" || main.a == "六合") g.marks.push_back({main.a, "本卦" + main.a});
    // With no changed hexagram only 卦身 and the main remark can be given.
    if (changed == nullptr) return g;
    if (changed->a == "六冲" || changed->a == "六合") g.marks.push_back({changed->a, "变卦" + changed->a});

    // Trigram by trigram: the outer one is the first character of `o`, the inner the second.
    const auto mainTrigrams = ganzhi::utf8Chars(main.o);
    const auto changedTrigrams = ganzhi::utf8Chars(changed->o);
    // Gathered apart so that every 反吟 precedes every 伏吟 in `marks`, whichever is found first.
    std::vector<GuaMark> fan, fu;
    std::array<bool, 2> fuHalf{false, false};  // a half already read as 伏吟 as a whole
    if (mainTrigrams.size() == 2 && changedTrigrams.size() == 2 && mainBranches.size() == 6 &&
        changedBranches.size() == 6) {
        for (int half = 0; half < 2; ++half) {  // 0 inner (lines 1–3), 1 outer (lines 4–6)
            const auto& from = mainTrigrams[half == 0 ? 1 : 0];
            const auto& to = changedTrigrams[half == 0 ? 1 : 0];
            // An unchanged trigram keeps its branches too and would otherwise pass as 伏吟.
            if (from == to) continue;
            const std::string where = half == 0 ? "内卦" : "外卦";
            if (oppositeTrigrams(from, to)) fan.push_back({"反吟", where + from + "化" + to + "，方位相冲"});
            // 乾 and 震 have the same row in hexagramMap, so a change between them passes this test.
            bool same = true;
            for (int k = 0; k < 3; ++k) {
                const auto i = static_cast<std::size_t>(half) * 3 + static_cast<std::size_t>(k);
                same = same && mainBranches[i] == changedBranches[i];
            }
            if (same) {
                fu.push_back({"伏吟", where + from + "化" + to + "，地支不变"});
                fuHalf[static_cast<std::size_t>(half)] = true;
            }
        }
        // Lines beyond the end of `moving` count as still.
        for (std::size_t i = 0; i < 6 && i < moving.size(); ++i) {
            if (!moving[i]) continue;
            const auto line = std::string(kLineNames[i]);
            if (branchesClash(mainBranches[i], changedBranches[i])) {
                fan.push_back({"反吟", line + mainBranches[i] + "化" + changedBranches[i] + "，相冲"});
            }
            if (mainBranches[i] == changedBranches[i] && !fuHalf[i / 3]) {
                fu.push_back({"伏吟", line + mainBranches[i] + "化" + changedBranches[i] + "，地支不变"});
            }
        }
    }
    g.marks.insert(g.marks.end(), fan.begin(), fan.end());
    g.marks.insert(g.marks.end(), fu.begin(), fu.end());
    return g;
}

}  // namespace tarnel::liuyao
