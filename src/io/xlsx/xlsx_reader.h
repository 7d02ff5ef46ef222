#pragma once
// A reader for spreadsheet workbooks in the Office Open XML format (.xlsx).
//
// It reads the subset the import needs: the sheet list, and each sheet's rows
// with their cells typed as text, date, time, date with time, integer, decimal,
// boolean, formula or error. Dates and times are recognised by the cell's
// number format (built-in ids and custom codes), in the 1900 or 1904 system.
//
// The file meets hostile input, so every part is bounded before it is read:
// the file and entry sizes, the compression ratio of each entry (a zip bomb
// expands a few kilobytes to gigabytes), the number of cells, the number and
// length of strings. A part with a DOCTYPE is refused: the format forbids DTDs,
// and a DTD is how entity expansion and external entities get in. The archive
// is read in memory or in place; nothing is ever extracted to disk.
//
// Rows are handed to the caller one at a time and never all held. A sheet up
// to Limits::inMemoryPartBytes is inflated whole and read by a fast scanner of
// plain XML (scan keeps it for the readRows that follows while the kept sheets
// stay within three such parts; beyond that readRows inflates it again); a larger one
// is streamed, so its size costs time, not memory. Every failure raises
// XlsxError with a Chinese message for the user.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/civil_time.h"
#include "io/io_error.h"

namespace tarnel::io::xlsx {

/// A workbook that cannot be read, with the kind of failure and a Chinese message.
class XlsxError : public std::runtime_error {
public:
    XlsxError(IoErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    [[nodiscard]] IoErrorKind kind() const { return kind_; }
    [[nodiscard]] IoError error() const { return {kind_, what()}; }

private:
    IoErrorKind kind_;
};

/// Bounds on what one workbook may ask of memory and time. The defaults let
/// through any sheet a spreadsheet program can make at a sensible size and
/// refuse what would exhaust the machine.
struct Limits {
    std::uint64_t maxFileBytes = 512ull << 20;  ///< the .xlsx file itself
    std::uint64_t maxEntries = 10000;  ///< files inside the archive
    std::uint64_t maxSmallPartBytes = 16ull << 20;  ///< workbook, relationships, styles (held whole)
    std::uint64_t maxSharedStringsBytes = 128ull << 20;
    std::uint64_t maxSheetBytes = 1ull << 30;  ///< one sheet's XML (streamed)
    /// Uncompressed over compressed size, checked for entries above 1 MiB:
    /// real sheets compress 5–30 times, repetitive ones up to ~100; deflate's
    /// ceiling is ~1030, which only crafted data approaches.
    double maxCompressionRatio = 250.0;
    std::uint64_t maxCells = 10'000'000;  ///< cells holding a value, per sheet
    std::uint64_t maxGridCells = 50'000'000;  ///< rows × used columns, per sheet
    std::uint64_t maxSharedStrings = 5'000'000;
    std::size_t maxStringChars = 32767;  ///< the spreadsheet program's own cell limit
    /// Sheets and shared strings up to this size are inflated whole and read by
    /// a fast in-memory scanner of the plain XML that spreadsheet programs
    /// write (anything else in them is read by the streaming parser, which
    /// also gives every message about a malformed part); larger parts are
    /// streamed in chunks, so their size costs time, not memory. Not a bound:
    /// 0 streams every part.
    std::uint64_t inMemoryPartBytes = 32ull << 20;
};

enum class CellKind { text, date, time, dateTime, integer, decimal, boolean, formula, error };

/// One cell holding a value.
///
/// A shared string is never copied into the cells that use it: such a cell's
/// `text` views the workbook's table of shared strings, which is read once and
/// kept while the workbook lives, so a string that a hundred thousand cells
/// point at costs its own size once, not a hundred thousand times. Any other
/// text (an inline string, a number, a formula) is held by the cell itself.
/// A copy of a cell holds its text itself (it outlives the workbook); a moved
/// cell keeps what it viewed.
struct Cell {
    CellKind kind = CellKind::text;
    /// text: the text; formula: the formula as written (without "="; empty for
    /// a cell sharing another's formula); error: the code such as "#DIV/0!";
    /// integer and decimal: the number as the file writes it. Valid while the
    /// cell lives and, for a shared string, while the workbook does.
    std::string_view text;
    double number = 0.0;  ///< integer, decimal; the serial for the three date kinds
    std::int64_t integer = 0;  ///< integer
    bool boolean = false;  ///< boolean
    CivilDateTime dateTime;  ///< date (00:00), time (on 1899-12-31 or 1904-01-01), date with time
    /// formula: the value the file caches for it, as text ("" when none).
    std::string cachedValue;

    Cell() = default;
    Cell(const Cell& other);
    Cell(Cell&& other) noexcept;
    Cell& operator=(const Cell& other);
    Cell& operator=(Cell&& other) noexcept;
    ~Cell() = default;

    /// Sets `text` to a copy of `s`, held by the cell.
    void holdText(std::string_view s);
    /// Sets `text` to view `s`, which the caller keeps alive (the shared strings).
    void viewText(std::string_view s);
    /// True when `text` is held by the cell, false when it views other storage.
    [[nodiscard]] bool holdsText() const { return holds_; }

    /// Hands the cell's own text buffer to `spares` for reuse by a later cell
    /// (the cell's text is then empty).
    void releaseBuffer(std::vector<std::string>& spares);
    /// Gives the cell a buffer to hold its text in (its capacity is what counts).
    void adoptBuffer(std::string&& buffer);

    bool operator==(const Cell& other) const;

private:
    std::string own_;  // the text when holds_
    bool holds_ = false;
};

/// A row holding at least one cell, as wide as the sheet's used columns.
struct Row {
    std::uint32_t index = 0;  ///< 0 for the sheet's first row
    std::vector<std::optional<Cell>> cells;  ///< column A first; nothing for an empty cell
};

/// What a first pass over a sheet finds, before any row is handed over.
struct SheetExtent {
    std::uint64_t rows = 0;  ///< rows holding at least one cell
    std::uint32_t columns = 0;  ///< used width: the rightmost column holding a cell, plus one
    std::uint64_t cells = 0;  ///< cells holding a value
};

class Workbook {
public:
    /// Opens a workbook file. Raises XlsxError for an empty file, a file that is
    /// not a workbook (a legacy .xls, an encrypted workbook, any other file), a
    /// truncated or damaged archive, a missing or malformed workbook part, and
    /// any part over its limit.
    static Workbook open(const std::filesystem::path& file, const Limits& limits = {});
    /// The same from bytes in memory (the bytes are copied).
    static Workbook fromBytes(std::string_view bytes, const Limits& limits = {});

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    /// The worksheet names in workbook order.
    [[nodiscard]] const std::vector<std::string>& sheetNames() const;
    [[nodiscard]] bool hasSheet(std::string_view name) const;
    /// True when dates count from 1904 (workbooks from old Mac versions).
    [[nodiscard]] bool date1904() const;

    /// Reads the whole sheet once, checking everything a later read would
    /// meet (well-formed XML, cell positions, shared-string indexes, numbers,
    /// limits). Raises XlsxError, naming the sheet, on the first fault.
    [[nodiscard]] SheetExtent scan(std::string_view sheet) const;

    /// Hands the sheet's rows to `onRow` in file order, each row as wide as
    /// `extent.columns` (from scan). The row object is reused between calls.
    /// An exception from `onRow` ends the read and propagates unchanged.
    void readRows(std::string_view sheet, const SheetExtent& extent,
                  const std::function<void(const Row&)>& onRow) const;

    /// scan + readRows, collecting every row: for tests and small sheets (the
    /// rows are copies, so each cell holds its own text).
    [[nodiscard]] std::vector<Row> readAll(std::string_view sheet) const;

    struct Impl;  ///< implementation detail, shared with the reader's own parsers

private:
    explicit Workbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

/// "A", "B", … "Z", "AA", … for a 0-based column index.
std::string columnName(std::uint32_t column);

}  // namespace tarnel::io::xlsx
