#pragma once
// Everything the six-line chart panel shows, computed in one place so that the
// window, the command line and the tests read the same texts.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/civil_time.h"
#include "core/liuyao/gua_repository.h"
#include "core/liuyao/liuyao_reading.h"
#include "core/liuyao/yao_type.h"
#include "core/school/school.h"

namespace tarnel::calendar {
class ChineseCalendar;
}

namespace tarnel::liuyao {

/// The time of a divination as the chart reads it.
struct LiuyaoTime {
    std::optional<CivilDateTime> date;  ///< the clock time; nothing for pillar input
    std::string dateLine;  ///< the card's first line
    std::string month;  ///< month of the table's first row (pillar or branch)
    std::string day;  ///< day pillar of the table's first row
    std::string dayStem, dayBranch, monthBranch;  ///< the star and spirit inputs
    std::string voidBranches;  ///< 旬空 of the day pillar
};

/// Casting-screen checks of pillar input: the message, or nothing when fine.
/// Day: "干支日期不能为空" / "干支日期不正确" (must be one of the sixty pillars).
std::optional<std::string> checkDayText(std::string_view day);
/// Month: "地支月份不能为空" / "地支月份不正确" (its last character must be a branch,
/// so "寅" and "丙寅" both pass).
std::optional<std::string> checkMonthText(std::string_view month);

/// Time from month and day texts as typed: date line "寅月甲子日", day stem = the
/// day's first character, day branch = the rest, month branch = the month's last
/// character, void branches of the day text as a pillar.
LiuyaoTime liuyaoTimeFromPillars(std::string_view month, std::string_view day);

/// Time from a clock time and its calendar pillars: the year pillar changing on the
/// day of 立春, the month pillar changing at the jie, the day pillar changing at
/// 23:00 and the hour pillar. Date line "2024-05-06 09:30  星期一  甲辰年 己巳时".
LiuyaoTime liuyaoTimeFromDate(const CivilDateTime& date, std::string_view yearByLichunDay, std::string_view monthPillar,
                              std::string_view dayPillar, std::string_view hourPillar);
/// The same, asking the given calendar for the pillars. Throws
/// calendar::CalendarError for a moment outside the calendar's range.
LiuyaoTime liuyaoTimeFromDate(const CivilDateTime& date, const calendar::ChineseCalendar& calendar);

/// One row of the chart table (one line).
struct LiuyaoRow {
    int line = 0;  ///< 6 (top) .. 1 (bottom)
    YaoType yao = YaoType::shaoyin;
    std::string spirit;  ///< 六神; "" when the day stem is not a stem
    std::string hidden;  ///< 伏神 line text, "" when none
    std::string main;  ///< line text of the main hexagram, "" when the hexagram is unknown
    std::string mark;  ///< "世", "应" or ""
    bool moving = false;
    std::optional<YaoType> changedYao;  ///< only when some line moves
    std::string changed;  ///< line text of the changed hexagram, "" when no line moves
    YaoReading reading;  ///< 旺衰, 月破, 日辰 and 动变; empty while the hexagram is unknown
};

struct LiuyaoChart {
    YaoList lines{};
    LiuyaoTime time;
    std::string stars;  ///< the star row text
    std::string code;  ///< main hexagram code
    std::optional<YaoList> changedLines;  ///< nothing when no line moves
    std::optional<std::string> changedCode;
    std::optional<Gua> main;
    std::optional<Gua> changed;
    std::string mainNameLine;  ///< "乾宫:天风姤" (+ "(六冲)" …); "" when unknown
    std::string changedNameLine;  ///< "" when no line moves
    std::map<int, std::string> hidden;  ///< 伏神 by line number
    std::array<LiuyaoRow, 6> rows;  ///< line 6 first
    GuaReading reading;  ///< 卦身, 六冲/六合, 反吟/伏吟; empty while the hexagram is unknown

    /// "[" + month + "月  " + day + "日]"
    [[nodiscard]] std::string monthDayCell() const;
    /// "[旬空：" + void branches + "]"
    [[nodiscard]] std::string voidCell() const;
};

/// Name line of a catalogue entry: palace ":" full name, then "(" remark ")" when
/// there is a remark, e.g. "乾宫:乾为天(六冲)".
std::string displayGua(const Gua& gua);

/// Builds the chart. Never throws for chart content: an unknown code leaves the
/// hexagram cells empty, a missing palace head leaves the hidden spirits empty,
/// a day stem outside the ten leaves the spirits empty.
/// The School decides the hidden spirits (liuyao.fushen), 暗动 (liuyao.andong)
/// and the 化进/化退 list (liuyao.huajin).
LiuyaoChart buildLiuyaoChart(const YaoList& lines, LiuyaoTime time, const GuaRepository& repository,
                             const school::School& school = {});

}  // namespace tarnel::liuyao
