#include "io/spreadsheet_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

#include "core/time/clock_zone.h"

namespace tarnel::io {

namespace {

using store::Database;

/// Records are read in slices of this many ids: 100,000 records never sit in
/// memory at once.
constexpr std::size_t kSlice = 2000;
/// Rows named in a loss line; the count says how many there are in all.
constexpr std::size_t kRowsNamed = 5;
/// Column widths stop here: a long summary should not make a column wider
/// than a screen.
constexpr double kMaxWidth = 60.0;

/// Characters of a UTF-8 text (continuation bytes not counted).
std::size_t charCount(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// Display width in a spreadsheet: a Han character or emoji takes two columns.
double displayWidth(const std::string& s) {
    double w = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) continue;
        w += c < 0x80 ? 1.0 : 2.0;
    }
    return w;
}

std::string two(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

/// The clock time of a moment: "HH:MM", or "HH:MM:SS" when it has seconds.
/// A reader that takes the first two parts (as older releases do) still reads
/// the hour and minute; the import reads the seconds too.
std::string hhmm(const CivilDateTime& t) {
    return two(t.hour) + ":" + two(t.minute) + (t.second != 0 ? ":" + two(t.second) : std::string());
}

/// The school column: the chart's compact JSON choices, empty for the house
/// conventions. It sits after every column older readers read, so they pass it over.
std::string schoolCell(const std::string& school) { return school.empty() || school == "{}" ? std::string() : school; }

/// A workbook date cell holds days from 1900-01-00 on, and the day 1900-02-29
/// that never was sits among them (a quirk every reader follows); before
/// 1900-03-01 the serial numbers are ambiguous, so such dates are not written
/// as date cells.
bool fitsDateCell(const CivilDateTime& d) { return d.year > 1900 || (d.year == 1900 && d.month >= 3); }

std::string joinTags(const std::vector<std::string>& tags) {
    std::string out;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (i) out += ",";
        out += tags[i];
    }
    return out;
}

bool tagsHoldComma(const store::Tags& tags) {
    if (!tags) return false;
    return std::any_of(tags->begin(), tags->end(), [](const std::string& t) {
        return t.find(',') != std::string::npos || t.find("，") != std::string::npos;
    });
}

/// One kind of loss: its text and the spreadsheet rows (1-based) it concerns.
struct Loss {
    std::string text;
    std::vector<std::size_t> rows;
};

class LossLog {
public:
    void add(const std::string& sheet, const std::string& what, std::size_t row) {
        auto& l = losses_[{sheet, what}];
        l.text = what;
        l.rows.push_back(row);
    }
    [[nodiscard]] std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& [key, loss] : losses_) {
            std::string line = key.first + " " + std::to_string(loss.rows.size()) + " 条：" + loss.text + "（第";
            for (std::size_t i = 0; i < std::min(loss.rows.size(), kRowsNamed); ++i) {
                if (i) line += "、";
                line += std::to_string(loss.rows[i]);
            }
            line += loss.rows.size() > kRowsNamed ? "行等）" : "行）";
            out.push_back(std::move(line));
        }
        return out;
    }

private:
    std::map<std::pair<std::string, std::string>, Loss> losses_;
};

/// The workbook writer's failures in Chinese, saying what to do.
std::string writerMessage(lxw_error e) {
    switch (e) {
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return "有文字超过工作簿单元格32767个字的上限";
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return "内存不足，请关闭其他程序后再试";
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_CLOSE: return "无法写入文件（磁盘可能已满，或没有写入权限）";
    default: return "写入工作簿出错（错误码 " + std::to_string(static_cast<int>(e)) + "）";
    }
}

/// The most characters a workbook cell holds (the spreadsheet program's own limit).
constexpr std::size_t kCellChars = 32767;

/// One sheet being written: rows in order, with the widest text of each
/// column kept for sizing the columns at the end.
class SheetWriter {
public:
    SheetWriter(lxw_workbook* wb, const char* name, const std::vector<std::string>& headers, lxw_format* header,
                lxw_format* date)
        : ws_(workbook_add_worksheet(wb, name)), date_(date), widths_(headers.size(), 4.0) {
        if (!ws_) throw IoError{IoErrorKind::WriteFailed, std::string("无法创建工作表 ") + name};
        for (std::size_t c = 0; c < headers.size(); ++c) text(0, c, headers[c], header);
        worksheet_freeze_panes(ws_, 1, 0);
    }

    /// Where a text too long for a cell is reported (per record) instead of failing the export.
    void reportLossesTo(LossLog& losses, std::string sheet) {
        losses_ = &losses;
        sheet_ = std::move(sheet);
    }

    void text(std::size_t row, std::size_t col, const std::string& s, lxw_format* f = nullptr) {
        if (charCount(s) > kCellChars && losses_) {
            // Records stored before the store bounded its fields may hold more
            // than a cell can: that cell is left out, the record and the rest go.
            losses_->add(sheet_, "有文字超过单元格32767个字的上限，该格没有导出", row + 1);
            return;
        }
        check(worksheet_write_string(ws_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), s.c_str(), f));
        widen(col, displayWidth(s));
    }
    void number(std::size_t row, std::size_t col, double v) {
        check(worksheet_write_number(ws_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), v, nullptr));
        widen(col, static_cast<double>(std::to_string(v).size()));
    }
    void date(std::size_t row, std::size_t col, const CivilDateTime& d) {
        lxw_datetime dt{d.year, d.month, d.day, 0, 0, 0.0};
        check(worksheet_write_datetime(ws_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), &dt, date_));
        widen(col, 10.0);
    }
    void optText(std::size_t row, std::size_t col, const std::optional<std::string>& s) {
        if (s && !s->empty()) text(row, col, *s);
    }
    void tags(std::size_t row, std::size_t col, const store::Tags& t) {
        if (t && !t->empty()) text(row, col, joinTags(*t));
    }
    /// Sets the column widths; called once, after the last row.
    void finish() {
        for (std::size_t c = 0; c < widths_.size(); ++c)
            worksheet_set_column(ws_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::min(widths_[c] + 2.0, kMaxWidth), nullptr);
    }

private:
    void widen(std::size_t col, double w) {
        if (col < widths_.size()) widths_[col] = std::max(widths_[col], w);
    }
    static void check(lxw_error e) {
        if (e != LXW_NO_ERROR) throw IoError{IoErrorKind::WriteFailed, "写入失败：" + writerMessage(e)};
    }
    lxw_worksheet* ws_;
    lxw_format* date_;
    std::vector<double> widths_;
    LossLog* losses_ = nullptr;
    std::string sheet_;
};

/// The three outcome columns after the school column: the verdict (left
/// empty while "未验", so an unsettled archive's sheet reads as before), the
/// day it was settled (a date cell) and the note.
void writeOutcome(SheetWriter& sheet, std::size_t row, std::size_t first, const store::Outcome& o) {
    if (o.verdict != store::kVerdictOpen) sheet.text(row, first, o.verdict);
    if (o.settledOn) {
        if (fitsDateCell(*o.settledOn))
            sheet.date(row, first + 1, *o.settledOn);
        else
            sheet.text(row, first + 1, o.settledOn->toIso().substr(0, 10));
    }
    sheet.optText(row, first + 2, o.note);
}

/// The zone column: the chart's IANA zone. A name the zone database here does
/// not know (a database from a newer release, a file edited by hand) is left
/// out and reported: the import refuses an unknown name, which would fail the
/// whole sheet, while an empty cell reads as fixed UTC+8.
void writeZone(SheetWriter& sheet, LossLog& losses, const std::string& sheetName, std::size_t row, std::size_t col,
               const std::optional<std::string>& name) {
    if (!name || name->empty()) return;
    if (!zone::isKnownZone(*name)) {
        losses.add(sheetName, "时区“" + *name + "”未知，未导出，导入后按固定东八区（UTC+8）读", row + 1);
        return;
    }
    sheet.text(row, col, *name);
}

/// A yes/no column: "是" when set, empty otherwise (as an older sheet reads).
void writeFlag(SheetWriter& sheet, std::size_t row, std::size_t col, bool set) {
    if (set) sheet.text(row, col, "是");
}

template <typename Fn>
void inSlices(const std::vector<std::int64_t>& ids, Fn&& fn) {
    for (std::size_t i = 0; i < ids.size(); i += kSlice) {
        const std::vector<std::int64_t> slice(
            ids.begin() + static_cast<std::ptrdiff_t>(i),
            ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), i + kSlice)));
        fn(slice);
    }
}

struct Progress {
    std::size_t done = 0;
    std::size_t total = 0;
    const std::function<void(std::size_t, std::size_t)>* fn = nullptr;
    void step() {
        ++done;
        if (fn && *fn) (*fn)(done, total);
    }
};

std::size_t writeLiuyao(const Database& db, lxw_workbook* wb, lxw_format* header, lxw_format* dateFmt,
                        const std::vector<std::int64_t>& ids, LossLog& losses, Progress& progress) {
    SheetWriter sheet(wb, "hs1",
                      {"序号", "日期", "时间", "主卦", "变卦", "问题", "摘要", "标签", "流派", "应验", "应验日期",
                       "应验备注", "时区"},
                      header, dateFmt);
    sheet.reportLossesTo(losses, "hs1");
    std::size_t row = 0;
    inSlices(ids, [&](const std::vector<std::int64_t>& slice) {
        for (const auto& r : db.liuyaoByIds(slice)) {
            ++row;
            const std::size_t shown = row + 1;
            sheet.number(row, 0, static_cast<double>(row));
            if (r.date()) {
                if (fitsDateCell(*r.date()))
                    sheet.date(row, 1, *r.date());
                else
                    sheet.text(row, 1,
                               std::to_string(r.date()->year) + "/" + std::to_string(r.date()->month) + "/" +
                                   std::to_string(r.date()->day));
                sheet.text(row, 2, hhmm(*r.date()));
            } else if (r.ganZhiDate()) {
                // "寅-甲子" → "寅甲子", "丙寅-甲子" → "丙寅甲子": the import splits
                // three characters after the first, four after the second.
                std::string pillars = *r.ganZhiDate();
                pillars.erase(std::remove(pillars.begin(), pillars.end(), '-'), pillars.end());
                const auto n = charCount(pillars);
                if (n != 3 && n != 4) losses.add("hs1", "干支日期不是三或四个字，导入时会跳过这些行", shown);
                sheet.text(row, 1, pillars);
            } else {
                losses.add("hs1", "没有日期也没有干支，导入时会跳过这些行", shown);
            }
            sheet.text(row, 3, r.zhuaGua());
            sheet.optText(row, 4, r.bianGua());
            if (!r.question().empty()) sheet.text(row, 5, r.question());
            sheet.optText(row, 6, r.summary());
            sheet.tags(row, 7, r.tags());
            sheet.optText(row, 8, schoolCell(r.school()));
            writeOutcome(sheet, row, 9, r.outcome());
            writeZone(sheet, losses, "hs1", row, 12, r.zone());
            if (tagsHoldComma(r.tags())) losses.add("hs1", "标签含逗号，导入时会被拆开", shown);
            progress.step();
        }
    });
    sheet.finish();
    return row;
}

std::size_t writeBazi(const Database& db, lxw_workbook* wb, lxw_format* header, lxw_format* dateFmt,
                      const std::vector<std::int64_t>& ids, LossLog& losses, Progress& progress) {
    SheetWriter sheet(
        wb, "hs2",
        {"序号", "命主", "性别", "出生日期", "出生时间", "出生地经度", "摘要", "标签", "流派", "应验", "应验日期",
         "应验备注", "时区", "时辰不详", "时间误差（分钟）", "真太阳时", "经度", "出生地", "阴历输入"},
        header, dateFmt);
    sheet.reportLossesTo(losses, "hs2");
    std::size_t row = 0;
    inSlices(ids, [&](const std::vector<std::int64_t>& slice) {
        for (const auto& r : db.baziByIds(slice)) {
            ++row;
            const std::size_t shown = row + 1;
            sheet.number(row, 0, static_cast<double>(row));
            // A name is what makes the import read the row at all.
            sheet.text(row, 1, r.name() && !r.name()->empty() ? *r.name() : std::string("未命名"));
            if (!r.name() || r.name()->empty()) losses.add("hs2", "命主为空，导入后为“未命名”", shown);
            sheet.text(row, 2, r.gender() == 0 ? "女" : "男");
            if (r.date()) {
                const auto& d = *r.date();
                if (d.year < 1 || d.year > 2200) {
                    // The import refuses a birth outside the calendar, which would fail the whole sheet.
                    losses.add("hs2", "出生日期超出历法范围（1–2200年），未导出，导入后没有日期", shown);
                } else {
                    if (fitsDateCell(d))
                        sheet.date(row, 3, d);
                    else  // read back by the import; an older reader takes no date from it
                        sheet.text(
                            row, 3,
                            std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day));
                    sheet.text(row, 4, hhmm(d));
                }
            }
            // Older imports took any number; the import now refuses a
            // longitude off the Earth, which would fail the whole sheet.
            const bool onEarth = r.longitude() && *r.longitude() >= -180.0 && *r.longitude() <= 180.0;
            if (r.longitude() && !onEarth)
                losses.add("hs2",
                           r.isSolar() ? "出生地经度超出-180~180，未导出（导入后不做真太阳时校正）"
                                       : "出生地经度超出-180~180，未导出",
                           shown);
            // F as the layout has it, for older readers: anything there turns
            // true solar time on, so it is written only when the switch is on.
            if (r.isSolar()) {
                if (onEarth)
                    sheet.number(row, 5, *r.longitude());
                else if (r.region() && !r.region()->empty())
                    sheet.text(row, 5, *r.region());
            }
            sheet.optText(row, 6, r.summary());
            sheet.tags(row, 7, r.tags());
            sheet.optText(row, 8, schoolCell(r.school()));
            writeOutcome(sheet, row, 9, r.outcome());
            writeZone(sheet, losses, "hs2", row, 12, r.zone());
            writeFlag(sheet, row, 13, r.hourUnknown());
            if (r.uncertainty()) sheet.number(row, 14, static_cast<double>(*r.uncertainty()));
            // The switch, the longitude and the place each on its own, which F
            // cannot say: the switch is always written, "否" too, because its
            // cell is what tells the import to read these three instead of F.
            sheet.text(row, 15, r.isSolar() ? "是" : "否");
            if (onEarth) sheet.number(row, 16, *r.longitude());
            sheet.optText(row, 17, r.region());
            writeFlag(sheet, row, 18, r.isLunar());
            if (tagsHoldComma(r.tags())) losses.add("hs2", "标签含逗号，导入时会被拆开", shown);
            progress.step();
        }
    });
    sheet.finish();
    return row;
}

std::size_t writeQimen(const Database& db, lxw_workbook* wb, lxw_format* header, lxw_format* dateFmt,
                       const std::vector<std::int64_t>& ids, LossLog& losses, Progress& progress) {
    SheetWriter sheet(wb, "hs3",
                      {"序号", "日期", "时间", "问题", "摘要", "标签", "流派", "应验", "应验日期", "应验备注", "时区",
                       "真太阳时", "经度", "地点"},
                      header, dateFmt);
    sheet.reportLossesTo(losses, "hs3");
    std::size_t row = 0;
    inSlices(ids, [&](const std::vector<std::int64_t>& slice) {
        for (const auto& r : db.qimenByIds(slice)) {
            ++row;
            const std::size_t shown = row + 1;
            sheet.number(row, 0, static_cast<double>(row));
            if (r.date()) {
                if (fitsDateCell(*r.date()))
                    sheet.date(row, 1, *r.date());
                else
                    sheet.text(row, 1,
                               std::to_string(r.date()->year) + "/" + std::to_string(r.date()->month) + "/" +
                                   std::to_string(r.date()->day));
                sheet.text(row, 2, hhmm(*r.date()));
            } else {
                // Text without "/" is read back as "no date", the row kept.
                sheet.text(row, 1, "无日期");
            }
            sheet.optText(row, 3, r.question());
            sheet.optText(row, 4, r.summary());
            sheet.tags(row, 5, r.tags());
            sheet.optText(row, 6, schoolCell(r.school()));
            writeOutcome(sheet, row, 7, r.outcome());
            writeZone(sheet, losses, "hs3", row, 10, r.zone());
            writeFlag(sheet, row, 11, r.isSolar());
            if (r.longitude()) {
                if (*r.longitude() >= -180.0 && *r.longitude() <= 180.0)
                    sheet.number(row, 12, *r.longitude());
                else
                    losses.add("hs3", "经度超出-180~180，未导出（导入后不做真太阳时校正）", shown);
            }
            sheet.optText(row, 13, r.region());
            if (tagsHoldComma(r.tags())) losses.add("hs3", "标签含逗号，导入时会被拆开", shown);
            progress.step();
        }
    });
    sheet.finish();
    return row;
}

struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const {
        if (wb) workbook_close(wb);
    }
};

}  // namespace

Result<ExportReport> exportWorkbook(const Database& db, const std::filesystem::path& target,
                                    const ExportOptions& options) {
    const auto temp = std::filesystem::path(target).concat(".part");
    std::error_code ec;
    try {
        const auto liuyaoIds = options.liuyao ? db.idsOldestFirst(ChartKind::liuyao) : std::vector<std::int64_t>{};
        const auto baziIds = options.bazi ? db.idsOldestFirst(ChartKind::bazi) : std::vector<std::int64_t>{};
        const auto qimenIds = options.qimen ? db.idsOldestFirst(ChartKind::qimen) : std::vector<std::int64_t>{};

        // Rows are streamed to the file as they are written (constant memory):
        // 100,000 records cost one row at a time, not the whole sheet.
        lxw_workbook_options wbOptions{};
        wbOptions.constant_memory = LXW_TRUE;
        const std::string tempName = temp.string();
        lxw_workbook* raw = workbook_new_opt(tempName.c_str(), &wbOptions);
        if (!raw) return IoError{IoErrorKind::WriteFailed, "无法创建文件：" + target.string()};
        std::unique_ptr<lxw_workbook, WorkbookCloser> wb(raw);
        lxw_format* header = workbook_add_format(raw);
        format_set_bold(header);
        lxw_format* dateFmt = workbook_add_format(raw);
        format_set_num_format(dateFmt, "yyyy-mm-dd");

        ExportReport report;
        LossLog losses;
        Progress progress{0, liuyaoIds.size() + baziIds.size() + qimenIds.size(), &options.progress};
        if (options.liuyao) report.liuyao = writeLiuyao(db, raw, header, dateFmt, liuyaoIds, losses, progress);
        if (options.bazi) report.bazi = writeBazi(db, raw, header, dateFmt, baziIds, losses, progress);
        if (options.qimen) report.qimen = writeQimen(db, raw, header, dateFmt, qimenIds, losses, progress);

        const lxw_error closed = workbook_close(wb.release());
        if (closed != LXW_NO_ERROR) {
            std::filesystem::remove(temp, ec);
            return IoError{IoErrorKind::WriteFailed, "写入文件失败：" + writerMessage(closed)};
        }
        std::filesystem::rename(temp, target, ec);
        if (ec) {
            std::filesystem::remove(temp, ec);
            return IoError{IoErrorKind::WriteFailed, "无法写入目标文件：" + target.string()};
        }
        report.losses = losses.lines();
        if (options.progress) options.progress(progress.total, progress.total);
        return report;
    } catch (const IoError& e) {
        std::filesystem::remove(temp, ec);
        return e;
    } catch (const std::exception& e) {
        std::filesystem::remove(temp, ec);
        // The callers put "导出失败：" before the reason.
        return IoError{IoErrorKind::WriteFailed, e.what()};
    }
}

std::string exportSummary(const ExportReport& r) {
    return "导出成功：六爻 " + std::to_string(r.liuyao) + " 条、八字 " + std::to_string(r.bazi) + " 条、奇门 " +
           std::to_string(r.qimen) + " 条";
}

}  // namespace tarnel::io
