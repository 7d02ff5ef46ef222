#pragma once
// What the six-line chart panel shows, as texts: the date line, the thirteen
// stars, the table's first row (month, day, void branches), the two name lines
// and one row per line from line 6 down to line 1. The window's panel and
// `tarnel-cli liuyao` both print this object, so the two always agree.
//
// The time comes either as a clock time (the calendar gives the pillars) or as
// the month and day texts typed on the casting screen or read from a stored
// record. Stored texts are not trusted: a day that is not one of the sixty
// pillars (a spreadsheet import can bring one) still gives a chart, with the
// spirits left empty and "日干支无效" in place of the void branches, so the
// record can be opened, read and corrected or deleted.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/common/civil_time.h"
#include "core/liuyao/liuyao_chart.h"
#include "core/school/school.h"

namespace tarnel::calendar {
class ChineseCalendar;
}

namespace tarnel::liuyao {

/// The time of a divination as the page holds it: a clock time, or (when
/// `date` is empty) the month text ("寅" or "丙寅") and the day pillar text.
struct LiuyaoTimeInput {
    std::optional<CivilDateTime> date;
    std::string month;
    std::string day;

    /// Splits a stored `ganZhiDate` ("寅-甲子") at its first "-"; a text without
    /// "-" is all month.
    static LiuyaoTimeInput fromGanZhiDate(const std::string& ganZhiDate);
    /// month + "-" + day: the stored `ganZhiDate` of a pillar-mode divination.
    [[nodiscard]] std::string ganZhiDate() const { return month + "-" + day; }
};

/// One row of the chart table, texts as drawn.
struct LiuyaoPanelRow {
    int line = 0;  ///< 6 (top row) .. 1 (bottom row)
    int position = 0;  ///< list position 0 .. 5 (= 6 − line)
    YaoType yao = YaoType::shaoyin;
    std::string spirit;  ///< 六神; "" when the day is not a pillar
    std::string hidden;  ///< 伏神 line text, "" when none
    std::string main;  ///< relation + branch + element; "" while the hexagram is unknown
    std::string mark;  ///< "世", "应" or ""
    std::string movingMark;  ///< "○" for 老阳, "×" for 老阴, "" for a young line
    std::optional<YaoType> changedYao;  ///< the changed line; only when some line moves
    std::string changed;  ///< line text of the changed hexagram; "" when no line moves
    YaoReading reading;  ///< 旺衰 and 动变; empty when the hexagram, the month or the day is unknown
    std::string readingMark;  ///< the short mark beside the line ("旺", "死破"), reading.mark()
    std::string readingWords;  ///< the words of a tap: "上爻戌土：囚，月破；日生；回头克"
};

struct LiuyaoPanelContent {
    LiuyaoChart chart;  ///< the computed chart behind the texts
    school::School school;  ///< the six-line choices the chart was made under (schoolFor)

    /// "2024-05-06 09:30  星期一  甲辰年 己巳时" or "寅月甲子日".
    std::string dateLine;
    /// The star row as one text ("禄神-寅 羊刃-卯 …") and split into its thirteen items.
    std::string stars;
    std::vector<std::string> starItems;
    /// First table row: "[寅月  甲子日]" and "[旬空：戌亥]" (or "日干支无效").
    std::string monthDayCell;
    std::string voidCell;
    /// False when the day text is not one of the sixty pillars.
    bool dayValid = true;
    /// Second row: "震宫:雷水解" (+ "(remark)"); "" when unknown or no line moves.
    std::string mainNameLine;
    std::string changedNameLine;
    /// The same name lines in their two parts, palace and full name ("兑宫:雷山小过")
    /// and remark ("(游魂)", absent without one), so a narrow cell can break between them.
    std::vector<std::string> mainNameParts;
    std::vector<std::string> changedNameParts;
    /// True when some line moves: the changed column is drawn.
    bool hasChanged = false;
    std::array<LiuyaoPanelRow, 6> rows;  ///< line 6 first
    /// The hexagram's own marks as one line: "卦身：寅（二爻）  反吟：内卦坎化离，方位相冲";
    /// "" while the hexagram is unknown.
    std::string guaLine;
    /// Why the calendar could not read the time (a moment outside its years); "" normally.
    std::string error;
};

/// How the marks beside the lines read, shown under the table.
inline constexpr const char* kReadingLegend =
    "爻旁标记为月建旺衰（旺相休囚死），“破”为月破；点按标记看日辰生克冲合与动爻变化。";

/// The text shown in place of the void branches for a day that is not a pillar.
inline constexpr const char* kInvalidDayText = "日干支无效";

/// Builds the panel's texts. Never throws for its inputs: a moment outside the
/// calendar's years keeps the lines and names and says why in `error`; an
/// unknown day text is marked invalid (see above).
LiuyaoPanelContent buildLiuyaoPanelContent(const YaoList& lines, const LiuyaoTimeInput& time,
                                           const GuaRepository& repository, const calendar::ChineseCalendar& calendar,
                                           const school::School& school = {});

/// A name line in its parts: palace ":" full name, then "(" remark ")" when there is one.
std::vector<std::string> displayGuaParts(const Gua& gua);

/// The star row split at single blanks.
std::vector<std::string> splitStars(const std::string& stars);

}  // namespace tarnel::liuyao
