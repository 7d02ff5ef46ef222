#include "core/liuyao/liushen_calculator.h"

#include <array>
#include <stdexcept>

#include "core/ganzhi.h"

namespace tarnel::liuyao {

std::string LiuShenCalculator::calculateLiuShen(std::string_view dayStem, int yaoIndex) {
    // The spirits run 青龙 朱雀 勾陈 螣蛇 白虎 玄武 upwards from line 1. The first
    // line's spirit follows the day stem's element and place: 甲乙 (east, wood)
    // 青龙, 丙丁 (south, fire) 朱雀, 戊 勾陈, 己 螣蛇 (the two earth stems split
    // the centre), 庚辛 (west, metal) 白虎, 壬癸 (north, water) 玄武.
    static constexpr std::array<std::string_view, 6> kCycle = {"青龙", "朱雀", "勾陈", "螣蛇", "白虎", "玄武"};
    static constexpr std::array<int, 10> kStartByStem = {0, 0, 1, 1, 2, 3, 4, 4, 5, 5};
    const int stem = ganzhi::stemIndex(dayStem);
    if (stem < 0) throw std::invalid_argument("无效的日干: " + std::string(dayStem));
    if (yaoIndex < 1 || yaoIndex > 6) {
        throw std::invalid_argument("爻数必须在1到6之间: " + std::to_string(yaoIndex));
    }
    const int start = kStartByStem[static_cast<std::size_t>(stem)];
    return std::string(kCycle[static_cast<std::size_t>((start + yaoIndex - 1) % 6)]);
}

}  // namespace tarnel::liuyao
