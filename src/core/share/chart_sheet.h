#pragma once
// A chart made ready to share: to paste into a chat window, into a Markdown
// note, or to draw as a picture or a printed page.
//
// A ChartSheet is the chart's neutral grid (school_comparison.h: the same
// sections, rows and cells the comparison reads, so whatever a panel adds to
// its grid is shared too) between a head and the record's own texts:
//
//   head   labelled lines: the moment, its zone when the record keeps one, the
//          school the chart is drawn under, and the few panel lines that are
//          not cells of a table (the six-line date and star rows, the Qimen
//          term and void branches, the birthday line);
//   grid   gridOf(content), the six-line rows with their drawn lines;
//   notes  the question (or the name of a birth chart), the tags, the summary.
//
// The plain text is laid out for a chat window's proportional font: columns are
// padded with ideographic spaces (one em, the width of a Han character), so the
// rows of a table stand under each other where the characters are Han and come
// close where they are not. The Markdown uses pipe tables and escapes what the
// user typed.

#include <optional>
#include <string>
#include <vector>

#include "core/school/school_comparison.h"

namespace tarnel::share {

/// One labelled line: "时间：2024-05-06 09:30".
struct SheetLine {
    std::string label;
    std::string text;
    bool operator==(const SheetLine&) const = default;
};

/// What the user wrote on the record; empty texts are left out of the sheet.
struct RecordNotes {
    std::string question;  ///< the question, or the name of a birth chart
    std::vector<std::string> tags;
    std::string summary;  ///< may hold several lines
    /// The zone the record's moment was read in (an IANA name), when it keeps
    /// one; shown by its Chinese name with the IANA name beside it.
    std::optional<std::string> zone;
};

struct ChartSheet {
    std::string title;  ///< "六爻排盘", "八字排盘", "奇门排盘"
    std::vector<SheetLine> head;
    school::ChartGrid grid;
    std::vector<SheetLine> notes;  ///< "卦题"/"姓名", "标签", "总结", only those not empty
    bool operator==(const ChartSheet&) const = default;
};

ChartSheet sheetOf(const liuyao::LiuyaoPanelContent& content, const RecordNotes& notes = {});
ChartSheet sheetOf(const bazi::BaziChartContent& content, const RecordNotes& notes = {});
ChartSheet sheetOf(const qimen::QimenBoard& board, const RecordNotes& notes = {});

/// A drawn line as text: "━━━" for a yang line, "━　━" for a yin one.
std::string drawnLine(liuyao::YaoType type);

/// "默认流派", or the school's differences joined by "；".
std::string schoolText(const school::School& school);

/// The sheet as plain text for a chat window (see above); ends with a newline.
std::string toPlainText(const ChartSheet& sheet);

/// The sheet as Markdown: a level-2 title, head and notes as lists, each grid
/// section under a level-3 title (a table when it has column titles).
std::string toMarkdown(const ChartSheet& sheet);

/// The text with every character Markdown could read as markup escaped by a
/// backslash, so that it shows as typed.
std::string escapeMarkdown(const std::string& text);

/// Width of a text in half ems: an ASCII character is one, any other two.
std::size_t halfEms(const std::string& text);

}  // namespace tarnel::share
