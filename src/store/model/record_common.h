#pragma once
// What the four record kinds share: the id marker and the creation instant.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/common/civil_time.h"

namespace tarnel::store {

/// The id of a record never stored: storing it inserts under a new id.
inline constexpr std::int64_t kAutoIncrement = std::numeric_limits<std::int64_t>::min();

/// An instant: milliseconds since 1970-01-01 00:00:00 UTC. `createdAt` is one;
/// it is shown in the local time zone.
using Instant = std::int64_t;

/// The current instant.
Instant nowInstant();

using Tags = std::optional<std::vector<std::string>>;

}  // namespace tarnel::store
