// Export to a workbook and import it back: every field shape comes back as
// the same record (ids and creation times aside), and what cannot come back is
// reported exactly.

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "core/region/region_search.h"
#include "io/spreadsheet_export.h"
#include "io/spreadsheet_import.h"
#include "store/database.h"
#include "support/temp_dir.h"

namespace {

using namespace tarnel;
using store::Bazi;
using store::Liuyao;
using store::Qimen;

// Seconds stay 0 because the workbook's time column holds only hours and minutes, such as "09:05",
// so any other value could not survive the round trip.
CivilDateTime at(int y, int mo, int d, int h = 0, int mi = 0) { return CivilDateTime{y, mo, d, h, mi, 0, 0}; }

Liuyao liuyao(const std::string& zhua, std::optional<std::string> bian, std::optional<CivilDateTime> date,
              std::optional<std::string> ganZhi, const std::string& question, store::Tags tags,
              std::optional<std::string> summary = std::nullopt) {
    const auto& gua = liuyao::GuaRepository::instance();
    Liuyao::Fields r;
    r.zhuaGua = zhua;
    r.bianGua = std::move(bian);
    r.date = date;
    r.ganZhiDate = std::move(ganZhi);
    r.question = question;
    r.tags = std::move(tags);
    r.summary = std::move(summary);
    const auto main = gua.getGuaByName(r.zhuaGua);
    const auto changed = r.bianGua ? gua.getGuaByName(*r.bianGua) : std::nullopt;
    const auto lines = liuyao::GuaRepository::getYaoList(*main, changed);
    r.yaoList.assign(lines.begin(), lines.end());
    return Liuyao(std::move(r));
}

io::ImportServices services() {
    auto s = io::ImportServices::withSystemClock();
    s.gua = &liuyao::GuaRepository::instance();
    s.calendar = &calendar::ChineseCalendar::instance();
    return s;
}

/// Every field but the id and the creation time, as one comparable text.
std::string shape(const Liuyao& r) {
    std::string s = r.zhuaGua() + "|" + r.bianGua().value_or("-") + "|" + (r.date() ? r.date()->toIso() : "-") + "|" +
                    r.ganZhiDate().value_or("-") + "|" + r.question() + "|" + r.summary().value_or("-") + "|";
    for (auto y : r.yaoList()) s += std::to_string(static_cast<int>(y));
    s += "|";
    if (r.tags())
        for (const auto& t : *r.tags()) s += "[" + t + "]";
    return s;
}
std::string shape(const Bazi& r) {
    // An undated chart's pillars are those of the moment it is read: not compared.
    return r.toString() + "|" + store::tagsText(r.tags()) + "|" + r.region().value_or("-") + "|" +
           (r.date() ? r.siZhu().value_or("-") : std::string("*"));
}
std::string shape(const Qimen& r) {
    return r.with([](Qimen::Fields& f) {
                f.id = 0;
                f.createdAt = 0;
            }).toString() +
           "|" + store::tagsText(r.tags());
}

// Overload resolution picks the shape for the record type. Comparing whole vectors also catches a
// lost, extra or misplaced record, not just a changed field.
template <typename R>
std::vector<std::string> shapes(const std::vector<R>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(shape(r));
    return out;
}

// The false means ascending. The import gives later rows later creation times, so reading the
// target this way yields row order, which can be held against the source vectors index by index.
store::RecordQuery oldestFirst() {
    store::RecordQuery q;
    q.order = {{store::SortField::createdAt, false}};
    return q;
}

Bazi bazi(const std::string& name, int gender, std::optional<CivilDateTime> date, bool isSolar,
          std::optional<double> longitude, store::Tags tags, std::optional<std::string> summary = std::nullopt) {
    Bazi::Fields f;
    f.name = name;
    f.gender = gender;
    f.date = date;
    f.isSolar = isSolar;
    f.longitude = longitude;
    f.tags = std::move(tags);
    f.summary = std::move(summary);
    // The pillars as the import forms them: of the clock time read, day at 23:00.
    f.siZhu = date ? calendar::ChineseCalendar::instance().chart(*date).siZhu() : std::string();
    f.createdAt = 1;
    return Bazi(f);
}

Qimen qimen(std::optional<CivilDateTime> date, std::optional<std::string> question, store::Tags tags,
            std::optional<std::string> summary = std::nullopt) {
    Qimen::Fields f;
    f.date = date;
    f.question = std::move(question);
    f.tags = std::move(tags);
    f.summary = std::move(summary);
    f.createdAt = 1;
    return Qimen(f);
}

TEST(SpreadsheetExport, EveryFieldShapeComesBack) {
    tests::TempDir dir;
    const std::string longText(5000, 'x');
    std::vector<Liuyao> sixLines = {
        liuyao("乾", std::nullopt, at(2024, 3, 5, 0, 0), std::nullopt, "问事", store::Tags{{"甲", "乙"}}),
        liuyao("姤", "乾", at(2023, 12, 31, 23, 59), std::nullopt, "问财运 😀", store::Tags{std::vector<std::string>{}},
               "总结"),
        liuyao("坤", std::nullopt, std::nullopt, "寅-甲子", "三字干支", std::nullopt),
        liuyao("坤", "复", std::nullopt, "丙寅-甲子", "四字干支", store::Tags{{"单"}}, longText),
        liuyao("乾", std::nullopt, at(1850, 6, 1, 8, 30), std::nullopt, "早年", std::nullopt),
    };
    std::vector<Bazi> births = {
        bazi("张三", 1, at(1990, 1, 1, 0, 0), false, std::nullopt, std::nullopt),
        bazi("李四", 0, at(2000, 2, 4, 23, 59), true, -180.0, store::Tags{{"家人", "朋友"}}, "总结"),
        bazi("王五", 1, at(1985, 7, 7, 12, 0), true, 0.0, store::Tags{std::vector<std::string>{}}),
        bazi("赵六", 0, at(2024, 2, 5, 16, 30), true, 179.5, std::nullopt, longText),
        bazi("无日期", 1, std::nullopt, false, std::nullopt, std::nullopt),
    };
    std::vector<Qimen> boards = {
        qimen(at(2024, 1, 1, 0, 0), "开盘", store::Tags{{"a", "b"}}),
        qimen(at(2024, 12, 31, 23, 59), std::nullopt, std::nullopt, "😀"),
        qimen(std::nullopt, "无日期", store::Tags{std::vector<std::string>{}}),
        qimen(at(1899, 12, 31, 10, 0), "早年", std::nullopt),
    };
    {
        store::Database source((dir / "source.sqlite").string());
        source.store(sixLines);
        source.store(births);
        source.store(boards);
        const auto result = io::exportWorkbook(source, dir / "out.xlsx");
        ASSERT_TRUE(result.ok()) << result.error().message;
        const auto& report = result.value();
        EXPECT_EQ(report.liuyao, sixLines.size());
        EXPECT_EQ(report.bazi, births.size());
        EXPECT_EQ(report.qimen, boards.size());
        EXPECT_TRUE(report.losses.empty()) << report.losses.front();
        EXPECT_EQ(io::exportSummary(report), "导出成功：六爻 5 条、八字 5 条、奇门 4 条");
    }

    store::Database target((dir / "target.sqlite").string());
    const auto imported = io::importWorkbook(target, dir / "out.xlsx", services());
    ASSERT_TRUE(imported.ok()) << imported.error;
    for (const auto& s : imported.sheets) EXPECT_EQ(s.skipped, 0u) << s.sheet;

    // An empty tag list is written as no cell and comes back absent: the same
    // "no tags" to every screen and search.
    for (auto& r : sixLines)
        if (r.tags() && r.tags()->empty()) r = r.withTags(std::nullopt);
    for (auto& r : births)
        if (r.tags() && r.tags()->empty()) r = r.withTags(std::nullopt);
    for (auto& r : boards)
        if (r.tags() && r.tags()->empty()) r = r.withTags(std::nullopt);

    EXPECT_EQ(shapes(target.queryLiuyao(oldestFirst())), shapes(sixLines));
    EXPECT_EQ(shapes(target.queryBazi(oldestFirst())), shapes(births));
    EXPECT_EQ(shapes(target.queryQimen(oldestFirst())), shapes(boards));
}

TEST(SpreadsheetExport, ReportsWhatCannotComeBack) {
    tests::TempDir dir;
    store::Database db((dir / "db.sqlite").string());
    std::vector<Liuyao> sixLines = {
        liuyao("乾", std::nullopt, at(2024, 3, 5, 9, 0), std::nullopt, "逗号", store::Tags{{"a,b"}}),
        liuyao("乾", std::nullopt, std::nullopt, std::nullopt, "无日期", std::nullopt),
        liuyao("乾", std::nullopt, std::nullopt, "甲子", "两字干支", std::nullopt),
    };
    db.store(sixLines);
    Bazi::Fields lunar = bazi("阴历", 1, at(2024, 2, 10, 8, 0), true, 116.4, std::nullopt).fields();
    lunar.isLunar = true;
    lunar.region = "北京市";
    db.store(Bazi(lunar));
    db.store(bazi("古人", 1, at(1800, 1, 1, 8, 0), false, std::nullopt, store::Tags{{"x，y"}}));
    db.store(bazi("来者", 1, std::nullopt, false, std::nullopt, std::nullopt).with([](Bazi::Fields& f) {
        f.date = at(2300, 1, 1, 8, 0);
    }));

    const auto result = io::exportWorkbook(db, dir / "out.xlsx");
    ASSERT_TRUE(result.ok());
    const std::vector<std::string> expected = {
        "hs1 1 条：干支日期不是三或四个字，导入时会跳过这些行（第4行）",
        "hs1 1 条：标签含逗号，导入时会被拆开（第2行）",
        "hs1 1 条：没有日期也没有干支，导入时会跳过这些行（第3行）",
        "hs2 1 条：标签含逗号，导入时会被拆开（第3行）",
        "hs2 1 条：出生日期超出历法范围（1–2200年），未导出，导入后没有日期（第4行）",
    };
    auto losses = result.value().losses;
    std::sort(losses.begin(), losses.end());
    auto sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(losses, sorted);
}

TEST(SpreadsheetExport, AFailedWriteLeavesTheOldFile) {
    tests::TempDir dir;
    store::Database db((dir / "db.sqlite").string());
    db.store(qimen(at(2024, 1, 1, 10, 0), "q", std::nullopt));
    const auto blocked = dir / "missing-folder" / "out.xlsx";
    const auto result = io::exportWorkbook(db, blocked);
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().message.empty());
    EXPECT_FALSE(std::filesystem::exists(blocked));

    // An existing workbook is replaced whole: no temporary file is left.
    { std::ofstream(dir / "out.xlsx") << "old"; }
    ASSERT_TRUE(io::exportWorkbook(db, dir / "out.xlsx").ok());
    EXPECT_FALSE(std::filesystem::exists(dir / "out.xlsx.part"));
    EXPECT_GT(std::filesystem::file_size(dir / "out.xlsx"), 100u);
}

}  // namespace

namespace {

// Another reader sees real date cells: openpyxl (the common Python reader)
// gives a datetime for the date column and text for the time column.
TEST(SpreadsheetExport, OpenpyxlReadsDatesAsDates) {
    using namespace tarnel;
    if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-openpyxl is missing";
    tests::TempDir dir;
    store::Database db((dir / "db.sqlite").string());
    db.store(qimen(at(2024, 3, 5, 9, 5), "问", store::Tags{{"甲", "乙"}}));
    ASSERT_TRUE(io::exportWorkbook(db, dir / "out.xlsx").ok());
    const std::string script =
        "import datetime, openpyxl, sys\n"
        "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
        "rows = list(wb['hs3'].iter_rows(values_only=True))\n"
        "assert wb.sheetnames == ['hs1', 'hs2', 'hs3'], wb.sheetnames\n"
        "assert isinstance(rows[1][1], datetime.datetime), repr(rows[1][1])\n"
        "assert rows[1][1].date() == datetime.date(2024, 3, 5), rows[1][1]\n"
        "assert rows[1][2] == '09:05' and rows[1][5] == '甲,乙', rows[1]\n";
    std::ofstream(dir / "check.py") << script;
    const std::string cmd = "/usr/bin/python3 " + (dir / "check.py").string() + " " + (dir / "out.xlsx").string();
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace

namespace {

// A chart made under other school choices, at a moment with seconds, comes
// back with both: the workbook carries them in a column after the layout's own
// and in the time text ("HH:MM:SS"), which older readers pass over or read as
// hour and minute.
TEST(SpreadsheetExport, SchoolChoicesAndSecondsComeBack) {
    tests::TempDir dir;
    store::Database db((dir / "db.sqlite").string());
    const std::string qimenSchool = R"({"qimenMethod":"zhirun"})";
    const std::string baziSchool = R"({"dayBoundary":"at0000"})";
    const std::string liuyaoSchool = R"({"liuyaoHidden":"palace"})";
    auto six = liuyao("乾", std::nullopt, CivilDateTime{2024, 3, 1, 13, 5, 9, 0}, std::nullopt, "问", std::nullopt);
    db.store(six.withSchool(liuyaoSchool));
    store::Bazi::Fields b;
    b.name = "某";
    b.gender = 1;
    b.date = CivilDateTime{1990, 5, 17, 10, 20, 33, 0};
    b.siZhu = "庚午 辛巳 壬午 乙巳";
    b.school = baziSchool;
    db.store(store::Bazi(std::move(b)));
    db.store(
        store::Qimen(1).withQuestion("奇").withDate(CivilDateTime{2024, 6, 1, 23, 30, 59, 0}).withSchool(qimenSchool));
    // One without choices and seconds stays as it was.
    db.store(store::Qimen(2).withQuestion("平").withDate(at(2024, 6, 2, 8, 0)));

    const auto file = dir / "out.xlsx";
    const auto result = io::exportWorkbook(db, file);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_TRUE(result->losses.empty()) << result->losses.front();

    store::Database back((dir / "back.sqlite").string());
    const auto report = io::importWorkbook(back, file, services());
    for (const auto& sheet : report.sheets) EXPECT_TRUE(sheet.ok) << sheet.sheet << ": " << sheet.error;
    ASSERT_TRUE(report.ok()) << report.error;
    const auto sixes = back.queryLiuyao({});
    ASSERT_EQ(sixes.size(), 1u);
    EXPECT_EQ(sixes[0].school(), liuyaoSchool);
    EXPECT_EQ(sixes[0].date()->toIso(), "2024-03-01T13:05:09");
    const auto births = back.queryBazi({});
    ASSERT_EQ(births.size(), 1u);
    EXPECT_EQ(births[0].school(), baziSchool);
    EXPECT_EQ(births[0].date()->toIso(), "1990-05-17T10:20:33");
    store::RecordQuery oldestFirst;
    oldestFirst.order = {{store::SortField::createdAt, false}};
    const auto qimens = back.queryQimen(oldestFirst);
    ASSERT_EQ(qimens.size(), 2u);
    EXPECT_EQ(qimens[0].school(), qimenSchool);
    EXPECT_EQ(qimens[0].date()->toIso(), "2024-06-01T23:30:59");
    EXPECT_EQ(qimens[1].school(), "{}");
    EXPECT_EQ(qimens[1].date()->toIso(), "2024-06-02T08:00:00");
}

}  // namespace

namespace {

// A record an older release stored with a text longer than a cell holds no
// longer fails the whole export: that cell is left out and named, and every
// record is written.
TEST(SpreadsheetExport, ATextOverTheCellLimitIsReportedPerRecord) {
    tests::TempDir dir;
    store::Database db((dir / "db.sqlite").string());
    db.store(store::Qimen(1).withQuestion("短").withDate(at(2024, 1, 1, 10, 0)));
    {
        SQLite::Database raw((dir / "db.sqlite").string(), SQLite::OPEN_READWRITE);
        SQLite::Statement st(
            raw, "INSERT INTO Qimen (createdAt, date, question, summary) VALUES (9, '2024-01-02T10:00:00', '长', ?1)");
        st.bind(1, std::string(40000, 'x'));
        st.exec();
    }
    const auto result = io::exportWorkbook(db, dir / "out.xlsx");
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(result->qimen, 2u);
    ASSERT_EQ(result->losses.size(), 1u);
    EXPECT_EQ(result->losses[0], "hs3 1 条：有文字超过单元格32767个字的上限，该格没有导出（第3行）");

    store::Database back((dir / "back.sqlite").string());
    ASSERT_TRUE(io::importWorkbook(back, dir / "out.xlsx", services()).ok());
    EXPECT_EQ(back.count(ChartKind::qimen), 2);
}

}  // namespace

namespace {

// What came of each reading travels in the three columns after the school
// column and comes back as it was; an unsettled record stays "未验" with no
// day and no note.
TEST(SpreadsheetExport, OutcomesComeBack) {
    tests::TempDir dir;
    store::Database db((dir / "db.sqlite").string());
    const store::Outcome hit{store::kVerdictHit, at(2024, 5, 6), std::string("三日后应")};
    const store::Outcome partial{store::kVerdictPartial, at(2023, 12, 31), std::nullopt};
    const store::Outcome miss{store::kVerdictMiss, std::nullopt, std::string("未应，另起一卦")};
    auto six = liuyao("乾", std::nullopt, at(2024, 3, 1, 9, 0), std::nullopt, "问", std::nullopt);
    db.store(six.withOutcome(hit));
    auto open = liuyao("姤", "乾", at(2024, 3, 2, 9, 0), std::nullopt, "未定", std::nullopt);
    db.store(open);
    db.store(bazi("某", 1, at(1990, 5, 17, 10, 20), false, std::nullopt, std::nullopt).withOutcome(partial));
    db.store(qimen(at(2024, 6, 1, 8, 0), "奇", std::nullopt).withOutcome(miss));

    const auto file = dir / "out.xlsx";
    const auto result = io::exportWorkbook(db, file);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_TRUE(result->losses.empty()) << result->losses.front();

    store::Database back((dir / "back.sqlite").string());
    const auto report = io::importWorkbook(back, file, services());
    for (const auto& sheet : report.sheets) EXPECT_TRUE(sheet.ok) << sheet.sheet << ": " << sheet.error;
    const auto sixes = back.queryLiuyao(oldestFirst());
    ASSERT_EQ(sixes.size(), 2u);
    EXPECT_EQ(sixes[0].outcome(), hit);
    EXPECT_EQ(sixes[1].outcome(), store::Outcome{});
    const auto births = back.queryBazi({});
    ASSERT_EQ(births.size(), 1u);
    EXPECT_EQ(births[0].outcome(), partial);
    const auto boards = back.queryQimen({});
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].outcome(), miss);
}

}  // namespace

namespace {

/// A record's fields without what the store gives it (id, creation time).
template <typename R>
auto inputsOf(const R& record) {
    auto f = record.fields();
    f.id = 0;
    f.createdAt = 0;
    return f;
}

// How a clock time is read travels too: the zone of each kind, a birth's
// unknown hour and its uncertainty, a Qimen chart's true solar time, its
// longitude and its place. Without them a summer birth of 1988 or one abroad
// would come back drawn in fixed UTC+8, an hour or a day off.
TEST(SpreadsheetExport, ZonesAndTimeReadingsComeBack) {
    tests::TempDir dir;
    store::Database db((dir / "db.sqlite").string());
    db.store(liuyao("乾", "姤", at(2024, 3, 10, 9, 30), std::nullopt, "纽约", std::nullopt).with([](Liuyao::Fields& f) {
        f.zone = "America/New_York";
    }));
    db.store(liuyao("坤", std::nullopt, at(2024, 3, 11, 9, 30), std::nullopt, "旧", std::nullopt));
    // 1988-08-02 23:30 on a Beijing clock in daylight saving is 22:30 standard time.
    const auto summer =
        bazi("夏", 1, at(1988, 8, 2, 23, 30), false, std::nullopt, std::nullopt).with([](Bazi::Fields& f) {
            f.zone = "Asia/Shanghai";
            f.uncertainty = 45;
            f.siZhu = "戊辰 己未 己丑 乙亥";
        });
    db.store(summer);
    auto noon = bazi("午", 0, at(1990, 5, 17, 12, 0), true, -123.1, std::nullopt).with([](Bazi::Fields& f) {
        f.zone = "America/Vancouver";
        f.hourUnknown = true;
        f.uncertainty = 720;
    });
    bazi::BirthInput input{noon.date(), noon.gender(), true, -123.1};
    input.zone = "America/Vancouver";
    input.hourUnknown = true;
    noon = noon.withSiZhu(bazi::siZhuOf(input, {}, calendar::ChineseCalendar::instance()));
    ASSERT_EQ(noon.siZhu()->size(), std::string("庚午 辛巳 甲子").size()) << "three pillars";
    db.store(noon);
    db.store(qimen(at(2024, 6, 1, 8, 0), "伦敦", std::nullopt).with([](Qimen::Fields& f) {
        f.zone = "Europe/London";
        f.isSolar = true;
        f.longitude = -0.1;
        f.region = "伦敦";
    }));
    db.store(qimen(at(2024, 6, 2, 8, 0), "关", std::nullopt).with([](Qimen::Fields& f) {
        f.isSolar = false;
        f.longitude = 116.4;  // kept while the switch is off
    }));

    const auto file = dir / "out.xlsx";
    const auto result = io::exportWorkbook(db, file);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_TRUE(result->losses.empty()) << result->losses.front();

    store::Database back((dir / "back.sqlite").string());
    const auto report = io::importWorkbook(back, file, services());
    ASSERT_EQ(report.sheets.size(), 3u);
    for (const auto& sheet : report.sheets) EXPECT_TRUE(sheet.ok) << sheet.sheet << ": " << sheet.error;
    const auto compare = [](const auto& before, const auto& after) {
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(inputsOf(after[i]) == inputsOf(before[i]))
                << "row " << i + 2 << " zone " << after[i].zone().value_or("-");
    };
    compare(db.queryLiuyao(oldestFirst()), back.queryLiuyao(oldestFirst()));
    compare(db.queryBazi(oldestFirst()), back.queryBazi(oldestFirst()));
    compare(db.queryQimen(oldestFirst()), back.queryQimen(oldestFirst()));
    const auto births = back.queryBazi(oldestFirst());
    ASSERT_EQ(births.size(), 2u);
    EXPECT_EQ(births[0].siZhu(), "戊辰 己未 己丑 乙亥") << "the pillars of the standard time, not of the clock";
    EXPECT_EQ(back.queryLiuyao(oldestFirst())[1].zone(), std::nullopt) << "no zone stays no zone";
}

}  // namespace

namespace {

/// A Four Pillars record of how its time is read, the pillars drawn as the
/// import draws them (fixed UTC+8, day at 23:00).
Bazi solarBirth(const std::string& name, bool isSolar, std::optional<double> longitude,
                std::optional<std::string> region) {
    auto record = bazi(name, 1, at(1990, 5, 17, 6, 40), isSolar, longitude, std::nullopt);
    bazi::BirthInput input{record.date(), record.gender(), isSolar, longitude};
    const auto siZhu = bazi::siZhuOf(input, {}, calendar::ChineseCalendar::instance());
    return record.with([&](Bazi::Fields& f) {
        f.region = std::move(region);
        f.siZhu = siZhu;
    });
}

// The layout's one column "出生地经度" says the switch and the longitude only
// together: a record with true solar time on and no longitude came back with
// it off, one with it off lost its longitude, and a place beside a longitude
// was dropped. Each now has a column of its own; what still cannot travel (a
// longitude off the Earth, which the import refuses) is reported.
TEST(SpreadsheetExport, FourPillarsTrueSolarTimeLongitudeAndPlaceComeBack) {
    struct SolarRow {
        const char* name;
        bool isSolar;
        std::optional<double> longitude;
        std::optional<std::string> region;
        const char* loss;  ///< the report's line for the row, nothing when it comes back whole
    };
    const SolarRow rows[] = {
        {"SwitchOnWithoutLongitude", true, std::nullopt, std::nullopt, nullptr},
        {"SwitchOffKeepsItsLongitude", false, 116.4, std::nullopt, nullptr},
        {"SwitchOffKeepsLongitudeAndPlace", false, 116.4, "北京市", nullptr},
        {"SwitchOnWithPlaceAndLongitude", true, 121.47, "上海市", nullptr},
        {"SwitchOnWithPlaceOnly", true, std::nullopt, "某村", nullptr},
        {"SwitchOnWithLongitudeOnly", true, -123.1, std::nullopt, nullptr},
        {"SwitchOffWithPlaceOnly", false, std::nullopt, "广州市", nullptr},
        {"SwitchOffNothingElse", false, std::nullopt, std::nullopt, nullptr},
        {"SwitchOnLongitudeOffTheEarth", true, 200.0, std::nullopt,
         "出生地经度超出-180~180，未导出（导入后不做真太阳时校正）"},
        {"SwitchOffLongitudeOffTheEarth", false, -1e300, "某地", "出生地经度超出-180~180，未导出"},
    };
    tests::TempDir dir;
    store::Database db((dir / "db.sqlite").string());
    std::vector<Bazi> expected;
    std::vector<std::string> expectedLosses;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        db.store(solarBirth(row.name, row.isSolar, row.longitude, row.region).with([&](Bazi::Fields& f) {
            f.createdAt = static_cast<store::Instant>(i + 1);
        }));
        const bool onEarth = row.longitude && *row.longitude >= -180.0 && *row.longitude <= 180.0;
        expected.push_back(solarBirth(row.name, row.isSolar, onEarth ? row.longitude : std::nullopt, row.region));
        if (row.loss)
            expectedLosses.push_back("hs2 1 条：" + std::string(row.loss) + "（第" + std::to_string(i + 2) + "行）");
    }

    const auto file = dir / "out.xlsx";
    const auto result = io::exportWorkbook(db, file);
    ASSERT_TRUE(result.ok()) << result.error().message;
    auto losses = result->losses;
    std::sort(losses.begin(), losses.end());
    std::sort(expectedLosses.begin(), expectedLosses.end());
    EXPECT_EQ(losses, expectedLosses);

    store::Database back((dir / "back.sqlite").string());
    auto withRegions = services();
    withRegions.regions = region::loadIndex(std::filesystem::path(TARNEL_ASSET_DIR) / "region.json");
    const auto report = io::importWorkbook(back, file, withRegions);
    ASSERT_TRUE(report.ok()) << (report.sheets.empty() ? report.error : report.sheets[0].error);
    const auto births = back.queryBazi(oldestFirst());
    ASSERT_EQ(births.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(births[i].isSolar(), expected[i].isSolar());
        EXPECT_EQ(births[i].longitude(), expected[i].longitude());
        EXPECT_EQ(births[i].region(), expected[i].region());
        EXPECT_TRUE(inputsOf(births[i]) == inputsOf(expected[i])) << births[i].toString();
    }
}

// A birth chart drawn with the day turning at 0:00 (its own 流派) came back
// drawn at 23:00, the house rule: a birth at 23:30 moved to the next day's
// pillar. The import draws each chart under its own choices.
TEST(SpreadsheetExport, ABirthsOwnDayBoundaryComesBack) {
    struct BoundaryRow {
        const char* name;
        std::string school;
        school::DayBoundary boundary;
    };
    const BoundaryRow rows[] = {
        {"DayTurnsAtMidnight", R"({"bazi.zishi":"0000"})", school::DayBoundary::at0000},
        {"HouseRule", "{}", school::DayBoundary::at2300},
    };
    tests::TempDir dir;
    store::Database db((dir / "db.sqlite").string());
    std::vector<std::string> drawn;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        auto record = bazi(rows[i].name, 1, at(1990, 5, 17, 23, 30), false, std::nullopt, std::nullopt);
        bazi::BirthInput input{record.date(), record.gender(), false, std::nullopt};
        drawn.push_back(bazi::siZhuOf(input, {}, calendar::ChineseCalendar::instance(), rows[i].boundary));
        db.store(record.with([&](Bazi::Fields& f) {
            f.school = rows[i].school;
            f.siZhu = drawn.back();
            f.createdAt = static_cast<store::Instant>(i + 1);
        }));
    }
    ASSERT_NE(drawn[0], drawn[1]) << "the two rules must draw this birth differently";

    const auto file = dir / "out.xlsx";
    const auto result = io::exportWorkbook(db, file);
    ASSERT_TRUE(result.ok()) << result.error().message;
    store::Database back((dir / "back.sqlite").string());
    const auto report = io::importWorkbook(back, file, services());
    ASSERT_TRUE(report.ok()) << (report.sheets.empty() ? report.error : report.sheets[0].error);
    const auto births = back.queryBazi(oldestFirst());
    ASSERT_EQ(births.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(births[i].school(), rows[i].school);
        EXPECT_EQ(births[i].siZhu(), drawn[i]);
    }
}

// A birth before 1900-03-01 cannot be a workbook date cell and came back
// without a date; a birth entered by the lunar calendar came back as entered
// by the solar one. The first is written as "Y/M/D" text, the second has its
// own column ("阴历输入"), and both come back as they were.
TEST(SpreadsheetExport, EarlyBirthDatesAndLunarEntryComeBack) {
    struct DateRow {
        const char* name;
        CivilDateTime date;
        bool isLunar;
    };
    const DateRow rows[] = {
        {"LongBefore1900", CivilDateTime{1800, 1, 1, 8, 0, 0, 0}, false},
        {"TheDayBeforeDateCellsBegin", CivilDateTime{1900, 2, 28, 22, 10, 30, 0}, false},
        {"TheFirstDayOfDateCells", CivilDateTime{1900, 3, 1, 9, 0, 0, 0}, false},
        {"EnteredByTheLunarCalendar", CivilDateTime{2024, 2, 10, 8, 0, 0, 0}, true},
        {"EarlyAndLunar", CivilDateTime{1875, 6, 1, 12, 0, 0, 0}, true},
    };
    tests::TempDir dir;
    store::Database db((dir / "db.sqlite").string());
    std::vector<Bazi> stored;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        stored.push_back(
            bazi(rows[i].name, 0, rows[i].date, false, std::nullopt, std::nullopt).with([&](Bazi::Fields& f) {
                f.isLunar = rows[i].isLunar;
                f.createdAt = static_cast<store::Instant>(i + 1);
            }));
        db.store(stored.back());
    }

    const auto file = dir / "out.xlsx";
    const auto result = io::exportWorkbook(db, file);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_TRUE(result->losses.empty()) << result->losses.front();
    store::Database back((dir / "back.sqlite").string());
    const auto report = io::importWorkbook(back, file, services());
    ASSERT_TRUE(report.ok()) << (report.sheets.empty() ? report.error : report.sheets[0].error);
    const auto births = back.queryBazi(oldestFirst());
    ASSERT_EQ(births.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        ASSERT_TRUE(births[i].date().has_value());
        EXPECT_EQ(births[i].date()->toIso(), rows[i].date.toIso());
        EXPECT_EQ(births[i].isLunar(), rows[i].isLunar);
        EXPECT_TRUE(inputsOf(births[i]) == inputsOf(stored[i])) << births[i].toString();
    }
}

// A zone name the zone database here does not know (a database from a newer
// release, a file edited by hand) made a workbook whose import refuses the
// whole sheet. It is left out and named in the report, and every sheet imports.
TEST(SpreadsheetExport, AnUnknownZoneIsReportedAndEverySheetStillImports) {
    tests::TempDir dir;
    store::Database db((dir / "db.sqlite").string());
    const std::string unknown = "Mars/Olympus_Mons";
    db.store(liuyao("乾", std::nullopt, at(2024, 3, 10, 9, 30), std::nullopt, "问", std::nullopt)
                 .with([&](Liuyao::Fields& f) { f.zone = unknown; }));
    db.store(bazi("某", 1, at(1990, 5, 17, 6, 40), false, std::nullopt, std::nullopt).with([&](Bazi::Fields& f) {
        f.zone = unknown;
    }));
    db.store(qimen(at(2024, 6, 1, 8, 0), "问", std::nullopt).with([&](Qimen::Fields& f) { f.zone = "Europe/London"; }));
    db.store(qimen(at(2024, 6, 2, 8, 0), "问", std::nullopt).with([&](Qimen::Fields& f) { f.zone = unknown; }));

    const auto file = dir / "out.xlsx";
    const auto result = io::exportWorkbook(db, file);
    ASSERT_TRUE(result.ok()) << result.error().message;
    const std::string what = "时区“Mars/Olympus_Mons”未知，未导出，导入后按固定东八区（UTC+8）读";
    auto losses = result->losses;
    std::sort(losses.begin(), losses.end());
    EXPECT_EQ(losses, (std::vector<std::string>{"hs1 1 条：" + what + "（第2行）", "hs2 1 条：" + what + "（第2行）",
                                                "hs3 1 条：" + what + "（第3行）"}));

    store::Database back((dir / "back.sqlite").string());
    const auto report = io::importWorkbook(back, file, services());
    ASSERT_EQ(report.sheets.size(), 3u);
    for (const auto& sheet : report.sheets) EXPECT_TRUE(sheet.ok) << sheet.sheet << ": " << sheet.error;
    EXPECT_EQ(back.queryLiuyao({})[0].zone(), std::nullopt);
    EXPECT_EQ(back.queryBazi({})[0].zone(), std::nullopt);
    const auto boards = back.queryQimen(oldestFirst());
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].zone(), "Europe/London") << "a known zone is written as before";
    EXPECT_EQ(boards[1].zone(), std::nullopt);
}

}  // namespace
