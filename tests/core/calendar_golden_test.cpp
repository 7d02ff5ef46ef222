// The engine against reference values of an independent Chinese calendar
// library: 2,768 moments of 1901-2099 (random moments with luck for both
// genders, pairs of moments at and one second before term boundaries, and
// moments around the 23:00 day boundary). See tests/data/calendar_sample.jsonl.
//
// Term moments may differ from the reference by a few seconds (ephemeris and
// ΔT differences), so on a boundary line the pillars that depend on the term
// are compared with the reference row on the side where our own term puts
// the moment, and our term must then lie within kTermTolerance of the line.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "core/calendar/chinese_calendar.h"
#include "core/ganzhi.h"

using tarnel::CivilDateTime;
using namespace tarnel::calendar;

namespace {

constexpr std::int64_t kTermTolerance = 3;  // seconds

std::vector<nlohmann::json> loadSample() {
    std::ifstream in(std::string(TARNEL_TEST_DATA) + "/calendar_sample.jsonl");
    std::vector<nlohmann::json> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) rows.push_back(nlohmann::json::parse(line));
    }
    return rows;
}

CivilDateTime at(const nlohmann::json& j) { return *CivilDateTime::parse(j.get<std::string>()); }

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x;
    return s;
}

// Our moment of the named term nearest to a moment.
std::int64_t nearestTermSecond(const ChineseCalendar& cal, const std::string& name, const CivilDateTime& near) {
    std::int64_t best = 0;
    std::int64_t bestGap = -1;
    for (int y = near.year - 1; y <= near.year + 1; ++y) {
        if (y < 1 || y > 2200) continue;
        for (const auto& t : cal.termsOfYear(y)) {
            if (t.name != name) continue;
            const std::int64_t gap = std::llabs(t.moment.secondsSinceEpoch() - near.secondsSinceEpoch());
            if (bestGap < 0 || gap < bestGap) {
                bestGap = gap;
                best = t.moment.secondsSinceEpoch();
            }
        }
    }
    return best;
}

struct Agreement {
    int rows = 0;
    int boundaryOtherSide = 0;  ///< boundary lines where our term falls on the other side
    std::int64_t maxTermDeviation = 0;
    std::string worstTerm;
};

void checkLuck(const Luck& luck, const nlohmann::json& want, const std::string& label) {
    SCOPED_TRACE(label);
    EXPECT_EQ(luck.forward, want["fwd"].get<bool>());
    EXPECT_EQ(luck.startYears, want["sy"].get<int>());
    EXPECT_EQ(luck.startMonths, want["sm"].get<int>());
    EXPECT_EQ(luck.startDays, want["sd"].get<int>());
    EXPECT_EQ(luck.start.toString(), want["start"].get<std::string>());
    ASSERT_EQ(luck.cycles.size(), want["dy"].size());
    for (std::size_t i = 0; i < luck.cycles.size(); ++i) {
        const auto& c = luck.cycles[i];
        const auto& w = want["dy"][i];
        SCOPED_TRACE("cycle " + std::to_string(i));
        EXPECT_EQ(c.index, static_cast<int>(i));
        EXPECT_EQ(c.startYear, w["sy"].get<int>());
        EXPECT_EQ(c.endYear, w["ey"].get<int>());
        EXPECT_EQ(c.startAge, w["sa"].get<int>());
        EXPECT_EQ(c.endAge, w["ea"].get<int>());
        EXPECT_EQ(c.pillar, w["gz"].get<std::string>());
        EXPECT_EQ(join(c.years), w["ln"].is_null() ? std::string() : w["ln"].get<std::string>());
        EXPECT_EQ(join(c.smallLuck), w["xy"].is_null() ? std::string() : w["xy"].get<std::string>());
    }
}

Agreement checkRows(const std::vector<nlohmann::json>& rows, std::size_t stride) {
    const auto& cal = ChineseCalendar::instance();
    Agreement agreement;
    for (std::size_t r = 0; r < rows.size(); r += stride) {
        const auto& row = rows[r];
        const std::string in = row["in"].get<std::string>();
        SCOPED_TRACE("line " + std::to_string(r + 1) + ": " + in);
        const CivilDateTime moment = at(row["in"]);
        const MomentChart c = cal.chart(moment);
        ++agreement.rows;

        EXPECT_EQ(c.lunar, (LunarDate{row["lunar"]["y"].get<int>(), row["lunar"]["m"].get<int>(),
                                      row["lunar"]["leap"].get<bool>(), row["lunar"]["d"].get<int>()}))
            << "lunar " << c.lunar.year << "-" << c.lunar.month << (c.lunar.leap ? "闰" : "") << "-" << c.lunar.day;
        EXPECT_EQ(c.day.pillar, row["day"].get<std::string>());
        EXPECT_EQ(c.hour.pillar, row["hour"].get<std::string>());
        EXPECT_EQ(c.yearByLichunDay, row["yearByLiChun"].get<std::string>());
        EXPECT_EQ(c.dayVoid, row["xunKong"]["day"].get<std::string>());
        EXPECT_EQ(c.hourVoid, row["xunKong"]["hour"].get<std::string>());
        EXPECT_EQ(c.day.nayin, row["naYin"]["day"].get<std::string>());
        EXPECT_EQ(c.hour.nayin, row["naYin"]["hour"].get<std::string>());

        // Term moment agreement: the reference's previous term against ours.
        const std::string termName = row["prevTerm"]["name"].get<std::string>();
        const CivilDateTime termAt = at(row["prevTerm"]["at"]);
        const std::int64_t ours = nearestTermSecond(cal, termName, termAt);
        const std::int64_t deviation = std::llabs(ours - termAt.secondsSinceEpoch());
        EXPECT_LE(deviation, kTermTolerance) << termName << " reference " << termAt.toString() << " ours "
                                             << CivilDateTime::fromSecondsSinceEpoch(ours).toString();
        if (deviation > agreement.maxTermDeviation) {
            agreement.maxTermDeviation = deviation;
            agreement.worstTerm = termName + " " + termAt.toString();
        }

        // On a boundary line, the reference's row on the side of the term where
        // our own term moment puts this moment gives the expected pillars: the
        // row itself when both place the term alike, else its partner line.
        const nlohmann::json* expected = &row;
        if (row.contains("bnd")) {
            const std::string bndTerm = row["bnd"]["term"].get<std::string>();
            const bool referenceAfter = row["bnd"]["side"].get<std::string>() == "at";
            const bool oursAfter = nearestTermSecond(cal, bndTerm, moment) <= moment.secondsSinceEpoch();
            if (oursAfter != referenceAfter) {
                ++agreement.boundaryOtherSide;
                const std::size_t partner = referenceAfter ? r - 1 : r + 1;
                if (partner >= rows.size() || !rows[partner].contains("bnd") ||
                    rows[partner]["bnd"]["term"] != row["bnd"]["term"]) {
                    ADD_FAILURE() << "boundary line without its partner";
                    continue;
                }
                expected = &rows[partner];
                const auto gap = std::llabs(nearestTermSecond(cal, bndTerm, moment) - moment.secondsSinceEpoch());
                EXPECT_LE(gap, kTermTolerance) << "our " << bndTerm << " lies on the other side, too far";
            }
        }
        const auto& e = *expected;
        EXPECT_EQ(c.year.pillar, e["year"].get<std::string>());
        EXPECT_EQ(c.month.pillar, e["month"].get<std::string>());
        EXPECT_EQ(c.conceptionPalace, e["taiYuan"].get<std::string>());
        EXPECT_EQ(c.year.nayin, e["naYin"]["year"].get<std::string>());
        EXPECT_EQ(c.month.nayin, e["naYin"]["month"].get<std::string>());
        EXPECT_EQ(c.conceptionNayin, e["naYin"]["taiYuan"].get<std::string>());
        EXPECT_EQ(c.prevTerm.name, e["prevTerm"]["name"].get<std::string>());
        EXPECT_LE(std::llabs(c.prevTerm.moment.secondsSinceEpoch() - at(e["prevTerm"]["at"]).secondsSinceEpoch()),
                  kTermTolerance);
        if (row.contains("yun")) {
            checkLuck(cal.luck(moment, 1), row["yun"]["1"], "male");
            checkLuck(cal.luck(moment, 0), row["yun"]["0"], "female");
        }
    }
    return agreement;
}

}  // namespace

// Every line of the sample file: it runs in well under a few seconds, so it is
// part of the normal test run (the year tables of ~200 years are built once).
TEST(CalendarGolden, EveryReferenceMomentAgrees) {
    const auto rows = loadSample();
    ASSERT_EQ(rows.size(), 2768u);
    const Agreement a = checkRows(rows, 1);
    std::cout << "[golden] rows " << a.rows << ", boundary lines with our term on the other side "
              << a.boundaryOtherSide << ", max term deviation " << a.maxTermDeviation << " s (" << a.worstTerm << ")\n";
}
