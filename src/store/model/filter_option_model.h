#pragma once
// The filter options of one record list: an optional range of chart dates, an
// optional range of creation dates and the two order directions. Options live
// in memory only (one set per kind of list) and every start begins with the
// defaults: no range, newest first.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/common/civil_time.h"
#include "store/database.h"
#include "store/model/record_common.h"

namespace tarnel::store {

/// "FilterOptionType.liuyao" and so on.
std::string toString(ChartKind type);

/// A range of local calendar days. The drawer makes both ends at 00:00 with the
/// start not after the end; the query widens the end to 23:59:59 of its day.
struct DateRange {
    CivilDateTime start;
    CivilDateTime end;
    bool operator==(const DateRange&) const = default;
};

/// "yyyy-MM-dd 00:00:00.000 - yyyy-MM-dd 00:00:00.000"
std::string toString(const std::optional<DateRange>& range);

/// The same calendar day at 23:59:59.000: the last instant a range of days
/// includes. A record created half a second later (23:59:59.5) lies outside.
CivilDateTime getEndOfTheDay(const CivilDateTime& day);

class FilterOptionModel {
public:
    struct Fields {
        ChartKind type = ChartKind::liuyao;
        std::optional<DateRange> dateRange;  ///< of the record's `date` (卦题日期)
        std::optional<DateRange> createdAtRange;  ///< of `createdAt` (创建日期), local days
        bool sortByDateDesc = true;
        bool sortByCreatedAtDesc = true;
        /// Which of the two orders leads. The creation order leads by default, so
        /// a record just saved shows at the top; the drawer hands the lead to
        /// the chart-date order when the user sets "按日期" last, so that control
        /// visibly reorders the list (with creation order leading, two records
        /// almost never share a creation instant and the date order would never
        /// show).
        bool sortByDateFirst = false;
        /// "按盘面": the chart facts every listed record holds ("日主=甲" …).
        std::vector<std::string> facts;
        /// Only records with this verdict ("未验", "应验", …); none: every record.
        std::optional<std::string> verdict;
        /// The settled day leads the order, newest first, unsettled records
        /// last; the creation order (or the date order) breaks its ties.
        bool sortBySettled = false;
        bool operator==(const Fields&) const = default;
    };

    explicit FilterOptionModel(ChartKind type) { f_.type = type; }
    explicit FilterOptionModel(const Fields& fields) : f_(fields) {}

    [[nodiscard]] ChartKind type() const { return f_.type; }
    [[nodiscard]] const std::optional<DateRange>& dateRange() const { return f_.dateRange; }
    [[nodiscard]] const std::optional<DateRange>& createdAtRange() const { return f_.createdAtRange; }
    [[nodiscard]] bool sortByDateDesc() const { return f_.sortByDateDesc; }
    [[nodiscard]] bool sortByCreatedAtDesc() const { return f_.sortByCreatedAtDesc; }
    [[nodiscard]] bool sortByDateFirst() const { return f_.sortByDateFirst; }
    [[nodiscard]] const std::optional<std::string>& verdict() const { return f_.verdict; }
    [[nodiscard]] bool sortBySettled() const { return f_.sortBySettled; }
    [[nodiscard]] const Fields& fields() const { return f_; }

    [[nodiscard]] FilterOptionModel withDateRange(std::optional<DateRange> v) const {
        return with([&](Fields& f) { f.dateRange = v; });
    }
    [[nodiscard]] FilterOptionModel withCreatedAtRange(std::optional<DateRange> v) const {
        return with([&](Fields& f) { f.createdAtRange = v; });
    }
    [[nodiscard]] FilterOptionModel withSortByDateDesc(bool v) const {
        return with([&](Fields& f) { f.sortByDateDesc = v; });
    }
    [[nodiscard]] FilterOptionModel withSortByCreatedAtDesc(bool v) const {
        return with([&](Fields& f) { f.sortByCreatedAtDesc = v; });
    }
    [[nodiscard]] FilterOptionModel withSortByDateFirst(bool v) const {
        return with([&](Fields& f) { f.sortByDateFirst = v; });
    }
    [[nodiscard]] FilterOptionModel withVerdict(std::optional<std::string> v) const {
        return with([&](Fields& f) { f.verdict = std::move(v); });
    }
    [[nodiscard]] FilterOptionModel withSortBySettled(bool v) const {
        return with([&](Fields& f) { f.sortBySettled = v; });
    }
    [[nodiscard]] FilterOptionModel with(const std::function<void(Fields&)>& change) const {
        Fields copy = f_;
        change(copy);
        return FilterOptionModel(copy);
    }

    bool operator==(const FilterOptionModel& other) const { return f_ == other.f_; }
    [[nodiscard]] std::size_t hash() const;
    /// "FilterOptionModel(type: …, dateRange: …, createdAtRange: …,
    /// sortByDateDesc: …, sortByCreatedAtDesc: …)"
    [[nodiscard]] std::string toString() const;

    /// The base query of a list under these options: both ranges inclusive of
    /// their last day, the order, and `search` when not empty. Creation days
    /// are local days; `localToInstant` turns a local clock time into an instant.
    [[nodiscard]] RecordQuery toQuery(const std::function<Instant(const CivilDateTime&)>& localToInstant,
                                      std::string search = {}) const;

private:
    Fields f_;
};

}  // namespace tarnel::store

template <>
struct std::hash<tarnel::store::FilterOptionModel> {
    std::size_t operator()(const tarnel::store::FilterOptionModel& m) const { return m.hash(); }
};
