#pragma once
// Escape and ju by the leap method (置闰法): 超神, 接气 and the leap ju.
//
// The rule as 《遁甲演义》 (卷一) states it: every solar term is served by one
// run of fifteen days (its three yuan of five days), and every run begins on
// an upper-yuan fu tou day (上元符头: 甲子, 己卯, 甲午, 己酉 — the days whose
// cycle index is a multiple of fifteen). The runs follow one another without a
// gap, one term each, in the order of the terms. A run that begins before its
// term is 超神 (the ju of the coming term is used early), one that begins after
// it is 接气 (the previous term's ju goes on until the fu tou arrives), one that
// begins on the term's day is 正授. Because fifteen-day runs fall behind the
// terms by about five days a year, 超神 grows; only at 芒种 and 大雪, when the
// fu tou comes nine days or more before the term, is a leap made: that term's
// fifteen days are laid out once more (闰奇), after which its successor starts
// 接气. The book's own cases, which the tests recompute: 万历二十六年 (1598)
// 芒种 超八日 no leap, 大雪 超十二日 leap; 万历二十七年 (1599) 小暑 on 甲子 正授;
// 万历二十九年 (1601) 芒种 超九日 leap.
//
// Days are counted on the charts' own day numbering: a day begins at 23:00 (the
// same day pillar the board uses), and a term belongs to the day on which its
// moment falls.

#include <cstdint>
#include <span>
#include <string>

#include "core/common/civil_time.h"
#include "core/qimen/qimen_calculator.h"

namespace tarnel::calendar {
class ChineseCalendar;
}

namespace tarnel::qimen {

/// A solar term on the day numbering of the charts.
struct TermDay {
    int term = 0;  ///< index into ganzhi::kTermNames (冬至 = 0)
    std::int64_t day = 0;  ///< day number (days since 1970-01-01, a day beginning at 23:00)
};

/// The fifteen-day run a day belongs to under the leap method.
struct ZhiRunJu {
    int term = 0;  ///< index into ganzhi::kTermNames of the term whose ju is used
    int yuan = 0;  ///< 0 上元, 1 中元, 2 下元
    bool leap = false;  ///< the repeated 芒种 or 大雪 run (闰奇)
    int chaoShen = 0;  ///< term day − run's first day: > 0 超神, < 0 接气, 0 正授
    std::int64_t fuTouDay = 0;  ///< day number of the run's upper-yuan fu tou
    DunJu dunJu;

    [[nodiscard]] std::string termName() const;
    /// "芒种上元（闰奇）", "夏至中元".
    [[nodiscard]] std::string text() const;
    /// "超神9日", "接气4日" or "正授".
    [[nodiscard]] std::string alignment() const;
};

/// Days a run may begin before 芒种 or 大雪 without a leap: nine or more make one.
inline constexpr int kZhiRunLeapDays = 9;

/// The run of `day` (whose day pillar has cycle index `dayPillarIndex`), from
/// `terms`: consecutive terms in time order. The walk starts at the first 芒种 or
/// 大雪 of the list, so the list should begin some three years before `day` (a
/// start that late in the leap cycle settles within a year, see the source) and
/// reach past it. Throws std::invalid_argument when the terms do not reach `day`.
ZhiRunJu zhiRunJuOf(std::int64_t day, int dayPillarIndex, std::span<const TermDay> terms);

/// The run of a clock time, asking the calendar for its day and the terms of the
/// four years before it. Throws calendar::CalendarError outside the calendar's range.
ZhiRunJu getZhiRunJu(const CivilDateTime& moment, const calendar::ChineseCalendar& calendar);

}  // namespace tarnel::qimen
