#pragma once
// The boundaries near a chart's moment: every instant within a window where
// something the chart shows changes — a solar term (the year at 立春, the
// month at each 节), a change of 时辰, the day change (23:00 or 00:00, the
// chart's 子时 choice deciding which moves the day pillar), the Qimen 元 and
// 局, a daylight-saving change of the chart's zone — each with the fields that
// differ on its two sides. A birth a few minutes from such an instant is the
// first thing a practitioner checks.

#include <string>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/common/civil_time.h"
#include "core/school/school.h"

namespace tarnel::boundary {

/// What kind of instant a boundary is.
enum class BoundaryKind {
    term,  ///< one of the 24 solar terms
    hour,  ///< the start of a two-hour period (时辰)
    day,  ///< 23:00 or 00:00, where a day pillar may change
    zone,  ///< the zone's clock put forward or back
};

/// One changed field: its name ("年柱", "局") and its texts before and after.
struct FieldChange {
    std::string field;
    std::string before;
    std::string after;
    bool operator==(const FieldChange&) const = default;
};

struct Boundary {
    BoundaryKind kind = BoundaryKind::term;
    CivilDateTime standard;  ///< the instant, UTC+8 standard time, to the second
    CivilDateTime clock;  ///< the same on the chart zone's clock
    /// "立春（节）", "雨水", "时辰 子→丑", "日界 23:00（子时换日）", "夏令时开始（02:00→03:00）"…
    std::string name;
    std::vector<FieldChange> changes;  ///< in the chart's field order; never empty
    /// Seconds from the chart's moment to the boundary (negative: before it).
    std::int64_t offsetSeconds = 0;
};

/// Every boundary of a chart of `kind` within `windowMinutes` either side of
/// the clock time `clock` read in `zone`, in time order. A candidate instant
/// where nothing of that kind's chart changes (23:00 under the 00:00 day
/// change for the day pillar, a 中气 for a six-line chart's month) is left
/// out. Raises zone::ZoneError for an unknown zone, calendar::CalendarError
/// outside the calendar's years.
std::vector<Boundary> chartBoundaries(school::ChartKind kind, const CivilDateTime& clock, const std::string& zone,
                                      int windowMinutes, const calendar::ChineseCalendar& calendar,
                                      const school::School& school = {});

/// "3分12秒", "1小时2分5秒", "0秒": a distance in seconds, sign ignored.
std::string distanceText(std::int64_t seconds);

/// The chip of a chart page: "距立春 3分12秒 · 2024-02-04 16:26:53" for the
/// nearest boundary within `minutes` (a 时辰 or day change only within
/// `shortMinutes`); "" when none.
std::string boundaryChip(const std::vector<Boundary>& boundaries, int minutes, int shortMinutes);

/// The boundary that chip names: the nearest within the limits; null when none.
const Boundary* nearestBoundary(const std::vector<Boundary>& boundaries, int minutes, int shortMinutes);

/// "立春", "时辰", "日界", "夏令时开始": the boundary's name without its notes.
std::string shortName(const Boundary& boundary);

/// Seconds from the chart's moment to the nearest second on the other side of
/// `boundary`: the boundary's instant itself when it lies ahead (it is the
/// first second of the new state), the second before it otherwise.
std::int64_t secondsAcross(const Boundary& boundary);

}  // namespace tarnel::boundary
