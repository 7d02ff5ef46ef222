#pragma once
// Ten gods (十神): the relation of a stem or branch to the day stem (日主).
//
// By default both tables are kept as data, cell by cell, and nothing is derived
// from the element/polarity rule: the house charts follow tables in which several
// cells differ from that rule (for day stem 甲 the stem 戊 is 正财 and 己 is 偏财,
// and the branch table is not the stem table applied to one hidden stem).
//
// The other school (ShiShenRule::derived) is the rule as the 子平 books teach it
// (《子平真诠》 among them): the relation of the two elements names the pair —
// same element 比肩/劫财, the element I produce 食神/伤官, the element I control
// 偏财/正财, the element controlling me 七杀/正官, the element producing me
// 枭神(偏印)/正印 — and the first of each pair when the polarities agree. A
// branch takes the ten god of its main hidden stem (本气).

#include <string>
#include <string_view>

#include "core/school/school.h"

namespace tarnel::bazi {

/// Ten god of `stem` seen from `dayStem`; "" when the day stem is not one of the ten.
/// Callers pass a real stem as the column.
std::string calculateShiShenGan(std::string_view dayStem, std::string_view stem,
                                school::ShiShenRule rule = school::ShiShenRule::table);

/// Ten god of `branch` seen from `dayStem`; "" when the day stem is not one of the ten.
/// Callers pass a real branch as the column.
std::string calculateShiShenZhi(std::string_view dayStem, std::string_view branch,
                                school::ShiShenRule rule = school::ShiShenRule::table);

/// The main hidden stem (本气) of a branch, e.g. 寅 → 甲; "" for a text that is not a branch.
std::string mainHiddenStem(std::string_view branch);

/// One-character form of a ten god (正财 → 财, 偏印 → 枭); the name itself when it has none.
std::string getShishenShort(std::string_view name);

}  // namespace tarnel::bazi
