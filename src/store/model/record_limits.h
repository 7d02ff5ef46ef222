#pragma once
// Bounds on the text a record may hold, and the check every way into the
// store goes through (the chart pages, the command line, the workbook import).
//
// The bounds are far above what a practitioner writes (a question is a
// sentence, a summary a page or two of notes, a tag a word) and far below
// what makes the lists slow: one record with 64,000 tags made a tab take 11 s
// to open, a 10 MB question made the list hold gigabytes. Text must also be
// valid UTF-8: a raw byte sequence from a terminal would be stored as is and
// make an export that no workbook reader accepts.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "store/model/record_common.h"

namespace tarnel::store {

class Liuyao;
class Bazi;
class Qimen;

/// Characters (code points) each field may hold.
inline constexpr std::size_t kMaxQuestionChars = 2000;
inline constexpr std::size_t kMaxNameChars = 200;
inline constexpr std::size_t kMaxSummaryChars = 20000;
inline constexpr std::size_t kMaxRegionChars = 200;
inline constexpr std::size_t kMaxTagChars = 50;
inline constexpr std::size_t kMaxTags = 50;
/// Hexagram names, pillar texts and the like: a few characters in truth.
inline constexpr std::size_t kMaxShortFieldChars = 100;
/// The widest uncertainty of a birth time, either side: half a day.
inline constexpr int kMaxUncertaintyMinutes = 720;

/// The code points of `text`; nothing when it is not valid UTF-8 (a stray
/// continuation byte, a cut sequence, an overlong form, a surrogate).
std::optional<std::size_t> utf8Chars(std::string_view text);

/// Why `text` may not be stored in the field named `label` ("问题"), in
/// Chinese with the limit named; nothing when it may.
std::optional<std::string> textProblem(std::string_view label, std::string_view text, std::size_t limit);
/// The same for a tag list: the number of tags and each tag's length.
std::optional<std::string> tagsProblem(const Tags& tags);

/// Why an outcome may not be stored (an unknown verdict, a note too long); nothing when it may.
std::optional<std::string> outcomeProblem(const Outcome& outcome);

/// Why a birth time's uncertainty (± minutes) may not be stored: outside 1..kMaxUncertaintyMinutes.
std::optional<std::string> uncertaintyProblem(const std::optional<int>& minutes);

/// The first field of a record that may not be stored, and why; nothing when all may.
std::optional<std::string> recordProblem(const Liuyao& record);
std::optional<std::string> recordProblem(const Bazi& record);
std::optional<std::string> recordProblem(const Qimen& record);

}  // namespace tarnel::store
