#pragma once
// Hidden stems (藏干) of the twelve branches, in the order the chart shows them.
//
// Two tables are in use. The house table (CangGanTable::table) gives 寅 甲丙己,
// 申 庚壬己, 午 丁 and 亥 壬甲戊. The table most 子平 practitioners use today
// (CangGanTable::common) gives 寅 甲丙戊, 申 庚壬戊, 午 丁己 and 亥 壬甲; the
// other eight branches agree.

#include <string>
#include <string_view>
#include <vector>

#include "core/school/school.h"

namespace tarnel::bazi {

/// The hidden stems of a branch (one or three stems); empty for a text that is not a branch.
std::vector<std::string> getHiddenStems(std::string_view branch,
                                        school::CangGanTable table = school::CangGanTable::table);

}  // namespace tarnel::bazi
