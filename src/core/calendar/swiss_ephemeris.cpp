// The program's astronomy: the Swiss Ephemeris.
//
// Longitudes are apparent geocentric ecliptic longitudes of date (light time,
// aberration and nutation applied: the library's default flags), in degrees
// [0, 360), at a Julian day in Terrestrial Time. The data files (derived from
// JPL DE431) cover 1800-01-01 to 2399-12-31; outside that span we ask for the
// library's analytic (Moshier) ephemeris directly, which is good to well under
// a second of arc for the Sun there but would otherwise cost a failed file
// search on every call.
//
// The library keeps global state (open files, caches) and is not thread-safe,
// so every call goes through one mutex.

#include <swephexp.h>

#include <cmath>
#include <mutex>

#include "core/calendar/chinese_calendar.h"

#ifndef TARNEL_SWE_DATA_DIR
#define TARNEL_SWE_DATA_DIR "/usr/share/libswe/ephe"
#endif

namespace tarnel::calendar {

namespace {

// First and last Julian day (TT) served by the installed files sepl_18/semo_18,
// kept two days inside their limits so that no interpolation reaches past the end.
constexpr double kFileFirstJd = 2378496.5 + 2.0;  // 1800-01-01
constexpr double kFileLastJd = 2597641.5 - 2.0;  // 2400-01-01

// The library's state is process-wide, so is its lock.
std::mutex& sweMutex() {
    static std::mutex m;
    return m;
}

class SwissEphemeris final : public Astronomy {
public:
    SwissEphemeris() {
        std::lock_guard lock(sweMutex());
        swe_set_ephe_path(TARNEL_SWE_DATA_DIR);
    }
    ~SwissEphemeris() override {
        std::lock_guard lock(sweMutex());
        swe_close();
    }
    SwissEphemeris(const SwissEphemeris&) = delete;
    SwissEphemeris& operator=(const SwissEphemeris&) = delete;

    [[nodiscard]] double sunLongitude(double jdTT) const override { return longitude(jdTT, SE_SUN); }
    [[nodiscard]] double moonLongitude(double jdTT) const override { return longitude(jdTT, SE_MOON); }

private:
    double longitude(double jdTT, int body) const {
        const int32 flags = (jdTT >= kFileFirstJd && jdTT <= kFileLastJd) ? SEFLG_SWIEPH : SEFLG_MOSEPH;
        double xx[6] = {0, 0, 0, 0, 0, 0};
        char serr[AS_MAXCH] = {0};
        {
            std::lock_guard lock(sweMutex());
            if (swe_calc(jdTT, body, flags, xx, serr) < 0) {
                // Only a broken installation gets here (the analytic fallback
                // needs no files); retry analytically rather than give nonsense.
                swe_calc(jdTT, body, SEFLG_MOSEPH, xx, serr);
            }
        }
        double lon = std::fmod(xx[0], 360.0);
        return lon < 0 ? lon + 360.0 : lon;
    }
};

}  // namespace

std::shared_ptr<const Astronomy> swissEphemeris() {
    // One instance for the whole run: the library's state is global anyway.
    static const std::shared_ptr<const Astronomy> instance = std::make_shared<SwissEphemeris>();
    return instance;
}

}  // namespace tarnel::calendar
