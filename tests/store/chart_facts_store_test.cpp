// The chart facts' side tables: filled for every stored record when a file
// is upgraded (in the upgrade's one transaction), kept in step by every write,
// and read by the list query's fact filter (AND).

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "store/chart_facts.h"
#include "store/database.h"
#include "store_test_util.h"

using namespace tarnel;
using namespace tarnel::store;

namespace {

using Facts = std::vector<std::string>;
using Ids = std::vector<std::int64_t>;

// All six lines are alike, so the hexagram is known in advance: shaoyang gives 乾为天, shaoyin 坤为地,
// and laoyang 乾为天 with every line moving. The facts follow the lines and not withZhuaGua, which
// stays 乾为天 even for the 坤 records of the batch test.
Liuyao sixLines(const std::string& question, YaoType line) {
    return Liuyao(1000).withQuestion(question).withZhuaGua("乾为天").withYaoList(std::vector<YaoType>(6, line));
}

// A version-4 file (outcomes, no facts) with one record of each kind, written
// the way release 4 wrote them.
void makeVersion4File(const std::filesystem::path& file) {
    { Database fresh(file); }
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
    dropVersion5Columns(db);
    // The four records are one Liuyao, one Bazi and two Qimen, the second without a date. The
    // upgrade tests count on these numbers and ids, so a row added here changes their totals and
    // the place where FailingFacts throws.
    db.exec(R"sql(
INSERT INTO Liuyao (id, createdAt, date, question, yaoList, zhuaGua, school, zone, outcome)
  VALUES (7, 1718000000000, '2024-06-10T08:30:00', '问事业',
          '["laoyin","laoyang","shaoyin","shaoyang","shaoyin","shaoyang"]', '既济', '{}', 'Asia/Shanghai', '应验');
INSERT INTO Bazi (id, createdAt, date, gender, isLunar, isSolar, name, siZhu, school)
  VALUES (3, 1718000000001, '1990-05-17T10:20:00', 1, 0, 0, '张三', '庚午 辛巳 壬午 乙巳', '{}');
INSERT INTO Qimen (id, createdAt, date, question, school) VALUES (9, 1718000000002, '2024-06-01T08:00:00', '出行', '{}');
INSERT INTO Qimen (id, createdAt, date, question, school) VALUES (10, 1718000000003, NULL, '无日期', '{}');
)sql");
}

/// Facts as the calculators give them, failing on the n-th record asked.
class FailingFacts final : public FactSource {
public:
    // failAt counts from 1 over all three kinds together: with 3, the first two requests get their
    // facts and the third throws.
    explicit FailingFacts(int failAt) : failAt_(failAt) {}
    [[nodiscard]] Facts factsOf(const Liuyao& r) const override { return step(chartFacts().factsOf(r)); }
    [[nodiscard]] Facts factsOf(const Bazi& r) const override { return step(chartFacts().factsOf(r)); }
    [[nodiscard]] Facts factsOf(const Qimen& r) const override { return step(chartFacts().factsOf(r)); }

private:
    // The real facts are worked out before step() is entered, so the failure replaces a finished
    // result. The counter is mutable because factsOf is const in FactSource.
    Facts step(Facts facts) const {
        if (++asked_ == failAt_) throw std::runtime_error("磁盘已满");
        return facts;
    }
    int failAt_;
    mutable int asked_ = 0;
};

// SQL cannot bind a table name as a parameter, so it is joined into the text; the callers here
// pass literals.
std::int64_t rowsOf(SQLite::Database& db, const std::string& table) {
    return db.execAndGet("SELECT count(*) FROM " + table).getInt64();
}

}  // namespace

TEST(ChartFactsUpgrade, Version4FileGetsTheFactsOfEveryRecord) {
    TempDir dir;
    const auto file = dir.path / "v4.sqlite";
    makeVersion4File(file);
    std::vector<std::pair<std::int64_t, std::int64_t>> heard;
    // The callback writes to heard by reference, so heard is declared first and outlives db.
    Database db(file, chartFacts(), [&](std::int64_t done, std::int64_t total) { heard.emplace_back(done, total); });
    EXPECT_EQ(db.schemaVersion(), Database::kSchemaVersion);
    // yaoList runs from the top line down. Its first two entries, laoyin and laoyang, are the
    // moving sixth and fifth lines, hence 上爻, 五爻 and a count of 2. Turning them over makes the
    // upper trigram 坎 into 艮, so 水火既济 becomes 山火贲. The comparison is of vectors, so the order of
    // the facts counts too.
    EXPECT_EQ(db.factsOf(ChartKind::liuyao, 7),
              (Facts{"世爻=兄弟", "主卦=水火既济", "动爻=上爻", "动爻=五爻", "动爻数=2", "卦宫=坎宫", "变卦=山火贲",
                     "变卦六合", "应爻=兄弟"}));
    EXPECT_EQ(db.factsOf(ChartKind::bazi, 3), chartFacts().factsOf(db.baziByIds({3}).at(0)));
    // The line above compares two computed lists, which would also agree if both were empty; the
    // fixed size rules that out.
    EXPECT_EQ(db.factsOf(ChartKind::bazi, 3).size(), 15u);
    const auto board = db.factsOf(ChartKind::qimen, 9);
    EXPECT_EQ(board, chartFacts().factsOf(db.qimenByIds({9}).at(0)));
    EXPECT_NE(std::find(board.begin(), board.end(), "阳遁五局"), board.end());
    EXPECT_TRUE(db.factsOf(ChartKind::qimen, 10).empty()) << "a chart without a date has no facts";
    // What the records held before is untouched.
    EXPECT_EQ(db.liuyaoByIds({7}).at(0).outcome().verdict, "应验");
    EXPECT_EQ(db.baziByIds({3}).at(0).outcome().verdict, "未验");
    ASSERT_FALSE(heard.empty());
    // The last report must be 4 of 4: the undated Qimen chart counts as done although it yields no
    // facts.
    EXPECT_EQ(heard.back(), (std::pair<std::int64_t, std::int64_t>{4, 4}));
}

TEST(ChartFactsUpgrade, AFailureOnTheWayLeavesTheFileAsItWas) {
    TempDir dir;
    const auto file = dir.path / "v4.sqlite";
    makeVersion4File(file);
    const FailingFacts failing(3);  // the Qimen record, after the others' facts were written
    EXPECT_THROW(Database(file, failing), std::runtime_error);
    // Opened raw and read-only, because a Database would run the upgrade again and hide what the
    // failed one left behind.
    SQLite::Database raw(file.string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(raw.execAndGet("PRAGMA user_version").getInt(), 4);
    // sqlite_master lists indexes as well as tables, so an index left over would be counted too.
    EXPECT_EQ(raw.execAndGet("SELECT count(*) FROM sqlite_master WHERE name LIKE '%Fact%'").getInt(), 0)
        << "neither version 6's tables nor version 7's";
    EXPECT_EQ(rowsOf(raw, "Liuyao") + rowsOf(raw, "Bazi") + rowsOf(raw, "Qimen"), 4);
    // And it opens fine the next time.
    Database again(file);
    EXPECT_EQ(again.factsOf(ChartKind::bazi, 3).size(), 15u);
}

TEST(ChartFactsUpgrade, Version6RowsAreComputedAgainCompactly) {
    // Version 6 spelt every fact out per row; version 7 keeps the texts once.
    TempDir dir;
    const auto file = dir.path / "v6.sqlite";
    { Database fresh(file); }
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
        dropVersion6Tables(db);
        db.exec(R"sql(
CREATE TABLE LiuyaoFact (recordId INTEGER NOT NULL, fact TEXT NOT NULL);
CREATE INDEX LiuyaoFact_fact ON LiuyaoFact(fact, recordId);
CREATE INDEX LiuyaoFact_record ON LiuyaoFact(recordId);
CREATE TABLE BaziFact (recordId INTEGER NOT NULL, fact TEXT NOT NULL);
CREATE INDEX BaziFact_fact ON BaziFact(fact, recordId);
CREATE INDEX BaziFact_record ON BaziFact(recordId);
CREATE TABLE QimenFact (recordId INTEGER NOT NULL, fact TEXT NOT NULL);
CREATE INDEX QimenFact_fact ON QimenFact(fact, recordId);
CREATE INDEX QimenFact_record ON QimenFact(recordId);
INSERT INTO Bazi (id, createdAt, date, gender, isLunar, isSolar, name, siZhu, school)
  VALUES (3, 1718000000001, '1990-05-17T10:20:00', 1, 0, 0, '张三', '庚午 辛巳 壬午 乙巳', '{}');
INSERT INTO BaziFact VALUES (3, '日主=壬'), (3, '旧的写法');
PRAGMA user_version = 6;
)sql");
    }
    Database db(file);
    EXPECT_EQ(db.schemaVersion(), Database::kSchemaVersion);
    EXPECT_EQ(db.factsOf(ChartKind::bazi, 3), chartFacts().factsOf(db.baziByIds({3}).at(0)));
    EXPECT_EQ(db.connection().execAndGet("SELECT count(*) FROM FactText WHERE text = '旧的写法'").getInt(), 0);
}

struct FactsFixture : ::testing::Test {
    // Keep dir above db: members are built in this order, and db needs dir.path. They are
    // destroyed in reverse, so the database is closed before the directory object goes.
    TempDir dir;
    Database db{dir.path / "t.sqlite"};
    SQLite::Database& raw() { return db.connection(); }
};

TEST_F(FactsFixture, EveryWriteKeepsTheFactsInStep) {
    const auto id = db.store(sixLines("静", YaoType::shaoyang));
    const auto still = db.liuyaoByIds({id}).at(0);
    EXPECT_EQ(db.factsOf(ChartKind::liuyao, id), chartFacts().factsOf(still));
    // Six resting yang lines make 乾为天, a 六冲 hexagram, so the filter must find the record through
    // the fact just written.
    EXPECT_EQ(db.queryIds(ChartKind::liuyao,
                          [] {
                              RecordQuery q;
                              q.facts = {"本卦六冲"};
                              return q;
                          }()),
              Ids{id});

    // Edited: the old facts go, the new ones come.
    const auto moved = still.withYaoList(std::vector<YaoType>(6, YaoType::laoyang));
    // moved was made from the stored record and keeps its id, so this store is an edit and not a
    // second row.
    db.store(moved);
    EXPECT_EQ(db.factsOf(ChartKind::liuyao, id), chartFacts().factsOf(moved));
    // Only one Liuyao record exists, so the whole table must be as long as its fact list. A row
    // left from before the edit would make it longer.
    EXPECT_EQ(rowsOf(raw(), "LiuyaoFact"), static_cast<std::int64_t>(chartFacts().factsOf(moved).size()));

    const auto bazi =
        db.store(Bazi(1).withName("某").withDate(CivilDateTime{1990, 5, 17, 10, 20}).withSiZhu("庚午 辛巳 壬午 乙巳"));
    const auto other = db.store(Bazi(2).withName("另"));
    EXPECT_FALSE(db.factsOf(ChartKind::bazi, bazi).empty());
    db.remove(ChartKind::bazi, bazi);
    EXPECT_TRUE(db.factsOf(ChartKind::bazi, bazi).empty());
    EXPECT_EQ(rowsOf(raw(), "BaziFact"), 0) << "the undated chart has none";

    db.store(Qimen(1).withDate(CivilDateTime{2024, 6, 1, 8, 0}));
    // Shows that there was something to clear; otherwise the zero below would prove nothing.
    EXPECT_GT(rowsOf(raw(), "QimenFact"), 0);
    db.clear(ChartKind::qimen);
    EXPECT_EQ(rowsOf(raw(), "QimenFact"), 0);
    EXPECT_EQ(rowsOf(raw(), "LiuyaoFact"), static_cast<std::int64_t>(chartFacts().factsOf(moved).size()))
        << "clearing one kind leaves the others' facts";
    (void)other;
}

TEST_F(FactsFixture, ALargeBatchRebuildsTheFactIndexes) {
    // A batch as large as its table drops the indexes and builds them again:
    // the fact indexes too, so look-ups stay on the index afterwards.
    std::vector<Liuyao> batch;
    // Even numbers get shaoyin lines and odd ones shaoyang, so 600 of the 1200 records are 坤为地 and
    // neighbours always differ. Facts shifted by one record would show at once.
    for (int i = 0; i < 1200; ++i)
        batch.push_back(sixLines("问" + std::to_string(i), i % 2 ? YaoType::shaoyang : YaoType::shaoyin));
    db.store(batch);
    EXPECT_EQ(raw().execAndGet("SELECT count(*) FROM sqlite_master WHERE name = 'LiuyaoFact_record'").getInt(), 1);
    // The batch's facts are worked out apart from its rows (shared among the
    // processors): each record must still get its own, the 坤 lines theirs.
    const auto ids = db.idsOldestFirst(ChartKind::liuyao);
    ASSERT_EQ(ids.size(), batch.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto facts = db.factsOf(ChartKind::liuyao, ids[i]);
        const bool kun = std::find(facts.begin(), facts.end(), "主卦=坤为地") != facts.end();
        // This takes the ids to come back in batch order: record 0 is 坤为地, record 1 is not, and so
        // on.
        ASSERT_EQ(kun, i % 2 == 0) << "record " << i;
    }
    RecordQuery q;
    q.facts = {"主卦=坤为地"};
    EXPECT_EQ(db.queryIds(ChartKind::liuyao, q).size(), 600u);
    SQLite::Statement explain(raw(), "EXPLAIN QUERY PLAN SELECT recordId FROM LiuyaoFact WHERE recordId = 7");
    ASSERT_TRUE(explain.executeStep());
    // Column 3 of EXPLAIN QUERY PLAN is the readable detail. It names an index only when the
    // look-up uses it, so a full scan of LiuyaoFact would not contain the name sought.
    const std::string plan = explain.getColumn(3).getString();
    EXPECT_NE(plan.find("LiuyaoFact_record"), std::string::npos) << plan;
}

TEST_F(FactsFixture, FactsNarrowTheListTogether) {
    const CivilDateTime may{1990, 5, 17, 10, 20};
    // The civil date is the same as for may, but at 23:30 the chart already belongs to the next
    // day, so 日主 goes from 壬 to 癸 while 月令 stays 巳.
    const CivilDateTime late{1990, 5, 17, 23, 30};  // 癸未 day: another day stem, the same month
    const auto a = db.store(Bazi(1).withName("甲").withDate(may));
    const auto b = db.store(Bazi(2).withName("乙").withDate(late));
    const auto c = db.store(Bazi(3).withName("丙").withDate(may).withTags(Tags{{"客户"}}));
    // Ids are expected newest first. 日主=壬 and 日主=癸 each match some chart but none has both, so
    // joining them with OR would return all three instead of nothing. The bare 壬 checks that a
    // fact is matched as a whole text, and 客户 is found only in the tags of c.
    const struct {
        const char* name;
        Facts facts;
        std::string search;
        Ids ids;
    } rows[] = {
        {"OneFact", {"日主=壬"}, "", {c, a}},
        {"SharedFact", {"月令=巳"}, "", {c, b, a}},
        {"TwoFactsAnd", {"月令=巳", "日主=癸"}, "", {b}},
        {"FactsThatNeverMeet", {"日主=壬", "日主=癸"}, "", {}},
        {"NobodyHasIt", {"日主=甲"}, "", {}},
        {"NotAFactButItsValue", {"壬"}, "", {}},
        {"WithTheTextSearch", {"日主=壬"}, "客户", {c}},
    };
    for (const auto& row : rows) {
        RecordQuery q;
        q.facts = row.facts;
        q.search = row.search;
        EXPECT_EQ(db.queryIds(ChartKind::bazi, q), row.ids) << row.name;
    }
    const auto known = db.knownFacts(ChartKind::bazi);
    ASSERT_FALSE(known.empty());
    EXPECT_TRUE(
        std::is_sorted(known.begin(), known.end(), [](const auto& x, const auto& y) { return x.fact < y.fact; }));
    // Gives -1 for a fact not in the list, which keeps "not listed" apart from "listed with no
    // records".
    const auto find = [&](const std::string& fact) {
        for (const auto& k : known)
            if (k.fact == fact) return k.records;
        return std::int64_t{-1};
    };
    // All three charts share the month; a and c have the day stem 壬 and b has 癸, so 2 + 1 make up
    // the same 3.
    EXPECT_EQ(find("月令=巳"), 3);
    EXPECT_EQ(find("日主=壬"), 2);
    EXPECT_EQ(find("日主=癸"), 1);
    EXPECT_EQ(find("日主=甲"), -1);
    EXPECT_TRUE(db.knownFacts(ChartKind::qimen).empty());
}

TEST_F(FactsFixture, ACopyComputesItsOwnFacts) {
    // A restore or merge copy takes records, never a file's fact rows: a
    // forged row in the source does not come over.
    const auto id = db.store(sixLines("静", YaoType::shaoyang));
    // OR IGNORE lets the text be there already; the SELECT then finds its id either way. 日主 is a
    // fact of Bazi charts, so the calculators would not give it for this Liuyao record.
    raw().exec(
        "INSERT OR IGNORE INTO FactText (text) VALUES ('日主=甲'); INSERT INTO LiuyaoFact (factId, recordId) "
        "SELECT id, " +
        std::to_string(id) + " FROM FactText WHERE text = '日主=甲'");
    const auto copy = dir.path / "copy.sqlite";
    Database::copyRecords(db.path(), copy);
    Database copied(copy);
    // The copy is asked under the same id, so copyRecords must keep ids. The expected facts are
    // computed from the source record and not read from its fact rows, which now include the
    // forged one.
    EXPECT_EQ(copied.factsOf(ChartKind::liuyao, id), chartFacts().factsOf(db.liuyaoByIds({id}).at(0)));
}
