#pragma once
// A Four Pillars birth chart record: an immutable value. Every edit makes a
// copy with one field replaced (`withName`, ...); equal records hash alike.

#include <cstddef>
#include <functional>

#include "store/model/record_common.h"

namespace tarnel::store {

class Bazi {
public:
    struct Fields {
        std::int64_t id = kAutoIncrement;
        std::optional<std::string> name;
        std::int64_t gender = 1;  ///< 1 male, 0 female
        std::optional<CivilDateTime> date;  ///< birth moment as entered (civil clock time)
        bool isLunar = false;
        bool isSolar = false;
        std::optional<std::string> region;
        std::optional<double> longitude;  ///< degrees east
        std::optional<std::string> summary;
        Tags tags;
        Instant createdAt = 0;
        std::optional<std::string> siZhu;  ///< "甲子 丙寅 戊辰 庚申"
        /// The school choices the chart was made under: the compact JSON object
        /// of the Four Pillars keys that differ from the house convention ("{}" when none do).
        std::string school = "{}";
        /// IANA time zone of `date` (tarnel::zone); absent for a chart saved
        /// before charts had a zone, which reads as fixed UTC+8 (zone::storedZone).
        std::optional<std::string> zone = std::nullopt;
        /// What came of the reading ("未验" until settled).
        Outcome outcome = {};
        /// 时辰不详: only the day of `date` is known; the chart has three pillars.
        bool hourUnknown = false;
        /// 出生时间不确定: the birth time may lie this many minutes either side
        /// of `date`; absent when it is exact.
        std::optional<int> uncertainty = std::nullopt;
        bool operator==(const Fields&) const = default;
    };

    /// `createdAt` has no default: a record is made at a known instant.
    explicit Bazi(Instant createdAt) : f_() { f_.createdAt = createdAt; }
    explicit Bazi(Fields fields) : f_(std::move(fields)) {}

    [[nodiscard]] std::int64_t id() const { return f_.id; }
    [[nodiscard]] const std::optional<std::string>& name() const { return f_.name; }
    [[nodiscard]] std::int64_t gender() const { return f_.gender; }
    [[nodiscard]] const std::optional<CivilDateTime>& date() const { return f_.date; }
    [[nodiscard]] bool isLunar() const { return f_.isLunar; }
    [[nodiscard]] bool isSolar() const { return f_.isSolar; }
    [[nodiscard]] const std::optional<std::string>& region() const { return f_.region; }
    [[nodiscard]] const std::optional<double>& longitude() const { return f_.longitude; }
    [[nodiscard]] const std::optional<std::string>& summary() const { return f_.summary; }
    [[nodiscard]] const Tags& tags() const { return f_.tags; }
    [[nodiscard]] Instant createdAt() const { return f_.createdAt; }
    [[nodiscard]] const std::optional<std::string>& siZhu() const { return f_.siZhu; }
    [[nodiscard]] const std::string& school() const { return f_.school; }
    [[nodiscard]] const std::optional<std::string>& zone() const { return f_.zone; }
    [[nodiscard]] const Outcome& outcome() const { return f_.outcome; }
    [[nodiscard]] bool hourUnknown() const { return f_.hourUnknown; }
    [[nodiscard]] const std::optional<int>& uncertainty() const { return f_.uncertainty; }
    [[nodiscard]] const Fields& fields() const { return f_; }

    // Copy-with: a new record with one field replaced (optional ones may become absent).
    [[nodiscard]] Bazi withId(std::int64_t v) const {
        return with([&](Fields& f) { f.id = v; });
    }
    [[nodiscard]] Bazi withName(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.name = std::move(v); });
    }
    [[nodiscard]] Bazi withGender(std::int64_t v) const {
        return with([&](Fields& f) { f.gender = v; });
    }
    [[nodiscard]] Bazi withDate(std::optional<CivilDateTime> v) const {
        return with([&](Fields& f) { f.date = v; });
    }
    [[nodiscard]] Bazi withIsLunar(bool v) const {
        return with([&](Fields& f) { f.isLunar = v; });
    }
    [[nodiscard]] Bazi withIsSolar(bool v) const {
        return with([&](Fields& f) { f.isSolar = v; });
    }
    [[nodiscard]] Bazi withRegion(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.region = std::move(v); });
    }
    [[nodiscard]] Bazi withLongitude(std::optional<double> v) const {
        return with([&](Fields& f) { f.longitude = v; });
    }
    [[nodiscard]] Bazi withSummary(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.summary = std::move(v); });
    }
    [[nodiscard]] Bazi withTags(Tags v) const {
        return with([&](Fields& f) { f.tags = std::move(v); });
    }
    [[nodiscard]] Bazi withCreatedAt(Instant v) const {
        return with([&](Fields& f) { f.createdAt = v; });
    }
    [[nodiscard]] Bazi withSiZhu(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.siZhu = std::move(v); });
    }
    [[nodiscard]] Bazi withSchool(std::string v) const {
        return with([&](Fields& f) { f.school = std::move(v); });
    }
    [[nodiscard]] Bazi withHourUnknown(bool v) const {
        return with([&](Fields& f) { f.hourUnknown = v; });
    }
    [[nodiscard]] Bazi withUncertainty(std::optional<int> v) const {
        return with([&](Fields& f) { f.uncertainty = v; });
    }
    [[nodiscard]] Bazi withOutcome(Outcome v) const {
        return with([&](Fields& f) { f.outcome = std::move(v); });
    }
    [[nodiscard]] Bazi withZone(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.zone = std::move(v); });
    }
    /// Several fields at once.
    [[nodiscard]] Bazi with(const std::function<void(Fields&)>& change) const {
        Fields copy = f_;
        change(copy);
        return Bazi(std::move(copy));
    }

    bool operator==(const Bazi& other) const { return f_ == other.f_; }
    [[nodiscard]] std::size_t hash() const;
    /// name gender date isLunar isSolar longitude summary, absent values as "null".
    [[nodiscard]] std::string toString() const;

private:
    Fields f_;
};

/// Default text form of an optional value: the value, or "null".
std::string nullableText(const std::optional<std::string>& v);
/// "2024-03-01 08:00:00.000" for a civil time, "null" when absent.
std::string dateText(const std::optional<CivilDateTime>& v);
/// An instant in local time, "2024-03-01 08:00:00.000".
std::string instantText(Instant v);
/// Shortest decimal form of a real number ("116.4", "120.0").
std::string realText(double v);
/// "[a, b]" or "null".
std::string tagsText(const Tags& tags);

/// Hash helper shared by the value records: boost-style combine.
inline void hashCombine(std::size_t& seed, std::size_t h) {
    seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
std::size_t hashOf(const std::optional<std::string>& v);
std::size_t hashOf(const std::optional<CivilDateTime>& v);
std::size_t hashOf(const Tags& v);

}  // namespace tarnel::store

template <>
struct std::hash<tarnel::store::Bazi> {
    std::size_t operator()(const tarnel::store::Bazi& b) const { return b.hash(); }
};
