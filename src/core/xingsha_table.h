#pragma once
// The symbolic stars (神煞) that the six-line and the Four Pillars charts both
// read, in one table. Each star is a branch looked up by one key of the chart:
// the day stem (贵人, 禄, 羊刃, 文昌) or a branch (the three-harmony stars 驿马,
// 桃花, 将星, 劫煞, 灾煞, 华盖 by the key's group; 天医 and 天喜 by the month).
// Which branch a chart passes as the key is the chart's business: the six-line
// chart keys the branch stars by the day, the Four Pillars chart by the year
// and again by the day. A key outside the table gives "" (an empty list for 贵人).

#include <string>
#include <string_view>
#include <vector>

namespace tarnel::xingsha {

// Keyed by a day stem.
std::vector<std::string> guiRen(std::string_view stem);  ///< 天乙贵人, two branches in table order
std::string luShen(std::string_view stem);  ///< 禄 (the Four Pillars chart calls it 食禄)
std::string yangRen(std::string_view stem);  ///< 羊刃
std::string wenChang(std::string_view stem);  ///< 文昌

// Keyed by a branch.
std::string yiMa(std::string_view branch);  ///< 驿马
std::string taoHua(std::string_view branch);  ///< 桃花
std::string jiangXing(std::string_view branch);  ///< 将星
std::string jieSha(std::string_view branch);  ///< 劫煞
std::string zaiSha(std::string_view branch);  ///< 灾煞
std::string huaGai(std::string_view branch);  ///< 华盖
std::string tianYi(std::string_view branch);  ///< 天医 (keyed by the month branch)
std::string tianXi(std::string_view branch);  ///< 天喜 (keyed by the month branch)

}  // namespace tarnel::xingsha
