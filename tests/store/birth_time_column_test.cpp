// The columns of version 5: a birth chart's unknown hour (时辰不详) and the
// uncertainty of its birth time, a Qimen chart's true solar time at a
// longitude. A file written before opens with every chart as it was drawn, the
// new fields survive storing, and a bad uncertainty is refused.

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "store/database.h"
#include "store/model/record_limits.h"
#include "store_test_util.h"

using namespace tarnel;
using namespace tarnel::store;

TEST(BirthTimeColumnUpgrade, Version4FileReadsEveryChartAsDrawnBefore) {
    TempDir dir;
    const auto file = dir.path / "v4.sqlite";
    { Database fresh(file); }
    {
        // The file was just made at the current schema and closed. It is cut back through a plain
        // SQLite connection, because opening it with Database would bring it up to date again; the
        // braces close this connection before that happens.
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
        dropVersion5Columns(db);
        // The Bazi row fills a longitude column that version 4 already had, so 116.4 must come
        // through unchanged. The Qimen row can name no solar switch, longitude or region, so the
        // upgrade has to supply their defaults.
        db.exec(R"sql(
INSERT INTO Bazi (id, createdAt, date, gender, isLunar, isSolar, longitude, name, siZhu, school)
  VALUES (3, 1718000000001, '1990-05-06T07:08:00', 0, 0, 1, 116.4, '张三', '庚午 辛巳 丙子 壬辰', '{}');
INSERT INTO Qimen (id, createdAt, date, question, school) VALUES (9, 1718000000002, '2024-06-21T12:00:00', '出行', '{}');
)sql");
    }
    Database db(file);
    EXPECT_EQ(db.schemaVersion(), Database::kSchemaVersion);
    const Bazi b = db.baziByIds({3}).at(0);
    EXPECT_FALSE(b.hourUnknown());
    EXPECT_FALSE(b.uncertainty().has_value());
    EXPECT_EQ(b.longitude(), 116.4);
    const Qimen q = db.qimenByIds({9}).at(0);
    EXPECT_FALSE(q.isSolar());
    EXPECT_FALSE(q.longitude().has_value());
    EXPECT_FALSE(q.region().has_value());
}

TEST(BirthTimeColumns, NewFieldsRoundTrip) {
    TempDir dir;
    Database db(dir.path / "t.sqlite");
    struct Row {
        const char* name;
        Bazi bazi;
        Qimen qimen;
    };
    const Row rows[] = {
        {"defaults", Bazi(1), Qimen(1)},
        {"hour unknown, ±30 min, solar at a region", Bazi(2).withHourUnknown(true).withUncertainty(30),
         Qimen(2).withIsSolar(true).withLongitude(87.6).withRegion("新疆维吾尔自治区 乌鲁木齐市")},
        {"widest uncertainty, solar with a typed longitude", Bazi(3).withUncertainty(kMaxUncertaintyMinutes),
         Qimen(3).withIsSolar(true).withLongitude(-73.99)},
        {"switch off but a longitude kept", Bazi(4).withHourUnknown(true), Qimen(4).withLongitude(121.5)},
    };
    for (const auto& r : rows) {
        const auto bid = db.store(r.bazi);
        // store() returns the id of the new row, so the expected record takes that id before the
        // two are compared whole.
        EXPECT_EQ(db.baziByIds({bid}).at(0), r.bazi.withId(bid)) << r.name;
        const auto qid = db.store(r.qimen);
        EXPECT_EQ(db.qimenByIds({qid}).at(0), r.qimen.withId(qid)) << r.name;
    }
    // A list stored at once goes through the same statements.
    const std::vector<Qimen> list{rows[1].qimen, rows[2].qimen};
    db.store(list);
    RecordQuery all;
    std::size_t solar = 0;
    for (const auto& q : db.queryQimen(all)) solar += q.isSolar() ? 1 : 0;
    // The rows at index 1 and 2 are solar and were stored twice, in the loop and in the list: 2 +
    // 2 = 4. The last row has a longitude but its switch is off, so it does not count.
    EXPECT_EQ(solar, 4u);
}

TEST(BirthTimeColumns, UncertaintyOutsideItsRangeIsRefused) {
    TempDir dir;
    Database db(dir.path / "t.sqlite");
    // Zero lies just below the least value allowed and the last entry just above the greatest; the
    // greatest itself is stored in the round trip above.
    for (const int minutes : {0, -5, kMaxUncertaintyMinutes + 1}) {
        try {
            db.store(Bazi(1).withUncertainty(minutes));
            // Reached only if store() did not throw. ADD_FAILURE does not leave the test, so the
            // remaining values are still tried.
            ADD_FAILURE() << minutes << ": stored";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find("出生时间误差应在 1 到 720 分钟之间"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(db.count(ChartKind::bazi), 0);
}
