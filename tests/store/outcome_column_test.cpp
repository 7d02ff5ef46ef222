// What came of a reading (the `outcome`, `settledOn` and `outcomeNote`
// columns): a file written before they existed opens with every record "未验",
// a failed upgrade leaves the file as it was, and the outcome survives every
// way of storing, filters the lists and orders them by the day it was settled.

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "store/database.h"
#include "store/model/record_limits.h"
#include "store_test_util.h"

using namespace tarnel;
using namespace tarnel::store;

namespace {

CivilDateTime day(const char* text) { return *CivilDateTime::parse(text); }

// A version-3 file (school and zone, no outcome) with one record of each kind.
void makeVersion3File(const std::filesystem::path& file) {
    {
        // The inner scope closes this connection before the raw one below starts altering the same
        // tables.
        Database fresh(file);  // today's schema; taken back to version 3 below
    }
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
    dropVersion5Columns(db);
    for (const char* table : {"Liuyao", "Bazi", "Qimen"}) {
        const std::string t(table);
        db.exec("ALTER TABLE " + t + " DROP COLUMN outcome; ALTER TABLE " + t + " DROP COLUMN settledOn; ALTER TABLE " +
                t + " DROP COLUMN outcomeNote;");
    }
    // Setting user_version back to 3 is what makes the next open run the upgrade; dropping the
    // columns alone would leave a file that claims today's version. The fixed ids 7, 3 and 9 let
    // the tests look the rows up afterwards.
    db.exec(R"sql(
PRAGMA user_version = 3;
INSERT INTO Liuyao (id, createdAt, date, question, yaoList, zhuaGua, school, zone)
  VALUES (7, 1718000000000, '2024-06-10T08:30:00', '问事业',
          '["shaoyang","shaoyang","shaoyang","shaoyang","shaoyang","shaoyang"]', '乾为天', '{}', 'Asia/Shanghai');
INSERT INTO Bazi (id, createdAt, date, gender, isLunar, isSolar, name, siZhu, school)
  VALUES (3, 1718000000001, '1990-05-06T07:08:00', 0, 0, 0, '张三', '庚午 辛巳 丙子 壬辰', '{}');
INSERT INTO Qimen (id, createdAt, date, question, school) VALUES (9, 1718000000002, '2024-06-21T12:00:00', '出行', '{}');
)sql");
}

// Member order matters: db needs dir.path when it is built, and since members are destroyed in
// reverse, the database closes before dir goes away.
struct OutcomeFixture : ::testing::Test {
    TempDir dir;
    Database db{dir.path / "t.sqlite"};
};

}  // namespace

TEST(OutcomeColumnUpgrade, Version3FileOpensWithEveryRecordUnsettled) {
    TempDir dir;
    const auto file = dir.path / "v3.sqlite";
    makeVersion3File(file);
    Database db(file);
    EXPECT_EQ(db.schemaVersion(), Database::kSchemaVersion);
    const Outcome unsettled{};
    EXPECT_EQ(db.liuyaoByIds({7}).at(0).outcome(), unsettled);
    EXPECT_EQ(db.liuyaoByIds({7}).at(0).question(), "问事业");
    EXPECT_EQ(db.baziByIds({3}).at(0).outcome(), unsettled);
    EXPECT_EQ(db.baziByIds({3}).at(0).siZhu(), "庚午 辛巳 丙子 壬辰");
    EXPECT_EQ(db.qimenByIds({9}).at(0).outcome(), unsettled);
    EXPECT_EQ(unsettled.verdict, "未验");
    // The stored text itself is "未验", so a filter on it finds the old records.
    RecordQuery open;
    // A default Outcome alone would not prove this, since reading could fill in the verdict. The
    // filter has to match in the query itself.
    open.verdicts = {"未验"};
    EXPECT_EQ(db.queryIds(ChartKind::bazi, open), (std::vector<std::int64_t>{3}));
}

TEST(OutcomeColumnUpgrade, FailedUpgradeLeavesTheOldFileAsItWas) {
    // A version-3 file whose Qimen table already has an `outcome` column of
    // some other tool's: nothing of the upgrade may stay behind.
    TempDir dir;
    const auto file = dir.path / "odd.sqlite";
    makeVersion3File(file);
    // The unnamed connection closes at the end of this statement, so it holds no lock when
    // Database opens the file.
    SQLite::Database(file.string(), SQLite::OPEN_READWRITE).exec("ALTER TABLE Qimen ADD COLUMN outcome TEXT");
    // The upgrade can't add a column that Qimen already has. The braces matter: Database(file) as
    // a statement would declare a variable called file instead of opening the path.
    EXPECT_THROW(Database{file}, StoreError);
    // Opened raw and read-only, because going through Database would start the upgrade again and
    // change what is being inspected.
    SQLite::Database raw(file.string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(raw.execAndGet("PRAGMA user_version").getInt(), 3);
    // Qimen is left out because it has an outcome column of its own here. These two must show none
    // of the three columns, even if they were altered before the clash.
    for (const char* table : {"Liuyao", "Bazi"}) {
        EXPECT_EQ(raw.execAndGet(std::string("SELECT count(*) FROM pragma_table_info('") + table +
                                 "') WHERE name IN ('outcome', 'settledOn', 'outcomeNote')")
                      .getInt(),
                  0)
            << table;
    }
    EXPECT_EQ(raw.execAndGet("SELECT question FROM Liuyao WHERE id = 7").getString(), "问事业");
}

TEST_F(OutcomeFixture, OutcomesRoundTripForEveryKind) {
    struct Row {
        const char* name;
        Outcome outcome;
    };
    // The rows cover a day and note both absent, both present, and a day without a note, so an
    // absent note must come back absent rather than as empty text.
    const Row rows[] = {
        {"unsettled", {}},
        {"hit with day and note", {"应验", day("2024-07-01"), std::string("七月初果然升职")}},
        {"partial, no note", {"部分应验", day("2024-08-15"), std::nullopt}},
        {"miss", {"不验", day("2025-01-02"), std::string("未成")}},
    };
    for (const auto& r : rows) {
        Liuyao::Fields l;
        l.zhuaGua = "乾为天";
        l.createdAt = 1;
        l.outcome = r.outcome;
        const auto lid = db.store(Liuyao(l));
        EXPECT_EQ(db.liuyaoByIds({lid}).at(0).outcome(), r.outcome) << r.name;
        const auto bid = db.store(Bazi(2).withName("甲").withOutcome(r.outcome));
        EXPECT_EQ(db.baziByIds({bid}).at(0).outcome(), r.outcome) << r.name;
        const auto qid = db.store(Qimen(3).withQuestion("问").withOutcome(r.outcome));
        EXPECT_EQ(db.qimenByIds({qid}).at(0).outcome(), r.outcome) << r.name;
        // Storing an edited record again keeps its outcome.
        db.store(db.qimenByIds({qid}).at(0).withSummary("改"));
        EXPECT_EQ(db.qimenByIds({qid}).at(0).outcome(), r.outcome) << r.name;
    }
    // A whole list at once.
    std::vector<Bazi> list{Bazi(5).withOutcome(rows[1].outcome), Bazi(6)};
    db.store(list);
    RecordQuery hits;
    hits.verdicts = {"应验"};
    // The loop left one "应验" Bazi, from its second row, and the list adds one more. Bazi(6) is
    // unsettled and stays out, which makes two.
    EXPECT_EQ(db.queryBazi(hits).size(), 2u);
}

TEST_F(OutcomeFixture, BadOutcomesAreRefusedBeforeAnythingIsWritten) {
    struct Row {
        const char* name;
        Outcome outcome;
        const char* message;
    };
    // The note is one character over the limit, in ASCII so that bytes and characters agree. The
    // message spells out 500, so changing kMaxOutcomeNoteChars means changing this text too.
    const Row rows[] = {
        {"unknown verdict", {"大验", std::nullopt, std::nullopt}, "应验结果“大验”无效"},
        {"empty verdict", {"", std::nullopt, std::nullopt}, "应验结果“”无效"},
        {"note too long",
         {"应验", day("2024-01-01"), std::string(kMaxOutcomeNoteChars + 1, 'x')},
         "应验备注超过500个字"},
    };
    for (const auto& r : rows) {
        try {
            db.store(Qimen(1).withOutcome(r.outcome));
            // Reached only if store returned normally. Without it a record wrongly accepted would
            // pass unnoticed, as the catch block would never run.
            ADD_FAILURE() << r.name << ": stored";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << r.name << ": " << e.what();
        }
    }
    // Counted after all three refusals, so a row written before its check failed would show up
    // here.
    EXPECT_EQ(db.count(ChartKind::qimen), 0);
}

TEST_F(OutcomeFixture, ListsFilterByVerdictAndOrderBySettledDay) {
    const auto a = db.store(Qimen(1).withOutcome({"应验", day("2024-03-01"), std::nullopt}));
    const auto b = db.store(Qimen(2));
    const auto c = db.store(Qimen(3).withOutcome({"不验", day("2024-05-01"), std::nullopt}));
    const auto d = db.store(Qimen(4).withOutcome({"部分应验", day("2024-01-01"), std::nullopt}));
    struct Row {
        const char* name;
        std::vector<std::string> verdicts;
        std::vector<SortKey> order;
        std::vector<std::int64_t> ids;
    };
    // Creation runs a, b, c, d, while the settled days are March, none, May and January. Newest
    // first is therefore c, a, d. The unsettled b comes last in both directions, although a plain
    // ascending sort in SQLite puts NULL first. The verdict rows sort by creation instead: d (4)
    // comes before a (1), whatever order the verdicts are listed in.
    const Row rows[] = {
        {"settled newest first, unsettled last", {}, {{SortField::settledOn, true}}, {c, a, d, b}},
        {"settled oldest first, unsettled last", {}, {{SortField::settledOn, false}}, {d, a, c, b}},
        {"only hits", {"应验"}, {{SortField::createdAt, true}}, {a}},
        {"hits and partials", {"应验", "部分应验"}, {{SortField::createdAt, true}}, {d, a}},
        {"only unsettled", {"未验"}, {{SortField::createdAt, true}}, {b}},
    };
    for (const auto& r : rows) {
        RecordQuery q;
        q.verdicts = r.verdicts;
        q.order = r.order;
        // The vectors are compared element by element, so a right set of ids in the wrong order
        // fails.
        EXPECT_EQ(db.queryIds(ChartKind::qimen, q), r.ids) << r.name;
    }
}
