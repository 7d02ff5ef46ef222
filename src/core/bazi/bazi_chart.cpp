#include "core/bazi/bazi_chart.h"

#include <array>
#include <cmath>

#include "core/bazi/bazi_xingsha_calculator.h"
#include "core/bazi/cang_gan_calculator.h"
#include "core/bazi/element_count.h"
#include "core/bazi/minggong_calculator.h"
#include "core/bazi/nayin.h"
#include "core/bazi/shier_gong_calculator.h"
#include "core/bazi/shishen.h"
#include "core/ganzhi.h"
#include "core/time/solar_time.h"

namespace tarnel::bazi {

namespace {

using calendar::MomentChart;
using calendar::PillarInfo;

std::array<const PillarInfo*, 4> pillarsOf(const MomentChart& chart) {
    return {&chart.year, &chart.month, &chart.day, &chart.hour};
}

// "(正官)辛未": a pillar with the ten god of its stem seen from the day stem.
std::string withGod(std::string_view dayStem, const std::string& pillar, school::ShiShenRule rule) {
    return "(" + calculateShiShenGan(dayStem, ganzhi::pillarStem(pillar), rule) + ")" + pillar;
}

}  // namespace

CivilDateTime enteredMomentOf(const BirthInput& input, const CivilDateTime& now) {
    CivilDateTime entered = input.date.value_or(now);
    if (input.hourUnknown) {
        // Noon stands for a day whose hour is not known: it is the middle of
        // the day, so a luck start counted from it is off by at most half a
        // day of distance to the jie (two months of life, 三天一岁).
        entered.hour = 12;
        entered.minute = 0;
        entered.second = 0;
        entered.millisecond = 0;
    }
    return entered;
}

CivilDateTime chartMomentOf(const BirthInput& input, const CivilDateTime& now, const school::School& school) {
    // The zone first: the calendar reads UTC+8 standard time, and true solar
    // time is reckoned from the 120° E meridian of that time.
    const CivilDateTime standard = zone::toStandardTime(enteredMomentOf(input, now), input.zone).standard;
    if (input.isSolar && input.longitude && std::isfinite(*input.longitude)) {
        if (school.solar == school::SolarTime::apparent) return solar::apparentSolarTime(standard, *input.longitude);
        return calendar::getSolarTime(standard, *input.longitude);
    }
    return standard;
}

std::string zodiacOfLunarYear(int lunarYear) {
    static constexpr std::array<std::string_view, 12> kAnimals = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                                                  "马", "羊", "猴", "鸡", "狗", "猪"};
    return std::string(kAnimals[static_cast<std::size_t>(((lunarYear - 4) % 12 + 12) % 12)]);
}

std::string birthdayLine(const CivilDateTime& entered, std::string_view animal,
                         const std::optional<CivilDateTime>& corrected, std::string_view solarName, bool hourUnknown) {
    std::string line =
        "生日：" + (hourUnknown ? entered.toDateString() + " " + std::string(kHourUnknown) : entered.toMinuteString()) +
        " ";
    line += animal;
    line += " ";
    if (corrected) {
        line += corrected->toMinuteString();
        if (!solarName.empty()) {
            line += " ";
            line += solarName;
        }
    }
    return line;
}

ChartTable buildChartTable(const MomentChart& chart, std::int64_t gender, const school::School& school) {
    const std::string& d = chart.day.stem;
    const auto pillars = pillarsOf(chart);
    ChartTable t;
    for (std::size_t i = 0; i < 4; ++i) {
        const PillarInfo& p = *pillars[i];
        t.stemGods[i] =
            i == 2 ? std::string(gender == 1 ? "男" : "女") : calculateShiShenGan(d, p.stem, school.shishen);
        t.stems[i] = p.stem;
        t.branches[i] = p.branch;
        t.branchGods[i] = calculateShiShenZhi(d, p.branch, school.shishen);
        t.sounds[i] = fixNaYin(p.nayin, school.nayin) + "-" + calculateTwelvePalaces(d, p.branch, school.wuji);
        for (const auto& hidden : getHiddenStems(p.branch, school.canggan)) {
            t.hiddenStems[i] += hidden;
            t.hiddenGods[i] += getShishenShort(calculateShiShenGan(d, hidden, school.shishen));
        }
    }
    t.palaces = {
        "命宫:" + calculateMingGong(chart.year.stem, chart.month.branch, chart.hour.branch, school.minggong),
        "胎元:" + chart.conceptionPalace,
        "旬空-" + chart.dayVoid,
        countAndSortCharacters(chart.year.elements + chart.month.elements + chart.day.elements + chart.hour.elements),
    };
    return t;
}

std::vector<std::string> buildStars(const MomentChart& chart, std::int64_t gender, bool hourUnknown) {
    StarInput in;
    in.dayStem = chart.day.stem;
    in.yearBranch = chart.year.branch;
    in.monthBranch = chart.month.branch;
    in.dayBranch = chart.day.branch;
    // Without the hour the stars that look at all four pillars (天罗地网, 魁罡)
    // see three: an empty branch and pillar match nothing.
    in.hourBranch = hourUnknown ? "" : chart.hour.branch;
    in.yearPillar = chart.year.pillar;
    in.monthPillar = chart.month.pillar;
    in.dayPillar = chart.day.pillar;
    in.hourPillar = hourUnknown ? "" : chart.hour.pillar;
    // The record's gender is a 64-bit integer; only "is it 1" matters to the stars.
    in.gender = gender == 1 ? 1 : 0;
    return buildStarList(in);
}

LuckCard buildLuckCard(const calendar::Luck& luck, std::string_view dayStem, int currentYear,
                       const school::School& school) {
    const auto withGod = [&](std::string_view stem, const std::string& pillar) {
        return bazi::withGod(stem, pillar, school.shishen);
    };
    LuckCard card;
    card.tabs.emplace_back("大运");
    for (const auto& cycle : luck.cycles) {
        if (cycle.pillar.empty()) continue;  // the time before luck starts has no pillar
        const bool red = cycle.startYear <= currentYear && currentYear <= cycle.endYear;
        card.cycles.push_back(
            LuckRow{{std::to_string(cycle.startYear) + "年" + std::to_string(cycle.startAge - 1) + "岁",
                     withGod(dayStem, cycle.pillar), fixNaYin(calendar::nayinOf(cycle.pillar), school.nayin),
                     calculateTwelvePalaces(dayStem, ganzhi::pillarBranch(cycle.pillar), school.wuji)},
                    red});
    }
    for (const auto& cycle : luck.cycles) {
        // A tab per cycle that has years: every real cycle, and the time before
        // luck starts only when luck starts after the birth year.
        if (cycle.years.empty()) continue;
        card.tabs.push_back(std::to_string(cycle.startAge - 1) + "岁");
        std::vector<LuckRow> rows;
        rows.reserve(cycle.years.size());
        for (std::size_t j = 0; j < cycle.years.size(); ++j) {
            const int year = cycle.startYear + static_cast<int>(j);
            const std::string small = j < cycle.smallLuck.size() ? withGod(dayStem, cycle.smallLuck[j]) : "";
            rows.push_back(LuckRow{{std::to_string(year) + "年",
                                    cycle.index == 0 ? std::string("-------") : withGod(dayStem, cycle.pillar),
                                    withGod(dayStem, cycle.years[j]), small},
                                   year == currentYear});
        }
        card.years.push_back(std::move(rows));
    }
    return card;
}

BaziChartContent buildBaziChart(const BirthInput& input, const CivilDateTime& now, int currentYear,
                                const calendar::ChineseCalendar& calendar, const school::School& school) {
    BaziChartContent c;
    c.school = school::schoolFor(school, school::ChartKind::bazi);
    c.enteredMoment = enteredMomentOf(input, now);
    c.standardTime = zone::toStandardTime(c.enteredMoment, input.zone);
    c.zoneNote = zone::zoneNote(c.standardTime);
    c.hourUnknown = input.hourUnknown;
    if (input.hourUnknown) c.luckNote = std::string(kNoonLuckNote);
    c.solarTimeWithoutLongitude = input.isSolar && !(input.longitude && std::isfinite(*input.longitude));
    c.chartMoment = chartMomentOf(input, now, school);
    c.chart = calendar.chart(c.chartMoment, school.zishi);
    const bool apparent = school.solar == school::SolarTime::apparent;
    c.birthday = birthdayLine(c.enteredMoment, zodiacOfLunarYear(c.chart.lunar.year),
                              input.isSolar ? std::optional<CivilDateTime>(c.chartMoment) : std::nullopt,
                              apparent ? "真太阳时（含均时差）" : "", input.hourUnknown);
    c.table = buildChartTable(c.chart, input.gender, school);
    if (input.hourUnknown) {
        // Three pillars: the hour column is marked, and what is read from the
        // hour goes — its ten gods, hidden stems and sound, the life palace
        // (命宫 counts from the birth hour) and the hour's two elements in the
        // count. 胎元 comes from the month pillar and stays.
        c.table.stemGods[3] = std::string(kHourUnknown);
        c.table.stems[3].clear();
        c.table.branches[3].clear();
        c.table.branchGods[3].clear();
        c.table.sounds[3].clear();
        c.table.hiddenStems[3].clear();
        c.table.hiddenGods[3].clear();
        c.table.palaces[0] = "命宫:" + std::string(kHourUnknown);
        c.table.palaces[3] =
            countAndSortCharacters(c.chart.year.elements + c.chart.month.elements + c.chart.day.elements);
    }
    c.stars = buildStars(c.chart, input.gender, input.hourUnknown);
    c.starRows = splitArray(c.stars, 4);
    c.luck = calendar.luck(c.chart, input.gender == 1 ? 1 : 0, school.qiyun);  // reuses the chart just read
    c.luckCard = buildLuckCard(c.luck, c.chart.day.stem, currentYear, school);
    return c;
}

std::string siZhuOf(const CivilDateTime& moment, const calendar::ChineseCalendar& calendar,
                    school::DayBoundary boundary) {
    // One chart gives all four pillars: the month pillar alone makes a whole chart.
    return calendar.chart(moment, boundary).siZhu();
}

std::string siZhuOf(const BirthInput& input, const CivilDateTime& now, const calendar::ChineseCalendar& calendar,
                    school::DayBoundary boundary) {
    const CivilDateTime standard = zone::toStandardTime(enteredMomentOf(input, now), input.zone).standard;
    const calendar::MomentChart chart = calendar.chart(standard, boundary);
    if (input.hourUnknown) return chart.year.pillar + " " + chart.month.pillar + " " + chart.day.pillar;
    return chart.siZhu();
}

}  // namespace tarnel::bazi
