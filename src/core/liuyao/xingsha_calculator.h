#pragma once
// The thirteen symbolic stars (神煞) of a six-line chart. Each is one table
// look-up: by the day stem (禄神 羊刃 文昌 贵人), by the day branch (驿马 桃花
// 将星 劫煞 灾煞 华盖 谋星) or by the month branch (天医 天喜). A key outside its
// table gives "" (or an empty list for 贵人), never an error.

#include <string>
#include <string_view>
#include <vector>

namespace tarnel::liuyao {

class XingshaCalculator {
public:
    static std::string calculateLuShen(std::string_view dayStem);
    static std::string calculateYangRen(std::string_view dayStem);
    static std::string calculateWenChang(std::string_view dayStem);
    static std::vector<std::string> calculateGuiRen(std::string_view dayStem);

    static std::string calculateYiMa(std::string_view dayBranch);
    static std::string calculateTaoHua(std::string_view dayBranch);
    static std::string calculateJiangXing(std::string_view dayBranch);
    static std::string calculateJieSha(std::string_view dayBranch);
    static std::string calculateZaiSha(std::string_view dayBranch);
    static std::string calculateHuaGai(std::string_view dayBranch);
    static std::string calculateMouXing(std::string_view dayBranch);

    static std::string calculateTianYi(std::string_view monthBranch);
    static std::string calculateTianXi(std::string_view monthBranch);
};

/// The star row of the chart: "禄神-寅 羊刃-卯 … 贵人-丑未", thirteen items
/// separated by single blanks; a star without a result keeps its label and "-".
std::string displayXingsha(std::string_view dayStem, std::string_view dayBranch, std::string_view monthBranch);

}  // namespace tarnel::liuyao
