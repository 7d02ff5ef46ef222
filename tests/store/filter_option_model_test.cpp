#include "store/model/filter_option_model.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace tarnel;
using namespace tarnel::store;

namespace {
CivilDateTime at(const char* text) { return *CivilDateTime::parse(text); }
// A fixed zone for the creation range: local = UTC+8.
Instant cst(const CivilDateTime& t) { return (t.secondsSinceEpoch() - 8 * 3600) * 1000 + t.millisecond; }
}  // namespace

TEST(FilterOptionModel, DefaultsAndTextForm) {
    const FilterOptionModel m(ChartKind::bazi);
    EXPECT_FALSE(m.dateRange());
    EXPECT_FALSE(m.createdAtRange());
    EXPECT_TRUE(m.sortByDateDesc());
    EXPECT_TRUE(m.sortByCreatedAtDesc());
    EXPECT_EQ(m.toString(),
              "FilterOptionModel(type: FilterOptionType.bazi, dateRange: null, createdAtRange: null, "
              "sortByDateDesc: true, sortByCreatedAtDesc: true)");
    EXPECT_EQ(toString(ChartKind::liuyao), "FilterOptionType.liuyao");
    EXPECT_EQ(toString(ChartKind::qimen), "FilterOptionType.qimen");
    const auto ranged = m.withDateRange(DateRange{at("2024-01-02"), at("2024-03-04")});
    EXPECT_EQ(toString(ranged.dateRange()), "2024-01-02 00:00:00.000 - 2024-03-04 00:00:00.000");
}

TEST(FilterOptionModel, EqualityAndHashCoverEveryField) {
    const FilterOptionModel base(ChartKind::liuyao);
    const DateRange r{at("2024-05-01"), at("2024-05-02")};
    const std::vector<std::pair<const char*, FilterOptionModel>> changed = {
        {"type", FilterOptionModel(ChartKind::qimen)},
        {"dateRange", base.withDateRange(r)},
        {"createdAtRange", base.withCreatedAtRange(r)},
        {"sortByDateDesc", base.withSortByDateDesc(false)},
        {"sortByCreatedAtDesc", base.withSortByCreatedAtDesc(false)},
        {"sortByDateFirst", base.withSortByDateFirst(true)},
        {"verdict", base.withVerdict("应验")},
        {"sortBySettled", base.withSortBySettled(true)},
    };
    std::unordered_set<std::size_t> hashes{base.hash()};
    for (const auto& [name, m] : changed) {
        EXPECT_NE(m, base) << name;
        hashes.insert(m.hash());
    }
    EXPECT_EQ(hashes.size(), changed.size() + 1) << "every changed field changes the hash here";
    // Equal values hash alike; a copy-with back to the default is equal again.
    EXPECT_EQ(base.withDateRange(r).withDateRange(std::nullopt), base);
    EXPECT_EQ(base.withDateRange(r).hash(), base.withDateRange(r).hash());
}

TEST(FilterOptionModel, QueryIncludesTheWholeLastDay) {
    const auto m = FilterOptionModel(ChartKind::qimen)
                       .withDateRange(DateRange{at("2024-03-01"), at("2024-03-05")})
                       .withCreatedAtRange(DateRange{at("2024-06-10"), at("2024-06-10")});
    const RecordQuery q = m.toQuery(cst, "问");
    ASSERT_TRUE(q.dateRange);
    EXPECT_EQ(q.dateRange->first, at("2024-03-01 00:00:00"));
    EXPECT_EQ(q.dateRange->second, at("2024-03-05 23:59:59"));
    ASSERT_TRUE(q.createdAtRange);
    EXPECT_EQ(q.createdAtRange->first, cst(at("2024-06-10 00:00:00")));
    EXPECT_EQ(q.createdAtRange->second, cst(at("2024-06-10 23:59:59")));
    EXPECT_EQ(q.search, "问");
    EXPECT_EQ(getEndOfTheDay(at("2024-02-29 08:15:30")), at("2024-02-29 23:59:59"));
}

TEST(FilterOptionModel, OrderLeadsByCreationUnlessDateIsChosen) {
    struct Case {
        const char* name;
        FilterOptionModel options;
        std::vector<std::pair<SortField, bool>> order;
    };
    const FilterOptionModel base(ChartKind::liuyao);
    const std::vector<Case> cases = {
        {"defaults", base, {{SortField::createdAt, true}}},
        {"oldest first", base.withSortByCreatedAtDesc(false), {{SortField::createdAt, false}}},
        {"date order set but not leading", base.withSortByDateDesc(false), {{SortField::createdAt, true}}},
        {"date leads, ascending",
         base.withSortByDateFirst(true).withSortByDateDesc(false),
         {{SortField::date, false}, {SortField::createdAt, true}}},
        {"settled day leads",
         base.withSortBySettled(true),
         {{SortField::settledOn, true}, {SortField::createdAt, true}}},
        {"settled day, then the date",
         base.withSortBySettled(true).withSortByDateFirst(true),
         {{SortField::settledOn, true}, {SortField::date, true}, {SortField::createdAt, true}}},
    };
    for (const auto& c : cases) {
        const auto q = c.options.toQuery(cst);
        std::vector<std::pair<SortField, bool>> got;
        for (const auto& k : q.order) got.emplace_back(k.field, k.descending);
        EXPECT_EQ(got, c.order) << c.name;
    }
}

// The verdict filter reaches the query as the one verdict listed; none, no filter.
TEST(FilterOptionModel, VerdictNarrowsTheQuery) {
    const FilterOptionModel base(ChartKind::qimen);
    EXPECT_TRUE(base.toQuery(cst).verdicts.empty());
    EXPECT_EQ(base.withVerdict("部分应验").toQuery(cst).verdicts, std::vector<std::string>{"部分应验"});
    EXPECT_EQ(base.withVerdict("应验").withVerdict(std::nullopt), base);
}
