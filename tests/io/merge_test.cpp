// Merging another archive into the open one (io::mergeDatabase): the new
// records come in in one transaction, so a merge stopped at any point leaves
// the current database and its snapshots as they were; each added record's
// chart facts are worked out once, as it is stored, and a skipped record's
// never; the progress only goes forward and ends at its total.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "../store/store_test_util.h"
#include "io/backup.h"
#include "io/snapshots.h"
#include "store/chart_facts.h"
#include "store/data_paths.h"
#include "store/database.h"

using namespace tarnel;
using namespace tarnel::store;
using tarnel::io::IoErrorKind;

namespace fs = std::filesystem;

namespace {

/// The program's facts, counting how often a record's are asked for (the
/// store works a batch out on several threads).
class CountingFacts : public FactSource {
public:
    mutable std::atomic<int> calls{0};
    std::vector<std::string> factsOf(const Liuyao& r) const override {
        ++calls;
        return chartFacts().factsOf(r);
    }
    std::vector<std::string> factsOf(const Bazi& r) const override {
        ++calls;
        return chartFacts().factsOf(r);
    }
    std::vector<std::string> factsOf(const Qimen& r) const override {
        ++calls;
        return chartFacts().factsOf(r);
    }
};

Liuyao sixLines(const std::string& question, std::int64_t createdAt) {
    Liuyao::Fields l;
    l.question = question;
    l.zhuaGua = "乾为天";
    l.yaoList = std::vector<YaoType>(6, YaoType::shaoyang);
    l.createdAt = createdAt;
    return Liuyao(std::move(l));
}

struct MergeFixture : ::testing::Test {
    TempDir dir{"tarnel-io-merge"};
    DataPaths paths = dataPathsIn(dir.path / "home");
    fs::path other = dir.path / "other.sqlite";

    /// `count` six-line records asked "问-0" … and one Four Pillars record, in one batch.
    void writeOther(int count) {
        Database db(other);
        std::vector<Liuyao> records;
        for (int i = 0; i < count; ++i) records.push_back(sixLines("问-" + std::to_string(i), 100 + i));
        db.store(records);
        db.store(Bazi(5).withName("甲"));
    }
};

}  // namespace

// Stopped while the file is checked, or while the new records are stored
// (after the first slice is written): nothing came in, and no snapshot of
// the unchanged state is left behind.
TEST_F(MergeFixture, AStoppedMergeChangesNothing) {
    writeOther(1200);
    struct Row {
        const char* name;
        double stopAt;  ///< the share of the work after which the merge is stopped
    };
    for (const Row row : {Row{"while checking", 0.0}, Row{"while storing", 0.6}}) {
        SCOPED_TRACE(row.name);
        fs::create_directories(paths.documentsDir);
        Database current(paths.documentsDir / (std::string(row.name) + ".sqlite"));
        current.store(sixLines("问-0", 100));
        const auto snapshotsBefore = io::listSnapshots(paths.documentsDir).size();
        int calls = 0;
        const auto merged = io::mergeDatabase(paths, current, other, [&](std::int64_t done, std::int64_t total) {
            ++calls;
            return static_cast<double>(done) <= row.stopAt * static_cast<double>(total);
        });
        ASSERT_FALSE(merged.ok());
        EXPECT_EQ(merged.error().kind, IoErrorKind::Cancelled);
        EXPECT_EQ(merged.error().message, "已取消合并，没有并入任何记录");
        EXPECT_GE(calls, 1);
        EXPECT_EQ(current.count(ChartKind::liuyao), 1);
        EXPECT_EQ(current.count(ChartKind::bazi), 0);
        // Only the one record's facts: the first slice's rows went back too.
        for (const auto& fact : current.knownFacts(ChartKind::liuyao)) EXPECT_EQ(fact.records, 1) << fact.fact;
        EXPECT_EQ(io::listSnapshots(paths.documentsDir).size(), snapshotsBefore);
        // The work folder is gone too.
        for (const auto& e : fs::directory_iterator(paths.documentsDir))
            EXPECT_EQ(e.path().filename().string().rfind(".merge-", 0), std::string::npos) << e.path();
    }
}

// The same merge let run: every new record in, the progress never going back
// and ending at its total.
TEST_F(MergeFixture, AMergeLetRunReportsProgressToItsEnd) {
    writeOther(1200);
    fs::create_directories(paths.documentsDir);
    Database current(paths.documentsDir / "default.sqlite");
    current.store(sixLines("问-0", 100));
    std::vector<std::pair<std::int64_t, std::int64_t>> heard;
    const auto merged = io::mergeDatabase(paths, current, other, [&](std::int64_t done, std::int64_t total) {
        heard.emplace_back(done, total);
        return true;
    });
    ASSERT_TRUE(merged.ok()) << merged.error().message;
    EXPECT_EQ(merged->added[0], 1199);
    EXPECT_EQ(merged->skipped[0], 1);
    EXPECT_EQ(merged->added[1], 1);
    EXPECT_EQ(current.count(ChartKind::liuyao), 1200);
    // Several steps while storing (slices of records), not just the two ends.
    ASSERT_FALSE(heard.empty());
    const auto total = heard[0].second;
    const auto storing = std::count_if(heard.begin(), heard.end(),
                                       [&](const auto& step) { return 2 * step.first > total && step.first < total; });
    EXPECT_GE(storing, 2);
    for (std::size_t i = 1; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].second, heard[0].second);
        EXPECT_GE(heard[i].first, heard[i - 1].first) << "step " << i;
    }
    EXPECT_EQ(heard.back().first, heard.back().second);
}

// The checked copy of the other file is only read, so it works out no facts;
// the current database works out those of the records it adds, once each.
TEST_F(MergeFixture, FactsAreWorkedOutOnceForTheAddedRecordsOnly) {
    {
        Database db(other);
        db.store(sixLines("共有", 100));
        db.store(sixLines("新一", 101));
        db.store(sixLines("新二", 102));
    }
    fs::create_directories(paths.documentsDir);
    const CountingFacts counting;
    Database current(paths.documentsDir / "default.sqlite", counting);
    current.store(sixLines("共有", 100));
    counting.calls = 0;
    const auto merged = io::mergeDatabase(paths, current, other);
    ASSERT_TRUE(merged.ok()) << merged.error().message;
    EXPECT_EQ(merged->added[0], 2);
    EXPECT_EQ(counting.calls.load(), 2);
    for (const auto& r : current.queryLiuyao({}))
        EXPECT_EQ(current.factsOf(ChartKind::liuyao, r.id()), chartFacts().factsOf(r)) << r.question();
}

// A copy made for reading only holds the records and none of their facts; a
// restore's copy, which becomes the current database, holds both.
TEST_F(MergeFixture, ACopyLeavesItsFactsOutWhenAskedTo) {
    writeOther(3);
    struct Row {
        const char* name;
        Database::CopyFacts facts;
        bool expectFacts;
    };
    for (const Row row :
         {Row{"computed", Database::CopyFacts::compute, true}, Row{"left out", Database::CopyFacts::leaveOut, false}}) {
        SCOPED_TRACE(row.name);
        const auto copy = dir.path / (std::string("copy-") + (row.expectFacts ? "with" : "without") + ".sqlite");
        Database::copyRecords(other, copy, {}, row.facts);
        const Database copied(copy);
        EXPECT_EQ(copied.count(ChartKind::liuyao), 3);
        EXPECT_EQ(copied.knownFacts(ChartKind::liuyao).empty(), !row.expectFacts);
    }
}
