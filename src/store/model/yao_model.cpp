#include "store/model/yao_model.h"

namespace tarnel::store {

std::string yaoTypeText(YaoType t) { return "YaoType." + std::string(yaoTypeName(t)); }

}  // namespace tarnel::store
