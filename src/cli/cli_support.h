#pragma once
// What the chart subcommands share: the bad-input error, compact JSON lines and
// the streaming mode that answers one input line with one result line.

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "cli/cli_registry.h"
#include "core/common/civil_time.h"
#include "core/school/school.h"
#include "core/share/chart_sheet.h"
#include "core/time/clock_zone.h"
#include "store/database.h"

namespace tarnel::cli {

/// The user's input was refused. Thrown out of a subcommand, runCli reports
/// "错误: <message>" on standard error with exit code 2; inside the streaming
/// loop it answers that one line only.
class BadInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What a migration tells standard error as it works out the chart facts of
/// an older database's records: a line for every tenth of the way
/// ("正在升级数据库：已为 512/1000 条记录建立盘面索引（51%）"), so a long
/// first run never looks stuck; the answer on standard output stays clean.
store::Database::MigrationProgress migrationLines(CliContext& ctx);

/// Terminal columns of a text: East Asian wide characters and emoji take two,
/// so text tables line up in a terminal.
std::size_t displayWidth(const std::string& text);

/// The text without surrounding blanks, tabs and a trailing CR.
std::string trim(std::string s);

/// One compact JSON line. Invalid UTF-8 echoed from the input is replaced, not fatal.
std::string dumpLine(const nlohmann::json& j);
std::string dumpLine(const nlohmann::ordered_json& j);

/// The JSON answer to a refused input line: {"error": message, "input": line},
/// plus the line again under `echoKey` when one is given (a subcommand whose
/// scripts already read the line back under another name).
nlohmann::json inputError(const std::string& line, const std::string& message, const std::string& echoKey = {});

/// Reads standard input one line at a time (blank lines skipped, a trailing CR
/// dropped) and hands each line to `handle`, which writes its own result. A line
/// it refuses with BadInput is answered with inputError(line, message, echoKey)
/// in JSON mode, or a message on standard error, and the run goes on. Returns 2
/// when any line was refused, else 0.
/// The School of every "--school key=value" (or "--school=key=value") among the
/// arguments, applied in order; the default School without any. A malformed,
/// unknown or repeated key is refused with BadInput in Chinese.
school::School schoolOf(const CliContext& ctx);

/// The school in effect as JSON for a chart's output: the differences from the
/// default as {"key": "value", …}; null when the School is the default.
nlohmann::json schoolJson(const school::School& school);

/// The line "流派：八字十神：生克推算；…" for text output; "" for the default School.
std::string schoolLine(const school::School& school);

/// How a chart subcommand prints its chart: the terminal table (the default),
/// the shared chat text, Markdown, or its JSON line.
enum class OutputFormat { terminal, text, markdown, json };

/// "--format text|markdown|json" among the arguments, or "--json" (the same as
/// "--format json"); `fallback` without either. An unknown format, or "--json"
/// beside another format, is refused with BadInput.
OutputFormat outputFormatOf(const CliContext& ctx, OutputFormat fallback = OutputFormat::terminal);

/// A sheet printed as text or Markdown (share::toPlainText / toMarkdown).
std::string sheetText(const share::ChartSheet& sheet, OutputFormat format);

/// A sheet as JSON: {"title", "head": [{label, text}], "sections": [{title,
/// columns, rows: [{label, cells}]}], "notes": [{label, text}]}.
nlohmann::ordered_json sheetJson(const share::ChartSheet& sheet);
/// The zone of "--zone NAME": the default of a new chart (北京时间,
/// Asia/Shanghai) without one; an unknown name is refused with BadInput.
std::string zoneOf(const CliContext& ctx);

/// A clock time read in a zone (zone::toStandardTime); an unknown zone is
/// refused with BadInput.
zone::StandardTime standardTimeOf(const CivilDateTime& clock, const std::string& zone);

/// What a chart's JSON says of its zone, when the zone changed the reading
/// (daylight saving, a zone abroad, a skipped or repeated clock time): "zone",
/// "standardTime" (ISO, the UTC+8 time the chart is drawn for) and "zoneNote"
/// (zone::zoneNote). A clock time that already is UTC+8 standard time — always
/// so with Etc/GMT-8 — adds nothing, so its output is exactly as before zones.
void addZoneJson(nlohmann::json& out, const zone::StandardTime& time);
void addZoneJson(nlohmann::ordered_json& out, const zone::StandardTime& time);

int forEachInputLine(CliContext& ctx, bool asJson, const std::function<void(const std::string& line)>& handle,
                     const std::string& echoKey = {});

}  // namespace tarnel::cli
