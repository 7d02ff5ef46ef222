#pragma once
// Importing charts kept in a spreadsheet workbook of a fixed layout.
//
// Three sheets are read, each only when present: "hs1" six-line divinations,
// "hs2" Four Pillars birth charts and "hs3" Qimen charts, each with a header
// row. A sheet is imported as a whole or not at all: its rows are read first,
// a row error fails the sheet with a message naming the sheet, the row as the
// spreadsheet shows it and the column («hs1 第12行 C列：时间缺少“:”»), and
// the records of a sheet that read cleanly are written in one transaction.
// A sheet counts as imported only once that transaction has committed.
//
// After the layout's own columns the export writes the school choices and
// what came of each reading ("应验", "应验日期", "应验备注"), then the zone of the
// clock time ("时区") and, for a birth chart, "时辰不详", "时间误差（分钟）",
// "真太阳时", "经度", "出生地" and "阴历输入", for a Qimen chart "真太阳时", "经度" and
// "地点". A workbook without them (an older export, a sheet typed by hand)
// reads the house conventions, "未验", the fixed UTC+8 of records saved before
// charts had a zone, an exact time, and a birth chart's "出生地经度" (F) as
// the layout has it: anything there turns true solar time on.
//
// Everything the import needs from outside (the store, the hexagram
// catalogue, the calendar, the region data, the clock) is passed in; nothing is
// read from globals, so tests give their own.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/civil_time.h"
#include "io/xlsx/xlsx_reader.h"
#include "store/model/record_common.h"

namespace tarnel::calendar {
class ChineseCalendar;
}
namespace tarnel::liuyao {
class GuaRepository;
}
namespace tarnel::region {
class RegionIndex;
}
namespace tarnel::store {
class Database;
}

namespace tarnel::io {

/// The sheets read, in the order they are imported.
inline constexpr std::string_view kLiuyaoSheet = "hs1";
inline constexpr std::string_view kBaziSheet = "hs2";
inline constexpr std::string_view kQimenSheet = "hs3";

/// Rows read so far of the sheet being imported, out of its rows holding a cell.
struct ImportProgress {
    std::string sheet;
    std::uint64_t rowsRead = 0;
    std::uint64_t rowsTotal = 0;
};

/// A data row that was not stored, and why.
struct SkippedRow {
    std::uint32_t row = 0;  ///< as the spreadsheet shows it (1-based)
    std::string reason;  ///< Chinese
};

struct SheetReport {
    std::string sheet;  ///< "hs1", "hs2" or "hs3"
    bool ok = false;
    std::string error;  ///< why the sheet failed (Chinese), empty when ok
    std::uint64_t imported = 0;
    /// Rows after the header holding at least one cell that were not stored
    /// (the header and wholly empty rows are not counted).
    std::uint64_t skipped = 0;
    std::vector<SkippedRow> firstSkipped;  ///< the first few, in row order
};

struct ImportReport {
    bool decoded = false;  ///< false: the workbook could not be read and nothing was imported
    std::string error;  ///< why it could not be read (Chinese)
    std::vector<SheetReport> sheets;  ///< the present sheets among hs1, hs2, hs3, in that order
    /// The workbook was read and every present sheet was imported.
    [[nodiscard]] bool ok() const;
};

/// How many skipped rows a report lists.
inline constexpr std::size_t kReportedSkippedRows = 5;

struct ImportServices {
    /// The hexagram catalogue ("hs1" fails without it).
    const liuyao::GuaRepository* gua = nullptr;
    /// The calendar for the pillars of "hs2" ("hs2" fails without it).
    const calendar::ChineseCalendar* calendar = nullptr;
    /// The region look-up for birthplaces named in "hs2" (built once over the
    /// region tree); without it a name gives no longitude.
    std::shared_ptr<const region::RegionIndex> regions;
    /// The current instant (UTC milliseconds); the system clock when empty.
    std::function<store::Instant()> now;
    /// An instant as local clock time (for the pillars of an "hs2" row without
    /// a date); the system's time zone when empty.
    std::function<CivilDateTime(store::Instant)> localTime;
    /// Called as rows are read; may be empty.
    std::function<void(const ImportProgress&)> progress;
    /// Developer diagnostics ("日期和干支都为空" for an "hs1" row with neither); may be empty.
    std::function<void(std::string_view)> console;
    /// A sheet with more rows than this is refused before any row is read:
    /// a sheet's records are held until its one transaction, ~0.5 KB each.
    std::uint64_t maxRowsPerSheet = 200'000;
    /// The text of one row, all its cells together (a real row holds a few
    /// kilobytes; every field has its own bound too, see record_limits.h).
    std::uint64_t maxRowTextBytes = 256ull << 10;
    /// The text the records of one import hold in all: the rows of a sheet are
    /// held until its transaction, and a shared string that a thousand rows
    /// point at is a thousand copies there. A real archive holds a few MB.
    std::uint64_t maxImportTextBytes = 64ull << 20;
    xlsx::Limits limits;

    /// The system clock and local time zone for `now` and `localTime`.
    static ImportServices withSystemClock();
};

/// Imports a workbook file into the store.
ImportReport importWorkbook(store::Database& db, const std::filesystem::path& file, const ImportServices& services);
/// Imports an opened workbook (its sheets are checked first, then imported).
ImportReport importWorkbook(store::Database& db, const xlsx::Workbook& workbook, const ImportServices& services);

// Messages as the import page and the command line show them.
/// "六爻数据导入成功", "八字数据导入成功", "奇门数据导入成功".
std::string sheetSuccessMessage(std::string_view sheet);
/// "六爻数据导入失败\n" + the sheet's error (八字, 奇门 alike).
std::string sheetFailureMessage(const SheetReport& report);
/// "解析Excel源文件失败，请检查格式\n" + the error.
std::string decodeFailureMessage(std::string_view error);

}  // namespace tarnel::io
