// The workbook reader on real workbooks (libxlsxwriter) and on hand-built
// archives, including every kind of broken or hostile file it must refuse.

#include "io/xlsx/xlsx_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "io_test_util.h"

namespace tarnel::io::xlsx {
namespace {

using namespace tarnel::io::testing;

const Cell& at(const Row& row, std::uint32_t column) {
    if (column >= row.cells.size() || !row.cells[column]) throw std::out_of_range("no cell at " + columnName(column));
    return *row.cells[column];
}

TEST(ColumnName, Letters) {
    EXPECT_EQ(columnName(0), "A");
    EXPECT_EQ(columnName(25), "Z");
    EXPECT_EQ(columnName(26), "AA");
    EXPECT_EQ(columnName(16383), "XFD");
}

TEST(XlsxReader, RealWorkbookCellKinds) {
    TempDir dir;
    const auto file = (dir / "kinds.xlsx");
    writeXlsx(file, [](lxw_workbook* wb) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, "hs1");
        workbook_add_worksheet(wb, "其他");
        auto date = dateTime(2023, 5, 6);
        auto time = dateTime(0, 0, 0, 9, 5);
        auto moment = dateTime(2023, 5, 6, 9, 5, 30);
        worksheet_write_string(ws, 0, 0, "标题 ", nullptr);
        worksheet_write_number(ws, 0, 1, 120, nullptr);
        worksheet_write_number(ws, 0, 2, 116.4, nullptr);
        worksheet_write_boolean(ws, 0, 3, 1, nullptr);
        worksheet_write_formula(ws, 0, 4, "=1+2", nullptr);
        worksheet_write_datetime(ws, 0, 5, &date, numberFormat(wb, "yyyy-mm-dd"));
        worksheet_write_datetime(ws, 0, 6, &time, numberFormat(wb, "h:mm"));
        worksheet_write_datetime(ws, 0, 7, &moment, numberFormat(wb, "yyyy-mm-dd hh:mm:ss"));
        lxw_format* builtin = workbook_add_format(wb);
        format_set_num_format_index(builtin, 14);
        worksheet_write_datetime(ws, 0, 8, &date, builtin);
        worksheet_write_datetime(ws, 0, 9, &date, numberFormat(wb, R"(yyyy"年"m"月"d"日")"));
        worksheet_write_number(ws, 0, 10, 45052, numberFormat(wb, "0.00"));
        worksheet_write_number(ws, 2, 1, -7, nullptr);
    });
    const auto workbook = Workbook::open(file);
    EXPECT_EQ(workbook.sheetNames(), (std::vector<std::string>{"hs1", "其他"}));
    EXPECT_TRUE(workbook.hasSheet("hs1"));
    EXPECT_FALSE(workbook.hasSheet("hs2"));
    EXPECT_FALSE(workbook.date1904());

    const auto rows = workbook.readAll("hs1");
    ASSERT_EQ(rows.size(), 2u);
    const auto& r = rows[0];
    EXPECT_EQ(r.index, 0u);
    ASSERT_EQ(r.cells.size(), 11u);
    EXPECT_EQ(at(r, 0).kind, CellKind::text);
    EXPECT_EQ(at(r, 0).text, "标题 ");
    EXPECT_EQ(at(r, 1).kind, CellKind::integer);
    EXPECT_EQ(at(r, 1).integer, 120);
    EXPECT_EQ(at(r, 2).kind, CellKind::decimal);
    EXPECT_DOUBLE_EQ(at(r, 2).number, 116.4);
    EXPECT_EQ(at(r, 3).kind, CellKind::boolean);
    EXPECT_TRUE(at(r, 3).boolean);
    EXPECT_EQ(at(r, 4).kind, CellKind::formula);
    EXPECT_EQ(at(r, 4).text, "1+2");
    EXPECT_EQ(at(r, 5).kind, CellKind::date);
    EXPECT_EQ(at(r, 5).dateTime.toString(), "2023-05-06 00:00:00");
    EXPECT_EQ(at(r, 6).kind, CellKind::time);
    EXPECT_EQ(at(r, 6).dateTime.toTimeString(), "09:05");
    EXPECT_EQ(at(r, 7).kind, CellKind::dateTime);
    EXPECT_EQ(at(r, 7).dateTime.toString(), "2023-05-06 09:05:30");
    EXPECT_EQ(at(r, 8).kind, CellKind::date);
    EXPECT_EQ(at(r, 9).kind, CellKind::date);
    EXPECT_EQ(at(r, 10).kind, CellKind::integer) << "a number format without date letters keeps a number";

    // The third row holds one cell; it is as wide as the sheet's used columns.
    EXPECT_EQ(rows[1].index, 2u);
    EXPECT_EQ(rows[1].cells.size(), 11u);
    EXPECT_EQ(at(rows[1], 1).integer, -7);
    EXPECT_FALSE(rows[1].cells[0].has_value());
    EXPECT_FALSE(rows[1].cells[10].has_value());
}

TEST(XlsxReader, SharedStringsRichTextPhoneticAndEscapes) {
    MiniWorkbook book;
    book.sharedStrings =
        R"(<si><t>甲子</t></si>)"
        R"(<si><r><rPr><b/></rPr><t xml:space="preserve">丙寅 </t></r><r><t>甲子</t></r><rPh sb="0" eb="1"><t>ピン</t></rPh></si>)"
        R"(<si><t>a_x000D_b_x005F_x0041_</t></si>)";
    book.sheetData =
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>)";
    const auto rows = Workbook::fromBytes(book.bytes()).readAll("hs1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(at(rows[0], 0).text, "甲子");
    EXPECT_EQ(at(rows[0], 1).text, "丙寅 甲子") << "runs joined, preserved blank kept, reading aid left out";
    EXPECT_EQ(at(rows[0], 2).text, "a\rb_x0041_");
}

// One long shared string that every cell of a sheet points at is read once:
// each cell views the workbook's table, so a hostile sheet of a hundred
// thousand such cells costs the string's size, not a hundred thousand copies.
// Both readers (the in-memory scanner and the streaming parser) and both ways
// a cell is built (in its place, and a column written twice) view the table.
TEST(XlsxReader, ASharedStringIsExpandedOnceHoweverManyCellsUseIt) {
    const std::string longText(32767, 's');
    MiniWorkbook book;
    book.sharedStrings = "<si><t>" + longText + "</t></si><si><t>另一条</t></si>";
    constexpr int kRows = 500;
    for (int r = 1; r <= kRows; ++r) {
        const auto n = std::to_string(r);
        book.sheetData += R"(<row r=")" + n + R"("><c r="A)" + n + R"(" t="s"><v>0</v></c><c r="B)" + n +
                          R"(" t="s"><v>0</v></c><c r="C)" + n + R"(" t="s"><v>1</v></c><c r="B)" + n +
                          R"(" t="s"><v>0</v></c><c r="D)" + n + R"(" t="inlineStr"><is><t>行)" + n +
                          "</t></is></c></row>";
    }
    const auto bytes = book.bytes();
    struct Way {
        const char* name;
        std::uint64_t inMemoryPartBytes;
    };
    for (const Way way : {Way{"scanner", Limits{}.inMemoryPartBytes}, Way{"streamed", 0}}) {
        SCOPED_TRACE(way.name);
        Limits limits;
        limits.inMemoryPartBytes = way.inMemoryPartBytes;
        const auto workbook = Workbook::fromBytes(bytes, limits);
        const auto extent = workbook.scan("hs1");
        std::set<const char*> longStorage;
        std::set<const char*> shortStorage;
        int cells = 0;
        workbook.readRows("hs1", extent, [&](const Row& row) {
            for (const std::uint32_t column : {0u, 1u}) {
                ASSERT_EQ(at(row, column).text.size(), longText.size());
                longStorage.insert(at(row, column).text.data());
                ++cells;
            }
            EXPECT_EQ(at(row, 2).text, "另一条");
            shortStorage.insert(at(row, 2).text.data());
            // An inline string belongs to its own cell.
            EXPECT_EQ(at(row, 3).text, "行" + std::to_string(row.index + 1));
            EXPECT_TRUE(at(row, 3).holdsText());
        });
        EXPECT_EQ(cells, 2 * kRows);
        EXPECT_EQ(longStorage.size(), 1u) << "every cell views the one copy in the table";
        EXPECT_EQ(shortStorage.size(), 1u);
    }
}

// A copy of a cell holds its text (the rows of readAll outlive their
// workbook); a move keeps what the cell viewed, and a held text (a short one
// lives inside the string object) moves with the cell.
TEST(XlsxReader, ACopiedCellHoldsItsTextAMovedOneKeepsItsView) {
    MiniWorkbook book;
    book.sharedStrings = "<si><t>共享的文字</t></si>";
    book.sheetData = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>短</t></is></c></row>)";
    const auto workbook = Workbook::fromBytes(book.bytes());
    const auto extent = workbook.scan("hs1");
    std::optional<Cell> copied, moved, movedShort;
    const char* viewed = nullptr;
    workbook.readRows("hs1", extent, [&](const Row& row) {
        viewed = at(row, 0).text.data();
        EXPECT_FALSE(at(row, 0).holdsText());
        copied = at(row, 0);
        Cell view;
        view.viewText(at(row, 0).text);
        moved = std::move(view);
        EXPECT_TRUE(view.text.empty());  // NOLINT(bugprone-use-after-move): a moved cell is left empty
        Cell inlineCopy = at(row, 1);
        movedShort.emplace(std::move(inlineCopy));
    });
    ASSERT_TRUE(copied && moved && movedShort);
    EXPECT_TRUE(copied->holdsText());
    EXPECT_NE(copied->text.data(), viewed);
    EXPECT_EQ(copied->text, "共享的文字");
    EXPECT_FALSE(moved->holdsText());
    EXPECT_EQ(moved->text.data(), viewed);
    EXPECT_TRUE(*copied == *moved) << "cells compare by their text, not by where it is";
    EXPECT_TRUE(movedShort->holdsText());
    Cell assigned;
    assigned = *movedShort;
    movedShort.reset();
    EXPECT_EQ(assigned.text, "短") << "an assigned copy does not view the cell it came from";
}

TEST(XlsxReader, InlineErrorStringDateAndPositionlessCells) {
    MiniWorkbook book;
    book.sheetData =
        R"(<row><c t="inlineStr"><is><t>问</t></is></c><c t="e"><v>#DIV/0!</v></c><c t="str"><v>公式文字</v></c>)"
        R"(<c t="d"><v>2023-05-06T09:05:00</v></c><c t="b"><v>0</v></c><c/><c t="n"><v>1.5</v></c></row>)"
        R"(<row><c r="C2"><f>SUM(A1:B1)</f><v>3</v></c></row>)"
        R"(<row r="5"><c r="A5" s="0"/></row>)";  // a styled empty cell: the row holds nothing
    const auto rows = Workbook::fromBytes(book.bytes()).readAll("hs1");
    ASSERT_EQ(rows.size(), 2u);
    const auto& r = rows[0];
    EXPECT_EQ(at(r, 0).kind, CellKind::text);
    EXPECT_EQ(at(r, 0).text, "问");
    EXPECT_EQ(at(r, 1).kind, CellKind::error);
    EXPECT_EQ(at(r, 1).text, "#DIV/0!");
    EXPECT_EQ(at(r, 2).text, "公式文字");
    EXPECT_EQ(at(r, 3).kind, CellKind::dateTime);
    EXPECT_EQ(at(r, 3).dateTime.toString(), "2023-05-06 09:05:00");
    EXPECT_EQ(at(r, 4).kind, CellKind::boolean);
    EXPECT_FALSE(at(r, 4).boolean);
    EXPECT_FALSE(r.cells[5].has_value());
    EXPECT_EQ(at(r, 6).kind, CellKind::decimal);
    EXPECT_EQ(rows[1].index, 1u);
    EXPECT_EQ(at(rows[1], 2).kind, CellKind::formula);
    EXPECT_EQ(at(rows[1], 2).text, "SUM(A1:B1)");
    EXPECT_EQ(at(rows[1], 2).cachedValue, "3");
}

const char* kDateStyles =
    R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy/m/d h:mm"/></numFmts>)"
    R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/></cellXfs></styleSheet>)";

TEST(XlsxReader, Date1904AndAbsoluteSheetTarget) {
    MiniWorkbook book;
    book.workbookPr = R"(<workbookPr date1904="1"/>)";
    book.styles = kDateStyles;
    book.sheetTarget = "/xl/worksheets/sheet1.xml";
    book.sheetData = R"(<row r="1"><c r="A1" s="1"><v>43590</v></c><c r="B1" s="2"><v>43590.75</v></c></row>)";
    const auto workbook = Workbook::fromBytes(book.bytes());
    EXPECT_TRUE(workbook.date1904());
    const auto rows = workbook.readAll("hs1");
    EXPECT_EQ(at(rows[0], 0).kind, CellKind::date);
    EXPECT_EQ(at(rows[0], 0).dateTime.toDateString(), "2023-05-06");
    EXPECT_EQ(at(rows[0], 1).kind, CellKind::dateTime);
    EXPECT_EQ(at(rows[0], 1).dateTime.toString(), "2023-05-06 18:00:00");
}

TEST(XlsxReader, RelativeTargetWithDotsAndPrefixedElements) {
    MiniWorkbook book;
    book.sheetTarget = "./sub/../worksheets/data.xml";
    book.sheetPart = "xl/worksheets/data.xml";
    book.sheetData = R"(<row r="2"><c r="B2"><v>7</v></c></row>)";
    auto entries = book.entries();
    // The same sheet written with a namespace prefix on every element.
    entries = withEntry(
        entries, {"xl/worksheets/data.xml",
                  R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>)"
                  R"(<x:row r="2"><x:c r="B2"><x:v>7</x:v></x:c></x:row></x:sheetData></x:worksheet>)"});
    const auto rows = Workbook::fromBytes(makeZip(entries)).readAll("hs1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].index, 1u);
    EXPECT_EQ(at(rows[0], 1).integer, 7);
}

TEST(XlsxReader, AnExceptionFromTheCallerEndsTheRead) {
    MiniWorkbook book;
    book.sheetData = R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2"><v>2</v></c></row>)";
    const auto workbook = Workbook::fromBytes(book.bytes());
    const auto extent = workbook.scan("hs1");
    EXPECT_EQ(extent.rows, 2u);
    int seen = 0;
    EXPECT_THROW(workbook.readRows("hs1", extent,
                                   [&](const Row&) {
                                       ++seen;
                                       throw std::logic_error("stop");
                                   }),
                 std::logic_error);
    EXPECT_EQ(seen, 1);
}

// --- malformed and hostile files --------------------------------------------

std::string compoundFile(bool encrypted) {
    std::string bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes += std::string(504, '\0');
    if (encrypted) {
        for (char c : std::string("EncryptionInfo")) {
            bytes += c;
            bytes += '\0';
        }
    }
    return bytes + std::string(512, '\0');
}

std::string withSheet(const std::string& sheetXml) {
    MiniWorkbook book;
    return makeZip(withEntry(book.entries(), {"xl/worksheets/sheet1.xml", sheetXml}));
}

std::string billionLaughs() {
    std::string dtd = R"(<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY l0 "ha">)";
    for (int i = 1; i < 10; ++i)
        dtd += "<!ENTITY l" + std::to_string(i) + " \"" + [&] {
            std::string s;
            for (int k = 0; k < 10; ++k) s += "&l" + std::to_string(i - 1) + ";";
            return s;
        }() + "\">";
    return dtd +
           R"(]><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>&l9;</t></si></sst>)";
}

struct MalformedRow {
    const char* name;
    std::function<std::string()> bytes;
    IoErrorKind kind;
    const char* message;  ///< a part of the Chinese message
    Limits limits{};
};

class MalformedWorkbook : public ::testing::TestWithParam<MalformedRow> {};

TEST_P(MalformedWorkbook, IsRefusedWithAClearMessage) {
    const auto& row = GetParam();
    const auto bytes = row.bytes();
    try {
        const auto workbook = Workbook::fromBytes(bytes, row.limits);
        for (const auto& sheet : workbook.sheetNames()) (void)workbook.readAll(sheet);
        FAIL() << "accepted";
    } catch (const XlsxError& e) {
        EXPECT_EQ(e.kind(), row.kind) << e.what();
        EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
    }
    // The same through a file on disk.
    TempDir dir;
    writeBytes((dir / "x.xlsx"), bytes);
    try {
        const auto workbook = Workbook::open((dir / "x.xlsx"), row.limits);
        for (const auto& sheet : workbook.sheetNames()) (void)workbook.readAll(sheet);
        FAIL() << "accepted from a file";
    } catch (const XlsxError& e) {
        EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
    }
}

Limits smallLimits(std::function<void(Limits&)> change) {
    Limits limits;
    change(limits);
    return limits;
}

MiniWorkbook withData(std::string data) {
    MiniWorkbook book;
    book.sheetData = std::move(data);
    return book;
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedWorkbook,
    ::testing::Values(
        MalformedRow{"Empty", [] { return std::string(); }, IoErrorKind::BadFormat, "文件为空"},
        MalformedRow{"NotAZip", [] { return std::string("姓名,性别\n张三,男\n"); }, IoErrorKind::BadFormat,
                     "不是Excel工作簿"},
        MalformedRow{"Truncated",
                     [] {
                         const auto bytes = withData(R"(<row r="1"><c r="A1"><v>1</v></c></row>)").bytes();
                         return bytes.substr(0, bytes.size() / 2);
                     },
                     IoErrorKind::Damaged, "不完整"},
        MalformedRow{"MissingWorkbook",
                     [] {
                         return makeZip({{"[Content_Types].xml", "<Types/>"}});
                     },
                     IoErrorKind::BadFormat, "缺少工作簿内容"},
        MalformedRow{"BrokenWorkbookXml",
                     [] {
                         return makeZip(withEntry(MiniWorkbook{}.entries(), {"xl/workbook.xml", "<workbook><sheets>"}));
                     },
                     IoErrorKind::Damaged, "XML格式错误"},
        MalformedRow{"BrokenSheetXml", [] { return withSheet("<worksheet><sheetData><row><c><v>1</v></row>"); },
                     IoErrorKind::Damaged, "XML格式错误"},
        MalformedRow{"MissingSheetPart",
                     [] {
                         auto entries = MiniWorkbook{}.entries();
                         std::erase_if(entries, [](const ZipEntry& e) { return e.name == "xl/worksheets/sheet1.xml"; });
                         return makeZip(entries);
                     },
                     IoErrorKind::Damaged, "缺失"},
        MalformedRow{"SharedStringOutOfRange",
                     [] {
                         auto book = withData(R"(<row r="1"><c r="A1" t="s"><v>5</v></c></row>)");
                         book.sharedStrings = "<si><t>a</t></si>";
                         return book.bytes();
                     },
                     IoErrorKind::Damaged, "共享文字“5”不存在"},
        MalformedRow{"SharedStringWithoutTable", [] { return withData(R"(<row><c t="s"><v>0</v></c></row>)").bytes(); },
                     IoErrorKind::Damaged, "共享文字“0”不存在"},
        MalformedRow{
            "ExternalEntityInSheet",
            [] {
                return withSheet(
                    R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY x SYSTEM "file:///etc/passwd">]>)"
                    R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>&x;</t></is></c></row></sheetData></worksheet>)");
            },
            IoErrorKind::BadFormat, "DTD"},
        MalformedRow{
            "ExternalEntityInWorkbook",
            [] {
                return makeZip(withEntry(
                    MiniWorkbook{}.entries(),
                    {"xl/workbook.xml",
                     R"(<?xml version="1.0"?><!DOCTYPE w SYSTEM "http://example.invalid/w.dtd"><workbook/>)"}));
            },
            IoErrorKind::BadFormat, "DTD"},
        MalformedRow{"EntityExpansion",
                     [] {
                         auto book = withData(R"(<row><c t="s"><v>0</v></c></row>)");
                         book.sharedStrings = "<si><t>x</t></si>";
                         return makeZip(withEntry(book.entries(), {"xl/sharedStrings.xml", billionLaughs()}));
                     },
                     IoErrorKind::BadFormat, "DTD"},
        MalformedRow{"ZipBomb",
                     [] {
                         // 8 MiB of blanks inside a valid sheet compresses about a thousandfold.
                         return withSheet("<worksheet><sheetData>" + std::string(8u << 20, ' ') +
                                          "</sheetData></worksheet>");
                     },
                     IoErrorKind::TooLarge, "压缩炸弹"},
        MalformedRow{"LyingCompressedSize",
                     [] {
                         // The central directory says the sheet's compressed data is 4 GB.
                         auto bytes = withData(R"(<row><c><v>1</v></c></row>)").bytes();
                         const auto at = bytes.rfind(std::string("PK\x01\x02", 4));
                         bytes.replace(at + 20, 4, std::string("\xFF\xFF\xFF\xF0", 4));
                         return bytes;
                     },
                     IoErrorKind::Damaged, "压缩大小与文件不符"},
        MalformedRow{"EncryptedWorkbook", [] { return compoundFile(true); }, IoErrorKind::BadFormat, "已加密"},
        MalformedRow{"LegacyXls", [] { return compoundFile(false); }, IoErrorKind::BadFormat, ".xls"},
        MalformedRow{"StringTooLong",
                     [] {
                         return withData(R"(<row><c t="inlineStr"><is><t>)" + std::string(32768, 'a') +
                                         "</t></is></c></row>")
                             .bytes();
                     },
                     IoErrorKind::TooLarge, "32767个字符"},
        MalformedRow{"SharedStringTooLong",
                     [] {
                         auto book = withData(R"(<row><c t="s"><v>0</v></c></row>)");
                         book.sharedStrings = "<si><t>" + std::string(200000, 'b') + "</t></si>";
                         return book.bytes();
                     },
                     IoErrorKind::TooLarge, "32767个字符"},
        MalformedRow{"TooManyCells",
                     [] { return withData(R"(<row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>)").bytes(); },
                     IoErrorKind::TooLarge, "单元格超过2个的上限", smallLimits([](Limits& l) { l.maxCells = 2; })},
        MalformedRow{
            "GridTooLarge",
            [] {
                return withData(R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="XFD2"><v>1</v></c></row>)")
                    .bytes();
            },
            IoErrorKind::TooLarge, "单元格的上限", smallLimits([](Limits& l) { l.maxGridCells = 10000; })},
        MalformedRow{"SheetPartTooLarge", [] { return withData(R"(<row><c><v>1</v></c></row>)").bytes(); },
                     IoErrorKind::TooLarge, "超过上限", smallLimits([](Limits& l) { l.maxSheetBytes = 64; })},
        MalformedRow{"TooManyEntries", [] { return withData("").bytes(); }, IoErrorKind::TooLarge, "文件过多",
                     smallLimits([](Limits& l) { l.maxEntries = 3; })},
        MalformedRow{"BadCellPosition", [] { return withData(R"(<row><c r="1A"><v>1</v></c></row>)").bytes(); },
                     IoErrorKind::Damaged, "单元格位置“1A”无效"},
        MalformedRow{"ColumnPastXfd", [] { return withData(R"(<row><c r="XFE1"><v>1</v></c></row>)").bytes(); },
                     IoErrorKind::Damaged, "无效"},
        MalformedRow{"BadRowNumber", [] { return withData(R"(<row r="0"><c><v>1</v></c></row>)").bytes(); },
                     IoErrorKind::Damaged, "行号“0”无效"},
        MalformedRow{"BadNumber", [] { return withData(R"(<row><c><v>12abc</v></c></row>)").bytes(); },
                     IoErrorKind::Damaged, "数字“12abc”无效"},
        MalformedRow{"BadBoolean", [] { return withData(R"(<row><c t="b"><v>yes</v></c></row>)").bytes(); },
                     IoErrorKind::Damaged, "布尔值“yes”无效"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(XlsxReader, MissingFile) {
    TempDir dir;
    try {
        (void)Workbook::open((dir / "nope.xlsx"));
        FAIL();
    } catch (const XlsxError& e) {
        EXPECT_EQ(e.kind(), IoErrorKind::NotFound);
        EXPECT_STREQ(e.what(), "文件不存在");
    }
}

}  // namespace
}  // namespace tarnel::io::xlsx
