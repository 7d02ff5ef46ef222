#pragma once
// Display form of the sixty-pillar sounds (纳音). The raw sounds come from the
// calendar engine (calendar::nayinOf); the chart writes one of them differently.

#include <string>
#include <string_view>

namespace tarnel::bazi {

/// "佛灯火" for "覆灯火" (the 甲辰/乙巳 sound, written as the house charts write it);
/// every other name unchanged.
std::string fixNaYin(std::string_view name);

}  // namespace tarnel::bazi
