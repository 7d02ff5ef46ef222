#pragma once
// A whole Qimen board as the chart panel shows it: the pillars text, the header
// line and the nine palace cells, computed from the term and pillars of a moment.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/common/civil_time.h"
#include "core/qimen/qimen_calculator.h"
#include "core/qimen/qimen_geju.h"
#include "core/qimen/qimen_zhirun.h"
#include "core/school/school.h"

namespace tarnel::calendar {
class ChineseCalendar;
}

namespace tarnel::qimen {

/// The three rows of palaces as they stand on the board.
inline constexpr std::array<std::array<int, 3>, 3> kBoardRows = {{{4, 9, 2}, {3, 5, 7}, {8, 1, 6}}};

/// A palace by its Lo Shu number (1–9), under its trigram: "坎一宫" … "离九宫";
/// "" for any other number.
std::string palaceName(int palace);

/// A piece of cell text and whether the board marks it in red.
struct MarkedText {
    std::string text;
    bool marked = false;
    bool operator==(const MarkedText&) const = default;
};

/// One palace cell.
struct QimenGridItem {
    int palace = 0;
    std::string diPan;  ///< earth stems (palace 2: its own + the centre's)
    std::optional<std::string> tianPan;  ///< heaven stems; nothing for the centre
    std::optional<std::string> door, god, star;
    std::string yima;  ///< horse branch
    std::string shiKong;  ///< void branches of the hour
    std::string zhiFu, zhiShi;
    DunJu dunJu;
    std::string riGanZhi, shiGanZhi;
    std::string anGan;  ///< the palace's hidden stem
    std::string gejuMarks;  ///< the names of the palace's patterns, "门迫 三奇得使"; "" when none

    /// Top-right marks: "〇" when a void branch of the hour lies here, then "🐴"
    /// when the horse branch lies here.
    [[nodiscard]] std::string marks() const;
    /// The stem-over-stem message shown when a stem is tapped; nothing for the centre.
    [[nodiscard]] std::optional<std::string> meaning() const;
    /// The star as shown: a combined 芮禽/禽芮 split into its characters when the
    /// duty star is 天芮 or 天禽 (the duty one marked), otherwise whole and marked
    /// when it is the duty star. Empty for the centre.
    [[nodiscard]] std::vector<MarkedText> starParts() const;
    /// Heaven stems one by one, marked when equal to the day or hour stem as they
    /// stand on the plates (a 甲 pillar counts as its hidden stem).
    [[nodiscard]] std::vector<MarkedText> heavenParts() const;
    /// True when the cell's door is the duty door.
    [[nodiscard]] bool doorIsDuty() const;
};

/// What a board is computed from.
struct QimenInput {
    std::string termName;  ///< latest solar term at or before the moment
    std::string yearPillar, monthPillar, dayPillar, hourPillar;  ///< day changing at 23:00
    std::string dayVoid, hourVoid;  ///< computed from the pillars when left empty
};

struct QimenBoard {
    std::optional<CivilDateTime> moment;
    QimenInput input;
    school::School school;  ///< the Qimen choices the board was laid out under (schoolFor)
    DunJu dunJu;
    /// Under the leap method (qimen.ju=zhirun): the run that gave the ju, whose
    /// term may differ from the term in force (超神, 接气, 闰奇). Nothing under 拆补.
    std::optional<ZhiRunJu> zhiRun;
    Plate diPan;  ///< nine entries
    Plate tianPan, stars, doors, gods;  ///< eight entries each, none for 5
    ZhiFuZhiShi zhi;
    std::string shiGan;
    int startPalace = 0;  ///< palace of the hour stem on the earth plate
    std::string horse;
    int jiGong = 2;  ///< the palace the centre lodges in (qimen.jigong)
    Plate anGan;  ///< 暗干 of the nine palaces (kAnGanRule)
    std::vector<GeJu> geju;  ///< the patterns of the board (findGeJu)
    std::array<QimenGridItem, 9> cells;  ///< cells[p − 1] is palace p

    [[nodiscard]] const QimenGridItem& cell(int palace) const { return cells.at(static_cast<std::size_t>(palace - 1)); }
    /// "甲辰 丙寅 戊辰 庚申": year, month, day and hour pillars.
    [[nodiscard]] std::string pillarsText() const;
    /// "值符:天蓬  值使:休门   日空:戌亥  时空:戌亥  驿马:申".
    [[nodiscard]] std::string headerLine() const;
    /// The term, its 元 and the ju as practitioners name them: "立夏下元 阳遁七局";
    /// under the leap method the term whose ju is used and how its run stands to
    /// it: "立夏下元 阳遁七局，超神6日" ("芒种上元（闰奇）…", "…，正授").
    [[nodiscard]] std::string termLine() const;
    /// The patterns standing in one palace.
    [[nodiscard]] std::vector<GeJu> gejuOf(int palace) const;
};

/// The board from texts. Throws std::invalid_argument for an unknown term or pillar.
/// The texts carry no moment, so the ju is always found by 拆补 here (qimen.ju
/// needs the moment); the other choices of the School apply.
QimenBoard buildQimenBoard(const QimenInput& input, const school::School& school = {});
/// The same with escape and ju already found (by the leap method).
QimenBoard buildQimenBoard(const QimenInput& input, const DunJu& dunJu, const school::School& school);
/// The board of a clock time, asking the given calendar for the term and
/// pillars. Throws calendar::CalendarError for a moment outside the calendar's range.
QimenBoard buildQimenBoard(const CivilDateTime& moment, const calendar::ChineseCalendar& calendar,
                           const school::School& school = {});

}  // namespace tarnel::qimen
