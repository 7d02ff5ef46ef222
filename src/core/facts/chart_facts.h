#pragma once
// The facts of a chart a practitioner looks a record up by: short texts such
// as "日主=甲", "月令=寅", "世爻=妻财", "值符=天蓬", or a whole mark standing
// alone ("阳遁三局", "本卦六冲"). A record matches a fact when the chart holds
// it exactly; the store keeps each record's facts in a side table so a list
// can be filtered by several at once.
//
// Every fact comes from the calculators that draw the chart, under the
// chart's own school choices, so a fact always reads as the chart page shows
// it. A chart that cannot be drawn (a moment outside the calendar's years, an
// unknown zone) has no facts rather than wrong ones.

#include <string>
#include <string_view>
#include <vector>

#include "core/bazi/bazi_chart.h"
#include "core/common/civil_time.h"
#include "core/liuyao/yao_type.h"
#include "core/school/school.h"

namespace tarnel::calendar {
class ChineseCalendar;
}
namespace tarnel::liuyao {
class GuaRepository;
}

namespace tarnel::facts {

/// Four Pillars: "日主=甲"; "年柱=…", "月柱=…", "日柱=…", "时柱=…"; "月令=寅";
/// "十神=…" for each ten god of the other stems and of the four branches (as
/// the chart table names them); "格局=…格" by the month branch's ten god
/// (比肩 建禄格, 劫财 羊刃格 for a yang day stem and 月劫格 for a yin one, the
/// others by their own name, 正官格, 七杀格 …); "关系=…" for each kind of
/// relation among the pillars (地支六冲, 天干五合 …). Without the hour
/// (`hourUnknown`) the hour pillar and what it gives are left out. The input
/// must have a date. Sorted, each fact once.
std::vector<std::string> baziFacts(const bazi::BirthInput& input, const calendar::ChineseCalendar& calendar,
                                   const school::School& school = {});

/// Six lines: "主卦=…" and, when a line moves, "变卦=…" (full names, 天风姤);
/// "卦宫=乾宫"; "世爻=…" and "应爻=…", the relations (六亲) of those lines;
/// "动爻=初爻" … "动爻=上爻" for each moving line and "动爻数=N"; the
/// hexagrams' marks "本卦六冲", "本卦六合", "变卦六冲", "变卦六合", "反吟",
/// "伏吟". None of these depends on the day, so the lines alone decide them.
/// Sorted, each fact once; nothing for lines no hexagram of the catalogue has.
std::vector<std::string> liuyaoFacts(const liuyao::YaoList& lines, const liuyao::GuaRepository& repository,
                                     const school::School& school = {});

/// Qimen, of a UTC+8 standard time: the escape and ju as practitioners name
/// them ("阳遁三局"); "节气=…"; "值符=天蓬", "值使=休门"; "格局=…" for each
/// pattern on the board (门迫, 三奇得使 …). Sorted, each fact once.
std::vector<std::string> qimenFacts(const CivilDateTime& standardTime, const calendar::ChineseCalendar& calendar,
                                    const school::School& school = {});

/// The key of a fact: the text before "=", or the whole text when it has none.
std::string factKey(const std::string& fact);

/// A fact as typed, in the form the store keeps: blanks (ASCII and
/// ideographic) dropped and a full-width "＝" read as "=", so "日主 ＝ 甲"
/// finds "日主=甲". "" for a text of blanks only.
std::string normalFact(std::string_view typed);

}  // namespace tarnel::facts
