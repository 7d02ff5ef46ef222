#include "core/bazi/minggong_calculator.h"

#include <array>
#include <stdexcept>

#include "core/ganzhi.h"

namespace tarnel::bazi {

namespace {
// Life-palace pillars by pair of year stems (甲己, 乙庚, 丙辛, 丁壬, 戊癸), palace
// branch 子..亥. The 寅 palace takes its stem by the five-tigers rule (甲己 之年丙作首:
// the 寅 of a 甲 or 己 year is 丙寅) and the stems run on through 卯..亥; 子 and 丑
// take the two stems after the 亥 palace's stem.
constexpr std::array<std::array<std::string_view, 12>, 5> kMingGongTable = {{
    {"丙子", "丁丑", "丙寅", "丁卯", "戊辰", "己巳", "庚午", "辛未", "壬申", "癸酉", "甲戌", "乙亥"},
    {"戊子", "己丑", "戊寅", "己卯", "庚辰", "辛巳", "壬午", "癸未", "甲申", "乙酉", "丙戌", "丁亥"},
    {"庚子", "辛丑", "庚寅", "辛卯", "壬辰", "癸巳", "甲午", "乙未", "丙申", "丁酉", "戊戌", "己亥"},
    {"壬子", "癸丑", "壬寅", "癸卯", "甲辰", "乙巳", "丙午", "丁未", "戊申", "己酉", "庚戌", "辛亥"},
    {"甲子", "乙丑", "甲寅", "乙卯", "丙辰", "丁巳", "戊午", "己未", "庚申", "辛酉", "壬戌", "癸亥"},
}};
}  // namespace

std::string calculateMingGong(std::string_view yearStem, std::string_view monthBranch, std::string_view hourBranch,
                              school::MingGongRule rule) {
    const int stem = ganzhi::stemIndex(yearStem);
    const int m = ganzhi::branchIndex(monthBranch) + 1;  // 子 = 1 .. 亥 = 12
    const int h = ganzhi::branchIndex(hourBranch) + 1;
    if (stem < 0 || m <= 0 || h <= 0) {
        throw std::invalid_argument("Year stem, month branch and hour branch must be a stem and two branches");
    }
    // Count the palace from 寅 against the month and back with the hour: with
    // s = m + h, the palace number is 14 − s, or 26 − s once s reaches 14; it
    // always lies in 1..12 because s lies in 2..24.
    const int s = m + h;
    int n = s < 14 ? 14 - s : 26 - s;
    if (rule == school::MingGongRule::classical) {
        // The classical count as the 子平 tradition teaches it (子上起正月，逆数
        // 至生月，顺数生时至卯): 正月 (the 寅 month) stands on 子 and the months
        // run backwards to the birth month; on that branch the birth hour
        // is placed and the hours run forwards until the 卯 hour: the branch
        // reached is the palace. 寅月 子时: 正月 on 子, 子时 on 子, 卯时 on 卯 → 卯.
        // With branch indexes (子 = 0) the month k = (month − 寅) stands on −k, and
        // the 卯 hour is (卯 − hour) further: palace = 3 − (month − 2) − hour.
        // Taken with 子 = 1 numbering, this is the house formula's branch moved
        // by six (the opposite branch): the house count starts from the wrong
        // side of the circle, so the two schools never share a palace branch.
        const int monthIndex = m - 1;
        const int hourIndex = h - 1;
        n = ((5 - monthIndex - hourIndex) % 12 + 12) % 12 + 1;
    }
    return std::string(kMingGongTable[static_cast<std::size_t>(stem % 5)][static_cast<std::size_t>(n - 1)]);
}

}  // namespace tarnel::bazi
