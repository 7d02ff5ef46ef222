#pragma once
// Hidden stems (藏干) of the twelve branches, in the order the chart shows them.

#include <string>
#include <string_view>
#include <vector>

namespace tarnel::bazi {

/// The hidden stems of a branch (one or three stems); empty for a text that is not a branch.
std::vector<std::string> getHiddenStems(std::string_view branch);

}  // namespace tarnel::bazi
