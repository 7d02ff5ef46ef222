#include "core/liuyao/yao_type.h"

namespace tarnel::liuyao {

namespace {
constexpr std::array<std::string_view, 4> kNames = {"shaoyin", "shaoyang", "laoyang", "laoyin"};
}

std::string_view yaoTypeName(YaoType type) { return kNames[static_cast<std::size_t>(type)]; }

std::optional<YaoType> yaoTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<YaoType>(i);
    }
    return std::nullopt;
}

bool isYang(YaoType type) { return type == YaoType::shaoyang || type == YaoType::laoyang; }

bool isMoving(YaoType type) { return type == YaoType::laoyang || type == YaoType::laoyin; }

YaoType changedYao(YaoType type) {
    switch (type) {
    case YaoType::laoyang: return YaoType::shaoyin;
    case YaoType::laoyin: return YaoType::shaoyang;
    default: return type;
    }
}

int yangFaceCount(YaoType type) {
    switch (type) {
    case YaoType::laoyin: return 0;
    case YaoType::shaoyang: return 1;
    case YaoType::shaoyin: return 2;
    case YaoType::laoyang: return 3;
    }
    return 2;
}

std::optional<YaoType> yaoFromYangCount(int count) {
    switch (count) {
    case 0: return YaoType::laoyin;
    case 1: return YaoType::shaoyang;
    case 2: return YaoType::shaoyin;
    case 3: return YaoType::laoyang;
    default: return std::nullopt;
    }
}

YaoType nextYaoType(YaoType type) {
    switch (type) {
    case YaoType::shaoyin: return YaoType::shaoyang;
    case YaoType::shaoyang: return YaoType::laoyang;
    case YaoType::laoyang: return YaoType::laoyin;
    case YaoType::laoyin: return YaoType::shaoyin;
    }
    return YaoType::shaoyin;
}

std::string hexagramCode(const YaoList& lines) {
    std::string code;
    code.reserve(6);
    for (const auto line : lines) code.push_back(isYang(line) ? '1' : '0');
    return code;
}

std::optional<YaoList> changedLines(const YaoList& lines) {
    YaoList changed = lines;
    bool moved = false;
    for (auto& line : changed) {
        if (isMoving(line)) {
            line = changedYao(line);
            moved = true;
        }
    }
    if (!moved) return std::nullopt;
    return changed;
}

std::optional<YaoList> yaoListFromDigits(std::string_view digits) {
    if (digits.size() != 6) return std::nullopt;
    YaoList lines = kEmptyYaoList;
    for (std::size_t i = 0; i < 6; ++i) {
        const auto kind = yaoFromYangCount(digits[i] - '0');
        if (!kind) return std::nullopt;
        lines[5 - i] = *kind;
    }
    return lines;
}

std::string yaoListToDigits(const YaoList& lines) {
    std::string digits;
    for (std::size_t i = 0; i < 6; ++i) digits.push_back(static_cast<char>('0' + yangFaceCount(lines[5 - i])));
    return digits;
}

}  // namespace tarnel::liuyao
