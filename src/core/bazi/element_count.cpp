#include "core/bazi/element_count.h"

#include <algorithm>
#include <array>

#include "core/ganzhi.h"

namespace tarnel::bazi {

std::string countAndSortCharacters(std::string_view text) {
    std::array<int, 5> counts{};
    for (const auto& ch : ganzhi::utf8Chars(text)) {
        for (std::size_t i = 0; i < ganzhi::kElements.size(); ++i) {
            if (ganzhi::kElements[i] == ch) ++counts[i];
        }
    }
    std::array<std::size_t, 5> order{0, 1, 2, 3, 4};
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return counts[a] < counts[b]; });
    std::string out;
    for (const std::size_t i : order) {
        out += std::to_string(counts[i]);
        out += ganzhi::kElements[i];
    }
    return out;
}

}  // namespace tarnel::bazi
