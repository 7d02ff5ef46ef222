#pragma once
// The content of a Four Pillars chart panel as plain data: the birthday line,
// the chart table's text rows, the eighteen symbolic stars and the luck card.
// The desktop panel and the command line both render exactly these texts.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/common/civil_time.h"
#include "core/school/school.h"
#include "core/time/clock_zone.h"

namespace tarnel::bazi {

using Row4 = std::array<std::string, 4>;  ///< year, month, day, hour columns

/// The text rows of the chart table, columns year, month, day, hour.
struct ChartTable {
    Row4 stemGods;  ///< ten gods of the stems; the day column is "男"/"女"
    Row4 stems;
    Row4 branches;
    Row4 branchGods;  ///< ten gods of the branches
    Row4 palaces;  ///< "命宫:…", "胎元:…", "旬空-…", the five-element count
    Row4 sounds;  ///< sound (display form) + "-" + growth stage, e.g. "海中金-沐浴"
    Row4 hiddenStems;  ///< e.g. "癸辛己"
    Row4 hiddenGods;  ///< short ten gods of the hidden stems, e.g. "印官才"

    /// Which columns of the stem-god row are red: every column but the day's.
    static constexpr std::array<bool, 4> kStemGodRed = {true, true, false, true};

    /// The eight rows in display order.
    [[nodiscard]] std::array<Row4, 8> rows() const {
        return {stemGods, stems, branches, branchGods, palaces, sounds, hiddenStems, hiddenGods};
    }
};

/// One row of the luck card: four texts, all red or none.
struct LuckRow {
    Row4 texts;
    bool red = false;
    bool operator==(const LuckRow&) const = default;
};

/// The tabbed luck card: the "大运" tab with the ten cycles, then one tab of
/// years per cycle that has years.
struct LuckCard {
    std::vector<std::string> tabs;  ///< "大运", then "<start age − 1>岁" per tab cycle
    std::vector<LuckRow> cycles;  ///< the ten rows of the "大运" tab
    std::vector<std::vector<LuckRow>> years;  ///< one list per tab after "大运", in tab order
};

/// The note of a chart whose hour is not known.
inline constexpr std::string_view kNoonLuckNote = "起运按正午估算";
/// What the hour column and the life palace say when the hour is not known.
inline constexpr std::string_view kHourUnknown = "时辰不详";

/// What the chart is drawn from (the record's birth fields).
struct BirthInput {
    std::optional<CivilDateTime> date;  ///< absent: the current moment
    std::int64_t gender = 1;  ///< 1 male, anything else female
    bool isSolar = false;
    std::optional<double> longitude;  ///< degrees east; needed for true solar time
    /// The IANA zone of the clock time; fixed UTC+8 reads it as it always was
    /// (a record saved before zones existed), a new chart defaults to 北京时间.
    std::string zone = std::string(zone::kFixedUtc8);
    /// 时辰不详: only the date is known. The chart has three pillars, the day
    /// read at 12:00, and the luck start is estimated from noon.
    bool hourUnknown = false;
};

struct BaziChartContent {
    school::School school;  ///< the Four Pillars choices the chart was drawn under (schoolFor)
    CivilDateTime enteredMoment;  ///< the record's date, or now (12:00 of the date when the hour is unknown)
    /// The entered clock time read in its zone: the UTC+8 standard time every
    /// calendar role is asked about, whether daylight saving applied, and how.
    zone::StandardTime standardTime;
    /// zone::zoneNote of it: "夏令时：按北京时间 22:30 排盘", a skipped or repeated
    /// clock time, a zone abroad; "" for a plain UTC+8 clock time.
    std::string zoneNote;
    CivilDateTime chartMoment;  ///< the standard time after true-solar-time correction
    /// 时辰不详: three pillars; the hour column says kHourUnknown and the luck
    /// start is estimated from 12:00 (luckNote).
    bool hourUnknown = false;
    std::string luckNote;  ///< kNoonLuckNote when the hour is unknown, else ""
    /// True solar time was asked for but no usable longitude is known: the chart
    /// is drawn for the clock time as entered (the screen says so).
    bool solarTimeWithoutLongitude = false;
    calendar::MomentChart chart;  ///< of the chart moment, with the School's day boundary
    std::string birthday;  ///< the whole line, from "生日：" on
    ChartTable table;
    std::vector<std::string> stars;  ///< eighteen texts
    std::vector<std::vector<std::string>> starRows;  ///< rows of 4, 4, 4, 4 and 2
    calendar::Luck luck;
    LuckCard luckCard;
};

/// The clock time the chart starts from: the date (or now), at 12:00 when the
/// hour is not known.
CivilDateTime enteredMomentOf(const BirthInput& input, const CivilDateTime& now);

/// The moment the chart is drawn for: the entered clock time turned into UTC+8
/// standard time by its zone, then shifted to true solar time when asked and a
/// finite longitude is known — local mean time, or with the School's
/// bazi.solar=apparent the apparent solar time (equation of time added).
/// Raises zone::ZoneError for an unknown zone.
CivilDateTime chartMomentOf(const BirthInput& input, const CivilDateTime& now, const school::School& school = {});

/// Zodiac animal of a lunar year: 鼠 for branch index (year − 4) mod 12 = 0, … 猪.
std::string zodiacOfLunarYear(int lunarYear);

/// "生日：" + entered "yyyy-MM-dd HH:mm" + " " + animal + " " + (corrected moment
/// "yyyy-MM-dd HH:mm" when true solar time is on, else nothing).
/// With `solarName` (the bazi.solar=apparent choice) the corrected moment is
/// followed by it; the house's mean-time correction names nothing, as before.
/// With `hourUnknown` the entered time reads "yyyy-MM-dd 时辰不详".
std::string birthdayLine(const CivilDateTime& entered, std::string_view animal,
                         const std::optional<CivilDateTime>& corrected, std::string_view solarName = {},
                         bool hourUnknown = false);

/// The chart table of a chart for a gender, under the School's ten gods, hidden
/// stems, growth stages of 戊/己, life palace and sound spelling.
ChartTable buildChartTable(const calendar::MomentChart& chart, std::int64_t gender, const school::School& school = {});

/// The eighteen star texts of a chart for a gender.
/// Without the hour (`hourUnknown`) the stars that read the hour pillar see three pillars.
std::vector<std::string> buildStars(const calendar::MomentChart& chart, std::int64_t gender, bool hourUnknown = false);

/// The luck card for the chart's day stem; rows of `currentYear` are red. The
/// School decides the ten gods, sound spelling and growth stages of its texts.
LuckCard buildLuckCard(const calendar::Luck& luck, std::string_view dayStem, int currentYear,
                       const school::School& school = {});

/// The whole panel content. `now` stands in for an absent date; `currentYear`
/// decides the red rows of the luck card. Raises calendar::CalendarError when
/// the moment lies outside the calendar's range.
/// Every convention of the School applies: the day boundary to the chart, the
/// start-of-luck count to the luck, the rest to the table and the luck card.
/// Raises zone::ZoneError when the input's zone is unknown.
BaziChartContent buildBaziChart(const BirthInput& input, const CivilDateTime& now, int currentYear,
                                const calendar::ChineseCalendar& calendar, const school::School& school = {});

/// The pillars text "年 月 日 时" of a clock time as entered (23:00 day boundary
/// unless another is asked for).
std::string siZhuOf(const CivilDateTime& moment, const calendar::ChineseCalendar& calendar,
                    school::DayBoundary boundary = school::DayBoundary::at2300);

/// The pillars text of a birth input as its chart is drawn: of the entered
/// clock time read in its zone (UTC+8 standard time; true solar time is not
/// applied, as before), three pillars "年 月 日" when the hour is unknown.
/// Raises zone::ZoneError for an unknown zone.
std::string siZhuOf(const BirthInput& input, const CivilDateTime& now, const calendar::ChineseCalendar& calendar,
                    school::DayBoundary boundary = school::DayBoundary::at2300);

}  // namespace tarnel::bazi
