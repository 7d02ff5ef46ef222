// tarnel-cli export: the records to a workbook of the layout `import` reads.

#include <nlohmann/json.hpp>
#include <ostream>
#include <variant>

#include "cli/cli_support.h"
#include "io/spreadsheet_export.h"
#include "store/database_client.h"

namespace {

using namespace tarnel;

constexpr const char* kUsage =
    "用法: tarnel-cli export FILE.xlsx [--kind liuyao|bazi|qimen] [--json]\n"
    "  把记录导出为 Excel 工作簿（工作表 hs1 六爻、hs2 八字、hs3 奇门），可再用 import 导回；\n"
    "  默认导出三类记录。无法原样导回的内容（如含逗号的标签）会逐项列出。\n";

int runExport(cli::CliContext& ctx) {
    if (ctx.args.empty() || ctx.args[0].starts_with("--"))
        throw cli::BadInput("缺少导出文件名\n" + std::string(kUsage));
    const std::filesystem::path target = ctx.args[0];
    io::ExportOptions options;
    if (const auto kind = ctx.option("--kind")) {
        options.liuyao = *kind == "liuyao";
        options.bazi = *kind == "bazi";
        options.qimen = *kind == "qimen";
        if (!options.liuyao && !options.bazi && !options.qimen)
            throw cli::BadInput("未知的记录类别“" + *kind + "”，应为 liuyao、bazi 或 qimen");
    }
    const bool asJson = ctx.hasFlag("--json");
    const auto paths =
        store::resolveDataPaths(ctx.dataDir ? std::optional<std::filesystem::path>(*ctx.dataDir) : std::nullopt);

    const auto result = [&]() -> io::Result<io::ExportReport> {
        try {
            const auto db = store::openCurrentDatabase(paths, cli::migrationLines(ctx));
            return io::exportWorkbook(*db, target, options);
        } catch (const std::exception& e) {
            return io::IoError{io::IoErrorKind::Unreadable, e.what()};
        }
    }();
    if (!result) {
        if (asJson)
            ctx.out << cli::dumpLine(nlohmann::json{{"ok", false}, {"error", result.error().message}}) << '\n';
        else
            ctx.err << "导出失败：" << result.error().message << '\n';
        return cli::kExitFailure;
    }
    const auto& report = result.value();
    if (asJson) {
        ctx.out << cli::dumpLine(nlohmann::json{{"ok", true},
                                                {"file", target.string()},
                                                {"liuyao", report.liuyao},
                                                {"bazi", report.bazi},
                                                {"qimen", report.qimen},
                                                {"losses", report.losses}})
                << '\n';
    } else {
        ctx.out << io::exportSummary(report) << '\n';
        for (const auto& line : report.losses) ctx.out << "注意：" << line << '\n';
    }
    return cli::kExitOk;
}

const cli::CliCommandRegistrar reg{
    {"export", "导出：把记录写成 Excel 工作簿（hs1、hs2、hs3），可再导入", runExport, kUsage}};

}  // namespace
