#pragma once
// Small on/off choices of how a chart is drawn ("显示旺衰动变", "显示暗干"),
// remembered between runs in the preferences store as "1" or "0". They change
// no chart and no record: a choice that cannot be read gives its default, and
// one that cannot be written is simply not remembered.

#include <string>

namespace tarnel::app {

/// The stored choice under `key`, or `fallback` when none is stored or the
/// preferences cannot be read.
bool displayChoice(const std::string& key, bool fallback);
/// Stores the choice; a preferences file that cannot be written is ignored.
void setDisplayChoice(const std::string& key, bool on);

}  // namespace tarnel::app
