#pragma once
// The Four Pillars chart as practitioners' sheets lay it out ("专业"): one
// table whose columns are the pillars (年柱 月柱 日柱 时柱, then 大运 and 流年
// when a luck cycle and a year are selected) and whose rows are 主星, 天干,
// 地支, 藏干, 星运, 自坐, 空亡, 纳音 and 神煞; and the start of luck as a date.
// The panel's "简洁" layout keeps its own rows (bazi_chart.h); both read the
// same calculators under the same School.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/school/school.h"

namespace tarnel::bazi {

/// The selected luck cycle and year, as pillars (each optional: a year before
/// luck starts has no cycle).
struct LuckSelection {
    std::optional<std::string> luckPillar;  ///< the cycle's pillar, e.g. "丁卯"
    std::optional<std::string> yearPillar;  ///< the year's pillar (流年)
};

/// The table: columns × rows, every cell a list of lines (one for most rows;
/// one per hidden stem in 藏干, one per star in 神煞, possibly none there).
struct ProfessionalTable {
    std::vector<std::string> columns;  ///< "年柱", "月柱", "日柱", "时柱"[, "大运", "流年"]
    std::vector<std::string> rowLabels;  ///< "主星" … "神煞"
    /// cells[row][column]: the lines of one cell.
    std::vector<std::vector<std::vector<std::string>>> cells;
};

/// The row labels in display order.
const std::vector<std::string>& professionalRowLabels();

/// The table of a chart for a gender (the day column's 主星 is "元男" or "元女",
/// the day stem itself), under the School's ten gods, hidden stems, growth
/// stages and sound spelling.
///  - 主星: the ten god of the stem seen from the day stem;
///  - 藏干: each hidden stem with its own ten god, "丙 食神";
///  - 星运: the day stem's growth stage on the column's branch;
///  - 自坐: the column's own stem's growth stage on its branch;
///  - 空亡: the void branches of the column's own pillar;
///  - 神煞: the stars that fall on the column (pillarStars), each once.
ProfessionalTable buildProfessionalTable(const calendar::MomentChart& chart, std::int64_t gender,
                                         const school::School& school = {}, const LuckSelection& selection = {});

/// The symbolic stars that fall on one pillar of a chart: a star keyed by the
/// day stem, by the year and day branches or by the month branch falls on the
/// pillar whose branch it names (驿马 of year 子 and day 子 is 寅, once); 魁罡
/// and 四废 on a pillar that is one of theirs; 天罗/地网 on the pillars of its
/// branches when the chart has both; 阴差阳错 on the day pillar. `column` is 0..3
/// for the chart's own pillars and anything else for a luck cycle or a year
/// (which take no 天罗/地网 or 阴差阳错). Names in the order of the star list.
std::vector<std::string> pillarStars(const calendar::MomentChart& chart, std::int64_t gender, const std::string& pillar,
                                     int column);

/// The age shown beside a year of the luck card, "6岁": the years since the
/// birth year, as the card's tabs count them ("<start age − 1>岁").
std::string luckYearAge(const calendar::Luck& luck, int year);

/// "6年4个月20天起运，1996-11-27 交运": the span after birth (with "N小时" when
/// the minutes count gives hours) and the date luck starts.
std::string luckStartLine(const calendar::Luck& luck);

}  // namespace tarnel::bazi
