#pragma once
// Display form of the sixty-pillar sounds (纳音). The raw sounds come from the
// calendar engine (calendar::nayinOf); the chart writes one of them differently.

#include <string>
#include <string_view>

#include "core/school/school.h"

namespace tarnel::bazi {

/// "佛灯火" for "覆灯火" (the 甲辰/乙巳 sound, written as the house charts write it);
/// every other name unchanged. With NaYinName::fudeng the sound keeps the
/// spelling of the traditional sixty-pillar verse (六十甲子纳音歌: 甲辰乙巳覆灯火).
std::string fixNaYin(std::string_view name, school::NaYinName spelling = school::NaYinName::fodeng);

}  // namespace tarnel::bazi
