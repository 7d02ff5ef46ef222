#pragma once
// The six spirits (六神) beside the lines, chosen by the day stem.

#include <string>
#include <string_view>

namespace tarnel::liuyao {

class LiuShenCalculator {
public:
    /// Spirit of line n (1 = bottom) for a day stem. An unknown stem throws
    /// std::invalid_argument("无效的日干: " + stem); a line outside 1..6 throws
    /// std::invalid_argument("爻数必须在1到6之间: " + n). The stem is checked first.
    static std::string calculateLiuShen(std::string_view dayStem, int yaoIndex);
};

}  // namespace tarnel::liuyao
