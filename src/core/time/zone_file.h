#pragma once
// One zone's clock read from the system's compiled file of that zone alone
// (the TZif format of the IANA database, /usr/share/zoneinfo/<name>). The
// date library's database lists every zone of the system before it answers
// for any (a scan of some six hundred files, milliseconds at each start of a
// program); the zones people mostly ask for are read this way instead, one
// small file when first used.

#include <date/tz.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnel::zone::detail {

/// From `begin` (seconds since 1970-01-01 UTC) until the next period's
/// begin, the clock stands `offset` seconds ahead of UTC; `dst` for summer
/// time. The first period reaches back without limit, the last one forward.
struct ZonePeriod {
    std::int64_t begin = 0;
    int offset = 0;
    bool dst = false;
    std::string abbrev;
};

/// A zone read from its file: its periods and, from them, what the date
/// library's database answers for the same zone (the same begin, end, offset,
/// summer-time flag and abbreviation; for a clock time the same one, two or
/// no periods).
class ZoneFile {
public:
    /// The zone of a compiled file. Nothing for a file that cannot be read,
    /// is not a zone file, or counts leap seconds (the "right/" files): the
    /// caller then asks the database instead.
    static std::optional<ZoneFile> read(const std::filesystem::path& file);

    /// At least one period, in order; a transition that changes nothing (the
    /// same offset, summer-time flag and abbreviation) starts none of its own.
    explicit ZoneFile(std::vector<ZonePeriod> periods) : periods_(std::move(periods)) {}

    [[nodiscard]] const std::vector<ZonePeriod>& periods() const { return periods_; }
    /// The period holding an instant.
    [[nodiscard]] date::sys_info info(date::sys_seconds instant) const;
    /// The periods a clock time can be read in: one, two where the clocks went
    /// back (the earlier first), none where they went forward (then `first` is
    /// the period before the gap and `second` the one after it).
    [[nodiscard]] date::local_info info(date::local_seconds clock) const;

private:
    [[nodiscard]] std::size_t indexAt(std::int64_t instant) const;
    [[nodiscard]] date::sys_info period(std::size_t k) const;

    std::vector<ZonePeriod> periods_;
};

}  // namespace tarnel::zone::detail
