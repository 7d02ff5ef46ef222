#pragma once
// Relations among the pillars of a Four Pillars chart (刑冲合会): the
// combinations and clashes of the stems, and the combinations, gatherings,
// clashes, punishments, harms and breaks of the branches, each with the
// pillars it ties. Practitioners read them first, before the ten gods.
//
// The relations are fixed tables of the craft (the tables and their sources
// are in bazi_relations.cpp). Where schools read them differently the School
// decides: whether two branches of a three-way punishment already punish
// (bazi.xing), whether 长生 and 墓 without the 帝旺 make a half combination
// (bazi.banhe), and whether a combination becomes its element without the
// month's support (bazi.hehua). The default School is the plainest common
// reading: a pair of 三刑 counts, a 半合 needs the 帝旺 branch, and every 合
// names the element it is said to become.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/school/school.h"

namespace tarnel::bazi {

/// One pillar taking part: its short label ("年", "月", "日", "时", "大运",
/// "流年") and its stem and branch.
struct RelationPillar {
    std::string label;
    std::string stem;
    std::string branch;
};

/// One relation found among the pillars.
struct Relation {
    /// "天干五合", "天干相冲", "地支六合", "地支三合", "地支半合", "地支三会",
    /// "地支六冲", "地支三刑", "地支相刑", "地支自刑", "地支六害", "地支相破".
    std::string type;
    std::vector<std::string> pillars;  ///< the labels it ties, in pillar order
    std::string stems;  ///< a stem relation: its stems in pillar order, e.g. "甲己"
    std::string branches;  ///< a branch relation: its branches in pillar order, e.g. "寅申"
    std::string element;  ///< the element it is said to become or form; "" when none is named

    bool operator==(const Relation&) const = default;

    /// The short line the panel lists, e.g. "寅申冲（年—月）", "甲己合化土（年—日）",
    /// "申子辰三合水局（年—月—时）".
    [[nodiscard]] std::string text() const;
};

/// The type names in listing order (stems first, then branches).
const std::vector<std::string_view>& relationTypes();

/// Every relation among the given pillars (two to six), listed by type in
/// relationTypes() order and, within a type, by the pillars' order. A pillar
/// whose stem or branch is not one of the ten or twelve takes part in nothing.
///
/// Two branches that belong to a whole 三合 (or 三刑) found on three pillars
/// are not listed again as a 半合 (or 相刑) of those pillars. `monthBranch` is
/// the chart's month branch, read when the School makes a 合 become its element
/// only with the month's support.
std::vector<Relation> findRelations(const std::vector<RelationPillar>& pillars, std::string_view monthBranch,
                                    const school::School& school = {});

/// The chart's four pillars labelled 年 月 日 时, followed by the selected luck
/// cycle's pillar ("大运") and year's pillar ("流年") when given.
std::vector<RelationPillar> relationPillars(const calendar::MomentChart& chart,
                                            const std::optional<std::string>& luckPillar = std::nullopt,
                                            const std::optional<std::string>& yearPillar = std::nullopt);

/// The relations of a chart, with a luck cycle and a year when selected.
std::vector<Relation> chartRelations(const calendar::MomentChart& chart, const school::School& school = {},
                                     const std::optional<std::string>& luckPillar = std::nullopt,
                                     const std::optional<std::string>& yearPillar = std::nullopt);

}  // namespace tarnel::bazi
