// Records stored without their chart facts (an import commits its rows first):
// noted as pending in the same transaction, worked out by the catch-up a
// slice at a time, and never missed by a read of facts, which catches up
// first. A catch-up stopped halfway (the program ended, a failure) leaves the
// rest pending for the next one.

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>

#include "store/chart_facts.h"
#include "store/database.h"
#include "store_test_util.h"

using namespace tarnel;
using namespace tarnel::store;

namespace {

using Ids = std::vector<std::int64_t>;

/// Birth charts over several years and hours: many different facts, and more
/// records than one slice of the catch-up holds.
std::vector<Bazi> births(int n) {
    std::vector<Bazi> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Bazi(1000 + i)
                          .withName("某" + std::to_string(i))
                          .withDate(CivilDateTime{1950 + i % 60, 1 + i % 12, 1 + i % 28, i % 24, i % 60}));
    return out;
}

std::int64_t rowsOf(SQLite::Database& db, const std::string& table) {
    return db.execAndGet("SELECT count(*) FROM " + table).getInt64();
}

RecordQuery byFacts(std::vector<std::string> facts) {
    RecordQuery q;
    q.facts = std::move(facts);
    return q;
}

/// The calculators' facts, failing from the n-th record asked on.
class FailingFrom final : public FactSource {
public:
    explicit FailingFrom(int n) : n_(n) {}
    [[nodiscard]] std::vector<std::string> factsOf(const Liuyao& r) const override {
        return step(chartFacts().factsOf(r));
    }
    [[nodiscard]] std::vector<std::string> factsOf(const Bazi& r) const override {
        return step(chartFacts().factsOf(r));
    }
    [[nodiscard]] std::vector<std::string> factsOf(const Qimen& r) const override {
        return step(chartFacts().factsOf(r));
    }

private:
    std::vector<std::string> step(std::vector<std::string> facts) const {
        if (asked_.fetch_add(1) + 1 >= n_) throw std::runtime_error("磁盘已满");
        return facts;
    }
    int n_;
    mutable std::atomic<int> asked_{0};
};

constexpr int kRecords = 3000;
constexpr int kSlice = 8192;  // records a slice of the catch-up takes

}  // namespace

TEST(FactCatchUp, ReadsOfFactsFindWhatFactsWrittenAtOnceFind) {
    TempDir dir;
    Database now(dir.path / "now.sqlite");
    Database later(dir.path / "later.sqlite");
    now.store(births(kRecords));
    later.store(births(kRecords), Database::Facts::later);
    EXPECT_EQ(rowsOf(later.connection(), "BaziFact"), 0) << "the rows commit without their facts";
    EXPECT_EQ(later.pendingFacts(ChartKind::bazi), kRecords);
    EXPECT_EQ(later.pendingFacts(ChartKind::liuyao), 0);

    // Each read of facts catches up first; the first one does it all.
    const struct {
        const char* name;
        std::vector<std::string> facts;
    } rows[] = {
        {"OneFact", {"日主=甲"}},
        {"TwoFacts", {"月令=寅", "日主=丙"}},
        {"AnHourFact", {"时柱=甲子"}},
    };
    for (const auto& row : rows) {
        const auto expected = now.queryIds(ChartKind::bazi, byFacts(row.facts));
        ASSERT_FALSE(expected.empty()) << row.name << ": a fact no record holds shows nothing";
        EXPECT_EQ(later.queryIds(ChartKind::bazi, byFacts(row.facts)), expected) << row.name;
        EXPECT_EQ(later.queryBazi(byFacts(row.facts)).size(), expected.size()) << row.name;
    }
    EXPECT_EQ(later.pendingFacts(), 0);
    EXPECT_EQ(rowsOf(later.connection(), "BaziFact"), rowsOf(now.connection(), "BaziFact"));
    // The catch-up into an empty side table built its record index after the rows: it is back.
    EXPECT_EQ(
        later.connection().execAndGet("SELECT count(*) FROM sqlite_master WHERE name = 'BaziFact_record'").getInt(), 1);
    EXPECT_EQ(later.knownFacts(ChartKind::bazi), now.knownFacts(ChartKind::bazi));
}

TEST(FactCatchUp, EachReadOfFactsCatchesUpFirst) {
    // Every way facts are read: none may answer from a side table still missing rows.
    const struct {
        const char* name;
        std::function<bool(const Database&, std::int64_t first)> sawFacts;
    } reads[] = {
        {"queryIds",
         [](const Database& db, std::int64_t) { return !db.queryIds(ChartKind::bazi, byFacts({"日主=甲"})).empty(); }},
        {"queryBazi", [](const Database& db, std::int64_t) { return !db.queryBazi(byFacts({"日主=甲"})).empty(); }},
        {"factsOf", [](const Database& db, std::int64_t first) { return !db.factsOf(ChartKind::bazi, first).empty(); }},
        {"knownFacts", [](const Database& db, std::int64_t) { return !db.knownFacts(ChartKind::bazi).empty(); }},
    };
    for (const auto& read : reads) {
        TempDir dir;
        Database db(dir.path / "t.sqlite");
        db.store(births(40), Database::Facts::later);
        EXPECT_TRUE(read.sawFacts(db, db.idsOldestFirst(ChartKind::bazi).front())) << read.name;
        EXPECT_EQ(db.pendingFacts(), 0) << read.name;
    }
}

TEST(FactCatchUp, AStopHalfwayLeavesTheRestForTheNextRun) {
    TempDir dir;
    const auto file = dir.path / "t.sqlite";
    constexpr int kMore = kSlice + 500;
    {
        // The first slice commits; the second fails and takes nothing with it.
        const FailingFrom failing(kSlice + 10);
        Database db(file, failing);
        db.store(births(kMore), Database::Facts::later);
        EXPECT_ANY_THROW(db.catchUpFacts());
        EXPECT_EQ(db.pendingFacts(ChartKind::bazi), kMore - kSlice);
        EXPECT_GT(rowsOf(db.connection(), "BaziFact"), 0);
    }
    // The next program to open the file finishes the work.
    Database db(file);
    EXPECT_EQ(db.pendingFacts(), kMore - kSlice);
    EXPECT_EQ(db.catchUpFacts(), kMore - kSlice);
    EXPECT_EQ(db.pendingFacts(), 0);
    const auto ids = db.idsOldestFirst(ChartKind::bazi);
    const auto records = db.baziByIds(ids);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kMore));
    for (std::size_t i = 0; i < ids.size(); i += 211)
        EXPECT_EQ(db.factsOf(ChartKind::bazi, ids[i]), chartFacts().factsOf(records[i])) << "record " << i;
}

TEST(FactCatchUp, RecordsChangedBeforeTheCatchUpGetTheirOwnFacts) {
    TempDir dir;
    Database db(dir.path / "t.sqlite");
    db.store(births(5), Database::Facts::later);
    auto ids = db.idsOldestFirst(ChartKind::bazi);
    // One removed, one edited (its facts are written with the edit), before the catch-up.
    db.remove(ChartKind::bazi, ids[1]);
    const auto edited = db.baziByIds({ids[2]}).at(0).withDate(CivilDateTime{2001, 3, 4, 5, 6});
    db.store(edited);
    EXPECT_EQ(db.catchUpFacts(), 4) << "the records there are";
    EXPECT_TRUE(db.factsOf(ChartKind::bazi, ids[1]).empty());
    EXPECT_EQ(db.factsOf(ChartKind::bazi, ids[2]), chartFacts().factsOf(edited)) << "no facts of the old date";
    EXPECT_EQ(db.factsOf(ChartKind::bazi, ids[0]), chartFacts().factsOf(db.baziByIds({ids[0]}).at(0)));

    // Clearing a kind takes its pending runs too; other kinds keep theirs.
    db.store(births(3), Database::Facts::later);
    db.store(std::vector<Qimen>{Qimen(1).withDate(CivilDateTime{2024, 6, 1, 8, 0})}, Database::Facts::later);
    db.clear(ChartKind::bazi);
    EXPECT_EQ(db.pendingFacts(ChartKind::bazi), 0);
    EXPECT_EQ(db.pendingFacts(ChartKind::qimen), 1);
}

TEST(FactCatchUp, ARunWiderThanItsRecordsEndsWithTheRecordsThereAre) {
    // A damaged file may claim any run: the catch-up reads the records there
    // are (a slice of records at a time, not of ids) and ends; a row of no
    // kind goes.
    TempDir dir;
    Database db(dir.path / "t.sqlite");
    db.store(births(3), Database::Facts::later);
    db.connection().exec(
        "DELETE FROM FactPending; INSERT INTO FactPending VALUES (1, -5, 1000000000000000), (7, 1, 10)");
    EXPECT_EQ(db.catchUpFacts(), 3);
    EXPECT_EQ(db.pendingFacts(), 0);
    for (const auto id : db.idsOldestFirst(ChartKind::bazi)) EXPECT_FALSE(db.factsOf(ChartKind::bazi, id).empty());
}
