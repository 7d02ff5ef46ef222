#include "core/common/random_date.h"

#include <algorithm>
#include <ctime>

namespace tarnel {

namespace {
std::mt19937_64 freshEngine() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
}

int uniform(std::mt19937_64& engine, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(engine);
}
}  // namespace

CivilDateTime getRandomDateInRange(const CivilDateTime& start, const CivilDateTime& end, std::mt19937_64& engine) {
    // A range given backwards would make an empty distribution (undefined
    // behaviour); the years are simply taken in order. Years stay inside the
    // civil clock's 1..9999.
    const int low = std::clamp(std::min(start.year, end.year), 1, 9999);
    const int high = std::clamp(std::max(start.year, end.year), 1, 9999);
    CivilDateTime out;
    out.year = uniform(engine, low, high);
    out.month = uniform(engine, 1, 12);
    out.day = uniform(engine, 1, daysInMonth(out.year, out.month));
    out.hour = uniform(engine, 0, 23);
    out.minute = uniform(engine, 0, 59);
    out.second = uniform(engine, 0, 59);
    return out;
}

CivilDateTime getRandomDateInRange(const CivilDateTime& start, const CivilDateTime& end) {
    auto engine = freshEngine();
    return getRandomDateInRange(start, end, engine);
}

CivilDateTime getRandomDate(const CivilDateTime& now, std::mt19937_64& engine) {
    CivilDateTime from = now, to = now;
    from.year -= 30;
    to.year += 30;
    return getRandomDateInRange(from, to, engine);
}

CivilDateTime getRandomDate() {
    auto engine = freshEngine();
    return getRandomDate(localNow(), engine);
}

}  // namespace tarnel
