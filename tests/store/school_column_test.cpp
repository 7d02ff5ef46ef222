// Each chart keeps the school choices it was made under (the `school` column):
// round trips through every way of storing and reading, and the upgrade of a
// file written before the column existed.

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "store/database.h"
#include "store_test_util.h"

using namespace tarnel;
using namespace tarnel::store;

namespace {

CivilDateTime at(const char* text) { return *CivilDateTime::parse(text); }

// The collections exactly as the first release wrote them (schema version 1).
constexpr const char* kFirstReleaseSchema = R"sql(
CREATE TABLE Liuyao (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bianGua TEXT, createdAt INTEGER, date TEXT, ganZhiDate TEXT, question TEXT,
  summary TEXT, tags TEXT, yaoList TEXT, zhuaGua TEXT);
CREATE INDEX Liuyao_date ON Liuyao(date);
CREATE INDEX Liuyao_createdAt ON Liuyao(createdAt);
CREATE INDEX Liuyao_question ON Liuyao(question);
CREATE INDEX Liuyao_zhuaGua ON Liuyao(zhuaGua);
CREATE INDEX Liuyao_bianGua ON Liuyao(bianGua);
CREATE INDEX Liuyao_tags ON Liuyao(tags);
CREATE TABLE Bazi (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  createdAt INTEGER, date TEXT, gender INTEGER, isLunar INTEGER, isSolar INTEGER,
  longitude REAL, name TEXT, region TEXT, siZhu TEXT, summary TEXT, tags TEXT);
CREATE INDEX Bazi_name ON Bazi(name);
CREATE INDEX Bazi_date ON Bazi(date);
CREATE INDEX Bazi_tags ON Bazi(tags);
CREATE INDEX Bazi_createdAt ON Bazi(createdAt);
CREATE INDEX Bazi_siZhu ON Bazi(siZhu);
CREATE TABLE Setting (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  boolValue INTEGER, intValue INTEGER, key TEXT NOT NULL UNIQUE, stringValue TEXT);
CREATE TABLE Qimen (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  createdAt INTEGER, date TEXT, question TEXT, summary TEXT, tags TEXT);
CREATE INDEX Qimen_date ON Qimen(date);
CREATE INDEX Qimen_question ON Qimen(question);
CREATE INDEX Qimen_tags ON Qimen(tags);
CREATE INDEX Qimen_createdAt ON Qimen(createdAt);
PRAGMA user_version = 1;
)sql";

// A database file as the first release left it, with one record of each kind
// and one setting, written by hand as that release's program wrote them.
void makeFirstReleaseFile(const std::filesystem::path& file) {
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(kFirstReleaseSchema);
    db.exec(R"sql(
INSERT INTO Liuyao (id, bianGua, createdAt, date, ganZhiDate, question, summary, tags, yaoList, zhuaGua)
  VALUES (7, '天风姤', 1718000000000, '2024-06-10T08:30:00', NULL, '问事业', '吉', '["工作","六月"]',
          '["laoyang","shaoyang","shaoyang","shaoyang","shaoyang","shaoyang"]', '乾为天');
INSERT INTO Bazi (id, createdAt, date, gender, isLunar, isSolar, longitude, name, region, siZhu, summary, tags)
  VALUES (3, 1718000000001, '1990-05-06T07:08:00', 0, 0, 1, 116.4, '张三', '北京', '庚午 辛巳 丙子 壬辰', '旧', '["友"]');
INSERT INTO Qimen (id, createdAt, date, question, summary, tags)
  VALUES (9, 1718000000002, '2024-06-21T12:00:00', '出行', NULL, NULL);
INSERT INTO Setting (id, boolValue, intValue, key, stringValue) VALUES (1, NULL, 2, 'themeMode', NULL);
)sql");
}

struct SchoolFixture : ::testing::Test {
    TempDir dir;
    Database db{dir.path / "t.sqlite"};
};

}  // namespace

TEST(SchoolColumnUpgrade, FirstReleaseFileOpensUpgradedWithEveryRecordAtDefault) {
    TempDir dir;
    const auto file = dir.path / "old.sqlite";
    makeFirstReleaseFile(file);
    std::int64_t newId = 0;
    {
        Database db(file);
        EXPECT_EQ(db.schemaVersion(), Database::kSchemaVersion);

        // Everything the old file held reads as before, under the house conventions.
        const auto l = db.liuyaoByIds({7});
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].question(), "问事业");
        EXPECT_EQ(l[0].zhuaGua(), "乾为天");
        EXPECT_EQ(l[0].bianGua(), "天风姤");
        EXPECT_EQ(l[0].date(), at("2024-06-10 08:30"));
        EXPECT_EQ(l[0].tags(), (std::vector<std::string>{"工作", "六月"}));
        EXPECT_EQ(l[0].yaoList().size(), 6u);
        EXPECT_EQ(l[0].createdAt(), 1718000000000);
        EXPECT_EQ(l[0].school(), "{}");

        const auto b = db.baziByIds({3});
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].name(), "张三");
        EXPECT_EQ(b[0].gender(), 0);
        EXPECT_EQ(b[0].longitude(), 116.4);
        EXPECT_EQ(b[0].siZhu(), "庚午 辛巳 丙子 壬辰");
        EXPECT_TRUE(b[0].isSolar());
        EXPECT_EQ(b[0].school(), "{}");

        const auto q = db.qimenByIds({9});
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].question(), "出行");
        EXPECT_EQ(q[0].date(), at("2024-06-21 12:00"));
        EXPECT_EQ(q[0].school(), "{}");

        EXPECT_EQ(db.findSetting("themeMode")->intValue, 2);

        // The old indexes still serve the queries, and new ids follow the old ones.
        RecordQuery search;
        search.search = "六月";
        EXPECT_EQ(db.queryIds(ChartKind::liuyao, search), (std::vector<std::int64_t>{7}));
        search.search = "丙子";
        EXPECT_EQ(db.queryIds(ChartKind::bazi, search), (std::vector<std::int64_t>{3}));
        newId = db.store(Qimen(5).withSchool(R"({"qimen.ju":"zhirun"})"));
        EXPECT_GT(newId, 9);
    }
    // Opening again migrates nothing twice and keeps the new record's choices.
    Database again(file);
    EXPECT_EQ(again.schemaVersion(), Database::kSchemaVersion);
    EXPECT_EQ(again.count(ChartKind::qimen), 2);
    const auto both = again.qimenByIds({newId, 9});
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].school(), R"({"qimen.ju":"zhirun"})");
    EXPECT_EQ(both[1].school(), "{}");
}

TEST(SchoolColumnUpgrade, FailedUpgradeLeavesTheOldFileAsItWas) {
    // A first-release file whose Qimen table already has a `school` column
    // (written by some other tool): the third step fails, and the whole
    // upgrade is rolled back rather than leaving half the tables changed.
    TempDir dir;
    const auto file = dir.path / "odd.sqlite";
    makeFirstReleaseFile(file);
    SQLite::Database(file.string(), SQLite::OPEN_READWRITE).exec("ALTER TABLE Qimen ADD COLUMN school TEXT");
    EXPECT_THROW(Database{file}, StoreError);
    SQLite::Database raw(file.string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(raw.execAndGet("PRAGMA user_version").getInt(), 1);
    EXPECT_EQ(raw.execAndGet("SELECT count(*) FROM pragma_table_info('Liuyao') WHERE name = 'school'").getInt(), 0);
    EXPECT_EQ(raw.execAndGet("SELECT question FROM Liuyao WHERE id = 7").getString(), "问事业");
}

TEST_F(SchoolFixture, ChoicesRoundTripThroughEveryWayOfStoringAndReading) {
    const std::string baziSchool = R"({"bazi.shishen":"derived","bazi.zishi":"0000"})";
    const std::string qimenSchool = R"({"qimen.gods":"gouchen"})";
    const std::string liuyaoSchool = R"({"liuyao.fushen":"missing"})";

    // One at a time.
    const auto baziId = db.store(Bazi(1).withName("甲").withSchool(baziSchool));
    const auto qimenId = db.store(Qimen(1).withQuestion("问").withSchool(qimenSchool));
    Liuyao::Fields l;
    l.zhuaGua = "乾为天";
    l.school = liuyaoSchool;
    const auto liuyaoId = db.store(Liuyao(l));
    EXPECT_EQ(db.baziByIds({baziId}).at(0).school(), baziSchool);
    EXPECT_EQ(db.qimenByIds({qimenId}).at(0).school(), qimenSchool);
    EXPECT_EQ(db.liuyaoByIds({liuyaoId}).at(0).school(), liuyaoSchool);

    // A whole list at once, mixed default and chosen.
    std::vector<Bazi> bazis{Bazi(2).withName("乙"), Bazi(3).withName("丙").withSchool(baziSchool)};
    db.store(bazis);
    std::vector<Qimen> qimens{Qimen(2).withSchool(qimenSchool), Qimen(3)};
    db.store(qimens);
    std::vector<Liuyao> liuyaos{Liuyao(0), Liuyao(0).withSchool(liuyaoSchool)};
    db.store(liuyaos);
    // The list went in after the one stored alone, in its own order.
    const auto liuyaoIds = db.idsOldestFirst(ChartKind::liuyao);
    ASSERT_EQ(liuyaoIds.size(), 3U);

    RecordQuery oldestFirst;
    oldestFirst.order = {{SortField::createdAt, false}};
    std::vector<std::string> got;
    for (const auto& b : db.queryBazi(oldestFirst)) got.push_back(b.school());
    EXPECT_EQ(got, (std::vector<std::string>{baziSchool, "{}", baziSchool}));
    got.clear();
    for (const auto& q : db.queryQimen(oldestFirst)) got.push_back(q.school());
    EXPECT_EQ(got, (std::vector<std::string>{qimenSchool, qimenSchool, "{}"}));
    got.clear();
    for (const auto& r : db.liuyaoByIds({liuyaoIds[1], liuyaoIds[2], liuyaoId})) got.push_back(r.school());
    EXPECT_EQ(got, (std::vector<std::string>{"{}", liuyaoSchool, liuyaoSchool}));

    // Storing an edited record again keeps or changes its choices as the record says.
    const Bazi edited = db.baziByIds({baziId}).at(0).withSummary("改");
    db.store(edited);
    EXPECT_EQ(db.baziByIds({baziId}).at(0).school(), baziSchool);
    db.store(edited.withSchool("{}"));
    EXPECT_EQ(db.baziByIds({baziId}).at(0).school(), "{}");
}

TEST_F(SchoolFixture, EmptyOrMissingTextIsTheHouseConvention) {
    // An empty text is stored as "{}"; a row written without the column, or
    // with NULL by a foreign writer, reads as "{}".
    const auto id = db.store(Qimen(1).withSchool(""));
    EXPECT_EQ(db.connection().execAndGet("SELECT school FROM Qimen WHERE id = " + std::to_string(id)).getString(),
              "{}");
    db.connection().exec("INSERT INTO Bazi (id) VALUES (40)");
    EXPECT_EQ(db.baziByIds({40}).at(0).school(), "{}");
    EXPECT_THROW(db.connection().exec("INSERT INTO Liuyao (id, school) VALUES (41, NULL)"), SQLite::Exception);
}

TEST(SchoolColumnValues, ChoicesTakePartInEqualityAndHash) {
    const Bazi a = Bazi(1).withName("甲");
    const Bazi b = a.withSchool(R"({"bazi.nayin":"fudeng"})");
    EXPECT_NE(a, b);
    EXPECT_NE(a.hash(), b.hash());
    EXPECT_EQ(b, Bazi(1).withName("甲").withSchool(R"({"bazi.nayin":"fudeng"})"));
    EXPECT_EQ(a.school(), "{}");
    const Qimen q = Qimen(1);
    EXPECT_NE(q, q.withSchool(R"({"qimen.ju":"zhirun"})"));
    EXPECT_NE(q.hash(), q.withSchool(R"({"qimen.ju":"zhirun"})").hash());
}
