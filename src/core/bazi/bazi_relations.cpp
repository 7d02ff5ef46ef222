#include "core/bazi/bazi_relations.h"

#include <algorithm>
#include <array>

#include "core/ganzhi.h"

namespace tarnel::bazi {

namespace {

using school::BanHe;
using school::HeHua;
using school::XingPair;

// ---- the tables ----------------------------------------------------------------
// Stems and branches are named by their index in ganzhi::kStems / kBranches:
// 甲0 乙1 丙2 丁3 戊4 己5 庚6 辛7 壬8 癸9; 子0 丑1 寅2 卯3 辰4 巳5 午6 未7 申8 酉9 戌10 亥11.

struct Pair {
    int a, b;
    std::string_view element;  // "" where the tradition names none
};

struct Triple {
    std::array<int, 3> members;  // for a 三合: 长生, 帝旺, 墓 in that order
    std::string_view element;
};

// 天干五合, after 《渊海子平·论十干合》 and 《三命通会·论十干合》: 甲己合化土,
// 乙庚合化金, 丙辛合化水, 丁壬合化木, 戊癸合化火 — each yang stem with the yin
// stem five places on.
constexpr std::array<Pair, 5> kStemCombinations = {
    {{0, 5, "土"}, {1, 6, "金"}, {2, 7, "水"}, {3, 8, "木"}, {4, 9, "火"}}};

// 天干相冲 (the four clashes of the stems in the 子平 books): 甲庚, 乙辛, 丙壬,
// 丁癸 — stems of opposite directions; 戊己 stand in the centre and clash with none.
constexpr std::array<Pair, 4> kStemClashes = {{{0, 6, ""}, {1, 7, ""}, {2, 8, ""}, {3, 9, ""}}};

// 地支六合, after 《三命通会·论支元六合》: 子丑合土, 寅亥合木, 卯戌合火, 辰酉合金,
// 巳申合水, 午未合土. (午未 is read by some as the union of sun and moon that
// becomes nothing, by others as fire; the common modern table's 土 is kept.)
constexpr std::array<Pair, 6> kBranchCombinations = {
    {{0, 1, "土"}, {2, 11, "木"}, {3, 10, "火"}, {4, 9, "金"}, {5, 8, "水"}, {6, 7, "土"}}};

// 地支三合, after 《三命通会·论地支三合》: each element's 长生, 帝旺 and 墓 branch
// form its frame (局): 申子辰水局, 亥卯未木局, 寅午戌火局, 巳酉丑金局.
constexpr std::array<Triple, 4> kThreeCombinations = {
    {{{8, 0, 4}, "水"}, {{11, 3, 7}, "木"}, {{2, 6, 10}, "火"}, {{5, 9, 1}, "金"}}};

// 地支三会 (方合): the three branches of one season and direction, 寅卯辰东方木,
// 巳午未南方火, 申酉戌西方金, 亥子丑北方水.
constexpr std::array<Triple, 4> kThreeMeetings = {
    {{{2, 3, 4}, "木"}, {{5, 6, 7}, "火"}, {{8, 9, 10}, "金"}, {{11, 0, 1}, "水"}}};

// 地支六冲, after 《三命通会·论冲击》: branches six places apart, 子午, 丑未,
// 寅申, 卯酉, 辰戌, 巳亥.
constexpr std::array<Pair, 6> kBranchClashes = {
    {{0, 6, ""}, {1, 7, ""}, {2, 8, ""}, {3, 9, ""}, {4, 10, ""}, {5, 11, ""}}};

// 三刑, after 《三命通会·论三刑》: 寅巳申 (无恩之刑) and 丑戌未 (恃势之刑) among
// three, 子卯 (无礼之刑) between two, and 辰午酉亥 each with itself (自刑).
constexpr std::array<Triple, 2> kThreePunishments = {{{{2, 5, 8}, ""}, {{1, 10, 7}, ""}}};
constexpr Pair kZiMaoPunishment{0, 3, ""};
constexpr std::array<int, 4> kSelfPunishment = {4, 6, 9, 11};

// 地支六害 (六穿), after 《三命通会·论六害》: 子未, 丑午, 寅巳, 卯辰, 申亥, 酉戌 —
// each breaks the other's 六合 partner by a clash.
constexpr std::array<Pair, 6> kBranchHarms = {
    {{0, 7, ""}, {1, 6, ""}, {2, 5, ""}, {3, 4, ""}, {8, 11, ""}, {9, 10, ""}}};

// 地支相破 (六破), as the 子平 books list them: 子酉, 卯午, 辰丑, 未戌, 寅亥, 巳申 —
// each yang branch with the branch three places before it (子酉 寅亥 辰丑 午卯
// 申巳 戌未).
constexpr std::array<Pair, 6> kBranchBreaks = {
    {{0, 9, ""}, {3, 6, ""}, {4, 1, ""}, {7, 10, ""}, {2, 11, ""}, {5, 8, ""}}};

const Pair* findPair(const auto& table, int x, int y) {
    for (const Pair& p : table) {
        if ((p.a == x && p.b == y) || (p.a == y && p.b == x)) return &p;
    }
    return nullptr;
}

/// Whether three branches are exactly the members of a triple, in any order.
bool sameMembers(std::array<int, 3> branches, std::array<int, 3> members) {
    std::sort(branches.begin(), branches.end());
    std::sort(members.begin(), members.end());
    return branches == members;
}

const std::vector<std::string_view> kTypes = {"天干五合", "天干相冲", "地支六合", "地支三合", "地支半合", "地支三会",
                                              "地支六冲", "地支三刑", "地支相刑", "地支自刑", "地支六害", "地支相破"};

std::size_t typeRank(std::string_view type) {
    return static_cast<std::size_t>(std::find(kTypes.begin(), kTypes.end(), type) - kTypes.begin());
}

/// The element a 五合 or 六合 is named with: its own, or under HeHua::month
/// only when the month branch is of that element.
std::string combinedElement(std::string_view element, std::string_view monthBranch, HeHua rule) {
    if (rule == HeHua::always) return std::string(element);
    const int m = ganzhi::branchIndex(monthBranch);
    if (m < 0 || ganzhi::kBranchElements[static_cast<std::size_t>(m)] != element) return {};
    return std::string(element);
}

}  // namespace

const std::vector<std::string_view>& relationTypes() { return kTypes; }

std::string Relation::text() const {
    std::string line = stems.empty() ? branches : stems;
    if (type == "天干五合") {
        line += element.empty() ? "合" : "合化" + element;
    } else if (type == "地支六合") {
        line += "合" + element;
    } else if (type == "地支三合") {
        line += "三合" + element + "局";
    } else if (type == "地支半合") {
        line += "半合" + element + "局";
    } else if (type == "地支三会") {
        line += "三会" + element + "方";
    } else if (type == "天干相冲" || type == "地支六冲") {
        line += "冲";
    } else if (type == "地支三刑") {
        line += "三刑";
    } else if (type == "地支相刑") {
        line += "相刑";
    } else if (type == "地支自刑") {
        line += "自刑";
    } else if (type == "地支六害") {
        line += "害";
    } else if (type == "地支相破") {
        line += "破";
    }
    line += "（";
    for (std::size_t i = 0; i < pillars.size(); ++i) line += (i ? "—" : "") + pillars[i];
    return line + "）";
}

std::vector<Relation> findRelations(const std::vector<RelationPillar>& pillars, std::string_view monthBranch,
                                    const school::School& school) {
    const std::size_t n = pillars.size();
    std::vector<int> stem(n), branch(n);
    for (std::size_t i = 0; i < n; ++i) {
        stem[i] = ganzhi::stemIndex(pillars[i].stem);
        branch[i] = ganzhi::branchIndex(pillars[i].branch);
    }
    std::vector<Relation> found;
    const auto add = [&](std::string_view type, std::initializer_list<std::size_t> at, bool ofStems,
                         std::string element = {}) {
        Relation r;
        r.type = type;
        for (const std::size_t i : at) {
            r.pillars.push_back(pillars[i].label);
            (ofStems ? r.stems : r.branches) += ofStems ? pillars[i].stem : pillars[i].branch;
        }
        r.element = std::move(element);
        found.push_back(std::move(r));
    };

    // Three pillars first: a whole 三合 or 三刑 takes in the pairs of its pillars.
    struct Covered {
        std::size_t i, j;
        std::string_view type;
    };
    std::vector<Covered> covered;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                if (branch[i] < 0 || branch[j] < 0 || branch[k] < 0) continue;
                const std::array<int, 3> three = {branch[i], branch[j], branch[k]};
                for (const Triple& t : kThreeCombinations) {
                    if (!sameMembers(three, t.members)) continue;
                    add("地支三合", {i, j, k}, false, std::string(t.element));
                    covered.insert(covered.end(), {{i, j, "地支半合"}, {i, k, "地支半合"}, {j, k, "地支半合"}});
                }
                for (const Triple& t : kThreeMeetings) {
                    if (sameMembers(three, t.members)) add("地支三会", {i, j, k}, false, std::string(t.element));
                }
                for (const Triple& t : kThreePunishments) {
                    if (!sameMembers(three, t.members)) continue;
                    add("地支三刑", {i, j, k}, false);
                    covered.insert(covered.end(), {{i, j, "地支相刑"}, {i, k, "地支相刑"}, {j, k, "地支相刑"}});
                }
            }
        }
    }
    const auto isCovered = [&](std::size_t i, std::size_t j, std::string_view type) {
        return std::any_of(covered.begin(), covered.end(),
                           [&](const Covered& c) { return c.i == i && c.j == j && c.type == type; });
    };

    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (stem[i] >= 0 && stem[j] >= 0) {
                if (const Pair* p = findPair(kStemCombinations, stem[i], stem[j])) {
                    add("天干五合", {i, j}, true, combinedElement(p->element, monthBranch, school.hehua));
                }
                if (findPair(kStemClashes, stem[i], stem[j])) add("天干相冲", {i, j}, true);
            }
            const int x = branch[i], y = branch[j];
            if (x < 0 || y < 0) continue;
            if (const Pair* p = findPair(kBranchCombinations, x, y)) {
                add("地支六合", {i, j}, false, combinedElement(p->element, monthBranch, school.hehua));
            }
            for (const Triple& t : kThreeCombinations) {
                const auto [sheng, wang, mu] = t.members;
                const bool withWang = (x == wang) != (y == wang) && (x == sheng || y == sheng || x == mu || y == mu);
                const bool shengMu = (x == sheng && y == mu) || (x == mu && y == sheng);
                if ((withWang || (shengMu && school.banhe == BanHe::mu)) && !isCovered(i, j, "地支半合")) {
                    add("地支半合", {i, j}, false, std::string(t.element));
                }
            }
            if (findPair(kBranchClashes, x, y)) add("地支六冲", {i, j}, false);
            bool punished = findPair(std::array{kZiMaoPunishment}, x, y) != nullptr;
            if (!punished && school.xing == XingPair::pair && x != y) {
                for (const Triple& t : kThreePunishments) {
                    const auto& m = t.members;
                    punished = punished || (std::count(m.begin(), m.end(), x) && std::count(m.begin(), m.end(), y));
                }
            }
            if (punished && !isCovered(i, j, "地支相刑")) add("地支相刑", {i, j}, false);
            if (x == y && std::count(kSelfPunishment.begin(), kSelfPunishment.end(), x)) add("地支自刑", {i, j}, false);
            if (findPair(kBranchHarms, x, y)) add("地支六害", {i, j}, false);
            if (findPair(kBranchBreaks, x, y)) add("地支相破", {i, j}, false);
        }
    }

    // By type, then by the pillars' order (the labels' positions).
    const auto position = [&](const std::string& label) {
        for (std::size_t i = 0; i < n; ++i) {
            if (pillars[i].label == label) return i;
        }
        return n;
    };
    std::stable_sort(found.begin(), found.end(), [&](const Relation& a, const Relation& b) {
        if (typeRank(a.type) != typeRank(b.type)) return typeRank(a.type) < typeRank(b.type);
        const auto key = [&](const Relation& r) {
            std::vector<std::size_t> at;
            for (const auto& label : r.pillars) at.push_back(position(label));
            return at;
        };
        return key(a) < key(b);
    });
    return found;
}

std::vector<RelationPillar> relationPillars(const calendar::MomentChart& chart,
                                            const std::optional<std::string>& luckPillar,
                                            const std::optional<std::string>& yearPillar) {
    std::vector<RelationPillar> list = {
        {"年", chart.year.stem, chart.year.branch},
        {"月", chart.month.stem, chart.month.branch},
        {"日", chart.day.stem, chart.day.branch},
        {"时", chart.hour.stem, chart.hour.branch},
    };
    const auto addPillar = [&](const char* label, const std::optional<std::string>& pillar) {
        if (!pillar) return;
        list.push_back({label, std::string(ganzhi::pillarStem(*pillar)), std::string(ganzhi::pillarBranch(*pillar))});
    };
    addPillar("大运", luckPillar);
    addPillar("流年", yearPillar);
    return list;
}

std::vector<Relation> chartRelations(const calendar::MomentChart& chart, const school::School& school,
                                     const std::optional<std::string>& luckPillar,
                                     const std::optional<std::string>& yearPillar) {
    return findRelations(relationPillars(chart, luckPillar, yearPillar), chart.month.branch, school);
}

}  // namespace tarnel::bazi
