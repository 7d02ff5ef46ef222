#include "store/model/yao_model.h"

#include <array>

namespace tarnel::store {

namespace {
constexpr std::array<std::string_view, 4> kNames = {"shaoyin", "shaoyang", "laoyang", "laoyin"};
}

std::string_view yaoTypeName(YaoType t) { return kNames[static_cast<std::size_t>(t)]; }

std::string yaoTypeText(YaoType t) { return "YaoType." + std::string(yaoTypeName(t)); }

std::optional<YaoType> yaoTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<YaoType>(i);
    }
    return std::nullopt;
}

}  // namespace tarnel::store
