#include "core/liuyao/nadizhi_peiliuqin.h"

#include <algorithm>
#include <vector>

#include "core/ganzhi.h"

namespace tarnel::liuyao {

const std::map<std::string, std::array<std::string, 6>, std::less<>>& hexagramMap() {
    // 京房纳甲: 乾 and 震 run the yang branches forward from 子, 坎 from 寅, 艮 from
    // 辰; the yin trigrams run the yin branches backwards: 巽 from 丑, 离 from 卯,
    // 坤 from 未, 兑 from 巳.
    static const std::map<std::string, std::array<std::string, 6>, std::less<>> table = {
        {"乾", {"子水", "寅木", "辰土", "午火", "申金", "戌土"}},
        {"坎", {"寅木", "辰土", "午火", "申金", "戌土", "子水"}},
        {"艮", {"辰土", "午火", "申金", "戌土", "子水", "寅木"}},
        {"震", {"子水", "寅木", "辰土", "午火", "申金", "戌土"}},
        {"巽", {"丑土", "亥水", "酉金", "未土", "巳火", "卯木"}},
        {"离", {"卯木", "丑土", "亥水", "酉金", "未土", "巳火"}},
        {"坤", {"未土", "巳火", "卯木", "丑土", "亥水", "酉金"}},
        {"兑", {"巳火", "卯木", "丑土", "亥水", "酉金", "未土"}},
    };
    return table;
}

std::string getNaDiZhi(std::string_view trigram, int yaoIndex) {
    if (yaoIndex < 1 || yaoIndex > 6) throw std::invalid_argument("Yao index must be between 1 and 6");
    const auto& table = hexagramMap();
    const auto it = table.find(trigram);
    if (it == table.end()) return "Invalid Gua";
    return it->second[static_cast<std::size_t>(yaoIndex - 1)];
}

std::string getLiuQin(std::string_view palaceElement, std::string_view lineElement) {
    // Five-element cycle in the order 金 木 水 火 土 of the vocabulary. Generating:
    // 金→水→木→火→土→金; overcoming: 金→木→土→水→火→金.
    static constexpr std::array<std::array<std::string_view, 5>, 5> kTable = {{
        {"兄弟", "妻财", "子孙", "官鬼", "父母"},  // palace 金
        {"官鬼", "兄弟", "父母", "子孙", "妻财"},  // palace 木
        {"父母", "子孙", "兄弟", "妻财", "官鬼"},  // palace 水
        {"妻财", "父母", "官鬼", "兄弟", "子孙"},  // palace 火
        {"子孙", "官鬼", "妻财", "父母", "兄弟"},  // palace 土
    }};
    const auto indexOf = [](std::string_view element) -> int {
        for (std::size_t i = 0; i < ganzhi::kElements.size(); ++i) {
            if (ganzhi::kElements[i] == element) return static_cast<int>(i);
        }
        return -1;
    };
    const int row = indexOf(palaceElement);
    const int column = indexOf(lineElement);
    if (row < 0 || column < 0) return "未知";
    return std::string(kTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
}

namespace {

/// Line text from a trigram field and a palace element.
std::string lineText(const std::string& trigrams, std::string_view palaceElement, int yaoIndex) {
    const auto parts = ganzhi::utf8Chars(trigrams);
    if (parts.size() != 2) throw std::logic_error("Pattern matching error");
    const auto& trigram = yaoIndex >= 4 ? parts[0] : parts[1];
    const auto branch = getNaDiZhi(trigram, yaoIndex);
    // The element is what follows the branch character; "Invalid Gua" has no
    // element of the five and yields "未知".
    const auto chars = ganzhi::utf8Chars(branch);
    std::string element;
    for (std::size_t i = 1; i < chars.size(); ++i) element += chars[i];
    return getLiuQin(palaceElement, element) + branch;
}

}  // namespace

std::string getZhuGuaDiZhiLiuQin(const Gua& gua, int yaoIndex) { return lineText(gua.o, gua.e, yaoIndex); }

std::string getBianGuaDiZhiLiuQin(const Gua& mainGua, const Gua& changedGua, int yaoIndex) {
    return lineText(changedGua.o, mainGua.e, yaoIndex);
}

std::map<int, std::string> getZangFu(const Gua& mainGua, const GuaRepository& repository, school::FuShenRule rule) {
    const Gua* head = repository.findByName(mainGua.p);
    if (head == nullptr) throw GuaCatalogueError("卦库中找不到宫首卦“" + mainGua.p + "”");
    std::map<int, std::string> hidden;
    if (rule == school::FuShenRule::missing) {
        // The practice taught in 《增删卜易》: the hidden spirit is sought only
        // when the relation wanted does not show in the hexagram (用神不上卦); it is then read under the palace head's line of
        // that relation. A relation is the text before the branch (two characters).
        std::vector<std::string> present;
        for (int n = 1; n <= 6; ++n) present.push_back(getZhuGuaDiZhiLiuQin(mainGua, n).substr(0, 6));
        for (int n = 1; n <= 6; ++n) {
            auto headLine = getZhuGuaDiZhiLiuQin(*head, n);
            if (std::find(present.begin(), present.end(), headLine.substr(0, 6)) == present.end()) {
                hidden.emplace(n, std::move(headLine));
            }
        }
        return hidden;
    }
    for (int n = 1; n <= 6; ++n) {
        const auto own = getZhuGuaDiZhiLiuQin(mainGua, n);
        auto headLine = getZhuGuaDiZhiLiuQin(*head, n);
        if (own != headLine) hidden.emplace(n, std::move(headLine));
    }
    return hidden;
}

std::optional<YaoList> calculateBianGua(const YaoList& lines) { return changedLines(lines); }

}  // namespace tarnel::liuyao
