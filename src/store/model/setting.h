#pragma once
// A key/value setting. The key is unique: storing a setting whose key is
// already stored replaces that record, whatever the ids.

#include "store/model/record_common.h"

namespace tarnel::store {

struct Setting {
    std::int64_t id = kAutoIncrement;
    std::string key;
    std::optional<std::string> stringValue;
    std::optional<std::int64_t> intValue;
    std::optional<bool> boolValue;
};

}  // namespace tarnel::store
