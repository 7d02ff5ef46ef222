#include "core/time/zone_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace tarnel::zone::detail {

namespace {

// A zone file is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxFileSize = 1 << 20;
constexpr std::size_t kHeaderSize = 44;

/// Big-endian reads over the file's bytes; every read is checked against its end.
class Bytes {
public:
    explicit Bytes(const std::string& data) : data_(data) {}
    [[nodiscard]] bool has(std::size_t n) const { return at_ <= data_.size() && data_.size() - at_ >= n; }
    [[nodiscard]] std::size_t at() const { return at_; }
    void skip(std::size_t n) { at_ += n; }
    std::uint8_t u8() { return static_cast<std::uint8_t>(data_[at_++]); }
    std::int64_t be(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | u8();
        // Sign-extend a four-byte value.
        if (bytes == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return static_cast<std::int64_t>(v);
    }

private:
    const std::string& data_;
    std::size_t at_ = 0;
};

struct Counts {
    std::size_t isut = 0, isstd = 0, leap = 0, time = 0, type = 0, chars = 0;
    char version = 0;
};

std::optional<Counts> header(Bytes& in, const std::string& data) {
    if (!in.has(kHeaderSize) || data.compare(in.at(), 4, "TZif") != 0) return std::nullopt;
    in.skip(4);
    Counts c;
    c.version = static_cast<char>(in.u8());
    in.skip(15);
    std::size_t* fields[] = {&c.isut, &c.isstd, &c.leap, &c.time, &c.type, &c.chars};
    for (std::size_t* field : fields) {
        const std::int64_t n = in.be(4);
        if (n < 0 || n > static_cast<std::int64_t>(kMaxFileSize)) return std::nullopt;
        *field = static_cast<std::size_t>(n);
    }
    return c;
}

std::size_t dataSize(const Counts& c, std::size_t timeBytes) {
    return c.time * timeBytes + c.time + c.type * 6 + c.chars + c.leap * (timeBytes + 4) + c.isstd + c.isut;
}

}  // namespace

std::optional<ZoneFile> ZoneFile::read(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);  // fails for a folder too
    if (ec || size > kMaxFileSize) return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    std::string data(size, '\0');
    if (!stream.read(data.data(), static_cast<std::streamsize>(size))) return std::nullopt;

    Bytes in(data);
    auto counts = header(in, data);
    if (!counts) return std::nullopt;
    std::size_t timeBytes = 4;
    if (counts->version >= '2') {
        // The first block (32-bit times) is for old readers; the second one,
        // with 64-bit times, reaches the whole range.
        const std::size_t first = dataSize(*counts, 4);
        if (!in.has(first)) return std::nullopt;
        in.skip(first);
        counts = header(in, data);
        if (!counts) return std::nullopt;
        timeBytes = 8;
    }
    const Counts& c = *counts;
    // Leap seconds shift every transition; such files are left to the database.
    if (c.type == 0 || c.leap != 0 || !in.has(dataSize(c, timeBytes))) return std::nullopt;

    std::vector<std::int64_t> times(c.time);
    for (auto& t : times) t = in.be(static_cast<int>(timeBytes));
    std::vector<std::size_t> indices(c.time);
    for (auto& i : indices) {
        i = in.u8();
        if (i >= c.type) return std::nullopt;
    }
    struct Type {
        int offset;
        bool dst;
        std::size_t abbrev;
    };
    std::vector<Type> types(c.type);
    for (auto& t : types) {
        t.offset = static_cast<int>(in.be(4));
        t.dst = in.u8() != 0;
        t.abbrev = in.u8();
        if (t.abbrev >= c.chars) return std::nullopt;
    }
    const std::string chars = data.substr(in.at(), c.chars);
    auto abbrevOf = [&](const Type& t) {
        const std::size_t end = chars.find('\0', t.abbrev);
        return chars.substr(t.abbrev, end == std::string::npos ? std::string::npos : end - t.abbrev);
    };

    std::vector<ZonePeriod> periods;
    periods.reserve(times.size() + 1);
    // Before the first transition the clock is that of the first type that is
    // not summer time (local mean time, in every file of the database).
    std::size_t initial = 0;
    while (initial < types.size() && types[initial].dst) ++initial;
    if (initial == types.size()) initial = 0;
    periods.push_back({0, types[initial].offset, types[initial].dst, abbrevOf(types[initial])});
    std::int64_t last = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (i > 0 && times[i] <= last) return std::nullopt;  // transitions stand in time order
        last = times[i];
        const Type& t = types[indices[i]];
        ZonePeriod next{times[i], t.offset, t.dst, abbrevOf(t)};
        const ZonePeriod& before = periods.back();
        if (next.offset == before.offset && next.dst == before.dst && next.abbrev == before.abbrev) continue;
        periods.push_back(std::move(next));
    }
    return ZoneFile(std::move(periods));
}

std::size_t ZoneFile::indexAt(std::int64_t instant) const {
    // The last period beginning at or before the instant; the first one
    // reaches back without limit.
    const auto after = std::upper_bound(periods_.begin() + 1, periods_.end(), instant,
                                        [](std::int64_t t, const ZonePeriod& p) { return t < p.begin; });
    return static_cast<std::size_t>(after - periods_.begin()) - 1;
}

date::sys_info ZoneFile::period(std::size_t k) const {
    using std::chrono::seconds;
    const ZonePeriod& p = periods_[k];
    date::sys_info info;
    // The open ends as the database gives them: the first and last days of its years.
    info.begin = k == 0 ? date::sys_seconds(date::sys_days(date::year::min() / date::January / 1))
                        : date::sys_seconds(seconds{p.begin});
    info.end = k + 1 < periods_.size() ? date::sys_seconds(seconds{periods_[k + 1].begin})
                                       : date::sys_seconds(date::sys_days(date::year::max() / date::December / 31));
    info.offset = seconds{p.offset};
    // Only whether there is any: a zone file does not say how much.
    info.save = std::chrono::minutes{p.dst ? 1 : 0};
    info.abbrev = p.abbrev;
    return info;
}

date::sys_info ZoneFile::info(date::sys_seconds instant) const {
    return period(indexAt(instant.time_since_epoch().count()));
}

date::local_info ZoneFile::info(date::local_seconds clock) const {
    // The clock time read with each period's offset lands inside that period,
    // inside none (a clock time skipped when the clocks went forward) or
    // inside two (one repeated when they went back). Periods last far longer
    // than any offset, so only the neighbours of the period holding the clock
    // time read as UTC can be among them.
    const std::int64_t local = clock.time_since_epoch().count();
    const std::size_t k = indexAt(local);
    const std::size_t from = k >= 2 ? k - 2 : 0;
    const std::size_t to = std::min(k + 2, periods_.size() - 1);
    auto holds = [&](std::size_t j) {
        const std::int64_t instant = local - periods_[j].offset;
        return (j == 0 || instant >= periods_[j].begin) &&
               (j + 1 == periods_.size() || instant < periods_[j + 1].begin);
    };
    date::local_info out{};
    std::size_t hits[2] = {0, 0};
    std::size_t count = 0;
    for (std::size_t j = from; j <= to && count < 2; ++j) {
        if (holds(j)) hits[count++] = j;
    }
    if (count == 1) {
        out.result = date::local_info::unique;
        out.first = period(hits[0]);
    } else if (count == 2) {
        out.result = date::local_info::ambiguous;
        out.first = period(hits[0]);
        out.second = period(hits[1]);
    } else {
        // Skipped: read with its own offset the clock time is past the end of
        // one period, and read with the next one's it falls short of that.
        out.result = date::local_info::nonexistent;
        out.first = period(k);
        for (std::size_t j = from; j < to; ++j) {
            if (local - periods_[j].offset >= periods_[j + 1].begin &&
                local - periods_[j + 1].offset < periods_[j + 1].begin) {
                out.first = period(j);
                out.second = period(j + 1);
                break;
            }
        }
    }
    return out;
}

}  // namespace tarnel::zone::detail
