#pragma once
// The life palace (命宫) of a chart.

#include <string>
#include <string_view>

#include "core/school/school.h"

namespace tarnel::bazi {

/// The life-palace pillar from the year stem and the month and hour branches.
/// The arguments must be a real stem and real branches (the chart's own); anything
/// else is a programming fault and raises std::invalid_argument.
/// MingGongRule::classical counts the palace branch the classical way (see the
/// source); the stem rule is the same for both.
std::string calculateMingGong(std::string_view yearStem, std::string_view monthBranch, std::string_view hourBranch,
                              school::MingGongRule rule = school::MingGongRule::formula);

}  // namespace tarnel::bazi
