#include "io/spreadsheet_import.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <charconv>
#include <cmath>
#include <ctime>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "core/region/region_search.h"
#include "core/school/school.h"
#include "core/time/clock_zone.h"
#include "store/database.h"
#include "store/model/record_limits.h"

namespace tarnel::io {

using xlsx::Cell;
using xlsx::CellKind;
using xlsx::Row;

bool ImportReport::ok() const {
    if (!decoded) return false;
    for (const auto& sheet : sheets)
        if (!sheet.ok) return false;
    return true;
}

namespace {

CivilDateTime systemLocalTime(store::Instant instant) {
    const std::time_t secs = static_cast<std::time_t>(instant / 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    return CivilDateTime{
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
}

}  // namespace

ImportServices ImportServices::withSystemClock() {
    ImportServices services;
    services.now = [] { return store::nowInstant(); };
    services.localTime = systemLocalTime;
    return services;
}

std::string sheetSuccessMessage(std::string_view sheet) {
    if (sheet == kLiuyaoSheet) return "六爻数据导入成功";
    if (sheet == kBaziSheet) return "八字数据导入成功";
    return "奇门数据导入成功";
}

std::string sheetFailureMessage(const SheetReport& report) {
    const char* head = report.sheet == kLiuyaoSheet ? "六爻数据导入失败\n"
                       : report.sheet == kBaziSheet ? "八字数据导入失败\n"
                                                    : "奇门数据导入失败\n";
    return head + report.error;
}

std::string decodeFailureMessage(std::string_view error) {
    return "解析Excel源文件失败，请检查格式\n" + std::string(error);
}

namespace {

// Columns by index: A = 0.
enum Column : std::uint32_t { A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S };

/// A row error that fails the whole sheet: the column and what is wrong.
struct RowFailure {
    std::uint32_t column;  ///< kWholeRow: the row as a whole
    std::string what;
};
constexpr std::uint32_t kWholeRow = std::numeric_limits<std::uint32_t>::max();

/// A row left out: why.
struct Skip {
    std::string reason;
};

/// Cells beyond the row's width read as empty, as do absent cells: a sheet
/// whose optional last columns are empty everywhere is narrower than the
/// columns read, and that is no error.
const Cell* cellAt(const Row& row, std::uint32_t column) {
    return column < row.cells.size() && row.cells[column] ? &*row.cells[column] : nullptr;
}

const std::string_view* textAt(const Row& row, std::uint32_t column) {
    const auto* cell = cellAt(row, column);
    return cell != nullptr && cell->kind == CellKind::text ? &cell->text : nullptr;
}

std::optional<std::string> optionalText(const Row& row, std::uint32_t column) {
    if (const auto* text = textAt(row, column)) return std::string(*text);
    return std::nullopt;
}

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

/// A decimal integer as typed in a cell ("5", " 05", "+5"); a failure of the sheet otherwise.
int parseInteger(std::string_view text, std::uint32_t column) {
    auto s = trimmed(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw RowFailure{column, "“" + std::string(text) + "”不是整数"};
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

/// "2023/5/6" → that day at 00:00; nothing unless the text has exactly three
/// parts. Parts that are not integers, or a day that does not exist, fail the sheet.
std::optional<CivilDateTime> slashDate(std::string_view text, std::uint32_t column) {
    const auto parts = split(text, '/');
    if (parts.size() != 3) return std::nullopt;
    CivilDateTime date{parseInteger(parts[0], column), parseInteger(parts[1], column), parseInteger(parts[2], column)};
    if (!date.isValid()) throw RowFailure{column, "日期“" + std::string(text) + "”不存在"};
    return date;
}

/// The day of a date cell at 00:00. A date-with-time cell ("2023/5/6 9:05"
/// typed into one cell) gives its day at its hour and minute, seconds 0 as
/// for a time column: taking its day alone would move the chart to midnight.
/// A time in the row's own time column still sets the hour and minute.
std::optional<CivilDateTime> dateOfCell(const Cell& cell) {
    if (cell.kind != CellKind::date && cell.kind != CellKind::dateTime) return std::nullopt;
    auto day = cell.dateTime;
    if (cell.kind == CellKind::date) day.hour = day.minute = 0;
    day.second = day.millisecond = 0;
    return day;
}

struct ClockTime {
    int hour = 0, minute = 0, second = 0;
};

/// Hour and minute from a time text ("9:05", and the seconds of "09:05:30",
/// which the export writes for a moment with seconds) or a time cell (a
/// date-with-time cell gives its time; its hour and minute, as the layout
/// reads them). Nothing for any other cell. A text without ":" or with parts
/// that are not a clock time fails the sheet.
std::optional<ClockTime> timeOfCell(const Cell* cell, std::uint32_t column) {
    if (cell == nullptr) return std::nullopt;
    if (cell->kind == CellKind::time || cell->kind == CellKind::dateTime)
        return ClockTime{cell->dateTime.hour, cell->dateTime.minute, 0};
    if (cell->kind != CellKind::text) return std::nullopt;
    const auto parts = split(cell->text, ':');
    if (parts.size() < 2) throw RowFailure{column, "时间缺少“:”"};
    const int hour = parseInteger(parts[0], column);
    const int minute = parseInteger(parts[1], column);
    const int second = parts.size() >= 3 ? parseInteger(parts[2], column) : 0;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw RowFailure{column, "时间“" + std::string(cell->text) + "”无效"};
    return ClockTime{hour, minute, second};
}

/// The school column the export writes after the layout's own: a JSON
/// object of choices, kept as compact JSON. Anything else there (a note a
/// user typed, an older workbook's empty column) is the house convention.
std::string schoolAt(const Row& row, std::uint32_t column) {
    const auto* text = textAt(row, column);
    if (text == nullptr || text->size() > 4096) return "{}";
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    return j.is_object() ? j.dump() : "{}";
}

/// The day an outcome was settled: a date cell, or a text "2024-05-06" or
/// "2024/5/6" (a time of day, if any, is dropped); nothing for an empty cell.
std::optional<CivilDateTime> settledDayAt(const Row& row, std::uint32_t column) {
    const auto* cell = cellAt(row, column);
    if (cell == nullptr) return std::nullopt;
    std::optional<CivilDateTime> day = dateOfCell(*cell);
    if (!day && cell->kind == CellKind::text) {
        const auto text = trimmed(cell->text);
        if (text.empty()) return std::nullopt;
        if (text.size() == 10 && text[4] == '-') day = CivilDateTime::parse(std::string(text));
        if (!day) day = slashDate(text, column);
    }
    if (!day || !day->isValid()) throw RowFailure{column, "应验日期“" + std::string(cell->text) + "”不是有效日期"};
    return CivilDateTime{day->year, day->month, day->day};
}

/// What came of the reading, from the three columns the export writes after
/// the school column (verdict, day, note). A workbook without them (an older
/// export, a sheet typed by hand) reads "未验" with no day and no note.
store::Outcome outcomeAt(const Row& row, std::uint32_t first) {
    store::Outcome o;
    if (const auto* verdict = textAt(row, first)) {
        const auto text = trimmed(*verdict);
        if (!text.empty()) {
            if (!store::isVerdict(text))
                throw RowFailure{first,
                                 "应验结果“" + std::string(*verdict) + "”无效，应为 未验、应验、部分应验 或 不验"};
            o.verdict = std::string(text);
        }
    } else if (cellAt(row, first) != nullptr) {
        throw RowFailure{first, "应验结果应为文字：未验、应验、部分应验 或 不验"};
    }
    o.settledOn = settledDayAt(row, first + 1);
    if (auto note = optionalText(row, first + 2); note && !note->empty()) {
        if (auto problem = store::textProblem("应验备注", *note, store::kMaxOutcomeNoteChars))
            throw RowFailure{first + 2, std::move(*problem)};
        o.note = std::move(note);
    }
    return o;
}

/// The IANA zone of the row's clock time ("Asia/Shanghai"); nothing for an
/// empty cell, which reads as the fixed UTC+8 of records made before charts
/// had a zone. A name this system's zone database does not know fails the
/// sheet: read as UTC+8 it would move the chart without a word.
std::optional<std::string> zoneAt(const Row& row, std::uint32_t column) {
    const auto* cell = cellAt(row, column);
    if (cell == nullptr) return std::nullopt;
    if (cell->kind != CellKind::text) throw RowFailure{column, "时区应为文字，如 Asia/Shanghai"};
    const auto name = trimmed(cell->text);
    if (name.empty()) return std::nullopt;
    if (!zone::isKnownZone(name))
        throw RowFailure{column, "时区“" + std::string(cell->text) + "”未知，应为 IANA 时区名，如 Asia/Shanghai"};
    return std::string(name);
}

/// A yes/no column ("时辰不详", "真太阳时"): "是" (or a TRUE cell) sets it; an
/// empty cell, "否" or FALSE leave it off; anything else fails the sheet.
bool flagAt(const Row& row, std::uint32_t column, std::string_view label) {
    const auto* cell = cellAt(row, column);
    if (cell == nullptr) return false;
    if (cell->kind == CellKind::boolean) return cell->boolean;
    if (cell->kind == CellKind::text) {
        const auto text = trimmed(cell->text);
        if (text.empty() || text == "否") return false;
        if (text == "是") return true;
    }
    throw RowFailure{column, std::string(label) + "应为“是”或留空（收到“" + std::string(cell->text) + "”）"};
}

/// 出生时间不确定: the minutes either side of the birth time, a whole number
/// 1..720; nothing for an empty cell (the time is exact).
std::optional<int> uncertaintyAt(const Row& row, std::uint32_t column) {
    const auto* cell = cellAt(row, column);
    if (cell == nullptr) return std::nullopt;
    std::optional<int> minutes;
    if (cell->kind == CellKind::integer) {
        if (cell->integer >= std::numeric_limits<int>::min() && cell->integer <= std::numeric_limits<int>::max())
            minutes = static_cast<int>(cell->integer);
        else
            minutes = std::numeric_limits<int>::max();  // far out of range: refused below
    } else if (cell->kind == CellKind::decimal && std::isfinite(cell->number) &&
               cell->number == std::floor(cell->number) && std::fabs(cell->number) < 1e6) {
        minutes = static_cast<int>(cell->number);
    } else if (cell->kind == CellKind::text) {
        if (trimmed(cell->text).empty()) return std::nullopt;
        minutes = parseInteger(cell->text, column);
    }
    if (!minutes) throw RowFailure{column, "时间误差“" + std::string(cell->text) + "”应为整数分钟"};
    if (auto problem = store::uncertaintyProblem(minutes))
        throw RowFailure{column, *problem + "（收到“" + std::string(cell->text) + "”）"};
    return minutes;
}

/// A longitude typed as text: a finite decimal number ("116.4", " 120 ").
std::optional<double> parseDecimal(std::string_view text) {
    auto s = trimmed(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

/// A longitude column that holds only a number (a number cell or its text);
/// nothing for an empty cell. Not a number, or off the Earth, fails the sheet.
std::optional<double> longitudeAt(const Row& row, std::uint32_t column) {
    const auto* cell = cellAt(row, column);
    if (cell == nullptr) return std::nullopt;
    std::optional<double> degrees;
    if (cell->kind == CellKind::integer)
        degrees = static_cast<double>(cell->integer);
    else if (cell->kind == CellKind::decimal)
        degrees = cell->number;
    else if (cell->kind == CellKind::text) {
        if (trimmed(cell->text).empty()) return std::nullopt;
        degrees = parseDecimal(cell->text);
    }
    if (!degrees) throw RowFailure{column, "经度“" + std::string(cell->text) + "”不是数字"};
    if (!(*degrees >= -180.0 && *degrees <= 180.0))
        throw RowFailure{column, "经度必须在-180~180之间（收到“" + std::string(cell->text) + "”）"};
    return degrees;
}

/// Tags split at every full-width or ASCII comma, untrimmed, empty ones kept;
/// no tags when the cell is not text.
store::Tags tagsAt(const Row& row, std::uint32_t column) {
    const auto* text = textAt(row, column);
    if (text == nullptr) return std::nullopt;
    static constexpr std::string_view kFullWidthComma = "，";
    std::vector<std::string> tags;
    std::string current;
    for (std::size_t i = 0; i < text->size();) {
        if ((*text)[i] == ',') {
            tags.push_back(std::move(current));
            current.clear();
            ++i;
        } else if (text->compare(i, kFullWidthComma.size(), kFullWidthComma) == 0) {
            tags.push_back(std::move(current));
            current.clear();
            i += kFullWidthComma.size();
        } else {
            current += (*text)[i++];
        }
    }
    tags.push_back(std::move(current));
    return tags;
}

/// The code points of UTF-8 text, each as its own text.
std::vector<std::string> codePoints(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

/// Creation instants that increase strictly in row order, even when rows are
/// read within one millisecond, so that the newest-first list keeps the
/// sheet's order.
class CreationClock {
public:
    explicit CreationClock(const std::function<store::Instant()>& now) : now_(now) {}
    store::Instant next() {
        const auto t = now_ ? now_() : store::nowInstant();
        last_ = started_ && t <= last_ ? last_ + 1 : t;
        started_ = true;
        return last_;
    }

private:
    const std::function<store::Instant()>& now_;
    store::Instant last_ = 0;
    bool started_ = false;
};

/// Reads the sheets' rows; each kind fills `records` or reports a skip.
class SheetImporter {
public:
    SheetImporter(const ImportServices& services, CreationClock& clock) : services_(services), clock_(clock) {}

    std::variant<store::Liuyao, Skip> liuyao(const Row& row) {
        store::Liuyao::Fields record;
        const auto* b = cellAt(row, B);
        if (b == nullptr) return Skip{"B列为空"};
        if (const auto day = dateOfCell(*b)) {
            record.date = day;
        } else if (b->kind == CellKind::text) {
            const auto chars = codePoints(b->text);
            if (chars.size() == 3) {  // month branch + day pillar: 寅甲子 → 寅-甲子
                record.ganZhiDate = chars[0] + "-" + chars[1] + chars[2];
            } else if (chars.size() == 4) {  // month pillar + day pillar: 丙寅甲子 → 丙寅-甲子
                record.ganZhiDate = chars[0] + chars[1] + "-" + chars[2] + chars[3];
            } else {
                record.date = slashDate(b->text, B);
            }
        } else {
            return Skip{"B列不是日期或文字"};
        }
        if (!record.date && !record.ganZhiDate) {
            if (services_.console) services_.console("日期和干支都为空");
            return Skip{"B列既不是日期也不是干支"};
        }
        if (record.date) applyTime(*record.date, cellAt(row, C), C);

        const auto* main = textAt(row, D);
        if (main == nullptr) return Skip{"D列没有主卦名"};
        record.zhuaGua = *main;
        record.bianGua = bounded(optionalText(row, E), E, "变卦", store::kMaxShortFieldChars);
        record.question = bounded(optionalText(row, F), F, "问题", store::kMaxQuestionChars)
                              .value_or("");  // a row without a question keeps its chart
        record.summary = bounded(optionalText(row, G), G, "摘要", store::kMaxSummaryChars);
        record.tags = boundedTags(tagsAt(row, H), H);
        spend(record.question, record.summary, record.tags);
        record.school = schoolAt(row, I);
        record.outcome = outcomeAt(row, J);
        record.zone = zoneAt(row, M);

        const auto* gua = services_.gua;
        if (gua == nullptr) throw std::runtime_error("卦象数据不可用");
        const auto mainGua = gua->getGuaByName(record.zhuaGua);
        if (!mainGua) throw RowFailure{D, "未知的主卦名“" + record.zhuaGua + "”"};
        const auto changed = record.bianGua ? gua->getGuaByName(*record.bianGua) : std::nullopt;
        const auto lines = liuyao::GuaRepository::getYaoList(*mainGua, changed);
        record.yaoList.assign(lines.begin(), lines.end());
        record.createdAt = clock_.next();
        return store::Liuyao(std::move(record));
    }

    std::variant<store::Bazi, Skip> bazi(const Row& row) {
        store::Bazi::Fields f;
        const auto* name = textAt(row, B);
        if (name == nullptr) return Skip{"B列没有姓名"};
        f.name = bounded(std::string(*name), B, "姓名", store::kMaxNameChars);
        const auto* gender = textAt(row, C);
        f.gender = gender != nullptr && *gender == "女" ? 0 : 1;
        if (const auto* d = cellAt(row, D)) {
            f.date = dateOfCell(*d);
            // A birth before 1900-03-01 cannot be a date cell: the export writes "Y/M/D".
            if (!f.date && d->kind == CellKind::text) f.date = slashDate(d->text, D);
        }
        if (const auto time = timeOfCell(cellAt(row, E), E)) {
            if (!f.date) throw RowFailure{E, "有出生时间但D列没有出生日期"};
            f.date->hour = time->hour;
            f.date->minute = time->minute;
            f.date->second = time->second;
        }
        if (f.date && (f.date->year < 1 || f.date->year > 2200))
            throw RowFailure{D, "出生日期" + f.date->toDateString() + "超出历法范围（1–2200年）"};

        if (cellAt(row, P) != nullptr) {
            // The export writes the switch ("是" or "否"), the longitude and
            // the place each in a column of its own, so that a switch on
            // without a longitude, or a longitude kept while the switch is
            // off, comes back as it was; F, which holds them only together,
            // is then for older readers and passed over.
            f.isSolar = flagAt(row, P, "真太阳时");
            f.longitude = longitudeAt(row, Q);
            f.region = bounded(optionalText(row, R), R, "出生地", store::kMaxRegionChars);
            if (f.region && trimmed(*f.region).empty()) f.region.reset();
        } else if (const auto* place = cellAt(row, F)) {
            if (place->kind == CellKind::text) {
                f.isSolar = true;
                if (const auto longitude = parseDecimal(place->text)) {
                    f.longitude = longitude;
                } else {
                    f.region = bounded(std::string(place->text), F, "出生地", store::kMaxRegionChars);
                    if (services_.regions) f.longitude = services_.regions->longitude(place->text);
                }
            } else if (place->kind == CellKind::decimal) {
                f.isSolar = true;
                f.longitude = place->number;
            } else if (place->kind == CellKind::integer) {
                // A whole number is a longitude like any other: the file stores 120 and 120.5 alike.
                f.isSolar = true;
                f.longitude = static_cast<double>(place->integer);
            }
        }
        // The same range the input screen and the command line keep: a
        // longitude off the Earth would move the true solar time by days.
        if (f.longitude && !(*f.longitude >= -180.0 && *f.longitude <= 180.0)) {
            // A number cell's text is the number as the file writes it.
            throw RowFailure{F, "经度必须在-180~180之间（收到“" + std::string(cellAt(row, F)->text) + "”）"};
        }
        f.summary = bounded(optionalText(row, G), G, "摘要", store::kMaxSummaryChars);
        f.tags = boundedTags(tagsAt(row, H), H);
        spend(f.name, f.summary, f.tags);
        f.school = schoolAt(row, I);
        f.outcome = outcomeAt(row, J);
        f.zone = zoneAt(row, M);
        f.hourUnknown = flagAt(row, N, "时辰不详");
        f.uncertainty = uncertaintyAt(row, O);
        // How the date was entered: the date itself is always the solar one.
        f.isLunar = flagAt(row, S, "阴历输入");
        f.createdAt = clock_.next();

        const auto* calendar = services_.calendar;
        if (calendar == nullptr) throw std::runtime_error("历法不可用");
        // The pillars of the clock time as read in its zone, without
        // true-solar-time correction (three when the hour is unknown); a row
        // without a date gets those of the import moment.
        const auto now = services_.localTime ? services_.localTime(f.createdAt) : systemLocalTime(f.createdAt);
        bazi::BirthInput input{f.date, f.gender, f.isSolar, f.longitude};
        input.zone = zone::storedZone(f.zone);
        input.hourUnknown = f.hourUnknown;
        try {
            // The day turns where the chart's own choices (its 流派 column)
            // say, as the chart page drew it; a row without them takes the
            // house rule, 23:00, whatever the chart page is set to: the
            // import reads no setting.
            f.siZhu = bazi::siZhuOf(input, now, *calendar, school::storedSchool(f.school, ChartKind::bazi).zishi);
        } catch (const calendar::CalendarError& e) {
            throw RowFailure{D, e.what()};
        } catch (const zone::ZoneError& e) {
            throw RowFailure{M, e.what()};
        }
        return store::Bazi(std::move(f));
    }

    std::variant<store::Qimen, Skip> qimen(const Row& row) {
        store::Qimen::Fields f;
        const auto* b = cellAt(row, B);
        if (b == nullptr) return Skip{"B列为空"};
        if (const auto day = dateOfCell(*b)) {
            f.date = day;
        } else if (b->kind == CellKind::text) {
            f.date = slashDate(b->text, B);  // other text: stored without a date
        } else {
            return Skip{"B列不是日期或文字"};
        }
        if (f.date) applyTime(*f.date, cellAt(row, C), C);
        f.question = bounded(optionalText(row, D), D, "问题", store::kMaxQuestionChars);
        f.summary = bounded(optionalText(row, E), E, "摘要", store::kMaxSummaryChars);
        f.tags = boundedTags(tagsAt(row, F), F);
        spend(f.question, f.summary, f.tags);
        f.school = schoolAt(row, G);
        f.outcome = outcomeAt(row, H);
        f.zone = zoneAt(row, K);
        f.isSolar = flagAt(row, L, "真太阳时");
        f.longitude = longitudeAt(row, M);
        f.region = bounded(optionalText(row, N), N, "地点", store::kMaxRegionChars);
        if (f.region && trimmed(*f.region).empty()) f.region.reset();
        f.createdAt = clock_.next();
        return store::Qimen(std::move(f));
    }

private:
    /// A text within its field's bound (record_limits.h), else a failure of
    /// the sheet naming the column and the limit.
    static std::optional<std::string> bounded(std::optional<std::string> text, std::uint32_t column,
                                              std::string_view label, std::size_t limit) {
        if (text)
            if (auto problem = store::textProblem(label, *text, limit)) throw RowFailure{column, std::move(*problem)};
        return text;
    }
    static std::string bounded(std::string text, std::uint32_t column, std::string_view label, std::size_t limit) {
        if (auto problem = store::textProblem(label, text, limit)) throw RowFailure{column, std::move(*problem)};
        return text;
    }
    static store::Tags boundedTags(store::Tags tags, std::uint32_t column) {
        if (auto problem = store::tagsProblem(tags)) throw RowFailure{column, std::move(*problem)};
        return tags;
    }

    /// Counts a record's text against the import's whole budget.
    template <typename... Texts>
    void spend(const Texts&... texts) {
        const auto size = [](const auto& t) -> std::uint64_t {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, std::string>)
                return t.size();
            else if constexpr (std::is_same_v<T, store::Tags>) {
                std::uint64_t n = 0;
                if (t)
                    for (const auto& tag : *t) n += tag.size();
                return n;
            } else
                return t ? t->size() : 0;
        };
        spent_ += (size(texts) + ...);
        if (spent_ > services_.maxImportTextBytes)
            throw RowFailure{kWholeRow, "导入的文字共超过" + std::to_string(services_.maxImportTextBytes >> 20) +
                                            " MB的上限，请拆分工作簿后分批导入"};
    }

    static void applyTime(CivilDateTime& date, const Cell* cell, std::uint32_t column) {
        if (const auto time = timeOfCell(cell, column)) {
            date.hour = time->hour;
            date.minute = time->minute;
            date.second = time->second;
        }
    }

    const ImportServices& services_;
    CreationClock& clock_;
    std::uint64_t spent_ = 0;  // text bytes of the records read so far, every sheet
};

template <typename Record>
using RowReader = std::variant<Record, Skip> (SheetImporter::*)(const Row&);

/// One sheet read: its report so far and, when it read cleanly, its records.
template <typename Record>
struct ReadSheet {
    SheetReport report;
    std::vector<Record> records;
};

/// Reads one sheet's rows into records; a row error fails the sheet.
template <typename Record>
ReadSheet<Record> readSheet(const xlsx::Workbook& workbook, std::string_view sheet, const xlsx::SheetExtent& extent,
                            const ImportServices& services, SheetImporter& importer, RowReader<Record> readRow) {
    ReadSheet<Record> out;
    auto& report = out.report;
    report.sheet = std::string(sheet);
    const std::string name(sheet);
    if (extent.rows > services.maxRowsPerSheet) {
        report.error = name + " 共有" + std::to_string(extent.rows) + "行，超过单张表最多" +
                       std::to_string(services.maxRowsPerSheet) + "行的导入上限，请拆分后分批导入";
        return out;
    }
    auto& records = out.records;
    records.reserve(static_cast<std::size_t>(extent.rows));
    std::uint64_t read = 0;
    auto progress = [&] {
        if (services.progress) services.progress(ImportProgress{name, read, extent.rows});
    };
    progress();
    try {
        workbook.readRows(sheet, extent, [&](const Row& row) {
            ++read;
            if (read % 512 == 0) progress();
            // The header: column A present in the sheet's first row.
            if (row.index == 0 && cellAt(row, A) != nullptr) return;
            try {
                std::uint64_t rowText = 0;
                for (const auto& cell : row.cells)
                    if (cell) rowText += cell->text.size();
                if (rowText > services.maxRowTextBytes)
                    throw RowFailure{
                        kWholeRow, "这一行的文字共超过" + std::to_string(services.maxRowTextBytes >> 10) + " KB的上限"};
                auto result = (importer.*readRow)(row);
                if (auto* record = std::get_if<Record>(&result)) {
                    records.push_back(std::move(*record));
                    return;
                }
                ++report.skipped;
                if (report.firstSkipped.size() < kReportedSkippedRows)
                    report.firstSkipped.push_back({row.index + 1, std::get<Skip>(result).reason});
            } catch (const RowFailure& failure) {
                const std::string where =
                    failure.column == kWholeRow ? std::string("：") : " " + xlsx::columnName(failure.column) + "列：";
                throw std::runtime_error(name + " 第" + std::to_string(row.index + 1) + "行" + where + failure.what);
            }
        });
    } catch (const std::exception& e) {
        report.error = e.what();
        report.skipped = 0;
        report.firstSkipped.clear();
        records.clear();
        return out;
    }
    progress();
    report.ok = true;  // read cleanly; writeSheet decides
    return out;
}

/// Writes a cleanly read sheet in one transaction: all of it or none of it,
/// and it counts as imported only once that transaction has committed. The
/// records' chart facts come after (store::Database::catchUpFacts): drawing
/// every chart would keep the list waiting several times as long as the rows.
template <typename Record>
void writeSheet(store::Database& db, ReadSheet<Record>& sheet) {
    auto& report = sheet.report;
    if (!report.ok) return;
    report.ok = false;
    if (!sheet.records.empty()) {
        try {
            db.store(sheet.records, store::Database::Facts::later);
        } catch (const std::exception& e) {
            report.error = report.sheet + " 写入数据库失败：" + e.what();
            report.skipped = 0;
            report.firstSkipped.clear();
            return;
        }
    }
    report.ok = true;
    report.imported = sheet.records.size();
}

/// Folds the write-ahead log into the database file on a connection of its
/// own while the import goes on. SQLite would do it in the commit of the
/// sheet that fills the log past its bound, holding up the next sheet's
/// write; a checkpoint on another connection runs beside a writer (it copies
/// what was committed before it began). The import's connection checkpoints
/// nothing itself meanwhile; its own bound comes back at the end, and what
/// is left is folded when the last connection closes, as always.
class LogFolder {
public:
    explicit LogFolder(store::Database& db) : db_(db) { setBound(0); }
    ~LogFolder() {
        if (folding_.joinable()) folding_.join();
        setBound(kSqliteBound);
    }
    LogFolder(const LogFolder&) = delete;
    LogFolder& operator=(const LogFolder&) = delete;

    /// After a sheet's commit: folds what the log holds so far.
    void fold() {
        if (folding_.joinable()) folding_.join();
        try {
            folding_ = std::thread([file = db_.path()] {
                try {
                    SQLite::Database other(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX);
                    other.exec("PRAGMA wal_checkpoint(PASSIVE)");
                } catch (const std::exception&) {
                    // Folded later: by the next sheet's turn or at the close.
                }
            });
        } catch (const std::system_error&) {
            setBound(kSqliteBound);  // no thread to be had: SQLite folds it as usual
        }
    }

private:
    static constexpr int kSqliteBound = 1000;  // pages, SQLite's default

    void setBound(int pages) {
        try {
            db_.connection().exec("PRAGMA wal_autocheckpoint = " + std::to_string(pages));
        } catch (const std::exception&) {
            // A bound left as it was only moves where the log is folded.
        }
    }

    store::Database& db_;
    std::thread folding_;
};

/// Writes the sheets read, each while the next one is read: a sheet's write
/// (mostly the database's own work) and the reading of the next (the
/// workbook and the pillars) each take one processor. The store is only ever
/// used by one thread at a time, and every write has ended when this does.
class SheetWriter {
public:
    explicit SheetWriter(store::Database& db) : db_(db), log_(db) {}
    ~SheetWriter() {
        if (pending_.valid()) pending_.wait();  // on the way out of an exception: end the write, throw nothing
    }
    SheetWriter(const SheetWriter&) = delete;
    SheetWriter& operator=(const SheetWriter&) = delete;

    /// Writes `sheet` (after the one before it), then files its report in `out`.
    template <typename Record>
    void write(ReadSheet<Record> sheet, SheetReport& out) {
        wait();
        auto job = [this, &out, read = std::make_shared<ReadSheet<Record>>(std::move(sheet))] {
            writeSheet(db_, *read);
            out = std::move(read->report);
            log_.fold();
        };
        try {
            pending_ = std::async(std::launch::async, job);
        } catch (const std::system_error&) {
            job();  // no thread to be had: write it here
        }
    }

    void wait() {
        if (pending_.valid()) pending_.get();
    }

private:
    store::Database& db_;
    LogFolder log_;  // after the writes: its end waits for its fold
    std::future<void> pending_;
};

}  // namespace

ImportReport importWorkbook(store::Database& db, const xlsx::Workbook& workbook, const ImportServices& services) {
    ImportReport report;
    // Check every sheet to be read first, so that a workbook that turns out
    // broken halfway imports nothing.
    std::vector<std::pair<std::string_view, xlsx::SheetExtent>> sheets;
    try {
        for (const auto sheet : {kLiuyaoSheet, kBaziSheet, kQimenSheet})
            if (workbook.hasSheet(sheet)) sheets.emplace_back(sheet, workbook.scan(sheet));
    } catch (const std::exception& e) {
        report.error = e.what();
        return report;
    }
    report.decoded = true;
    CreationClock clock(services.now);
    SheetImporter importer(services, clock);
    // Reports are filed by the writer; their places are made first, so none moves.
    report.sheets.resize(sheets.size());
    {
        SheetWriter writer(db);
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            // Named references, not a structured binding: a lambda may not
            // capture one before C++20 compilers all allow it (clang 14 does not).
            const std::string_view sheet = sheets[i].first;
            const xlsx::SheetExtent& extent = sheets[i].second;
            const auto run = [&](auto readRow) {
                writer.write(readSheet(workbook, sheet, extent, services, importer, readRow), report.sheets[i]);
            };
            if (sheet == kLiuyaoSheet)
                run(&SheetImporter::liuyao);
            else if (sheet == kBaziSheet)
                run(&SheetImporter::bazi);
            else
                run(&SheetImporter::qimen);
        }
        writer.wait();
    }
    return report;
}

ImportReport importWorkbook(store::Database& db, const std::filesystem::path& file, const ImportServices& services) {
    try {
        const auto workbook = xlsx::Workbook::open(file, services.limits);
        return importWorkbook(db, workbook, services);
    } catch (const std::exception& e) {
        ImportReport report;
        report.error = e.what();
        return report;
    }
}

}  // namespace tarnel::io
