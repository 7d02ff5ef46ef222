/*
 * Gathers one chart and the record's notes into a ChartSheet, then writes that sheet as chat text
 * or as Markdown. Each sheetOf overload fills head, grid and notes in the order in which they are
 * printed, and both writers read nothing but the finished sheet, passing over grid sections
 * without rows. Texts stay as typed inside the sheet and are escaped only on the way out in
 * toMarkdown. The drawn lines of a six-line chart are added here and not in gridOf, so the school
 * comparison never sees them.
 */
#include "core/share/chart_sheet.h"

#include <algorithm>
#include <sstream>

#include "core/time/clock_zone.h"

namespace tarnel::share {

namespace {

/// The ideographic space U+3000: one em in a Han font, the pad of a chat table.
constexpr const char* kEmSpace = "\u3000";

/// The grid's section, column and row: where the six-line table keeps its lines.
constexpr const char* kLinesSection = "六爻";

// An empty text leaves no line at all, which lets callers pass optional parts without testing them
// first.
void addLine(std::vector<SheetLine>& lines, const std::string& label, const std::string& text) {
    if (!text.empty()) lines.push_back(SheetLine{label, text});
}

void addCommonHead(ChartSheet& sheet, const school::School& school, const RecordNotes& notes) {
    if (notes.zone && !notes.zone->empty()) {
        // "北京时间（Asia/Shanghai）": the zone's Chinese name, with the name
        // the time zone database knows it by for a reader elsewhere.
        const std::string shown = zone::zoneDisplayName(*notes.zone);
        // When the display name is the same as the stored name it is printed once, not repeated in
        // brackets.
        addLine(sheet.head, "时区", shown == *notes.zone ? shown : shown + "（" + *notes.zone + "）");
    }
    // Pushed without the empty test, because schoolText falls back to "默认流派" and so always has
    // something to show.
    sheet.head.push_back(SheetLine{"流派", schoolText(school)});
}

// Empty tags are skipped before the separator is chosen: "甲", "", "乙" gives "甲、乙". If every tag is
// empty the result is "", and addLine then drops the whole line.
std::string joinedTags(const std::vector<std::string>& tags) {
    std::string text;
    for (const auto& tag : tags) {
        if (tag.empty()) continue;
        text += (text.empty() ? "" : "、") + tag;
    }
    return text;
}

void addNotes(ChartSheet& sheet, const std::string& questionLabel, const RecordNotes& notes) {
    addLine(sheet.notes, questionLabel, notes.question);
    addLine(sheet.notes, "标签", joinedTags(notes.tags));
    addLine(sheet.notes, "总结", notes.summary);
}

/// The index of a column by its title, or -1.
int columnIndex(const school::GridSection& section, const std::string& title) {
    const auto it = std::find(section.columns.begin(), section.columns.end(), title);
    return it == section.columns.end() ? -1 : static_cast<int>(it - section.columns.begin());
}

/// The text without trailing blanks and ideographic spaces.
std::string trimmedRight(std::string text) {
    // Takes one blank off per pass, so a mixed run of both kinds goes completely. U+3000 is three
    // bytes in UTF-8 and must be removed whole; testing the size first keeps size() - 3 from
    // wrapping round.
    while (true) {
        if (!text.empty() && text.back() == ' ') {
            text.pop_back();
        } else if (text.size() >= 3 && text.compare(text.size() - 3, 3, kEmSpace) == 0) {
            text.resize(text.size() - 3);
        } else {
            return text;
        }
    }
}

/// The text followed by ideographic spaces up to `width` half ems (rounded up to whole ems).
std::string padded(const std::string& text, std::size_t width) {
    const std::size_t used = halfEms(text);
    std::string out = text;
    // A text of 3 half ems in a width of 6 gets (6 - 3 + 1) / 2 = 2 spaces and ends at 7, one
    // over; a text of 2 gets 2 and ends exactly at 6. The used < width test matters because the
    // subtraction is unsigned.
    for (std::size_t pad = used < width ? (width - used + 1) / 2 : 0; pad > 0; --pad) out += kEmSpace;
    return out;
}

// One labelled row is enough to give the whole table a label column; rows without a label then get
// a blank there.
bool hasLabels(const school::GridSection& section) {
    return std::any_of(section.rows.begin(), section.rows.end(), [](const auto& row) { return !row.label.empty(); });
}

// Empty cells leave no double separator behind, so the position of a cell cannot be read back from
// the result. Use it only for sections without column titles.
std::string joinedCells(const std::vector<std::string>& cells, const char* separator) {
    std::string text;
    bool first = true;
    for (const auto& cell : cells) {
        if (cell.empty()) continue;
        text += (first ? "" : separator) + cell;
        first = false;
    }
    return text;
}

// Works in two passes, since no row can be padded until the widest cell of each column is known.
void plainTable(std::ostringstream& out, const school::GridSection& section) {
    const bool labels = hasLabels(section);
    std::size_t cellCount = section.columns.size();
    // Rows may hold more cells than there are titles. The count has to grow before widths is
    // sized, or the width pass below would index past its end.
    for (const auto& row : section.rows) cellCount = std::max(cellCount, row.cells.size());
    // Column widths over the titles and every row, in half ems.
    std::size_t labelWidth = 0;
    std::vector<std::size_t> widths(cellCount, 0);
    for (std::size_t c = 0; c < section.columns.size(); ++c) widths[c] = halfEms(section.columns[c]);
    for (const auto& row : section.rows) {
        labelWidth = std::max(labelWidth, halfEms(row.label));
        for (std::size_t c = 0; c < row.cells.size(); ++c) widths[c] = std::max(widths[c], halfEms(row.cells[c]));
    }
    const auto line = [&](const std::string& label, const std::vector<std::string>& cells) {
        // The extra em is the gap between columns. The title row comes through here with an empty
        // label and so is indented by the same width as the labels under it.
        std::string text = labels ? padded(label, labelWidth) + kEmSpace : "";
        for (std::size_t c = 0; c < cellCount; ++c) {
            text += padded(c < cells.size() ? cells[c] : "", widths[c]);
            if (c + 1 < cellCount) text += kEmSpace;
        }
        // Padding after the last filled cell serves no alignment, so it is cut; it could make a
        // chat window wrap the row.
        out << trimmedRight(text) << '\n';
    };
    line("", section.columns);
    for (const auto& row : section.rows) line(row.label, row.cells);
}

/// Markdown table cell: escaped, and never empty (so that the row keeps its pipes readable).
std::string markdownCell(const std::string& text) { return text.empty() ? " " : escapeMarkdown(text); }

/// The lines of a text, a trailing CR dropped from each.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    // getline yields nothing for an empty text, so one empty line is supplied and callers always
    // get at least one. A final newline adds no further line: "a\n" gives just "a".
    if (lines.empty()) lines.emplace_back();
    return lines;
}

/// A text of several lines as Markdown lines that keep their breaks (a
/// backslash before the newline is CommonMark's hard line break).
std::string markdownLines(const std::string& text) {
    // Each line is escaped by itself, so a list mark at its start is recognised. The hard break is
    // added after escaping, as escapeMarkdown would double its backslash, and not after the last
    // line, where there is nothing to break from.
    const auto lines = linesOf(text);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += escapeMarkdown(lines[i]);
        if (i + 1 < lines.size()) out += "\\\n";
    }
    return out;
}

}  // namespace

// Counts UTF-8 characters by their first byte: bytes of the form 10xxxxxx continue a character and
// add nothing. "八a" is four bytes and gives 2 + 1 = 3. The text must be valid UTF-8 for the widths
// to come out right.
std::size_t halfEms(const std::string& text) {
    std::size_t width = 0;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
            ++width;
        } else if ((byte & 0xC0) != 0x80) {
            width += 2;  // the lead byte of a character outside ASCII
        }
    }
    return width;
}

// The gap of the broken line is an ideographic space, so both drawings are three characters and 6
// half ems wide, and columns that hold them line up.
std::string drawnLine(liuyao::YaoType type) { return liuyao::isYang(type) ? "━━━" : "━\u3000━"; }

std::string schoolText(const school::School& school) {
    std::string text;
    for (const auto& name : school::differenceNames(school)) text += (text.empty() ? "" : "；") + name;
    return text.empty() ? "默认流派" : text;
}

ChartSheet sheetOf(const liuyao::LiuyaoPanelContent& content, const RecordNotes& notes) {
    ChartSheet sheet;
    sheet.title = "六爻排盘";
    addLine(sheet.head, "时间", content.dateLine);
    // The two blanks go in only with a void cell, so the line does not end in a loose separator.
    addLine(sheet.head, "月日", content.monthDayCell + (content.voidCell.empty() ? "" : "  " + content.voidCell));
    addLine(sheet.head, "神煞", content.stars);
    addLine(sheet.head, "提示", content.error);
    addCommonHead(sheet, content.school, notes);

    // The grid with the readings of the lines (旺衰, 日辰, 动变) and of the
    // hexagram; its line cells hold the texts, and a reader of the shared
    // chart also needs the lines themselves, drawn as the panel draws them.
    sheet.grid = school::gridOf(content, true);
    for (auto& section : sheet.grid.sections) {
        // Rows are paired with content.rows by index below, hence the check on equal counts. The
        // readings section also has a row per line, but its title differs and it is left alone.
        if (section.title != kLinesSection || section.rows.size() != content.rows.size()) continue;
        const int main = columnIndex(section, "本卦");
        const int changed = columnIndex(section, "变卦");
        for (std::size_t i = 0; i < section.rows.size(); ++i) {
            auto& cells = section.rows[i].cells;
            const auto& row = content.rows[i];
            if (main >= 0 && static_cast<std::size_t>(main) < cells.size()) {
                auto& cell = cells[static_cast<std::size_t>(main)];
                // The drawing follows the text here and precedes it in the changed column, so the
                // two drawings stand on the sides that face each other.
                cell = cell.empty() ? drawnLine(row.yao) : cell + " " + drawnLine(row.yao);
            }
            // A row without a changed line keeps its cell as gridOf wrote it.
            if (changed >= 0 && static_cast<std::size_t>(changed) < cells.size() && row.changedYao) {
                auto& cell = cells[static_cast<std::size_t>(changed)];
                cell = cell.empty() ? drawnLine(*row.changedYao) : drawnLine(*row.changedYao) + " " + cell;
            }
        }
    }
    addNotes(sheet, "卦题", notes);
    return sheet;
}

ChartSheet sheetOf(const bazi::BaziChartContent& content, const RecordNotes& notes) {
    ChartSheet sheet;
    sheet.title = "八字排盘";
    constexpr std::string_view kBirthdayLead = "生日：";
    std::string birthday = content.birthday;
    // rfind from position 0 can match only at the very start, so this is a prefix test. The label
    // already says "生日", and the lead would print it twice.
    if (birthday.rfind(kBirthdayLead, 0) == 0) birthday.erase(0, kBirthdayLead.size());
    addLine(sheet.head, "生日", trimmedRight(birthday));
    // Shown only when the chart was drawn for another moment than the one entered; equal moments
    // would just repeat the birthday.
    if (content.chartMoment != content.enteredMoment) {
        addLine(sheet.head, "排盘时刻", content.chartMoment.toMinuteString() + "（真太阳时）");
    }
    if (content.solarTimeWithoutLongitude) addLine(sheet.head, "提示", "未设经度，未作真太阳时校正");
    addCommonHead(sheet, content.school, notes);
    sheet.grid = school::gridOf(content);
    addNotes(sheet, "姓名", notes);
    return sheet;
}

ChartSheet sheetOf(const qimen::QimenBoard& board, const RecordNotes& notes) {
    ChartSheet sheet;
    sheet.title = "奇门排盘";
    if (board.moment) addLine(sheet.head, "时间", board.moment->toMinuteString());
    std::string term = board.input.termName;
    // The 置闰 details share the line of the term and appear only when the board carries them.
    if (board.zhiRun) term += "  置闰：" + board.zhiRun->text() + "，" + board.zhiRun->alignment();
    addLine(sheet.head, "节气", term);
    addLine(sheet.head, "日空", board.input.dayVoid);
    addLine(sheet.head, "时空", board.input.hourVoid);
    addLine(sheet.head, "驿马", board.horse);
    addCommonHead(sheet, board.school, notes);
    sheet.grid = school::gridOf(board);
    addNotes(sheet, "卦题", notes);
    return sheet;
}

std::string toPlainText(const ChartSheet& sheet) {
    std::ostringstream out;
    out << "【" << sheet.title << "】\n";
    for (const auto& line : sheet.head) out << line.label << "：" << line.text << '\n';
    for (const auto& section : sheet.grid.sections) {
        // Skipping the section before its title is written keeps a heading from standing over
        // nothing.
        if (section.rows.empty()) continue;
        out << "\n〔" << section.title << "〕\n";
        // Column titles decide the layout: with them a padded table, without them one line per
        // row, as in "四柱：…".
        if (!section.columns.empty()) {
            plainTable(out, section);
            continue;
        }
        for (const auto& row : section.rows) {
            const std::string cells = joinedCells(row.cells, kEmSpace);
            out << (row.label.empty() ? cells : row.label + "：" + cells) << '\n';
        }
    }
    if (!sheet.notes.empty()) out << '\n';
    for (const auto& line : sheet.notes) out << line.label << "：" << line.text << '\n';
    return out.str();
}

// Labels of the head and notes are written unescaped, because sheetOf passes fixed words for them.
// A label taken from user text would need escapeMarkdown first.
std::string toMarkdown(const ChartSheet& sheet) {
    std::ostringstream out;
    out << "## " << escapeMarkdown(sheet.title) << "\n\n";
    for (const auto& line : sheet.head) out << "- **" << line.label << "**：" << escapeMarkdown(line.text) << '\n';
    for (const auto& section : sheet.grid.sections) {
        if (section.rows.empty()) continue;
        out << "\n### " << escapeMarkdown(section.title) << "\n\n";
        if (section.columns.empty()) {
            for (const auto& row : section.rows) {
                const std::string cells = escapeMarkdown(joinedCells(row.cells, kEmSpace));
                out << "- " << (row.label.empty() ? cells : "**" + escapeMarkdown(row.label) + "**：" + cells) << '\n';
            }
            continue;
        }
        const bool labels = hasLabels(section);
        std::size_t cellCount = section.columns.size();
        for (const auto& row : section.rows) cellCount = std::max(cellCount, row.cells.size());
        // Head and rule must have the same number of cells or a pipe table is not recognised, so
        // both grow in one loop. With labels and two columns they become "|  | 年柱 | 月柱 |" and "|
        // --- | --- | --- |".
        std::string head = labels ? "|  |" : "|";
        std::string rule = labels ? "| --- |" : "|";
        for (std::size_t c = 0; c < cellCount; ++c) {
            head += " " + markdownCell(c < section.columns.size() ? section.columns[c] : "") + " |";
            rule += " --- |";
        }
        out << head << '\n' << rule << '\n';
        for (const auto& row : section.rows) {
            std::string line = labels ? "| " + markdownCell(row.label) + " |" : "|";
            for (std::size_t c = 0; c < cellCount; ++c) {
                // Short rows are filled out with blank cells up to cellCount, so every row has as
                // many cells as the head.
                line += " " + markdownCell(c < row.cells.size() ? row.cells[c] : "") + " |";
            }
            out << line << '\n';
        }
    }
    if (!sheet.notes.empty()) out << '\n';
    for (std::size_t i = 0; i < sheet.notes.size(); ++i) {
        const auto& line = sheet.notes[i];
        // The blank line makes each note its own paragraph; without it Markdown would run
        // neighbouring notes together.
        if (i) out << '\n';
        // A text of several lines starts on a line of its own below the label, so its first line
        // is set like the rest.
        const bool several = line.text.find('\n') != std::string::npos;
        out << "**" << line.label << "**：" << (several ? "\\\n" : "") << markdownLines(line.text) << '\n';
    }
    return out.str();
}

std::string escapeMarkdown(const std::string& text) {
    // Characters that make emphasis, code, links, html, tables, headings,
    // strike-through or an escape anywhere in a line.
    static constexpr std::string_view kAnywhere = "\\`*_[]<>|#~";
    std::string out;
    out.reserve(text.size());
    // True at the start of the text and after each newline, and it stays true through leading
    // spaces, since an indented "- a" can still be read as a list.
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // At the start of a line "-", "+" and "=" begin a list or an underline,
        // and "1." or "1)" a numbered list.
        const bool listMark = lineStart && (ch == '-' || ch == '+' || ch == '=');
        bool numberMark = false;
        if (lineStart && ch >= '0' && ch <= '9') {
            std::size_t j = i;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            // Digits count as a list number only when "." or ")" follows: "12. 甲" becomes "12\.
            // 甲", while "2024" passes unchanged. The backslash goes before the punctuation,
            // because before a digit it would be shown as a character.
            numberMark = j < text.size() && (text[j] == '.' || text[j] == ')');
        }
        if (numberMark) {
            // This copy needs no bound: numberMark has established that the run of digits ends at
            // a "." or ")" inside the text. Setting i to that position lets the outer loop go on
            // with the character after it.
            std::size_t j = i;
            while (text[j] >= '0' && text[j] <= '9') out += text[j++];
            out += '\\';
            out += text[j];
            i = j;
            lineStart = false;
            continue;
        }
        if (listMark || kAnywhere.find(ch) != std::string_view::npos) out += '\\';
        out += ch;
        lineStart = ch == '\n' || (lineStart && ch == ' ');
    }
    return out;
}

}  // namespace tarnel::share
