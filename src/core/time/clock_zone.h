#pragma once
// The time zone of a chart's clock time, and its China Standard Time.
//
// The calendar engine reads every moment as China Standard Time (UTC+8): its
// solar terms, new moons and day changes are UTC+8 moments. A birth
// certificate or a question abroad carries the clock of its place and year
// instead: China's own clocks ran an hour ahead in the daylight-saving summers
// of 1919, 1940–1949 and 1986–1991, and a birth in Vancouver is written in
// Pacific time. This layer turns such a clock time into the UTC+8 standard time
// the engine is asked about, before any calendar role; the engine itself never
// sees a zone.
//
// Zones are IANA names read from the system's time-zone database (tzdata,
// /usr/share/zoneinfo) through Howard Hinnant's date library, whose tz part is
// the design the standard library's <chrono> zones took. Two names are the
// product's own choices:
//   "Asia/Shanghai" — 北京时间, with China's daylight-saving years; the default
//                     of a new chart;
//   "Etc/GMT-8"     — 固定东八区, the clock read as UTC+8 all year (POSIX sign:
//                     GMT-8 is eight hours *east*); what every chart saved
//                     before zones existed is read as, so none of them moves.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/civil_time.h"

namespace tarnel::zone {

/// 北京时间: the default zone of a new chart.
inline constexpr std::string_view kBeijing = "Asia/Shanghai";
/// 固定东八区: the clock taken as UTC+8 all year, as before zones existed.
inline constexpr std::string_view kFixedUtc8 = "Etc/GMT-8";

/// The zone a stored record is read in: its own, or fixed UTC+8 when it has none
/// (records saved before charts had a zone were drawn that way).
std::string storedZone(const std::optional<std::string>& zone);

/// An unknown zone name; the message is Chinese and names it.
class ZoneError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// How a clock time stands in its zone.
enum class ClockKind {
    unique,  ///< the clock showed it exactly once
    skipped,  ///< the clock jumped over it (the hour lost when daylight saving began)
    repeated,  ///< the clock showed it twice (the hour gained when daylight saving ended)
};

/// A clock time read in a zone, and the China Standard Time it stands for.
struct StandardTime {
    CivilDateTime clock;  ///< as entered
    std::string zone;  ///< the IANA name it was read in
    CivilDateTime standard;  ///< the same instant on a UTC+8 clock; what the calendar is asked about
    int offsetSeconds = 8 * 3600;  ///< the zone's offset from UTC at that instant, daylight saving included
    bool daylightSaving = false;  ///< the zone kept daylight saving at that instant
    ClockKind kind = ClockKind::unique;
    /// For a skipped or repeated hour: the UTC+8 standard time of the other
    /// reading (the one not taken), so a screen can offer it.
    std::optional<CivilDateTime> otherStandard;

    /// The clock was not already UTC+8: the chart is drawn for `standard`.
    [[nodiscard]] bool converted() const { return standard != clock; }
};

/// Reads a clock time in a zone. A skipped clock time is read with the offset
/// in force just before the jump (1988-04-17 02:30 in Asia/Shanghai is 02:30
/// standard time, the clock not yet put forward); a repeated one is read as
/// its first occurrence, the daylight-saving one (1988-09-11 01:30 is 00:30
/// standard time), `otherStandard` holding the second. zoneNote() says which.
/// Throws ZoneError for an unknown zone name.
StandardTime toStandardTime(const CivilDateTime& clock, std::string_view zone);

/// The clock time of the zone at a UTC+8 standard time (the inverse of
/// toStandardTime away from a change; for showing an instant, e.g. a solar
/// term, on the chart's own clock). Throws ZoneError for an unknown zone.
CivilDateTime fromStandardTime(const CivilDateTime& standard, std::string_view zone);

/// The message a screen shows for a reading that is not plain: daylight saving
/// ("夏令时：按北京时间 22:30 排盘"), a skipped or a repeated clock time, and a
/// zone abroad ("按北京时间 2024-05-01 06:30 排盘"); "" when the clock is
/// already UTC+8 standard time.
std::string zoneNote(const StandardTime& time);

/// A change of the zone's offset (daylight saving beginning or ending).
struct ZoneChange {
    CivilDateTime standard;  ///< the instant, on the UTC+8 clock
    CivilDateTime clockBefore;  ///< the zone's clock just before the change, e.g. 02:00
    CivilDateTime clockAfter;  ///< what the clock was set to, e.g. 03:00
    bool daylightSavingBegins = false;
    bool daylightSavingEnds = false;
};

/// The zone's offset changes whose instants lie in [from, to] (UTC+8 standard
/// times), in order. None for fixed UTC+8. Throws ZoneError for an unknown zone.
std::vector<ZoneChange> zoneChanges(std::string_view zone, const CivilDateTime& from, const CivilDateTime& to);

/// True when the name is a zone of the database (or one of the two own names).
bool isKnownZone(std::string_view zone);

/// A zone for a chooser: its IANA name and its Chinese name ("" for the many
/// without one; the screen then shows the IANA name).
struct ZoneEntry {
    std::string name;
    std::string chineseName;
};

/// Every zone of the database: first the common ones with Chinese names (北京时间
/// and 固定东八区 leading), then all others in name order.
const std::vector<ZoneEntry>& zoneEntries();

/// The Chinese name of a zone, or the IANA name itself when it has none.
std::string zoneDisplayName(std::string_view zone);

}  // namespace tarnel::zone
