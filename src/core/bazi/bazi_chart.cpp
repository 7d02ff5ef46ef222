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

CivilDateTime chartMomentOf(const BirthInput& input, const CivilDateTime& now) {
    const CivilDateTime entered = input.date.value_or(now);
    if (input.isSolar && input.longitude && std::isfinite(*input.longitude)) {
        return calendar::getSolarTime(entered, *input.longitude);
    }
    return entered;
}

std::string zodiacOfLunarYear(int lunarYear) {
    static constexpr std::array<std::string_view, 12> kAnimals = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                                                  "马", "羊", "猴", "鸡", "狗", "猪"};
    return std::string(kAnimals[static_cast<std::size_t>(((lunarYear - 4) % 12 + 12) % 12)]);
}

std::string birthdayLine(const CivilDateTime& entered, std::string_view animal,
                         const std::optional<CivilDateTime>& corrected) {
    std::string line = "生日：" + entered.toMinuteString() + " ";
    line += animal;
    line += " ";
    if (corrected) line += corrected->toMinuteString();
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

std::vector<std::string> buildStars(const MomentChart& chart, std::int64_t gender) {
    StarInput in;
    in.dayStem = chart.day.stem;
    in.yearBranch = chart.year.branch;
    in.monthBranch = chart.month.branch;
    in.dayBranch = chart.day.branch;
    in.hourBranch = chart.hour.branch;
    in.yearPillar = chart.year.pillar;
    in.monthPillar = chart.month.pillar;
    in.dayPillar = chart.day.pillar;
    in.hourPillar = chart.hour.pillar;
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
        card.cycles.push_back(LuckRow{{std::to_string(cycle.startYear) + "年" + std::to_string(cycle.startAge - 1) + "岁",
                                       withGod(dayStem, cycle.pillar),
                                       fixNaYin(calendar::nayinOf(cycle.pillar), school.nayin),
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
    c.enteredMoment = input.date.value_or(now);
    c.solarTimeWithoutLongitude = input.isSolar && !(input.longitude && std::isfinite(*input.longitude));
    c.chartMoment = chartMomentOf(input, now);
    c.chart = calendar.chart(c.chartMoment, school.zishi);
    c.birthday = birthdayLine(c.enteredMoment, zodiacOfLunarYear(c.chart.lunar.year),
                              input.isSolar ? std::optional<CivilDateTime>(c.chartMoment) : std::nullopt);
    c.table = buildChartTable(c.chart, input.gender, school);
    c.stars = buildStars(c.chart, input.gender);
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

}  // namespace tarnel::bazi
