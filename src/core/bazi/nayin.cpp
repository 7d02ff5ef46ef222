#include "core/bazi/nayin.h"

namespace tarnel::bazi {

std::string fixNaYin(std::string_view name, school::NaYinName spelling) {
    if (spelling == school::NaYinName::fodeng && name == "覆灯火") return "佛灯火";
    return std::string(name);
}

}  // namespace tarnel::bazi
