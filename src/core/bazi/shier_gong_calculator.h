#pragma once
// The twelve growth stages (十二长生) of the day stem on a branch.

#include <string>
#include <string_view>

#include "core/school/school.h"

namespace tarnel::bazi {

/// Stage name of the day stem on the branch; "未知" when the stem is not one of
/// the ten or the branch is not one of the twelve.
/// WuJiGrowth::fire lets 戊 and 己 run with 丙 and 丁 instead of 壬 and 癸.
std::string calculateTwelvePalaces(std::string_view dayStem, std::string_view branch,
                                   school::WuJiGrowth wuji = school::WuJiGrowth::water);

/// Stage name at index 0 (长生) .. 11 (养). An index outside 0..11 can only come
/// from a programming fault and raises std::invalid_argument.
std::string getPalaceName(int index);

}  // namespace tarnel::bazi
