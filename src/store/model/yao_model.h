#pragma once
// The four kinds of cast line, in their declaration order. Records store a
// line kind by its name ("shaoyin", ...); what the kinds mean (polarity,
// moving, changed kind) belongs to the six-line calculators.

#include <optional>
#include <string>
#include <string_view>

namespace tarnel::store {

enum class YaoType { shaoyin, shaoyang, laoyang, laoyin };

/// "shaoyin", "shaoyang", "laoyang", "laoyin"
std::string_view yaoTypeName(YaoType t);
/// "YaoType.shaoyin" etc.
std::string yaoTypeText(YaoType t);
/// The kind with that stored name; nothing for an unknown name.
std::optional<YaoType> yaoTypeFromName(std::string_view name);

}  // namespace tarnel::store
