/*
 * Finds a board's moment in two steps, the solar shift being applied to the result of the zone
 * conversion.
 */
#include "qimen_moment.h"

#include <cmath>

#include "core/calendar/chinese_calendar.h"
#include "core/time/clock_zone.h"

namespace tarnel::app {

CivilDateTime qimenStandardMoment(const store::Qimen& record, const CivilDateTime& clock) {
    try {
        return zone::toStandardTime(clock, zone::storedZone(record.zone())).standard;
    } catch (const zone::ZoneError&) {
        return clock;  // a zone this system's database lacks: the clock as it is
    }
}

CivilDateTime qimenBoardMoment(const store::Qimen& record, const CivilDateTime& clock) {
    const CivilDateTime standard = qimenStandardMoment(record, clock);
    // The longitude is tested for presence before it is read; a missing, infinite or NaN one
    // leaves the standard time.
    if (record.isSolar() && record.longitude() && std::isfinite(*record.longitude()))
        return calendar::getSolarTime(standard, *record.longitude());
    return standard;
}

}  // namespace tarnel::app
