#pragma once
// The life palace (命宫) of a chart.

#include <string>
#include <string_view>

namespace tarnel::bazi {

/// The life-palace pillar from the year stem and the month and hour branches.
/// The arguments must be a real stem and real branches (the chart's own); anything
/// else is a programming fault and raises std::invalid_argument.
std::string calculateMingGong(std::string_view yearStem, std::string_view monthBranch, std::string_view hourBranch);

}  // namespace tarnel::bazi
