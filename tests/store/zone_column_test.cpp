// Each chart keeps the time zone of its clock time (the `zone` column): the
// upgrade of a file written before the column existed leaves every stored
// chart as it was drawn, and a zone survives every way of storing and reading.

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/time/clock_zone.h"
#include "store/database.h"
#include "store_test_util.h"

using namespace tarnel;
using namespace tarnel::store;

namespace {

CivilDateTime at(const char* text) { return *CivilDateTime::parse(text); }

// A version-2 file (the school column, no zone) with a birth chart of the
// summer of 1988, whose clock showed daylight-saving time: it was drawn, and
// its pillars text formed, with the clock read as UTC+8.
void makeVersion2File(const std::filesystem::path& file) {
    {
        Database fresh(file);  // today's schema; taken back to version 2 below
    }
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
    dropVersion5Columns(db);
    // Back past version 4 first: the outcome columns came after the zone.
    for (const std::string t : {"Liuyao", "Bazi", "Qimen"})
        db.exec("ALTER TABLE " + t + " DROP COLUMN outcome; ALTER TABLE " + t + " DROP COLUMN settledOn; ALTER TABLE " +
                t + " DROP COLUMN outcomeNote;");
    db.exec(
        "ALTER TABLE Liuyao DROP COLUMN zone; ALTER TABLE Bazi DROP COLUMN zone; "
        "ALTER TABLE Qimen DROP COLUMN zone; PRAGMA user_version = 2;");
    db.exec(R"sql(
INSERT INTO Liuyao (id, bianGua, createdAt, date, ganZhiDate, question, summary, tags, yaoList, zhuaGua, school)
  VALUES (7, NULL, 1718000000000, '1988-08-02T23:30:00', NULL, '问', NULL, NULL,
          '["shaoyang","shaoyang","shaoyang","shaoyang","shaoyang","shaoyang"]', '乾为天', '{}');
INSERT INTO Bazi (id, createdAt, date, gender, isLunar, isSolar, longitude, name, region, siZhu, summary, tags, school)
  VALUES (3, 1718000000001, '1988-08-02T23:30:00', 1, 0, 0, NULL, '张三', NULL, '戊辰 己未 庚寅 丙子', NULL, NULL, '{}');
INSERT INTO Qimen (id, createdAt, date, question, summary, tags, school)
  VALUES (9, 1718000000002, '1988-08-02T23:30:00', '出行', NULL, NULL, '{}');
)sql");
}

}  // namespace

TEST(ZoneColumn, StoredChartsWithoutAZoneDrawAsBefore) {
    TempDir dir;
    const auto file = dir.path / "v2.sqlite";
    makeVersion2File(file);
    Database db(file);
    EXPECT_EQ(db.schemaVersion(), Database::kSchemaVersion);
    const auto b = db.baziByIds({3});
    ASSERT_EQ(b.size(), 1u);
    EXPECT_FALSE(b[0].zone().has_value());
    EXPECT_FALSE(db.liuyaoByIds({7}).at(0).zone().has_value());
    EXPECT_FALSE(db.qimenByIds({9}).at(0).zone().has_value());
    // The upgrade past version 5 gave every record its chart facts.
    EXPECT_FALSE(db.factsOf(ChartKind::bazi, 3).empty());
    EXPECT_FALSE(db.factsOf(ChartKind::liuyao, 7).empty());
    EXPECT_FALSE(db.factsOf(ChartKind::qimen, 9).empty());
    // Read as fixed UTC+8, the chart is the one its stored text describes.
    bazi::BirthInput input{b[0].date(), b[0].gender(), b[0].isSolar(), b[0].longitude()};
    input.zone = zone::storedZone(b[0].zone());
    EXPECT_EQ(input.zone, zone::kFixedUtc8);
    const auto chart = bazi::buildBaziChart(input, at("2025-01-01"), 2025, calendar::ChineseCalendar::instance());
    EXPECT_EQ(chart.chart.siZhu(), *b[0].siZhu());
    EXPECT_EQ(chart.zoneNote, "");
}

TEST(ZoneColumn, ZonesRoundTripForEveryKind) {
    struct Row {
        const char* name;
        std::optional<std::string> zone;
    };
    const Row rows[] = {{"Beijing", std::string("Asia/Shanghai")},
                        {"abroad", std::string("America/Vancouver")},
                        {"fixed", std::string("Etc/GMT-8")},
                        {"none", std::nullopt}};
    TempDir dir;
    Database db(dir.path / "t.sqlite");
    for (const auto& r : rows) {
        Liuyao::Fields l;
        l.date = at("1988-08-02 23:30");
        l.question = "问";
        l.zhuaGua = "乾为天";
        l.zone = r.zone;
        l.createdAt = 1;
        const auto lid = db.store(Liuyao(l));
        EXPECT_EQ(db.liuyaoByIds({lid}).at(0).zone(), r.zone) << r.name;
        const auto bid = db.store(Bazi(2).withDate(at("1988-08-02 23:30")).withZone(r.zone));
        EXPECT_EQ(db.baziByIds({bid}).at(0).zone(), r.zone) << r.name;
        const auto qid = db.store(Qimen(3).withDate(at("1988-08-02 23:30")).withZone(r.zone));
        EXPECT_EQ(db.qimenByIds({qid}).at(0).zone(), r.zone) << r.name;
        // Replacing a stored record keeps (or changes) its zone like any field.
        db.store(Qimen(3).withId(qid).withZone(std::string("Asia/Tokyo")));
        EXPECT_EQ(db.qimenByIds({qid}).at(0).zone(), "Asia/Tokyo") << r.name;
    }
}
