#pragma once
// The line kinds as records store them: by name ("shaoyin", ...). The kinds
// and what they mean belong to the six-line calculators; the store uses the
// same type.

#include <string>

#include "core/liuyao/yao_type.h"

namespace tarnel::store {

using YaoType = liuyao::YaoType;
using liuyao::yaoTypeFromName;
using liuyao::yaoTypeName;

/// "YaoType.shaoyin" etc.
std::string yaoTypeText(YaoType t);

}  // namespace tarnel::store
