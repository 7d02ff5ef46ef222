#pragma once
// What a spreadsheet number means once its number format is known.
//
// A workbook stores every number alike, as a double; dates and times are
// serial day counts that only their number format tells apart. The format is
// either one of the built-in ids (0..163, fixed by the file format and by the
// East Asian locales of the spreadsheet program) or a custom format code such
// as `yyyy"年"m"月"d"日"` or `[h]:mm:ss`.

#include <optional>
#include <string_view>

#include "core/common/civil_time.h"

namespace tarnel::io::xlsx {

/// How a number cell reads: as a plain number, or as a date, a time of day, or both.
enum class NumberFormatKind { number, date, time, dateTime };

/// The kind of a built-in format id; `number` for ids that are not date or time formats.
NumberFormatKind builtinFormatKind(int numFmtId);

/// The kind of a custom format code. Only the first section (before an
/// unquoted ";") decides, as it is the one positive numbers use. Quoted text,
/// escaped characters, fills, colours and locale tags are not tokens; "m" is a
/// minute after an hour or before a second and a month otherwise.
NumberFormatKind formatCodeKind(std::string_view code);

/// The clock reading of a serial day number. The fraction of the day is
/// rounded to the nearest second first, so 0.378472… (9:05 stored with
/// binary rounding) reads 09:05:00 and not 09:04:59.
///
/// 1900 system: serial 1 is 1900-01-01, and the spreadsheet program counts a
/// 29 February 1900 that never was (serial 60, kept for compatibility with
/// an old spreadsheet's leap-year bug); serials from 61 on are one day ahead
/// of a plain count, and 60 itself reads as 1900-02-28. Serial 0 (a time with
/// no date) is 1899-12-31. 1904 system: serial 0 is 1904-01-01.
///
/// Nothing for a negative, non-finite or too large serial (past 9999-12-31).
std::optional<CivilDateTime> serialToCivil(double serial, bool date1904);

}  // namespace tarnel::io::xlsx
