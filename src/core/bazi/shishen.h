#pragma once
// Ten gods (十神): the relation of a stem or branch to the day stem (日主).
//
// Both tables are kept as data, cell by cell, and nothing is derived from the
// element/polarity rule: the house charts follow tables in which several cells
// differ from that rule (for day stem 甲 the stem 戊 is 正财 and 己 is 偏财, and
// the branch table is not the stem table applied to one hidden stem).

#include <string>
#include <string_view>

namespace tarnel::bazi {

/// Ten god of `stem` seen from `dayStem`; "" when the day stem is not one of the ten.
/// Callers pass a real stem as the column.
std::string calculateShiShenGan(std::string_view dayStem, std::string_view stem);

/// Ten god of `branch` seen from `dayStem`; "" when the day stem is not one of the ten.
/// Callers pass a real branch as the column.
std::string calculateShiShenZhi(std::string_view dayStem, std::string_view branch);

/// One-character form of a ten god (正财 → 财, 偏印 → 枭); the name itself when it has none.
std::string getShishenShort(std::string_view name);

}  // namespace tarnel::bazi
