#pragma once
// A Qimen Dunjia chart record: an immutable value; the board is recomputed from
// `date` alone.

#include <cstddef>
#include <functional>

#include "store/model/bazi_model.h"
#include "store/model/record_common.h"

namespace tarnel::store {

class Qimen {
public:
    struct Fields {
        std::int64_t id = kAutoIncrement;
        std::optional<CivilDateTime> date;
        std::optional<std::string> question;
        std::optional<std::string> summary;
        Tags tags;
        Instant createdAt = 0;
        /// The school choices the chart was made under: the compact JSON object
        /// of the Qimen keys that differ from the house convention ("{}" when none do).
        std::string school = "{}";
        /// IANA time zone of `date` (tarnel::zone); absent for a chart saved
        /// before charts had a zone, which reads as fixed UTC+8 (zone::storedZone).
        std::optional<std::string> zone = std::nullopt;
        /// What came of the reading ("未验" until settled).
        Outcome outcome = {};
        /// Drawn for true solar time at `longitude` instead of the clock.
        bool isSolar = false;
        std::optional<double> longitude = std::nullopt;  ///< degrees east
        /// The place as picked in the region picker; absent when typed or none.
        std::optional<std::string> region = std::nullopt;
        bool operator==(const Fields&) const = default;
    };

    explicit Qimen(Instant createdAt) { f_.createdAt = createdAt; }
    explicit Qimen(Fields fields) : f_(std::move(fields)) {}

    [[nodiscard]] std::int64_t id() const { return f_.id; }
    [[nodiscard]] const std::optional<CivilDateTime>& date() const { return f_.date; }
    [[nodiscard]] const std::optional<std::string>& question() const { return f_.question; }
    [[nodiscard]] const std::optional<std::string>& summary() const { return f_.summary; }
    [[nodiscard]] const Tags& tags() const { return f_.tags; }
    [[nodiscard]] Instant createdAt() const { return f_.createdAt; }
    [[nodiscard]] const std::string& school() const { return f_.school; }
    [[nodiscard]] const std::optional<std::string>& zone() const { return f_.zone; }
    [[nodiscard]] const Outcome& outcome() const { return f_.outcome; }
    [[nodiscard]] bool isSolar() const { return f_.isSolar; }
    [[nodiscard]] const std::optional<double>& longitude() const { return f_.longitude; }
    [[nodiscard]] const std::optional<std::string>& region() const { return f_.region; }
    [[nodiscard]] const Fields& fields() const { return f_; }

    [[nodiscard]] Qimen withId(std::int64_t v) const {
        return with([&](Fields& f) { f.id = v; });
    }
    [[nodiscard]] Qimen withDate(std::optional<CivilDateTime> v) const {
        return with([&](Fields& f) { f.date = v; });
    }
    [[nodiscard]] Qimen withQuestion(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.question = std::move(v); });
    }
    [[nodiscard]] Qimen withSummary(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.summary = std::move(v); });
    }
    [[nodiscard]] Qimen withTags(Tags v) const {
        return with([&](Fields& f) { f.tags = std::move(v); });
    }
    [[nodiscard]] Qimen withCreatedAt(Instant v) const {
        return with([&](Fields& f) { f.createdAt = v; });
    }
    [[nodiscard]] Qimen withSchool(std::string v) const {
        return with([&](Fields& f) { f.school = std::move(v); });
    }
    [[nodiscard]] Qimen withOutcome(Outcome v) const {
        return with([&](Fields& f) { f.outcome = std::move(v); });
    }
    [[nodiscard]] Qimen withIsSolar(bool v) const {
        return with([&](Fields& f) { f.isSolar = v; });
    }
    [[nodiscard]] Qimen withLongitude(std::optional<double> v) const {
        return with([&](Fields& f) { f.longitude = v; });
    }
    [[nodiscard]] Qimen withRegion(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.region = std::move(v); });
    }
    [[nodiscard]] Qimen withZone(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.zone = std::move(v); });
    }
    [[nodiscard]] Qimen with(const std::function<void(Fields&)>& change) const {
        Fields copy = f_;
        change(copy);
        return Qimen(std::move(copy));
    }

    bool operator==(const Qimen& other) const { return f_ == other.f_; }
    [[nodiscard]] std::size_t hash() const;
    /// "Qimen(id: …, date: …, question: …, summary: …, tags: …, createdAt: …)"
    [[nodiscard]] std::string toString() const;

private:
    Fields f_;
};

}  // namespace tarnel::store

template <>
struct std::hash<tarnel::store::Qimen> {
    std::size_t operator()(const tarnel::store::Qimen& q) const { return q.hash(); }
};
