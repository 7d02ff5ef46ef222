// tarnel-cli import FILE.xlsx [--json]: the spreadsheet import from a terminal,
// over the same code as the import page. Sheets hs1, hs2 and hs3 are imported
// into the current database, each in one transaction; the records' chart
// facts come after, with the first search by facts.

#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/cli_support.h"
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "core/region/region_search.h"
#include "io/snapshots.h"
#include "io/spreadsheet_import.h"
#include "store/database.h"
#include "store/database_client.h"

namespace {

using namespace tarnel;

constexpr const char* kUsage =
    "用法: tarnel-cli import FILE.xlsx [--json]\n"
    "  从Excel工作簿导入记录：工作表 hs1 六爻、hs2 八字、hs3 奇门（第一行为表头）。\n"
    "  --json  输出一个JSON对象：{\"ok\", \"error\"（仅当无法解析工作簿）, \"sheets\": [...]}\n"
    "  退出码: 0 工作簿可解析且每张工作表都导入成功, 1 其他情况, 2 用法错误\n";

nlohmann::ordered_json toJson(const io::ImportReport& report) {
    nlohmann::ordered_json j;
    j["ok"] = report.ok();
    if (!report.decoded) j["error"] = report.error;
    j["sheets"] = nlohmann::ordered_json::array();
    for (const auto& sheet : report.sheets) {
        nlohmann::ordered_json s;
        s["sheet"] = sheet.sheet;
        s["ok"] = sheet.ok;
        if (sheet.ok) {
            s["imported"] = sheet.imported;
            s["skipped"] = sheet.skipped;
        } else {
            s["error"] = sheet.error;
        }
        j["sheets"].push_back(std::move(s));
    }
    return j;
}

void printText(std::ostream& out, const io::ImportReport& report) {
    if (!report.decoded) {
        out << io::decodeFailureMessage(report.error) << '\n';
        return;
    }
    if (report.sheets.empty()) out << "工作簿中没有工作表 hs1、hs2 或 hs3，未导入任何记录\n";
    for (const auto& sheet : report.sheets) {
        if (!sheet.ok) {
            out << io::sheetFailureMessage(sheet) << '\n';
            continue;
        }
        out << io::sheetSuccessMessage(sheet.sheet) << "：导入" << sheet.imported << "条，跳过" << sheet.skipped
            << "行\n";
        for (const auto& skipped : sheet.firstSkipped)
            out << "  跳过第" << skipped.row << "行：" << skipped.reason << '\n';
        if (sheet.skipped > sheet.firstSkipped.size())
            out << "  ……另有" << sheet.skipped - sheet.firstSkipped.size() << "行被跳过\n";
    }
}

int runImport(cli::CliContext& ctx) {
    std::vector<std::string> files;
    for (const auto& arg : ctx.args)
        if (arg != "--json") files.push_back(arg);
    if (files.size() != 1 || files[0].rfind("--", 0) == 0)
        throw cli::BadInput{std::string("需要一个Excel文件\n") + kUsage};

    auto services = io::ImportServices::withSystemClock();
    // The catalogue and the region data are the program's shared ones; a
    // missing catalogue fails hs1 with its message, missing region data only
    // leaves birthplaces named in hs2 without a longitude.
    try {
        services.gua = &liuyao::GuaRepository::instance();
    } catch (const liuyao::GuaCatalogueError&) {
        services.gua = nullptr;
    }
    services.calendar = &calendar::ChineseCalendar::instance();
    try {
        services.regions = region::loadIndex();
    } catch (const region::RegionDataError&) {
        services.regions = nullptr;
    }

    const auto paths =
        store::resolveDataPaths(ctx.dataDir ? std::optional<std::filesystem::path>(*ctx.dataDir) : std::nullopt);
    const auto db = store::openCurrentDatabase(paths, cli::migrationLines(ctx));
    // Kept first, so `db undo` can take the import back.
    if (const auto kept = io::takeSnapshot(*db, io::kBeforeImport); !kept)
        throw std::runtime_error(kept.error().message + "，没有导入");
    const auto report = io::importWorkbook(*db, files[0], services);

    if (ctx.hasFlag("--json"))
        ctx.out << cli::dumpLine(toJson(report)) << '\n';
    else
        printText(ctx.out, report);
    // The records are in; their chart facts are worked out by the first
    // search by facts (records list --fact, records facts) or by the program.
    if (const auto pending = db->pendingFacts(); pending > 0)
        ctx.err << "提示: " << pending << "条记录的盘面条件将在首次按盘面查询时建立\n";
    return report.ok() ? cli::kExitOk : cli::kExitFailure;
}

const cli::CliCommandRegistrar reg{
    {"import", "导入：从Excel工作簿（hs1 六爻、hs2 八字、hs3 奇门）导入记录", runImport, kUsage}};

}  // namespace
