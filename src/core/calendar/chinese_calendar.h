#pragma once
// The Chinese calendar engine: solar terms, lunar months, the four pillars and
// the luck cycles, computed from an astronomy interface (the Swiss Ephemeris in
// the program, a fake in rule tests).
//
// Every moment here is a civil clock time read as China Standard Time (UTC+8),
// proleptic Gregorian, years 1..2200. A moment outside that range or an
// impossible date raises CalendarError with a Chinese message.
//
// This header is the contract the chart calculators and the UI build on; the
// implementation lives beside it.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/civil_time.h"
#include "core/school/school.h"

namespace tarnel::calendar {

/// Bad input to the calendar (impossible date, out of range, impossible lunar date).
class CalendarError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct LunarDate {
    int year = 0;  ///< lunar year number (the Gregorian year in which its first month begins)
    int month = 1;  ///< 1..12
    bool leap = false;  ///< a leap month (闰)
    int day = 1;  ///< 1..30
    bool operator==(const LunarDate&) const = default;
};

struct SolarTerm {
    std::string name;  ///< one of ganzhi::kTermNames
    CivilDateTime moment;  ///< China Standard Time, to the second
    bool operator==(const SolarTerm&) const = default;
};

/// One pillar of a chart with what the Four Pillars table reads from it.
struct PillarInfo {
    std::string pillar;  ///< stem + branch, e.g. "甲子"
    std::string stem;  ///< "甲"
    std::string branch;  ///< "子"
    std::string nayin;  ///< the raw sixty-pillar sound, e.g. "海中金"
    std::string elements;  ///< stem element + branch element, e.g. "木水"
};

/// The chart of a moment: exact year (立春 moment), exact month (jie moments),
/// day with the 23:00 boundary, hour pillar.
struct MomentChart {
    CivilDateTime moment;
    LunarDate lunar;
    PillarInfo year, month, day, hour;
    std::string yearByLichunDay;  ///< year pillar changing on the calendar day of 立春
    std::string conceptionPalace;  ///< 胎元
    std::string conceptionNayin;
    std::string dayVoid;  ///< void branches of the day pillar, e.g. "戌亥"
    std::string hourVoid;  ///< void branches of the hour pillar
    SolarTerm prevTerm;  ///< latest of the 24 terms at or before the moment

    /// "甲辰 丙寅 戊辰 庚申"
    [[nodiscard]] std::string siZhu() const;
};

struct LuckCycle {
    int index = 0;  ///< 0..10; 0 is the time before luck starts (no pillar)
    int startYear = 0;
    int endYear = 0;
    int startAge = 0;  ///< birth year counts as age 1
    int endAge = 0;
    std::string pillar;  ///< "" for index 0
    std::vector<std::string> years;  ///< yearly pillars (流年), one per year startYear..endYear
    std::vector<std::string> smallLuck;  ///< small-luck pillars (小运), one per year
    /// The same two runs by their places in the cycle of sixty (0 甲子 … 59
    /// 癸亥), both `runLength` long: year i is pillar yearsFrom + i, small
    /// luck i is pillar smallLuckFrom + i when the luck runs forward and
    /// smallLuckFrom − i when it runs backward (modulo 60).
    int yearsFrom = 0;
    int smallLuckFrom = 0;
    int runLength = 0;
    bool operator==(const LuckCycle&) const = default;
};

/// What luck() writes of each cycle's yearly and small-luck pillars: always
/// their places (LuckCycle::yearsFrom …), and their texts too unless
/// `placesOnly`, for a writer that spells the runs itself (the calendar
/// stream writes thousands of charts); then `years` and `smallLuck` are empty.
enum class LuckPillars { texts, placesOnly };

struct Luck {
    bool forward = true;
    int startYears = 0, startMonths = 0, startDays = 0;
    /// Hours beyond the days: only the minutes count (QiYunCount::minutes) gives
    /// any, one minute of distance to the jie being two hours of life.
    int startHours = 0;
    CivilDateTime start;  ///< the moment luck starts
    std::vector<LuckCycle> cycles;  ///< exactly eleven
    bool operator==(const Luck&) const = default;

    /// "出生后3年4个月5天起运", with "N小时" before "起运" when there are hours.
    [[nodiscard]] std::string startText() const;
};

/// Apparent geocentric ecliptic longitudes, of date, in degrees [0, 360),
/// at a Julian day in Terrestrial Time.
class Astronomy {
public:
    virtual ~Astronomy() = default;
    [[nodiscard]] virtual double sunLongitude(double jdTT) const = 0;
    [[nodiscard]] virtual double moonLongitude(double jdTT) const = 0;
};

/// The Swiss Ephemeris (JPL files when installed, analytic fallback elsewhere).
std::shared_ptr<const Astronomy> swissEphemeris();

namespace detail {
struct EphemerisTables;
}

class ChineseCalendar {
public:
    /// The calendar computed from an astronomy: each year's terms and new
    /// moons are searched on first use.
    explicit ChineseCalendar(std::shared_ptr<const Astronomy> astronomy);
    /// The same over terms and new moons made ahead of time from that very
    /// astronomy (detail::swissEphemerisTables() for the Swiss Ephemeris);
    /// years the tables do not hold are searched as above. The tables must
    /// outlive the calendar.
    ChineseCalendar(std::shared_ptr<const Astronomy> astronomy, const detail::EphemerisTables& tables);
    ~ChineseCalendar();
    ChineseCalendar(const ChineseCalendar&) = delete;
    ChineseCalendar& operator=(const ChineseCalendar&) = delete;

    /// The program's calendar on the Swiss Ephemeris and its embedded tables;
    /// thread-safe, each year's terms and months assembled once.
    static const ChineseCalendar& instance();

    /// The 24 terms whose moments fall in the Gregorian year, in time order.
    [[nodiscard]] std::vector<SolarTerm> termsOfYear(int year) const;
    [[nodiscard]] SolarTerm previousTerm(const CivilDateTime& moment) const;

    [[nodiscard]] LunarDate lunarDate(const CivilDateTime& moment) const;
    /// Gregorian date (00:00) of a lunar date; raises CalendarError for an
    /// impossible one (a leap month the year does not have, day 30 of a short month).
    [[nodiscard]] CivilDateTime lunarToSolar(const LunarDate& lunar) const;

    [[nodiscard]] std::string yearPillar(const CivilDateTime& moment) const;
    [[nodiscard]] std::string yearPillarByLichunDay(const CivilDateTime& moment) const;
    [[nodiscard]] std::string monthPillar(const CivilDateTime& moment) const;
    /// Day pillar, by default with the 23:00 boundary; with DayBoundary::at0000
    /// the hour 23 keeps the calendar date's pillar.
    [[nodiscard]] std::string dayPillar(const CivilDateTime& moment,
                                        school::DayBoundary boundary = school::DayBoundary::at2300) const;
    /// Hour pillar: from 23:00 the 子 hour of the next day, whatever the day boundary.
    [[nodiscard]] std::string hourPillar(const CivilDateTime& moment) const;

    /// The chart of a moment. The day boundary decides only the day pillar (and
    /// its void branches) of the hour 23: at 23:00 (the house rule) the next
    /// date's pillar, at 00:00 (夜子时) the date's own pillar. The hour pillar is
    /// the next day's 子 hour in both.
    [[nodiscard]] MomentChart chart(const CivilDateTime& moment,
                                    school::DayBoundary boundary = school::DayBoundary::at2300) const;
    /// Luck for a gender (1 = male, anything else female) of the chart of a moment.
    [[nodiscard]] Luck luck(const CivilDateTime& moment, int gender,
                            school::QiYunCount count = school::QiYunCount::days) const;
    /// The same from a chart already made by chart() (saves computing it again).
    [[nodiscard]] Luck luck(const MomentChart& chart, int gender,
                            school::QiYunCount count = school::QiYunCount::days) const;
    /// The same written into `into`, every field overwritten, its storage
    /// reused: a stream of thousands of charts allocates its luck once.
    void luck(const MomentChart& chart, int gender, school::QiYunCount count, Luck& into,
              LuckPillars pillars = LuckPillars::texts) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Names in Chinese.
std::string lunarYearName(int year);  ///< 2024 → "二〇二四"
std::string lunarMonthName(int month, bool leap);  ///< "正" .. "腊", "闰" before a leap month
std::string lunarDayName(int day);  ///< "初一" .. "三十"; "" for 0
std::string weekdayName(int weekday);  ///< 0 → "日", 1 → "一" .. 6 → "六"
/// Zodiac animal of the lunar year of a moment (changes at the lunar new year).
std::string zodiacAnimal(const CivilDateTime& moment, const ChineseCalendar& calendar);
/// Zodiac animal of a lunar year number: 鼠 for branch index (year − 4) mod 12 = 0, … 猪.
std::string lunarAnimal(int lunarYear);
/// "二〇二三年腊月廿五": year digits, 年, month name, 月, day name.
std::string lunarDateText(const LunarDate& lunar);

/// Reads a moment typed as "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or
/// "YYYY-MM-DD HH:MM:SS" and checks it against the calendar's range; raises
/// CalendarError with a message that says what is wrong (format, no such day,
/// 24:00, year outside 1..2200).
CivilDateTime parseMoment(std::string_view text);
/// Raw sound of one of the sixty pillars, "" for anything else.
std::string nayinOf(const std::string& pillar);

/// True solar time by longitude: (longitude − 120) × 4 minutes, truncated toward zero.
/// Defined for every input: a longitude outside −180…180 (or NaN) gives `moment` unchanged.
CivilDateTime getSolarTime(const CivilDateTime& moment, double longitude);

}  // namespace tarnel::calendar
