// Makes the calendar engine's embedded tables: the moments of the 24 solar
// terms of every year the engine reads (−1 to 2201: the range 1..2200 and the
// year on either side, whose terms bound the first and last lunar cycles) and
// of every new moon from the 冬至 of year −1 to past that of 2201, found on
// the Swiss Ephemeris with the engine's own searches, so the tables hold
// exactly what the engine would compute at run time.
//
// Run by the build (about ten seconds); writes one C++ source of two constant
// arrays, the moments as 32-bit differences from a uniform progression (see
// core/calendar/ephemeris_tables.h).
//
//   make_calendar_tables OUTPUT.cpp

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/calendar/calendar_tables.h"
#include "core/calendar/ephemeris_tables.h"

using namespace tarnel::calendar;
using detail::EphemerisTables;

namespace {

constexpr int kFirstYear = detail::kFirstTableYear - 1;
constexpr int kLastYear = detail::kLastTableYear + 1;

/// Differences of `moments` from origin + i × step; fails when one does not fit in 32 bits.
bool residuals(const std::vector<std::int64_t>& moments, std::int64_t step, std::vector<std::int32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const std::int64_t r = moments[i] - (moments.front() + static_cast<std::int64_t>(i) * step);
        if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) return false;
        out.push_back(static_cast<std::int32_t>(r));
    }
    return true;
}

void writeArray(std::ostream& out, const char* name, const std::vector<std::int32_t>& values) {
    out << "constexpr std::int32_t " << name << "[" << values.size() << "] = {";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i % 12 == 0 ? "\n    " : " ") << values[i] << ',';
    }
    out << "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const auto astronomy = swissEphemeris();

    std::vector<detail::YearTerms> years;
    std::vector<std::int64_t> terms;
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        years.push_back(detail::computeYearTerms(*astronomy, y));
        for (const auto& t : years.back()) {
            if (!terms.empty() && t.second <= terms.back()) {
                std::fprintf(stderr, "terms out of order in year %d\n", y);
                return 1;
            }
            terms.push_back(t.second);
        }
    }

    // Each lunar cycle's new moons as the engine searches them; neighbouring
    // cycles share their boundary months, kept once (the first cycle's).
    std::vector<std::int64_t> moons;
    for (int y = kFirstYear + 1; y <= kLastYear; ++y) {
        const auto& previous = years[static_cast<std::size_t>(y - 1 - kFirstYear)];
        const auto& current = years[static_cast<std::size_t>(y - kFirstYear)];
        for (const std::int64_t s :
             detail::searchNewMoons(*astronomy, previous[23].second, detail::floorDiv(current[23].second, 86400))) {
            if (moons.empty() || s > moons.back() + 20 * 86400) moons.push_back(s);
        }
    }
    for (std::size_t i = 1; i < moons.size(); ++i) {
        const std::int64_t gap = moons[i] - moons[i - 1];
        if (gap < 29 * 86400 - 86400 || gap > 30 * 86400 + 86400) {
            std::fprintf(stderr, "new moons %zu and %zu are %lld s apart\n", i - 1, i, static_cast<long long>(gap));
            return 1;
        }
    }

    std::vector<std::int32_t> termResiduals, moonResiduals;
    if (!residuals(terms, EphemerisTables::kTermStep, termResiduals) ||
        !residuals(moons, EphemerisTables::kNewMoonStep, moonResiduals)) {
        std::fprintf(stderr, "a moment strays too far from the mean progression for 32 bits\n");
        return 1;
    }

    const std::filesystem::path output = argv[1];
    const std::filesystem::path partial = output.string() + ".part";
    {
        std::ofstream out(partial);
        out << "// Made by tools/make_calendar_tables.cpp from the Swiss Ephemeris at build time; not edited.\n"
               "// Terms of the years "
            << kFirstYear << " to " << kLastYear << " (" << terms.size() << "), new moons (" << moons.size()
            << "): CST seconds as differences\n// from origin + i × step.\n\n"
               "#include \"core/calendar/ephemeris_tables.h\"\n\n"
               "namespace tarnel::calendar::detail {\n\nnamespace {\n\n";
        writeArray(out, "kTermResiduals", termResiduals);
        writeArray(out, "kNewMoonResiduals", moonResiduals);
        out << "}  // namespace\n\n"
               "const EphemerisTables& swissEphemerisTables() {\n"
               "    static constexpr EphemerisTables tables{\n"
            << "        " << kFirstYear << ", " << kLastYear << ", " << terms.front() << "LL, kTermResiduals, "
            << terms.size() << ",\n"
            << "        " << moons.front() << "LL, kNewMoonResiduals, " << moons.size() << ",\n"
            << "    };\n    return tables;\n}\n\n}  // namespace tarnel::calendar::detail\n";
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", partial.c_str());
            return 1;
        }
    }
    std::filesystem::rename(partial, output);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("calendar tables: %zu terms, %zu new moons, %.1f s\n", terms.size(), moons.size(), seconds);
    return 0;
}
