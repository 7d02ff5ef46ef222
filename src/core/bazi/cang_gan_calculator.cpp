#include "core/bazi/cang_gan_calculator.h"

#include <array>

#include "core/ganzhi.h"

namespace tarnel::bazi {

namespace {
// hiddenStemsTable, by branch index 子..亥. The order is the display order of
// the chart (e.g. 丑 shows 癸辛己), not the usual 本气-first order.
const std::array<std::vector<std::string>, 12>& hiddenStemsTable() {
    static const std::array<std::vector<std::string>, 12> table = {{
        {"癸"},  // 子
        {"癸", "辛", "己"},  // 丑
        {"甲", "丙", "己"},  // 寅
        {"乙"},  // 卯
        {"癸", "乙", "戊"},  // 辰
        {"丙", "庚", "戊"},  // 巳
        {"丁"},  // 午
        {"丁", "乙", "己"},  // 未
        {"庚", "壬", "己"},  // 申
        {"辛"},  // 酉
        {"丁", "辛", "戊"},  // 戌
        {"壬", "甲", "戊"},  // 亥
    }};
    return table;
}

// The common table, in the same display order: only 寅 申 午 亥 differ.
const std::array<std::vector<std::string>, 12>& commonHiddenStemsTable() {
    static const std::array<std::vector<std::string>, 12> table = [] {
        auto t = hiddenStemsTable();
        t[2] = {"甲", "丙", "戊"};  // 寅
        t[6] = {"丁", "己"};  // 午
        t[8] = {"庚", "壬", "戊"};  // 申
        t[11] = {"壬", "甲"};  // 亥
        return t;
    }();
    return table;
}
}  // namespace

std::vector<std::string> getHiddenStems(std::string_view branch, school::CangGanTable table) {
    const int b = ganzhi::branchIndex(branch);
    if (b < 0) return {};
    const auto& rows = table == school::CangGanTable::common ? commonHiddenStemsTable() : hiddenStemsTable();
    return rows[static_cast<std::size_t>(b)];
}

}  // namespace tarnel::bazi
