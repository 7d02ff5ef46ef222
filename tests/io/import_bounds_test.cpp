// Workbooks that ask the store for more text than any real archive holds:
// one shared string that every row points at, and rows heavier than a row
// can sensibly be. Each is refused with the sheet, the row and the limit
// named, and nothing of the sheet is stored.

#include <gtest/gtest.h>

#include "core/calendar/chinese_calendar.h"
#include "io/spreadsheet_import.h"
#include "io_test_util.h"
#include "store/database.h"

namespace tarnel::io {
namespace {

using namespace tarnel::io::testing;

/// A Qimen sheet whose every row has the date text in B and, in E (the
/// summary), the one shared string `summary`.
std::string sharedSummaryBook(std::size_t rows, const std::string& summary) {
    MiniWorkbook book;
    book.sheetName = "hs3";
    book.sharedStrings = "<si><t>" + summary + "</t></si><si><t>2023/5/6</t></si>";
    for (std::size_t r = 1; r <= rows; ++r) {
        const auto n = std::to_string(r);
        book.sheetData += R"(<row r=")" + n + R"("><c r="B)" + n + R"(" t="s"><v>1</v></c><c r="E)" + n +
                          R"(" t="s"><v>0</v></c></row>)";
    }
    return book.bytes();
}

struct BoundRow {
    const char* name;
    std::size_t rows;
    std::size_t summaryChars;
    std::uint64_t importBytes;  ///< the import's text budget for the row
    std::uint64_t rowBytes;  ///< the row's text budget
    const char* error;  ///< nothing: imported
};

TEST(ImportBounds, OneSharedStringForEveryRowIsBounded) {
    const BoundRow rows[] = {
        // The summary's own bound fails the first data row: nothing is copied ten thousand times.
        {"OverTheFieldsBound", 10000, 32767, 64ull << 20, 256 << 10,
         "hs3 第1行 E列：摘要超过20000个字的上限（现有32767个字）"},
        // Within the field's bound, the rows together pass the import's budget.
        {"OverTheImportsBudget", 400, 15000, 1ull << 20, 256 << 10,
         "hs3 第70行：导入的文字共超过1 MB的上限，请拆分工作簿后分批导入"},
        {"OverTheRowsBudget", 3, 15000, 64ull << 20, 10 << 10, "hs3 第1行：这一行的文字共超过10 KB的上限"},
        {"WithinEveryBound", 60, 15000, 1ull << 20, 256 << 10, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        store::Database db(dir / "db.sqlite");
        ImportServices services;
        services.calendar = &calendar::ChineseCalendar::instance();
        services.maxImportTextBytes = row.importBytes;
        services.maxRowTextBytes = row.rowBytes;
        const auto workbook =
            xlsx::Workbook::fromBytes(sharedSummaryBook(row.rows, std::string(row.summaryChars, 's')));
        const auto report = importWorkbook(db, workbook, services);
        ASSERT_TRUE(report.decoded) << report.error;
        ASSERT_EQ(report.sheets.size(), 1u);
        if (row.error) {
            EXPECT_FALSE(report.sheets[0].ok);
            EXPECT_EQ(report.sheets[0].error, row.error);
            EXPECT_EQ(db.count(ChartKind::qimen), 0);
        } else {
            EXPECT_TRUE(report.sheets[0].ok) << report.sheets[0].error;
            EXPECT_EQ(db.count(ChartKind::qimen), static_cast<std::int64_t>(row.rows));
        }
    }
}

}  // namespace
}  // namespace tarnel::io
