#pragma once
// A six-line divination record: an immutable value like the other two kinds.
// Every edit makes a copy with one field replaced (`withQuestion`, ...);
// storing a new record returns its id and leaves the value as it was.

#include <functional>
#include <vector>

#include "store/model/record_common.h"
#include "store/model/yao_model.h"

namespace tarnel::store {

class Liuyao {
public:
    struct Fields {
        std::int64_t id = kAutoIncrement;
        /// The moment of the divination when cast from a calendar date (civil clock time).
        std::optional<CivilDateTime> date;
        /// Month part "-" day pillar (寅-甲子 or 丙寅-甲子) when cast from pillars; only without `date`.
        std::optional<std::string> ganZhiDate;
        std::string question;
        std::string zhuaGua;
        std::optional<std::string> bianGua;
        std::optional<std::string> summary;
        /// Six lines, position 0 the top line (line 6), position 5 the bottom line (line 1).
        std::vector<YaoType> yaoList;
        Tags tags;
        Instant createdAt = 0;
        /// The school choices the chart was made under: the compact JSON object of
        /// the six-line keys that differ from the house convention ("{}" when none do).
        std::string school = "{}";
        /// IANA time zone of `date` (tarnel::zone); absent for a chart saved
        /// before charts had a zone, which reads as fixed UTC+8 (zone::storedZone).
        std::optional<std::string> zone = std::nullopt;
        /// What came of the reading ("未验" until settled).
        Outcome outcome = {};
        bool operator==(const Fields&) const = default;
    };

    /// `createdAt` has no default: a record is made at a known instant.
    explicit Liuyao(Instant createdAt) { f_.createdAt = createdAt; }
    explicit Liuyao(Fields fields) : f_(std::move(fields)) {}

    [[nodiscard]] std::int64_t id() const { return f_.id; }
    [[nodiscard]] const std::optional<CivilDateTime>& date() const { return f_.date; }
    [[nodiscard]] const std::optional<std::string>& ganZhiDate() const { return f_.ganZhiDate; }
    [[nodiscard]] const std::string& question() const { return f_.question; }
    [[nodiscard]] const std::string& zhuaGua() const { return f_.zhuaGua; }
    [[nodiscard]] const std::optional<std::string>& bianGua() const { return f_.bianGua; }
    [[nodiscard]] const std::optional<std::string>& summary() const { return f_.summary; }
    [[nodiscard]] const std::vector<YaoType>& yaoList() const { return f_.yaoList; }
    [[nodiscard]] const Tags& tags() const { return f_.tags; }
    [[nodiscard]] Instant createdAt() const { return f_.createdAt; }
    [[nodiscard]] const std::string& school() const { return f_.school; }
    [[nodiscard]] const std::optional<std::string>& zone() const { return f_.zone; }
    [[nodiscard]] const Outcome& outcome() const { return f_.outcome; }
    [[nodiscard]] const Fields& fields() const { return f_; }

    // Copy-with: a new record with one field replaced (optional ones may become absent).
    [[nodiscard]] Liuyao withId(std::int64_t v) const {
        return with([&](Fields& f) { f.id = v; });
    }
    [[nodiscard]] Liuyao withDate(std::optional<CivilDateTime> v) const {
        return with([&](Fields& f) { f.date = v; });
    }
    [[nodiscard]] Liuyao withGanZhiDate(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.ganZhiDate = std::move(v); });
    }
    [[nodiscard]] Liuyao withQuestion(std::string v) const {
        return with([&](Fields& f) { f.question = std::move(v); });
    }
    [[nodiscard]] Liuyao withZhuaGua(std::string v) const {
        return with([&](Fields& f) { f.zhuaGua = std::move(v); });
    }
    [[nodiscard]] Liuyao withBianGua(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.bianGua = std::move(v); });
    }
    [[nodiscard]] Liuyao withSummary(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.summary = std::move(v); });
    }
    [[nodiscard]] Liuyao withYaoList(std::vector<YaoType> v) const {
        return with([&](Fields& f) { f.yaoList = std::move(v); });
    }
    [[nodiscard]] Liuyao withTags(Tags v) const {
        return with([&](Fields& f) { f.tags = std::move(v); });
    }
    [[nodiscard]] Liuyao withCreatedAt(Instant v) const {
        return with([&](Fields& f) { f.createdAt = v; });
    }
    [[nodiscard]] Liuyao withSchool(std::string v) const {
        return with([&](Fields& f) { f.school = std::move(v); });
    }
    [[nodiscard]] Liuyao withZone(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.zone = std::move(v); });
    }
    [[nodiscard]] Liuyao withOutcome(Outcome v) const {
        return with([&](Fields& f) { f.outcome = std::move(v); });
    }
    /// Several fields at once.
    [[nodiscard]] Liuyao with(const std::function<void(Fields&)>& change) const {
        Fields copy = f_;
        change(copy);
        return Liuyao(std::move(copy));
    }

    bool operator==(const Liuyao& other) const { return f_ == other.f_; }

private:
    Fields f_;
};

}  // namespace tarnel::store
