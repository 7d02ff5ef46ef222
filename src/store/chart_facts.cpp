#include "store/chart_facts.h"

#include <algorithm>
#include <cmath>

#include "core/calendar/chinese_calendar.h"
#include "core/facts/chart_facts.h"
#include "core/liuyao/gua_repository.h"
#include "core/school/school.h"
#include "core/time/clock_zone.h"

namespace tarnel::store {

namespace {

/// The zone a stored clock time is read in; an unknown one (a file from a
/// system with a newer zone database) reads as the fixed UTC+8 of old records.
std::string zoneOf(const std::optional<std::string>& zone) {
    auto name = zone::storedZone(zone);
    if (!zone::isKnownZone(name)) name = std::string(zone::kFixedUtc8);
    return name;
}

class CalculatorFacts final : public FactSource {
public:
    [[nodiscard]] std::vector<std::string> factsOf(const Liuyao& r) const override {
        if (r.yaoList().size() != 6) return {};
        liuyao::YaoList lines{};
        std::copy(r.yaoList().begin(), r.yaoList().end(), lines.begin());
        return guarded([&] {
            return facts::liuyaoFacts(lines, liuyao::GuaRepository::instance(),
                                      school::storedSchool(r.school(), school::ChartKind::liuyao));
        });
    }

    [[nodiscard]] std::vector<std::string> factsOf(const Bazi& r) const override {
        if (!r.date()) return {};
        bazi::BirthInput input{r.date(), r.gender(), r.isSolar(), r.longitude()};
        input.zone = zoneOf(r.zone());
        input.hourUnknown = r.hourUnknown();
        return guarded([&] {
            return facts::baziFacts(input, calendar::ChineseCalendar::instance(),
                                    school::storedSchool(r.school(), school::ChartKind::bazi));
        });
    }

    [[nodiscard]] std::vector<std::string> factsOf(const Qimen& r) const override {
        if (!r.date()) return {};
        return guarded([&] {
            auto moment = zone::toStandardTime(*r.date(), zoneOf(r.zone())).standard;
            // A board drawn for true solar time: local mean time at the longitude.
            if (r.isSolar() && r.longitude() && std::isfinite(*r.longitude()))
                moment = calendar::getSolarTime(moment, *r.longitude());
            return facts::qimenFacts(moment, calendar::ChineseCalendar::instance(),
                                     school::storedSchool(r.school(), school::ChartKind::qimen));
        });
    }

private:
    /// A chart that cannot be drawn (a moment outside the calendar's years)
    /// has no facts; the record itself is stored all the same.
    template <typename Fn>
    static std::vector<std::string> guarded(Fn&& fn) {
        try {
            return fn();
        } catch (const std::exception&) {
            return {};
        }
    }
};

}  // namespace

const FactSource& chartFacts() {
    static const CalculatorFacts facts;
    return facts;
}

}  // namespace tarnel::store
