#pragma once
// Export of the records to a workbook of the layout the spreadsheet import
// reads: sheet "hs1" (six-line divinations), "hs2" (birth charts) and "hs3"
// (Qimen charts), a header row, then one row per record, oldest first. What
// the program writes it reads back as the same charts.
//
// Four things go beyond the layout, in ways older readers pass over: each
// chart's school choices, as compact JSON in a column after the last one the
// layout reads ("流派": hs1 and hs2 column I, hs3 column G), what came of the
// reading in the three columns after it ("应验", "应验日期", "应验备注": hs1 and
// hs2 columns J–L, hs3 columns H–J; the verdict left empty while "未验"), how
// the clock time is read after those ("时区", the IANA zone, empty for a chart
// saved before charts had a zone: hs1 M, hs2 M, hs3 K; hs2 then "时辰不详" N,
// "时间误差（分钟）" O, "真太阳时" P (always "是" or "否"), "经度" Q and
// "出生地" R, which carry what the layout's "出生地经度" (F) holds only
// together, and "阴历输入" S; hs3 "真太阳时" L, "经度" M and "地点" N), and the
// seconds of a moment, as a third part of the time text ("09:05:30"; a reader
// that takes hour and minute still reads those). F is still written for older
// readers.
//
// Some things cannot survive the trip through that layout; they are counted
// and described in the report instead of being lost without a word:
// - a tag holding "," or "，" (the import splits tags at both commas);
// - a longitude off the Earth (outside -180..180), which the import refuses;
// - a zone name the zone database here does not know (the import refuses it;
//   left out, the chart reads as fixed UTC+8);
// - a six-line record without a date and without month/day pillars, or whose
//   pillar text is not three or four characters (the import skips such rows);
// - a birth date outside the calendar's years 1–2200 (the import refuses it).
// Dates before 1900-03-01, which a workbook date cell cannot hold, are written
// as "Y/M/D" text, which the import reads back as the same date.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "io/io_error.h"
#include "store/database.h"

namespace tarnel::io {

struct ExportOptions {
    bool liuyao = true;
    bool bazi = true;
    bool qimen = true;
    /// Called after every written row and once at the end: rows written, rows in all.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

struct ExportReport {
    std::size_t liuyao = 0;  ///< rows written to "hs1"
    std::size_t bazi = 0;  ///< rows written to "hs2"
    std::size_t qimen = 0;  ///< rows written to "hs3"
    /// What will not come back as it was, one Chinese line per kind of loss
    /// with its count and the first rows it concerns; empty when nothing is lost.
    std::vector<std::string> losses;
};

/// Writes the workbook to a temporary file beside `target` and renames it into
/// place, so an existing file is replaced whole or not at all.
Result<ExportReport> exportWorkbook(const store::Database& db, const std::filesystem::path& target,
                                    const ExportOptions& options = {});

/// "导出成功：六爻 N 条、八字 N 条、奇门 N 条".
std::string exportSummary(const ExportReport& report);

}  // namespace tarnel::io
