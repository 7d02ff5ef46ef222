#pragma once
// What the four record kinds share: the id marker and the creation instant.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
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

/// The four verdicts a practitioner gives a reading once events have shown
/// what came of it; a record starts "未验" (not yet settled).
inline constexpr const char* kVerdictOpen = "未验";
inline constexpr const char* kVerdictHit = "应验";
inline constexpr const char* kVerdictPartial = "部分应验";
inline constexpr const char* kVerdictMiss = "不验";
/// The verdicts in the order lists and menus show them.
inline constexpr const char* kVerdicts[] = {kVerdictOpen, kVerdictHit, kVerdictPartial, kVerdictMiss};
/// True for one of kVerdicts.
bool isVerdict(std::string_view text);

/// What came of a reading: the verdict, the day it was settled and a short note.
/// Part of the record, so every save, export and copy carries it.
struct Outcome {
    std::string verdict = kVerdictOpen;
    /// The civil day the verdict was given (only its date part counts).
    std::optional<CivilDateTime> settledOn;
    std::optional<std::string> note;
    [[nodiscard]] bool settled() const { return verdict != kVerdictOpen; }
    bool operator==(const Outcome&) const = default;
};

/// Characters an outcome note may hold: a line or two, the summary holds the rest.
inline constexpr std::size_t kMaxOutcomeNoteChars = 500;

}  // namespace tarnel::store
