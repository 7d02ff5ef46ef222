#include "store/database.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "store/database_client.h"
#include "store/preferences.h"
#include "support/temp_dir.h"

using tarnel::tests::TempDir;

using namespace tarnel;
using namespace tarnel::store;

namespace {
CivilDateTime at(const char* text) { return *CivilDateTime::parse(text); }

struct StoreFixture : ::testing::Test {
    TempDir dir;
    Database db{dir.path / "t.sqlite"};
};
}  // namespace

TEST_F(StoreFixture, MarkerInsertsAndStoredIdReplaces) {
    // Value records keep the marker, so storing the same value twice inserts twice.
    const Bazi b = Bazi(1000).withName("张三");
    const auto id1 = db.store(b);
    const auto id2 = db.store(b);
    EXPECT_NE(id1, id2);
    EXPECT_EQ(db.count(ChartKind::bazi), 2);
    // A copy carrying a stored id replaces that record.
    db.store(b.withId(id1).withName("李四"));
    EXPECT_EQ(db.count(ChartKind::bazi), 2);
    EXPECT_EQ(db.baziByIds({id1}).at(0).name(), "李四");

    // A six-line record is stored the same way: the first store returns its
    // new id, and a copy carrying that id replaces it.
    Liuyao::Fields f;
    f.question = "问";
    f.zhuaGua = "乾";
    f.yaoList = {YaoType::laoyang,  YaoType::shaoyang, YaoType::shaoyang,
                 YaoType::shaoyang, YaoType::shaoyang, YaoType::shaoyang};
    const Liuyao l(f);
    const auto lid = db.store(l);
    EXPECT_NE(lid, kAutoIncrement);
    db.store(l.withId(lid).withQuestion("改"));
    EXPECT_EQ(db.count(ChartKind::liuyao), 1);
    EXPECT_EQ(db.liuyaoByIds({lid}).at(0).question(), "改");

    // Removing an id that is not stored does nothing.
    db.remove(ChartKind::liuyao, 987654);
    db.remove(ChartKind::liuyao, kAutoIncrement);
    EXPECT_EQ(db.count(ChartKind::liuyao), 1);
}

TEST_F(StoreFixture, SettingKeyIsUniqueAndReplacing) {
    Setting a;
    a.key = "theme";
    a.intValue = 1;
    db.store(a);
    Setting b;  // a new object with the marker id, same key
    b.key = "theme";
    b.intValue = 2;
    db.store(b);
    Setting other;
    other.key = "Theme";  // keys are case-sensitive
    other.intValue = 5;
    db.store(other);
    EXPECT_EQ(db.connection().execAndGet("SELECT COUNT(*) FROM Setting WHERE key = 'theme'").getInt(), 1);
    EXPECT_EQ(db.findSetting("theme")->intValue, 2);
    EXPECT_EQ(db.findSetting("Theme")->intValue, 5);
    EXPECT_FALSE(db.findSetting("THEME").has_value());
}

TEST_F(StoreFixture, ReadDefaultsForMissingColumnsAndUnknownNames) {
    // Rows written without values (as an older or foreign writer might) read with the defaults.
    db.connection().exec("INSERT INTO Liuyao (id, yaoList) VALUES (1, '[\"shaoyang\",\"bogus\",\"laoyin\"]')");
    db.connection().exec("INSERT INTO Liuyao (id) VALUES (2)");
    db.connection().exec("INSERT INTO Bazi (id, longitude) VALUES (1, NULL)");
    db.connection().exec("INSERT INTO Qimen (id) VALUES (1)");
    db.connection().exec("INSERT INTO Setting (id, key) VALUES (1, 'k')");

    const auto l = db.liuyaoByIds({1, 2});
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].yaoList(), (std::vector<YaoType>{YaoType::shaoyang, YaoType::shaoyin, YaoType::laoyin}));
    EXPECT_TRUE(l[1].yaoList().empty());
    EXPECT_EQ(l[1].question(), "");
    EXPECT_EQ(l[1].zhuaGua(), "");
    EXPECT_EQ(l[1].createdAt(), 0);
    EXPECT_FALSE(l[1].date() || l[1].bianGua() || l[1].tags() || l[1].summary() || l[1].ganZhiDate());

    const auto b = db.baziByIds({1}).at(0);
    EXPECT_EQ(b.gender(), std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(b.isLunar());
    EXPECT_FALSE(b.isSolar());
    EXPECT_FALSE(b.longitude().has_value());
    EXPECT_FALSE(b.tags().has_value());
    EXPECT_EQ(b.createdAt(), 0);

    const auto q = db.qimenByIds({1}).at(0);
    EXPECT_FALSE(q.date() || q.question() || q.tags());

    const auto s = db.findSetting("k");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->intValue || s->stringValue || s->boolValue);
}

TEST_F(StoreFixture, AbsentAndEmptyListsStayApartAndValuesRoundTrip) {
    const auto absentId = db.store(Qimen(5).withQuestion("q"));
    const auto emptyId = db.store(Qimen(5).withQuestion("q").withTags(std::vector<std::string>{}));
    const auto fullId =
        db.store(Qimen(5).withTags(std::vector<std::string>{"b", "a"}).withDate(at("0001-01-01 00:00")));
    const auto rows = db.qimenByIds({absentId, emptyId, fullId});
    EXPECT_FALSE(rows[0].tags().has_value());
    ASSERT_TRUE(rows[1].tags().has_value());
    EXPECT_TRUE(rows[1].tags()->empty());
    EXPECT_EQ(*rows[2].tags(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(rows[2].date(), at("0001-01-01 00:00"));

    const Bazi full = Bazi(1718000000123)
                          .withName("名")
                          .withGender(0)
                          .withDate(at("2024-03-01 08:00"))
                          .withIsLunar(true)
                          .withIsSolar(true)
                          .withRegion("海淀区")
                          .withLongitude(116.4)
                          .withSummary("总结")
                          .withTags(std::vector<std::string>{"x"})
                          .withSiZhu("甲辰 丙寅 戊辰 庚申");
    const auto id = db.store(full);
    EXPECT_EQ(db.baziByIds({id}).at(0), full.withId(id));
}

// A large batch goes in with the table's indexes built afresh at the end. The
// indexes that come back must be exactly the schema's, the rows findable
// through them, and a batch that fails half-way must leave rows and indexes as
// they were. A trigger added from outside makes one row of the batch fail.
TEST_F(StoreFixture, LargeBatchKeepsIndexesAndFailsWhole) {
    SQLite::Database raw((dir.path / "t.sqlite").string(), SQLite::OPEN_READWRITE);
    const auto indexes = [&] {
        std::vector<std::string> out;
        SQLite::Statement st(raw,
                             "SELECT name || ':' || sql FROM sqlite_master "
                             "WHERE type = 'index' AND tbl_name = 'Qimen' AND sql IS NOT NULL ORDER BY name");
        while (st.executeStep()) out.push_back(st.getColumn(0).getString());
        return out;
    };
    const auto before = indexes();
    ASSERT_EQ(before.size(), 4u);

    const auto batch = [](int n, const std::string& prefix) {
        std::vector<Qimen> rows;
        for (int i = 0; i < n; ++i) {
            rows.push_back(Qimen(1000 + i)
                               .withQuestion(prefix + std::to_string(i))
                               .withDate(at("2024-01-01 00:00"))
                               .withTags(std::vector<std::string>{i % 2 ? "单" : "双"}));
        }
        return rows;
    };
    db.store(batch(1500, "问"));  // into an empty table: the rebuild path
    EXPECT_EQ(indexes(), before);
    EXPECT_EQ(raw.execAndGet("PRAGMA integrity_check").getString(), "ok");
    // The question index answers an equality look-up of an imported row.
    EXPECT_EQ(raw.execAndGet("SELECT COUNT(*) FROM Qimen INDEXED BY Qimen_question WHERE question = '问1499'").getInt(),
              1);
    RecordQuery q;
    q.search = "问1499";
    EXPECT_EQ(db.queryIds(ChartKind::qimen, q).size(), 1u);

    raw.exec(
        "CREATE TRIGGER boom BEFORE INSERT ON Qimen WHEN NEW.question = 'x1999' "
        "BEGIN SELECT RAISE(ABORT, 'boom'); END");
    EXPECT_THROW(db.store(batch(2000, "x")), StoreError);  // larger than the table: rebuild path, fails at the end
    EXPECT_THROW(db.store(batch(2000, "x").at(1999)), StoreError);
    EXPECT_EQ(db.count(ChartKind::qimen), 1500);
    EXPECT_EQ(indexes(), before);
    EXPECT_EQ(raw.execAndGet("PRAGMA integrity_check").getString(), "ok");

    raw.exec("DROP TRIGGER boom");
    db.store(batch(1000, "小"));  // smaller than the table: indexes kept up row by row
    EXPECT_EQ(db.count(ChartKind::qimen), 2500);
    EXPECT_EQ(indexes(), before);
    EXPECT_EQ(raw.execAndGet("PRAGMA integrity_check").getString(), "ok");
}

// Another program (or the app's other connection) writing at the same moment:
// a write waits for it within the busy timeout, whether it is one record or a
// large batch, whose first step is a read of the table it fills.
TEST_F(StoreFixture, WritesWaitForAnotherWriter) {
    for (const std::size_t n : {std::size_t{1}, std::size_t{1500}}) {
        SQLite::Database other((dir.path / "t.sqlite").string(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        std::thread release([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.exec("ROLLBACK");
        });
        std::vector<Qimen> rows(n, Qimen(1).withQuestion("问"));
        const auto before = db.count(ChartKind::qimen);
        EXPECT_NO_THROW(db.store(rows)) << n << " records";
        release.join();
        EXPECT_EQ(db.count(ChartKind::qimen), before + static_cast<std::int64_t>(n));
    }
}

// The six-line record is a value too: a copy with one field changed leaves
// the original and every other field as they were.
TEST(ValueRecords, LiuyaoCopyWithChangesOneField) {
    const Liuyao asked = Liuyao(5).withQuestion("问").withZhuaGua("乾").withTags(std::vector<std::string>{"a"});
    const Liuyao edited = asked.withQuestion("改").withBianGua("姤").withGanZhiDate("寅-甲子");
    EXPECT_EQ(asked.question(), "问");
    EXPECT_EQ(asked.bianGua(), std::nullopt);
    EXPECT_EQ(asked.ganZhiDate(), std::nullopt);
    EXPECT_EQ(edited.question(), "改");
    EXPECT_EQ(edited.bianGua(), "姤");
    EXPECT_EQ(edited.ganZhiDate(), "寅-甲子");
    EXPECT_EQ(edited.zhuaGua(), "乾");
    EXPECT_EQ(edited.tags(), asked.tags());
    EXPECT_EQ(edited.createdAt(), 5);
    EXPECT_NE(edited, asked);
    EXPECT_EQ(edited.withQuestion("问").withBianGua(std::nullopt).withGanZhiDate(std::nullopt), asked);
}

TEST(ValueRecords, EqualityHashCopyWithAndText) {
    const Bazi a = Bazi(1).withTags(std::vector<std::string>{"a", "b"});
    const Bazi b = Bazi(1).withTags(std::vector<std::string>{"b", "a"});
    EXPECT_NE(a, b);  // tag order matters
    EXPECT_EQ(a, Bazi(1).withTags(std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a.hash(), Bazi(1).withTags(std::vector<std::string>{"a", "b"}).hash());
    EXPECT_NE(Bazi(1).withTags(std::vector<std::string>{}), Bazi(1));  // empty list is not absent
    // Copy-with may clear an optional field and leaves the others.
    const Bazi named = a.withName("n").withLongitude(120.0);
    EXPECT_EQ(named.withName(std::nullopt).name(), std::nullopt);
    EXPECT_EQ(named.withName(std::nullopt).tags(), a.tags());
    EXPECT_EQ(Bazi(1).withName("n").withLongitude(120.0).toString(), "n 1 null false false 120.0 null");
    EXPECT_EQ(Qimen(1).withId(3).withTags(std::vector<std::string>{"a", "b"}).toString().substr(0, 62),
              "Qimen(id: 3, date: null, question: null, summary: null, tags: ");
}

TEST_F(StoreFixture, QueryRangesSearchAndOrder) {
    auto mk = [&](const char* q, std::optional<CivilDateTime> d, Instant created, Tags tags = std::nullopt) {
        return db.store(Qimen(created).withQuestion(q).withDate(d).withTags(std::move(tags)));
    };
    const auto a = mk("问财运", at("2024-05-01 10:00"), 100, std::vector<std::string>{"工作", "50%_off"});
    const auto b = mk("Job offer", at("2024-05-02 23:59:59"), 300);
    const auto c = mk("无日期", std::nullopt, 200);

    RecordQuery q;
    EXPECT_EQ(db.queryIds(ChartKind::qimen, q), (std::vector<std::int64_t>{b, c, a}));  // newest first
    q.order = {{SortField::createdAt, false}};
    EXPECT_EQ(db.queryIds(ChartKind::qimen, q), (std::vector<std::int64_t>{a, c, b}));

    RecordQuery range;
    range.dateRange = {at("2024-05-02 00:00"), at("2024-05-02 23:59:59")};
    EXPECT_EQ(db.queryIds(ChartKind::qimen, range), (std::vector<std::int64_t>{b}));  // ends included, no-date excluded
    range.dateRange.reset();
    range.createdAtRange = {200, 300};
    EXPECT_EQ(db.queryIds(ChartKind::qimen, range), (std::vector<std::int64_t>{b, c}));

    struct Row {
        const char* text;
        std::vector<std::int64_t> want;
    };
    const Row rows[] = {
        {"财", {a}}, {"offer", {b}}, {"Offer", {}}, {"工作", {a}}, {"%", {a}},
        {"_", {a}},  {"50%_", {a}},  {"'", {}},     {"\\", {}},    {"日期", {c}},
    };
    for (const auto& r : rows) {
        RecordQuery s;
        s.search = r.text;
        EXPECT_EQ(db.queryIds(ChartKind::qimen, s), r.want) << "search " << r.text;
    }
    // The search is narrowed by the ranges.
    RecordQuery both;
    both.search = "问";
    both.createdAtRange = {150, 400};
    EXPECT_TRUE(db.queryIds(ChartKind::qimen, both).empty());
    db.clear(ChartKind::qimen);
    EXPECT_EQ(db.count(ChartKind::qimen), 0);
}

TEST_F(StoreFixture, BaziSearchLooksAtPillarsTagsAndName) {
    const auto p = db.store(Bazi(1).withSiZhu("甲子 丙寅 戊辰 庚申").withName("某"));
    const auto t = db.store(Bazi(2).withTags(std::vector<std::string>{"甲子年生"}));
    const auto n = db.store(Bazi(3).withName("甲子"));
    db.store(Bazi(4).withName("乙丑"));
    RecordQuery s;
    s.search = "甲子";
    EXPECT_EQ(db.queryIds(ChartKind::bazi, s), (std::vector<std::int64_t>{n, t, p}));
}

TEST(DatabaseOpen, SchemaVersionAndBadFiles) {
    TempDir dir;
    {
        Database db(dir.path / "a.sqlite");
        EXPECT_EQ(db.schemaVersion(), Database::kSchemaVersion);
        EXPECT_EQ(db.connection().execAndGet("PRAGMA journal_mode").getString(), "wal");
    }
    // Reopening keeps the data and the version.
    EXPECT_NO_THROW(Database(dir.path / "a.sqlite"));

    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* message;
    };
    const Case cases[] = {
        {"text file",
         [](const auto& p) { std::ofstream(p) << "this is not a database, just some text that is long enough......"; },
         "不是数据库文件"},
        {"newer schema",
         [](const auto& p) {
             SQLite::Database(p.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
                 .exec("PRAGMA user_version = 99");
         },
         "更新版本"},
        {"foreign database",
         [](const auto& p) {
             SQLite::Database(p.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE).exec("CREATE TABLE people(x)");
         },
         "不是本程序的数据库"},
        {"damaged database",
         [](const auto& p) {
             {
                 Database db(p);
                 for (int i = 0; i < 200; ++i) db.store(Qimen(i).withQuestion(std::string(500, 'x')));
             }
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(4096 + 8);  // past the first page: the schema stays readable, the tables do not
             const std::string junk(4096 * 8, '\x5a');
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         },
         "损坏"},
    };
    for (const auto& c : cases) {
        const auto p = dir.path / (std::string(c.name) + ".sqlite");
        c.make(p);
        std::string before;
        {
            std::ifstream in(p, std::ios::binary);
            before.assign(std::istreambuf_iterator<char>(in), {});
        }
        try {
            Database db(p);
            ADD_FAILURE() << c.name << " opened";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
        std::string after;
        {
            std::ifstream in(p, std::ios::binary);
            after.assign(std::istreambuf_iterator<char>(in), {});
        }
        EXPECT_EQ(before, after) << c.name << " was changed";
    }
}

TEST(DatabaseClient, CurrentNameFallsBack) {
    TempDir dir;
    const auto paths = dataPathsIn(dir.path);
    EXPECT_EQ(getCurrentDBName(paths), "default");  // no preference
    Preferences prefs(paths.preferencesFile);
    prefs.setString(kDbNameKey, "1718000000000");
    EXPECT_EQ(getCurrentDBName(paths), "default");  // the named file does not exist
    std::ofstream(databaseFile(paths, "1718000000000")) << "";
    EXPECT_EQ(getCurrentDBName(paths), "1718000000000");
    prefs.setString(kDbNameKey, "../escape");
    EXPECT_EQ(getCurrentDBName(paths), "default");
    // First start creates the default database in the documents folder.
    const auto db = openCurrentDatabase(dataPathsIn(dir.path / "fresh"));
    EXPECT_TRUE(std::filesystem::exists(dir.path / "fresh" / "default.sqlite"));
    EXPECT_EQ(Preferences(paths.preferencesFile).getString(kDbNameKey), "../escape");
}
