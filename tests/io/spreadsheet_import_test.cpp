// Importing the three sheets into a fresh store: columns, skipped rows, sheet
// failures with their messages, one transaction per sheet, creation order.

#include "io/spreadsheet_import.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <variant>

#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "core/region/region_search.h"
#include "io_test_util.h"
#include "store/database.h"

namespace tarnel::io {
namespace {

using namespace tarnel::io::testing;

// A cell to write: nothing, text, a plain number, or a date/time with its format.
struct Moment {
    // Broken-down date and time as libxlsxwriter takes it; the library turns it into the day count
    // that a spreadsheet stores.
    lxw_datetime value;
    // The number format is what makes the cell a date. The same day count without one is a plain
    // number, which LiuyaoColumns expects to be refused (45052 in its row 7).
    const char* format;
};
using Value = std::variant<std::monostate, std::string, double, Moment, bool>;
using SheetRows = std::vector<std::vector<Value>>;

// Builds the std::string itself, so the choice of alternative does not rest on how the variant
// treats a const char*, which also converts to bool.
Value T(const char* s) { return std::string(s); }
// An integer argument such as N(3) becomes a double at the call and so lands in the number
// alternative, not the bool one.
Value N(double n) { return n; }
Value Date(int y, int m, int d) { return Moment{dateTime(y, m, d), "yyyy-mm-dd"}; }
// Year, month and day are zero, so the cell holds just a fraction of a day: 9:05 is 545 of 1440
// minutes, about 0.378.
Value Time(int h, int m) { return Moment{dateTime(0, 0, 0, h, m), "h:mm"}; }
/// A date with a time typed into one cell.
Value DateTime(int y, int mo, int d, int h, int mi, int s = 0) {
    return Moment{dateTime(y, mo, d, h, mi, s), "yyyy-mm-dd hh:mm:ss"};
}
// Placeholder for a blank cell. It matches no branch in writeSheets, so nothing is written, but it
// still takes up its column: the position in the row decides the letter, with index 0 as A and
// index 15 as P.
const Value _ = std::monostate{};

// Writes the sheets in the order given, so a test can shuffle them and check that the reports come
// back in the importer's own order. Indices are zero-based here while messages count from one:
// rows[0] is the sheet's row 1.
void writeSheets(const std::filesystem::path& file, const std::vector<std::pair<std::string, SheetRows>>& sheets) {
    writeXlsx(file, [&](lxw_workbook* wb) {
        for (const auto& [name, rows] : sheets) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (std::size_t c = 0; c < rows[r].size(); ++c) {
                    const auto row = static_cast<lxw_row_t>(r);
                    const auto col = static_cast<lxw_col_t>(c);
                    const auto& v = rows[r][c];
                    // The four checks are exclusive, as a variant holds one alternative at a time;
                    // a monostate fails them all and leaves the cell out.
                    if (const auto* s = std::get_if<std::string>(&v))
                        worksheet_write_string(ws, row, col, s->c_str(), nullptr);
                    if (const auto* n = std::get_if<double>(&v)) worksheet_write_number(ws, row, col, *n, nullptr);
                    if (const auto* b = std::get_if<bool>(&v)) worksheet_write_boolean(ws, row, col, *b, nullptr);
                    if (const auto* m = std::get_if<Moment>(&v)) {
                        // The write call takes a non-const pointer, and the cell is reached
                        // through a const reference, hence the copy.
                        auto value = m->value;
                        worksheet_write_datetime(ws, row, col, &value, numberFormat(wb, m->format));
                    }
                }
        }
    });
}

// The titles stop at the tags column. Tests that fill later columns, such as the zone in M, put no
// title above them and still expect them to be read, so a column is known by its position and not
// by its title.
const SheetRows kHs1Header = {{T("序号"), T("日期"), T("时间"), T("主卦"), T("变卦"), T("问题"), T("备注"), T("标签")}};
const SheetRows kHs2Header = {
    {T("序号"), T("姓名"), T("性别"), T("日期"), T("时间"), T("出生地"), T("备注"), T("标签")}};
const SheetRows kHs3Header = {{T("序号"), T("日期"), T("时间"), T("问题"), T("备注"), T("标签")}};

// Copies the shared header, which stays unchanged, and appends the rows below it. The header takes
// sheet row 1, so rows[i] lands on sheet row i + 2; the row numbers in the expected messages
// follow from that.
SheetRows withHeader(const SheetRows& header, const SheetRows& rows) {
    SheetRows out = header;
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// Loaded once, on the first call, and kept until the process ends. The services hold a plain
// pointer to it, so it has to outlive every fixture.
const liuyao::GuaRepository& catalogue() {
    static const auto gua = liuyao::GuaRepository::fromFile(std::filesystem::path(TARNEL_ASSET_DIR) / "gua.json");
    return gua;
}

constexpr store::Instant kNow = 1'700'000'000'000;  // 2023-11-14 22:13:20 UTC

// Gives each test a new database in its own temporary directory and a set of services with a fixed
// clock, fixed local time and a captured console. Tests change the services or the database before
// importing, then read the records back oldest first.
class SpreadsheetImport : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<store::Database>((dir / "records.sqlite"));
        services.gua = &catalogue();
        services.calendar = &calendar::ChineseCalendar::instance();
        // Place names resolve against a small fixture index, so the expected longitudes, such as
        // 103.0 for 区1, depend on that file alone.
        services.regions = region::loadIndex(std::filesystem::path(TARNEL_TEST_DATA) / "region_fixture.json");
        services.now = [] { return kNow; };  // a clock that stands still: order must not rely on it moving
        // Ignores its argument and returns kNow at UTC+8: 22:13:20 plus eight hours is 06:13:20 on
        // the next day. The result is therefore the same in whatever zone the machine runs, and
        // BaziColumns expects the pillars of this moment for a birth without a date.
        services.localTime = [](store::Instant) { return CivilDateTime{2023, 11, 15, 6, 13, 20}; };
        services.console = [this](std::string_view line) { console.emplace_back(line); };
    }

    // Writes the rows to a real workbook file and runs the full import on it. A second call in the
    // same test overwrites the file but keeps the database, so records add up across calls.
    ImportReport importRows(const std::vector<std::pair<std::string, SheetRows>>& sheets) {
        const auto file = (dir / "book.xlsx");
        writeSheets(file, sheets);
        return importWorkbook(*db, file, services);
    }

    /// Oldest first: the order of the rows.
    static store::RecordQuery inCreationOrder() {
        // The tests pick records by position in this order, so records[i] is the i-th row that was
        // kept, not the i-th row of the sheet. With the clock standing still, this works only if
        // the import itself gives later rows later creation times.
        store::RecordQuery query;
        query.order = {{store::SortField::createdAt, false}};
        return query;
    }
    [[nodiscard]] std::vector<store::Liuyao> liuyao() const { return db->queryLiuyao(inCreationOrder()); }
    [[nodiscard]] std::vector<store::Bazi> bazi() const { return db->queryBazi(inCreationOrder()); }
    [[nodiscard]] std::vector<store::Qimen> qimen() const { return db->queryQimen(inCreationOrder()); }

    // Declared before db and so destroyed after it: the database is closed while its directory
    // object still exists.
    TempDir dir;
    // Held by pointer so that a test can close the database halfway with reset(), to look at the
    // file on disk or to hand it to another process.
    std::unique_ptr<store::Database> db;
    ImportServices services;
    std::vector<std::string> console;
};

// Keeps a missing date as an empty optional, so that comparing it with an expected text fails the
// check instead of dereferencing nothing.
std::optional<std::string> dateIso(const std::optional<CivilDateTime>& d) {
    return d ? std::optional(d->toIso()) : std::nullopt;
}

// Covers the hexagram sheet, one kind of cell per row; the numbers in the row comments are sheet
// rows. Rows 2 to 5, 11 and 12 are kept and become records[0] to records[5]. Rows 6 to 9 are
// skipped with a reason, which does not fail the sheet, and row 10 has no cells.
TEST_F(SpreadsheetImport, LiuyaoColumns) {
    const auto report = importRows(
        {{"hs1", withHeader(kHs1Header, {
                                            /*2*/ {N(1), Date(2023, 5, 6), Time(9, 5), T("乾"), T("姤"), T("问事业"),
                                                   T("备注"), T("a，b,,c")},
                                            /*3*/ {N(2), T("2023/5/6"), T("9:05"), T("坤"), _, _, _, T("a, b")},
                                            /*4*/ {N(3), T("丙寅甲子"), T("10:00"), T("乾")},
                                            /*5*/ {N(4), T("寅甲子"), _, T("乾"), T("不存在的卦")},
                                            /*6*/ {N(5), _, _, T("乾")},
                                            /*7*/ {N(6), N(45052), _, T("乾")},
                                            /*8*/ {N(7), T("2023-05-06"), _, T("乾")},
                                            /*9*/ {N(8), T("2023/5/6")},
                                            /*10*/ {},
                                            /*11*/ {N(9), DateTime(2023, 5, 6, 9, 5, 30), _, T("乾")},
                                            /*12*/ {N(10), DateTime(2023, 5, 6, 9, 5), T("10:00"), T("乾")},
                                        })}});
    // Without any sheet report the workbook as a whole was refused and the reason is in
    // report.error; otherwise the first sheet's own error says more.
    ASSERT_TRUE(report.ok()) << (report.sheets.empty() ? report.error : report.sheets[0].error);
    ASSERT_EQ(report.sheets.size(), 1u);
    const auto& sheet = report.sheets[0];
    EXPECT_EQ(sheet.imported, 6u);
    EXPECT_EQ(sheet.skipped, 4u) << "the header and the empty row are not counted";
    ASSERT_EQ(sheet.firstSkipped.size(), 4u);
    EXPECT_EQ(sheet.firstSkipped[0].row, 6u);
    EXPECT_EQ(sheet.firstSkipped[0].reason, "B列为空");
    // Row 7: 45052 is the day count of 2023-05-06, but the cell has no date format and is
    // therefore not taken as a date.
    EXPECT_EQ(sheet.firstSkipped[1].reason, "B列不是日期或文字");
    // Row 8: "2023-05-06" has no slashes, so it is not read as a date, and it is no stem-branch
    // text either. QimenColumns keeps a record with the same text, without a date; here the row is
    // skipped.
    EXPECT_EQ(sheet.firstSkipped[2].reason, "B列既不是日期也不是干支");
    EXPECT_EQ(sheet.firstSkipped[3].row, 9u);
    EXPECT_EQ(sheet.firstSkipped[3].reason, "D列没有主卦名");
    // The blank B of row 6 also writes one line to the console; the other three skipped rows write
    // none.
    EXPECT_EQ(console, std::vector<std::string>{"日期和干支都为空"});

    const auto records = liuyao();
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(dateIso(records[0].date()), "2023-05-06T09:05:00");
    EXPECT_EQ(records[0].zhuaGua(), "乾");
    EXPECT_EQ(records[0].bianGua(), "姤");
    // The expected lines come from the same catalogue, so the test checks that the import passes
    // both hexagrams on in the right order, without spelling out the line types.
    const auto lines =
        liuyao::GuaRepository::getYaoList(*catalogue().getGuaByName("乾"), catalogue().getGuaByName("姤"));
    EXPECT_EQ(records[0].yaoList(), std::vector<store::YaoType>(lines.begin(), lines.end()));
    EXPECT_EQ(records[0].question(), "问事业");
    EXPECT_EQ(records[0].summary(), "备注");
    // Both the full-width and the ASCII comma separate tags, and the empty piece between two
    // commas is kept: "a，b,,c" gives four tags.
    EXPECT_EQ(records[0].tags(), (std::vector<std::string>{"a", "b", "", "c"}));

    EXPECT_EQ(dateIso(records[1].date()), "2023-05-06T09:05:00") << "text date and text time";
    EXPECT_EQ(records[1].question(), "") << "a row without a question is kept with an empty one";
    EXPECT_FALSE(records[1].bianGua().has_value());
    // Tags are split but not trimmed, so the blank after the comma stays in " b".
    EXPECT_EQ(records[1].tags(), (std::vector<std::string>{"a", " b"}));

    EXPECT_FALSE(records[2].date().has_value());
    EXPECT_EQ(records[2].ganZhiDate(), "丙寅-甲子") << "C is not read without a date";
    // The separator goes before the last two characters: 寅甲子 becomes 寅-甲子, just as the four
    // characters of row 4 become 丙寅-甲子.
    EXPECT_EQ(records[3].ganZhiDate(), "寅-甲子");
    const auto still = liuyao::GuaRepository::getYaoList(*catalogue().getGuaByName("乾"));
    EXPECT_EQ(records[3].yaoList(), std::vector<store::YaoType>(still.begin(), still.end()))
        << "a changed name the catalogue does not know gives unmoving lines";
    // No cell in H means no tag list at all, which is not the same as an empty list.
    EXPECT_FALSE(records[3].tags().has_value());
    EXPECT_EQ(dateIso(records[4].date()), "2023-05-06T09:05:00") << "a date with a time in B keeps its time, seconds 0";
    EXPECT_EQ(dateIso(records[5].date()), "2023-05-06T10:00:00") << "a time in C sets the hour and minute";
}

// Covers the birth sheet. The seventh row has a number where the name belongs and is skipped, so
// the rows after it move up by one: 周九 is records[6], 吴十 records[7] and 郑十一 records[8].
TEST_F(SpreadsheetImport, BaziColumns) {
    const auto report = importRows(
        {{"hs2", withHeader(kHs2Header, {
                                            {N(1), T("张三"), T("女"), Date(1990, 2, 4), Time(23, 30), T("116.4"),
                                             T("备注"), T("家人")},
                                            {N(2), T("李四"), T("男"), Date(1990, 2, 4), T("9:05"), N(116.4)},
                                            {N(3), T("王五"), _, _, _, N(120)},
                                            {N(4), T("赵六"), N(0), _, _, T("区1")},
                                            {N(5), T("钱七"), _, _, _, T("无此地")},
                                            {N(6), T("孙八"), _, _, _, _, T("只有备注")},
                                            {N(7), N(8), T("女")},
                                            {N(8), T("周九"), _, DateTime(1990, 2, 4, 23, 30, 15)},
                                            {N(9), T("吴十"), _, DateTime(1990, 2, 4, 23, 30), T("9:05")},
                                            {N(10), T("郑十一"), _, Date(2200, 12, 31), Time(23, 30)},
                                        })}});
    ASSERT_TRUE(report.ok()) << (report.sheets.empty() ? report.error : report.sheets[0].error);
    EXPECT_EQ(report.sheets[0].imported, 9u);
    EXPECT_EQ(report.sheets[0].skipped, 1u);
    EXPECT_EQ(report.sheets[0].firstSkipped.at(0).reason, "B列没有姓名");

    const auto records = bazi();
    ASSERT_EQ(records.size(), 9u);
    const auto& cal = calendar::ChineseCalendar::instance();
    // Builds the expected text the way it is stored, year, month, day and hour pillar with one
    // blank between, straight from the calendar for the given clock time.
    const auto pillars = [&](const CivilDateTime& m) {
        return cal.yearPillar(m) + " " + cal.monthPillar(m) + " " + cal.dayPillar(m) + " " + cal.hourPillar(m);
    };
    const CivilDateTime late{1990, 2, 4, 23, 30};
    EXPECT_EQ(records[0].name(), "张三");
    // 女 is stored as 0. The checks below expect 1 for 男 and also for a cell that is not that text,
    // such as the number 0.
    EXPECT_EQ(records[0].gender(), 0);
    EXPECT_EQ(dateIso(records[0].date()), "1990-02-04T23:30:00");
    EXPECT_EQ(records[0].siZhu(), pillars(late));
    // A Chinese character takes three bytes in UTF-8, so the last three bytes are the last
    // character, the branch of the hour.
    EXPECT_EQ(records[0].siZhu()->substr(records[0].siZhu()->size() - 3), "子") << "23:30 is in the 子 hour";
    // The blanks on both sides rule out the first and the last pillar, as the year has none before
    // it and the hour none after it. The day pillar is taken at 00:30 of the next date, where the
    // date itself has already changed.
    EXPECT_NE(records[0].siZhu()->find(" " + cal.dayPillar({1990, 2, 5, 0, 30}) + " "), std::string::npos)
        << "from 23:00 the day pillar is the next date's";
    // A number in F, typed as text or as a number cell, is a longitude and also turns true solar
    // time on; no place name is stored with it.
    EXPECT_EQ(records[0].longitude(), 116.4);
    EXPECT_TRUE(records[0].isSolar());
    EXPECT_FALSE(records[0].region().has_value());
    EXPECT_FALSE(records[0].isLunar());
    EXPECT_EQ(records[0].tags(), (std::vector<std::string>{"家人"}));

    EXPECT_EQ(records[1].gender(), 1);
    EXPECT_EQ(dateIso(records[1].date()), "1990-02-04T09:05:00");
    EXPECT_EQ(records[1].longitude(), 116.4) << "a decimal cell";

    EXPECT_EQ(records[2].longitude(), 120.0) << "a whole-number cell is a longitude too";
    EXPECT_TRUE(records[2].isSolar());
    EXPECT_FALSE(records[2].region().has_value());
    EXPECT_FALSE(records[2].date().has_value());
    EXPECT_EQ(records[2].siZhu(), pillars({2023, 11, 15, 6, 13, 20})) << "no date: the pillars of the import moment";

    EXPECT_EQ(records[3].gender(), 1) << "a number in C is not 女";
    EXPECT_EQ(records[3].region(), "区1");
    // A name found in the region index brings its longitude along. The next record's name is not
    // found: the text is kept as the place, the longitude stays empty and solar time is on all the
    // same.
    EXPECT_EQ(records[3].longitude(), 103.0);
    EXPECT_EQ(records[4].region(), "无此地");
    EXPECT_FALSE(records[4].longitude().has_value());
    EXPECT_TRUE(records[4].isSolar());
    // With F blank there is no longitude and the solar switch stays off.
    EXPECT_FALSE(records[5].isSolar());
    EXPECT_FALSE(records[5].longitude().has_value());
    EXPECT_EQ(records[5].summary(), "只有备注");

    EXPECT_EQ(dateIso(records[6].date()), "1990-02-04T23:30:00") << "a date with a time in D keeps its time, seconds 0";
    EXPECT_EQ(records[6].siZhu(), pillars(late));
    EXPECT_EQ(dateIso(records[7].date()), "1990-02-04T09:05:00") << "a time in E sets the hour and minute";
    // 2200-12-31 is still accepted, while the failure table expects 2201-01-01 to be refused.
    // After 23:00 the day pillar belongs to the next date, so this birth needs a pillar from just
    // past the last date that may be typed.
    const CivilDateTime lastNight{2200, 12, 31, 23, 30};
    EXPECT_EQ(records[8].siZhu(), pillars(lastNight))
        << "the calendar's last evening, its day pillar that of 2201-01-01";
}

// Covers the qimen sheet. The boolean in B skips the fourth row, so the fifth becomes records[3].
// Text that is not a slash date does not skip a row here.
TEST_F(SpreadsheetImport, QimenColumns) {
    const auto report =
        importRows({{"hs3", withHeader(kHs3Header, {
                                                       {N(1), T("2023/5/6"), T("9:05"), T("问"), T("备注"), T("x,y")},
                                                       {N(2), T("2023-05-06"), T("9:05"), T("无日期")},
                                                       {N(3), Date(2024, 2, 10), Time(0, 30)},
                                                       {N(4), Value(true), _, T("布尔")},
                                                       {N(5), DateTime(2024, 2, 10, 8, 15)},
                                                   })}});
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report.sheets[0].imported, 4u);
    EXPECT_EQ(report.sheets[0].skipped, 1u);
    const auto records = qimen();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(dateIso(records[0].date()), "2023-05-06T09:05:00");
    EXPECT_EQ(records[0].question(), "问");
    EXPECT_EQ(records[0].summary(), "备注");
    EXPECT_EQ(records[0].tags(), (std::vector<std::string>{"x", "y"}));
    EXPECT_FALSE(records[1].date().has_value()) << "text without \"/\" is stored without a date";
    EXPECT_EQ(dateIso(records[2].date()), "2024-02-10T00:30:00");
    // A blank question stays absent on this sheet, whereas the hexagram sheet stores an empty
    // string for it.
    EXPECT_FALSE(records[2].question().has_value());
    EXPECT_EQ(dateIso(records[3].date()), "2024-02-10T08:15:00") << "a date with a time in B keeps its time";
}

// The outcome columns as a user may type them: a verdict with blanks around
// it, the day as a date cell, as "YYYY-MM-DD" or "Y/M/D" text (a date with a
// time keeps its day); a sheet of the older layout, without the columns, reads
// every record "未验".
TEST_F(SpreadsheetImport, OutcomeColumns) {
    const auto report =
        importRows({{"hs3", withHeader(kHs3Header,
                                       {
                                           {N(1), T("2023/5/6"), _, _, _, _, _, T(" 应验 "), Date(2023, 6, 1), T("准")},
                                           {N(2), T("2023/5/7"), _, _, _, _, _, T("不验"), T("2023-06-02")},
                                           {N(3), T("2023/5/8"), _, _, _, _, _, T("部分应验"), T("2023/6/3")},
                                           {N(4), T("2023/5/9"), _, _, _, _, _, _, DateTime(2023, 6, 4, 9, 30)},
                                           {N(5), T("2023/5/10"), _, _, _, _, _, T(""), _, T("")},
                                       })},
                    {"hs1", withHeader(kHs1Header, {{N(1), T("2023/5/6"), _, T("乾")}})}});
    ASSERT_TRUE(report.ok());
    const auto records = qimen();
    ASSERT_EQ(records.size(), 5u);
    // The time fields are left at their defaults, so comparing with day(4) also proves that the
    // 9:30 typed in the fourth row was dropped.
    const auto day = [](int d) { return CivilDateTime{2023, 6, d}; };
    // The blanks around the verdict are trimmed before it is compared with the known ones.
    EXPECT_EQ(records[0].outcome(), (store::Outcome{"应验", day(1), std::string("准")}));
    EXPECT_EQ(records[1].outcome(), (store::Outcome{"不验", day(2), std::nullopt}));
    EXPECT_EQ(records[2].outcome(), (store::Outcome{"部分应验", day(3), std::nullopt}));
    EXPECT_EQ(records[3].outcome(), (store::Outcome{"未验", day(4), std::nullopt}))
        << "a day without a verdict is kept, the verdict stays open";
    EXPECT_EQ(records[4].outcome(), store::Outcome{}) << "empty cells are no outcome";
    ASSERT_EQ(liuyao().size(), 1u);
    // The hexagram row ends at D, so its outcome columns do not exist and the record gets the
    // default outcome.
    EXPECT_EQ(liuyao()[0].outcome(), store::Outcome{});
}

// A birth chart's true solar time, longitude and place in columns of their
// own (P–R, as the export writes them): when P holds a cell they are read and
// the layout's "出生地经度" (F), which says the switch and the longitude only
// together, is passed over; a place there is not looked up, so a record
// without a longitude comes back without one. Rows without P read F as before.
TEST_F(SpreadsheetImport, BirthTrueSolarTimeColumns) {
    // The runs of blanks carry each row to index 15, which is column P. The four rows are:
    // switched off with a longitude in F, switched on by a TRUE cell with Q and R filled, switched
    // on with a place but no longitude, and no P at all.
    const auto report =
        importRows({{"hs2", withHeader(kHs2Header, {
                                                       {N(1), T("甲"), _, Date(1990, 5, 17), T("6:40"), N(116.4), _, _,
                                                        _, _, _, _, _, _, _, T("否")},
                                                       {N(2), T("乙"), _, Date(1990, 5, 17), T("6:40"), _, _, _, _, _,
                                                        _, _, _, _, _, true, T(" 121.5 "), T("上海")},
                                                       {N(3), T("丙"), _, Date(1990, 5, 17), T("6:40"), T("北京"), _, _,
                                                        _, _, _, _, _, _, _, T("是"), _, T("北京")},
                                                       {N(4), T("丁"), _, Date(1990, 5, 17), T("6:40"), N(116.4)},
                                                   })}});
    ASSERT_TRUE(report.ok()) << (report.sheets.empty() ? report.error : report.sheets[0].error);
    const auto births = bazi();
    ASSERT_EQ(births.size(), 4u);
    EXPECT_FALSE(births[0].isSolar()) << "P says off, whatever F holds";
    // The 116.4 in F is not used even as a mere longitude: once P holds a cell, the longitude
    // comes from Q, which is blank here.
    EXPECT_EQ(births[0].longitude(), std::nullopt);
    EXPECT_TRUE(births[1].isSolar());
    // Text in Q is trimmed before it is read as a number, so " 121.5 " is accepted.
    EXPECT_EQ(births[1].longitude(), 121.5);
    EXPECT_EQ(births[1].region(), "上海");
    EXPECT_TRUE(births[2].isSolar());
    EXPECT_EQ(births[2].longitude(), std::nullopt) << "the place is not looked up";
    EXPECT_EQ(births[2].region(), "北京");
    EXPECT_TRUE(births[3].isSolar()) << "an older row: F alone";
    EXPECT_EQ(births[3].longitude(), 116.4);

    // One faulty pair of cells for columns P and Q, with the exact message expected for it.
    struct BadRow {
        const char* name;
        Value p, q;
        const char* error;
    };
    // The bad row comes directly after the header, hence row 2 in the messages. The last case has
    // the switch at 否 and still fails, so the range of Q is checked even when solar time is off.
    const BadRow bad[] = {
        {"NotYesOrNo", T("也许"), _, "hs2 第2行 P列：真太阳时应为“是”或留空（收到“也许”）"},
        {"LongitudeNotANumber", T("是"), T("东经"), "hs2 第2行 Q列：经度“东经”不是数字"},
        {"LongitudeOffTheEarth", T("否"), N(200), "hs2 第2行 Q列：经度必须在-180~180之间（收到“200”）"},
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row.name);
        // Runs against the same database, which already holds the four good births; that is why
        // the count after the loop must still be four.
        const auto failed = importRows({{"hs2", withHeader(kHs2Header, {{N(1), T("戊"), _, Date(1990, 5, 17), _, _, _,
                                                                         _, _, _, _, _, _, _, _, row.p, row.q}})}});
        ASSERT_EQ(failed.sheets.size(), 1u);
        EXPECT_EQ(failed.sheets[0].error, row.error);
    }
    EXPECT_EQ(bazi().size(), 4u) << "a failed sheet stores nothing";
}

// The time-reading columns as a user may type them: a zone with blanks
// around it, "是"/"否" or a TRUE cell, an uncertainty as a number or as text,
// a longitude as text; rows of the older layout, without the columns, read as
// before: fixed UTC+8 (no zone), the hour known, the time exact, no solar time.
TEST_F(SpreadsheetImport, TimeReadingColumns) {
    // The zone is in M on hs1 and hs2 but in K on hs3. On hs2 it is followed by the unknown-hour
    // switch in N and the uncertainty in O, on hs3 by the solar switch in L, the longitude in M
    // and the place in N. The last row of each sheet stops short of these columns and must read as
    // before.
    const auto report = importRows(
        {{"hs2", withHeader(kHs2Header,
                            {
                                {N(1), T("甲"), _, Date(1988, 8, 2), T("23:30"), _, _, _, _, _, _, _,
                                 T(" Asia/Shanghai "), T("否"), T("30")},
                                {N(2), T("乙"), _, Date(1990, 5, 17), _, _, _, _, _, _, _, _, _, true, N(90)},
                                {N(3), T("丙"), _, Date(1988, 8, 2), T("23:30")},
                            })},
         {"hs3", withHeader(kHs3Header,
                            {
                                {N(1), T("2023/5/6"), _, _, _, _, _, _, _, _, T("Asia/Tokyo"), T("是"), T(" 139.7 "),
                                 T("东京")},
                                {N(2), T("2023/5/7"), _, _, _, _, _, _, _, _, _, false, N(120)},
                                {N(3), T("2023/5/8")},
                            })},
         {"hs1", withHeader(kHs1Header, {{N(1), T("2023/5/6"), _, T("乾"), _, _, _, _, _, _, _, _, T("Europe/Paris")},
                                         {N(2), T("2023/5/6"), _, T("乾")}})}});
    ASSERT_TRUE(report.ok());
    const auto births = bazi();
    ASSERT_EQ(births.size(), 3u);
    EXPECT_EQ(births[0].zone(), "Asia/Shanghai");
    EXPECT_FALSE(births[0].hourUnknown());
    EXPECT_EQ(births[0].uncertainty(), 30);
    // China kept daylight saving time in August 1988, so 23:30 in Asia/Shanghai is 22:30 standard
    // time. That is before 23:00: the hour is 亥 and the day pillar stays 己丑. The third row has the
    // same clock time without a zone, so no hour is taken off, the hour is 子 and the day pillar
    // moves on to 庚寅.
    EXPECT_EQ(births[0].siZhu(), "戊辰 己未 己丑 乙亥") << "drawn for 22:30 standard time";
    EXPECT_TRUE(births[1].hourUnknown());
    EXPECT_EQ(births[1].uncertainty(), 90);
    // Pillars are joined by single blanks, so two blanks mean three pillars: the hour pillar is
    // left out when the hour is unknown.
    EXPECT_EQ(std::count(births[1].siZhu()->begin(), births[1].siZhu()->end(), ' '), 2)
        << "three pillars: " << *births[1].siZhu();
    EXPECT_EQ(births[2].zone(), std::nullopt);
    EXPECT_FALSE(births[2].hourUnknown());
    EXPECT_EQ(births[2].uncertainty(), std::nullopt);
    EXPECT_EQ(births[2].siZhu(), "戊辰 己未 庚寅 丙子") << "an older row reads its clock as fixed UTC+8";
    const auto boards = qimen();
    ASSERT_EQ(boards.size(), 3u);
    EXPECT_EQ(boards[0].zone(), "Asia/Tokyo");
    EXPECT_TRUE(boards[0].isSolar());
    EXPECT_EQ(boards[0].longitude(), 139.7);
    EXPECT_EQ(boards[0].region(), "东京");
    EXPECT_FALSE(boards[1].isSolar());
    // A longitude is stored even though the solar switch beside it is off.
    EXPECT_EQ(boards[1].longitude(), 120.0);
    // Compares the record with a copy of itself in which the four fields are cleared. The two are
    // equal only if these fields were already clear, so one check covers them together.
    EXPECT_EQ(boards[2].fields(), boards[2]
                                      .with([](store::Qimen::Fields& f) {
                                          f.zone.reset();
                                          f.isSolar = false;
                                          f.longitude.reset();
                                          f.region.reset();
                                      })
                                      .fields())
        << "an older row: no zone, no solar time, no place";
    const auto sixes = liuyao();
    ASSERT_EQ(sixes.size(), 2u);
    EXPECT_EQ(sixes[0].zone(), "Europe/Paris");
    EXPECT_EQ(sixes[1].zone(), std::nullopt);
}

// One faulty sheet for the parameterized test: which sheet it is, its bad rows and the whole
// message expected. The name becomes part of the test's name and so has to be unique and made of
// letters and digits.
struct FailureRow {
    const char* name;
    std::string sheet;
    SheetRows rows;  // after the header
    std::string error;
};

// Joins the database fixture with the table's parameter, so each faulty row runs against a new,
// empty database.
class SheetFailure : public SpreadsheetImport, public ::testing::WithParamInterface<FailureRow> {};

// Checks that a sheet is stored whole or not at all: one bad row takes the good row before it down
// too, while another sheet of the same workbook goes through.
TEST_P(SheetFailure, FailsTheSheetAndStoresNothingOfIt) {
    const auto& row = GetParam();
    const auto& header = row.sheet == "hs1" ? kHs1Header : row.sheet == "hs2" ? kHs2Header : kHs3Header;
    // A good row first: it must not be stored either. A good "hs3" sheet follows.
    SheetRows good = row.sheet == "hs1"   ? SheetRows{{N(0), T("2023/1/1"), _, T("乾")}}
                     : row.sheet == "hs2" ? SheetRows{{N(0), T("某人")}}
                                          : SheetRows{{N(0), T("2023/1/1")}};
    // The header is row 1 and the good row is row 2, so the first faulty row is row 3, the number
    // found in the table's messages.
    good.insert(good.end(), row.rows.begin(), row.rows.end());
    std::vector<std::pair<std::string, SheetRows>> sheets{{row.sheet, withHeader(header, good)}};
    // Sheet names are unique within a workbook, so the second sheet is left out when hs3 is itself
    // the one under test.
    if (row.sheet != "hs3") sheets.push_back({"hs3", withHeader(kHs3Header, {{N(1), T("2023/5/6")}})});
    const auto report = importRows(sheets);
    // The workbook must count as readable: the fault belongs to one sheet, not to the file.
    ASSERT_TRUE(report.decoded) << report.error;
    EXPECT_FALSE(report.ok());
    ASSERT_FALSE(report.sheets.empty());
    // The sheet under test is reported first, since hs1 and hs2 come before hs3.
    const auto& failed = report.sheets[0];
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, row.error);
    EXPECT_EQ(failed.imported, 0u);
    const auto kind = row.sheet == "hs1" ? ChartKind::liuyao : row.sheet == "hs2" ? ChartKind::bazi : ChartKind::qimen;
    // Zero includes the good row in sheet row 2, which would be there if rows were stored one by
    // one.
    EXPECT_EQ(db->count(kind), 0);
    if (row.sheet != "hs3") {
        ASSERT_EQ(report.sheets.size(), 2u);
        EXPECT_TRUE(report.sheets[1].ok) << "the other sheets are still imported";
        EXPECT_EQ(db->count(ChartKind::qimen), 1);
    }
}

// Each message names the sheet, the row, the column and, where it helps, the text received. The
// length cases lie one past their bound, for instance 2001 characters against 2000. Fifty commas
// make 51 tags, because empty pieces count. In TagOverItsBound the first tag is fine, so tags
// after the first are measured too. Uncertainty must be a whole number from 1 to 720, hence the
// cases 0, 721 and 1.5. A longitude such as 180.5 or -180.5 is already outside. A new row needs a
// name not yet used here.
INSTANTIATE_TEST_SUITE_P(
    Rows, SheetFailure,
    ::testing::Values(
        FailureRow{"TimeWithoutColon", "hs1", {{N(1), T("2023/5/6"), T("905"), T("乾")}}, "hs1 第3行 C列：时间缺少“:”"},
        FailureRow{
            "HourNotANumber", "hs1", {{N(1), T("2023/5/6"), T("九:05"), T("乾")}}, "hs1 第3行 C列：“九”不是整数"},
        FailureRow{"HourOutOfRange", "hs3", {{N(1), T("2023/5/6"), T("25:00")}}, "hs3 第3行 C列：时间“25:00”无效"},
        FailureRow{"DatePartNotANumber", "hs1", {{N(1), T("2023/五/6"), _, T("乾")}}, "hs1 第3行 B列：“五”不是整数"},
        FailureRow{"NoSuchDay", "hs3", {{N(1), T("2023/2/30")}}, "hs3 第3行 B列：日期“2023/2/30”不存在"},
        FailureRow{"UnknownMainHexagram",
                   "hs1",
                   {{N(1), T("2023/5/6"), _, T("无此卦")}},
                   "hs1 第3行 D列：未知的主卦名“无此卦”"},
        FailureRow{"BirthTimeWithoutDate",
                   "hs2",
                   {{N(1), T("某"), _, _, T("9:05")}},
                   "hs2 第3行 E列：有出生时间但D列没有出生日期"},
        FailureRow{"BirthTimeCellWithoutDate",
                   "hs2",
                   {{N(1), T("某"), _, _, Time(9, 5)}},
                   "hs2 第3行 E列：有出生时间但D列没有出生日期"},
        FailureRow{"BirthDateAfterTheCalendar",
                   "hs2",
                   {{N(1), T("某"), _, Date(2201, 1, 1)}},
                   "hs2 第3行 D列：出生日期2201-01-01超出历法范围（1–2200年）"},
        FailureRow{"LongitudeTextOffTheEarth",
                   "hs2",
                   {{N(1), T("某"), _, Date(1990, 2, 4), _, T("110000")}},
                   "hs2 第3行 F列：经度必须在-180~180之间（收到“110000”）"},
        FailureRow{"LongitudeNumberOffTheEarth",
                   "hs2",
                   {{N(1), T("某"), _, Date(1990, 2, 4), _, N(1e300)}},
                   "hs2 第3行 F列：经度必须在-180~180之间（收到“1E+300”）"},
        FailureRow{"QuestionOverItsBound",
                   "hs3",
                   {{N(1), T("2023/5/6"), _, Value(std::string(2001, 'x'))}},
                   "hs3 第3行 D列：问题超过2000个字的上限（现有2001个字）"},
        FailureRow{"SummaryOverItsBound",
                   "hs1",
                   {{N(1), T("2023/5/6"), _, T("乾"), _, T("问"), Value(std::string(20001, 'y'))}},
                   "hs1 第3行 G列：摘要超过20000个字的上限（现有20001个字）"},
        FailureRow{"NameOverItsBound",
                   "hs2",
                   {{N(1), Value(std::string(201, 'n'))}},
                   "hs2 第3行 B列：姓名超过200个字的上限（现有201个字）"},
        FailureRow{"TooManyTags",
                   "hs1",
                   {{N(1), T("2023/5/6"), _, T("乾"), _, T("问"), _, Value(std::string(50, ','))}},
                   "hs1 第3行 H列：标签超过50个的上限（现有51个）"},
        FailureRow{"TagOverItsBound",
                   "hs3",
                   {{N(1), T("2023/5/6"), _, T("问"), _, Value("好," + std::string(51, 't'))}},
                   "hs3 第3行 F列：标签超过50个字的上限（现有51个字）"},
        FailureRow{"UnknownVerdict",
                   "hs1",
                   {{N(1), T("2023/5/6"), _, T("乾"), _, _, _, _, _, T("灵验")}},
                   "hs1 第3行 J列：应验结果“灵验”无效，应为 未验、应验、部分应验 或 不验"},
        FailureRow{"VerdictNotText",
                   "hs3",
                   {{N(1), T("2023/5/6"), _, _, _, _, _, N(1)}},
                   "hs3 第3行 H列：应验结果应为文字：未验、应验、部分应验 或 不验"},
        FailureRow{"SettledDayNotADate",
                   "hs2",
                   {{N(1), T("某"), _, _, _, _, _, _, _, T("应验"), T("上周")}},
                   "hs2 第3行 K列：应验日期“上周”不是有效日期"},
        FailureRow{"SettledDayThatNeverWas",
                   "hs1",
                   {{N(1), T("2023/5/6"), _, T("乾"), _, _, _, _, _, T("应验"), T("2023-02-30")}},
                   "hs1 第3行 K列：应验日期“2023-02-30”不是有效日期"},
        FailureRow{"OutcomeNoteOverItsBound",
                   "hs3",
                   {{N(1), T("2023/5/6"), _, _, _, _, _, T("不验"), _, Value(std::string(501, 'z'))}},
                   "hs3 第3行 J列：应验备注超过500个字的上限（现有501个字）"},
        FailureRow{"LongitudeJustWest",
                   "hs2",
                   {{N(1), T("某"), _, Date(1990, 2, 4), _, N(-180.5)}},
                   "hs2 第3行 F列：经度必须在-180~180之间（收到“-180.5”）"},
        FailureRow{"UnknownZone",
                   "hs1",
                   {{N(1), T("2023/5/6"), _, T("乾"), _, _, _, _, _, _, _, _, T("Asia/Beijing")}},
                   "hs1 第3行 M列：时区“Asia/Beijing”未知，应为 IANA 时区名，如 Asia/Shanghai"},
        FailureRow{"ZoneNotText",
                   "hs3",
                   {{N(1), T("2023/5/6"), _, _, _, _, _, _, _, _, N(8)}},
                   "hs3 第3行 K列：时区应为文字，如 Asia/Shanghai"},
        FailureRow{"HourUnknownNeitherYesNorEmpty",
                   "hs2",
                   {{N(1), T("某"), _, Date(1990, 2, 4), _, _, _, _, _, _, _, _, _, T("不详")}},
                   "hs2 第3行 N列：时辰不详应为“是”或留空（收到“不详”）"},
        FailureRow{"UncertaintyOverHalfADay",
                   "hs2",
                   {{N(1), T("某"), _, Date(1990, 2, 4), _, _, _, _, _, _, _, _, _, _, N(721)}},
                   "hs2 第3行 O列：出生时间误差应在 1 到 720 分钟之间（收到“721”）"},
        FailureRow{"UncertaintyZero",
                   "hs2",
                   {{N(1), T("某"), _, Date(1990, 2, 4), _, _, _, _, _, _, _, _, _, _, T("0")}},
                   "hs2 第3行 O列：出生时间误差应在 1 到 720 分钟之间（收到“0”）"},
        FailureRow{"UncertaintyNotWhole",
                   "hs2",
                   {{N(1), T("某"), _, Date(1990, 2, 4), _, _, _, _, _, _, _, _, _, _, N(1.5)}},
                   "hs2 第3行 O列：时间误差“1.5”应为整数分钟"},
        FailureRow{"UncertaintyText",
                   "hs2",
                   {{N(1), T("某"), _, Date(1990, 2, 4), _, _, _, _, _, _, _, _, _, _, T("半小时")}},
                   "hs2 第3行 O列：“半小时”不是整数"},
        FailureRow{"SolarSwitchNeitherYesNorEmpty",
                   "hs3",
                   {{N(1), T("2023/5/6"), _, _, _, _, _, _, _, _, _, T("开")}},
                   "hs3 第3行 L列：真太阳时应为“是”或留空（收到“开”）"},
        FailureRow{"QimenLongitudeNotANumber",
                   "hs3",
                   {{N(1), T("2023/5/6"), _, _, _, _, _, _, _, _, _, T("是"), T("东经116")}},
                   "hs3 第3行 M列：经度“东经116”不是数字"},
        FailureRow{"QimenLongitudeOffTheEarth",
                   "hs3",
                   {{N(1), T("2023/5/6"), _, _, _, _, _, _, _, _, _, T("是"), N(180.5)}},
                   "hs3 第3行 M列：经度必须在-180~180之间（收到“180.5”）"}),
    [](const auto& row) { return std::string(row.param.name); });

// Row 1 has no cell in A and a date in B, and it is imported like the row below it. A header, by
// contrast, has text in A1.
TEST_F(SpreadsheetImport, FirstRowWithoutColumnAIsData) {
    const auto report = importRows({{"hs3", {{_, T("2023/5/6")}, {N(1), T("2023/5/7")}}}});
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report.sheets[0].imported, 2u);
}

// A sheet with an unknown name is passed over without a report, so report.sheets holds just the
// sheets that were recognised, and the tables of the absent ones stay empty.
TEST_F(SpreadsheetImport, OnlyQimenSheetReportsOnlyQimen) {
    const auto report = importRows({{"其他", {{T("x")}}}, {"hs3", withHeader(kHs3Header, {{N(1), T("2023/5/6")}})}});
    ASSERT_EQ(report.sheets.size(), 1u);
    EXPECT_EQ(report.sheets[0].sheet, "hs3");
    EXPECT_EQ(sheetSuccessMessage(report.sheets[0].sheet), "奇门数据导入成功");
    EXPECT_EQ(db->count(ChartKind::liuyao), 0);
    EXPECT_EQ(db->count(ChartKind::qimen), 1);
}

TEST_F(SpreadsheetImport, TwiceStoresEveryRecordTwiceInRowOrder) {
    // Within one sheet the order holds even on a clock that stands still
    // (checked by the other tests); here a clock that moves a little between imports.
    auto tick = std::make_shared<store::Instant>(kNow);
    // Each call returns the current value and then adds one. The counter sits behind a shared
    // pointer because a lambda cannot change its own by-value captures unless it is mutable.
    services.now = [tick] { return (*tick)++; };
    SheetRows rows;
    // The temporary string lives until the end of the statement, and T copies it, so no pointer to
    // it stays behind.
    for (int i = 1; i <= 5; ++i) rows.push_back({N(i), T("2023/5/6"), _, T(("问" + std::to_string(i)).c_str())});
    const auto sheets = std::vector<std::pair<std::string, SheetRows>>{{"hs3", withHeader(kHs3Header, rows)}};
    ASSERT_TRUE(importRows(sheets).ok());
    ASSERT_TRUE(importRows(sheets).ok());
    const auto records = qimen();
    ASSERT_EQ(records.size(), 10u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Ten records from two passes over five rows: indices 0 to 4 give 问1 to 问5, and i % 5
        // starts again at index 5 for the second import.
        EXPECT_EQ(records[i].question(), "问" + std::to_string(i % 5 + 1)) << "creation order is row order";
        if (i > 0) {
            EXPECT_GT(records[i].createdAt(), records[i - 1].createdAt()) << "strictly increasing";
            EXPECT_NE(records[i].id(), records[i - 1].id());
        }
    }
}

TEST_F(SpreadsheetImport, TheLogIsFoldedBesideTheWritesAndItsBoundComesBack) {
    // The import folds the write-ahead log on a connection of its own while
    // it writes; afterwards its own connection folds it as SQLite does, and
    // the file holds every sheet.
    SheetRows rows;
    for (int i = 1; i <= 300; ++i) rows.push_back({N(i), T("2023/5/6"), _, T(("问" + std::to_string(i)).c_str())});
    ASSERT_TRUE(importRows({{"hs1", withHeader(kHs1Header, {{N(1), T("2023/5/6"), T("9:05"), T("乾")}})},
                            {"hs3", withHeader(kHs3Header, rows)}})
                    .ok());
    // 1000 pages is SQLite's default for this setting, which belongs to the connection. Finding it
    // here shows that the import left the connection folding its log as usual.
    EXPECT_EQ(db->connection().execAndGet("PRAGMA wal_autocheckpoint").getInt(), 1000);
    // Closing the last connection makes SQLite fold the log into the main file and delete it. A
    // log still present afterwards would mean that another connection was left open or that the
    // folding did not finish.
    db.reset();
    EXPECT_FALSE(std::filesystem::exists(dir / "records.sqlite-wal")) << "folded and removed at the close";
    // A separate read-only connection, so the counts come from the file on disk and not from
    // anything the store might hold in memory.
    SQLite::Database raw((dir / "records.sqlite").string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(raw.execAndGet("SELECT count(*) FROM Qimen").getInt(), 300);
    EXPECT_EQ(raw.execAndGet("SELECT count(*) FROM Liuyao").getInt(), 1);
    EXPECT_EQ(raw.execAndGet("PRAGMA integrity_check").getString(), "ok");
}

TEST_F(SpreadsheetImport, WriteFailureFailsTheSheetAndStoresNothing) {
    // Makes SQLite refuse writes on this connection while reads still work. The sheet is read and
    // converted without trouble, and the failure comes from the write itself.
    db->connection().exec("PRAGMA query_only = ON");
    const auto report = importRows({{"hs3", withHeader(kHs3Header, {{N(1), T("2023/5/6")}})}});
    ASSERT_EQ(report.sheets.size(), 1u);
    EXPECT_FALSE(report.sheets[0].ok);
    // rfind with position 0 tests for a prefix. The part after it is the database's own wording,
    // which the test leaves open.
    EXPECT_EQ(report.sheets[0].error.rfind("hs3 写入数据库失败：", 0), 0u) << report.sheets[0].error;
    db->connection().exec("PRAGMA query_only = OFF");
    EXPECT_EQ(db->count(ChartKind::qimen), 0);
}

TEST_F(SpreadsheetImport, EverySheetReportsItsOwnWriteFailureInOrder) {
    // A sheet is written while the next one is read: each outcome must still
    // land on its own sheet's report, in sheet order.
    db->connection().exec("PRAGMA query_only = ON");
    // The workbook has the sheets in the order hs3, hs1, hs2, while the reports are expected as
    // hs1, hs2, hs3: the order comes from the importer, not from the file.
    const auto report = importRows({{"hs3", withHeader(kHs3Header, {{N(1), T("2023/5/6")}})},
                                    {"hs1", withHeader(kHs1Header, {{N(1), T("2023/5/6"), _, T("乾")}})},
                                    {"hs2", withHeader(kHs2Header, {{N(1), T("张三")}})}});
    db->connection().exec("PRAGMA query_only = OFF");
    ASSERT_EQ(report.sheets.size(), 3u);
    const char* order[] = {"hs1", "hs2", "hs3"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(report.sheets[i].sheet, order[i]);
        EXPECT_FALSE(report.sheets[i].ok);
        EXPECT_EQ(report.sheets[i].error.rfind(std::string(order[i]) + " 写入数据库失败：", 0), 0u)
            << report.sheets[i].error;
    }
    // Counts cannot be negative, so a sum of zero means that all three tables are empty.
    EXPECT_EQ(db->count(ChartKind::liuyao) + db->count(ChartKind::bazi) + db->count(ChartKind::qimen), 0);
}

// Checks that the transaction of a sheet survives the sudden death of the process: with two sheets
// of 50 rows, the first must be there in full and the second must have left nothing.
TEST_F(SpreadsheetImport, KilledWhileCommittingLeavesEachSheetWholeOrAbsent) {
    const auto file = (dir / "book.xlsx");
    SheetRows liuyaoRows, qimenRows;
    for (int i = 1; i <= 50; ++i) {
        liuyaoRows.push_back({N(i), T("2023/5/6"), _, T("乾")});
        qimenRows.push_back({N(i), T("2023/5/6")});
    }
    writeSheets(file, {{"hs1", withHeader(kHs1Header, liuyaoRows)}, {"hs3", withHeader(kHs3Header, qimenRows)}});
    // SQLite connections must not be carried across a fork, so the parent closes its own first and
    // the child opens a new one.
    db.reset();
    const auto dbFile = (dir / "records.sqlite");
    const pid_t child = fork();
    if (child == 0) {
        // The child imports and is killed at its second commit (the hs3
        // sheet's), after the transaction's rows are written and before it is
        // committed.
        store::Database childDb(dbFile);
        // The hook is a plain C callback, so its lambda cannot capture; a static variable can be
        // reached without a capture. The hook is set after the database has been opened, so
        // commits made during opening are not counted.
        static int commits = 0;
        sqlite3_commit_hook(
            childDb.connection().getHandle(),
            [](void*) -> int {
                // SQLite calls the hook just before a commit takes effect. The first call belongs
                // to hs1 and returns 0, which lets the commit go on. The second belongs to hs3,
                // and the process dies there with the rows written but not committed. This
                // counting relies on one commit per sheet.
                if (++commits == 2) ::kill(::getpid(), SIGKILL);
                return 0;
            },
            nullptr);
        (void)importWorkbook(childDb, file, services);
        // Reached only if the kill did not happen. _exit ends the child without running the test
        // framework's or the fixture's cleanup a second time, and the parent then sees a normal
        // exit and fails the check on the status.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child must have been killed mid-import";
    // Opening the file again lets SQLite recover from the log that the killed process left behind;
    // uncommitted rows are dropped in doing so.
    store::Database after(dbFile);
    EXPECT_EQ(after.count(ChartKind::liuyao), 50) << "the sheet committed before the kill is whole";
    EXPECT_EQ(after.count(ChartKind::qimen), 0) << "the sheet being committed is absent";
    EXPECT_EQ(after.connection().execAndGet("PRAGMA integrity_check").getString(), "ok");
}

TEST_F(SpreadsheetImport, BrokenWorkbookImportsNothing) {
    // hs1 reads cleanly, hs3 is broken: every sheet is checked before any is imported.
    MiniWorkbook book;
    book.sheetName = "hs3";
    // The cell refers to shared text number 9, which does not exist in this workbook; the error
    // expected below names that index.
    book.sheetData = R"(<row r="1"><c r="A1" t="s"><v>9</v></c></row>)";
    auto entries = book.entries();
    // Lists two sheets. hs1 points to rId9 and hs3 to rId1, and the relationships set next lead
    // these to good.xml and to sheet1.xml, the part with the broken cell.
    entries = withEntry(
        entries,
        {"xl/workbook.xml",
         R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
         R"(<sheet name="hs1" sheetId="1" r:id="rId9"/><sheet name="hs3" sheetId="2" r:id="rId1"/></sheets></workbook>)"});
    entries = withEntry(
        entries,
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/good.xml"/></Relationships>)"});
    // A sheet that would import by itself: a date in B2 and a known hexagram in D2. The empty
    // hexagram table at the end is therefore due to the other sheet.
    entries.push_back(
        {"xl/worksheets/good.xml",
         R"(<worksheet><sheetData><row r="2"><c r="B2" t="inlineStr"><is><t>2023/5/6</t></is></c><c r="D2" t="inlineStr"><is><t>乾</t></is></c></row></sheetData></worksheet>)"});
    writeBytes((dir / "broken.xlsx"), makeZip(entries));
    const auto report = importWorkbook(*db, (dir / "broken.xlsx"), services);
    EXPECT_FALSE(report.decoded);
    EXPECT_FALSE(report.ok());
    EXPECT_NE(report.error.find("共享文字“9”不存在"), std::string::npos) << report.error;
    EXPECT_EQ(decodeFailureMessage(report.error).rfind("解析Excel源文件失败，请检查格式\n", 0), 0u);
    EXPECT_EQ(db->count(ChartKind::liuyao), 0);
    EXPECT_EQ(db->count(ChartKind::qimen), 0);
}

// Bytes that are no workbook end in a failure of the whole file: the reason is in report.error and
// there is no sheet report.
TEST_F(SpreadsheetImport, NotAWorkbookImportsNothing) {
    writeBytes((dir / "a.xlsx"), "not a workbook");
    const auto report = importWorkbook(*db, (dir / "a.xlsx"), services);
    EXPECT_FALSE(report.decoded);
    EXPECT_EQ(report.error, "不是Excel工作簿（.xlsx）文件");
    EXPECT_TRUE(report.sheets.empty());
}

TEST_F(SpreadsheetImport, TooManyRowsIsRefusedBeforeReading) {
    // The header counts towards the bound: two records and the header make the three rows named in
    // the message.
    services.maxRowsPerSheet = 2;
    const auto report = importRows({{"hs3", withHeader(kHs3Header, {{N(1), T("2023/5/6")}, {N(2), T("2023/5/6")}})}});
    ASSERT_EQ(report.sheets.size(), 1u);
    EXPECT_FALSE(report.sheets[0].ok);
    EXPECT_EQ(report.sheets[0].error, "hs3 共有3行，超过单张表最多2行的导入上限，请拆分后分批导入");
    EXPECT_EQ(db->count(ChartKind::qimen), 0);
}

// Uses a single sheet, so the numbers of rows read can be compared from the first report to the
// last without starting over in between.
TEST_F(SpreadsheetImport, ProgressEndsAtTheSheetsRowCount) {
    std::vector<ImportProgress> seen;
    services.progress = [&](const ImportProgress& p) { seen.push_back(p); };
    SheetRows rows;
    for (int i = 0; i < 1200; ++i) rows.push_back({N(i), T("2023/5/6")});
    ASSERT_TRUE(importRows({{"hs3", withHeader(kHs3Header, rows)}}).ok());
    // At least three reports: one at the start with nothing read, one on the way and one at the
    // end.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().rowsRead, 0u);
    EXPECT_EQ(seen.back().sheet, "hs3");
    // 1200 records and the header row.
    EXPECT_EQ(seen.back().rowsRead, 1201u);
    EXPECT_EQ(seen.back().rowsTotal, 1201u);
    // The count may repeat from one report to the next but must not go back.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].rowsRead, seen[i - 1].rowsRead);
}

// The message functions need neither database nor workbook, so this is a plain test without the
// fixture. A failure message is a headline for the kind of sheet, a line break and then the
// sheet's error unchanged.
TEST(ImportMessages, AsThePageShowsThem) {
    EXPECT_EQ(sheetSuccessMessage("hs1"), "六爻数据导入成功");
    EXPECT_EQ(sheetSuccessMessage("hs2"), "八字数据导入成功");
    SheetReport failed;
    failed.sheet = "hs2";
    failed.error = "hs2 第3行 E列：有出生时间但D列没有出生日期";
    EXPECT_EQ(sheetFailureMessage(failed), "八字数据导入失败\nhs2 第3行 E列：有出生时间但D列没有出生日期");
    EXPECT_EQ(decodeFailureMessage("文件为空"), "解析Excel源文件失败，请检查格式\n文件为空");
}

}  // namespace
}  // namespace tarnel::io
