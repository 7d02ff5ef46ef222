// tarnel-cli db info: where the data lives and what the database holds.

#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/cli_support.h"
#include "store/database_client.h"

namespace {

using namespace tarnel;

constexpr const char* kUsage = "用法: tarnel-cli db info [--json]\n";

int runDb(cli::CliContext& ctx) {
    if (ctx.args.empty() || ctx.args[0] != "info") {
        ctx.err << kUsage;
        return cli::kExitBadInput;
    }
    const auto paths = store::resolveDataPaths(ctx.dataDir ? std::optional<std::filesystem::path>(*ctx.dataDir)
                                                           : std::nullopt);
    const auto name = store::getCurrentDBName(paths);
    const auto file = store::databaseFile(paths, name);
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);

    nlohmann::json j = {{"dataDir", paths.documentsDir.string()},
                        {"preferences", paths.preferencesFile.string()},
                        {"database", file.string()},
                        {"exists", exists}};
    if (exists) {
        try {
            store::Database db(file);
            j["schemaVersion"] = db.schemaVersion();
            j["counts"] = {{"Liuyao", db.count(store::RecordKind::liuyao)},
                           {"Bazi", db.count(store::RecordKind::bazi)},
                           {"Qimen", db.count(store::RecordKind::qimen)}};
        } catch (const std::exception& e) {
            j["error"] = e.what();
        }
    }

    if (ctx.hasFlag("--json")) {
        ctx.out << cli::dumpLine(j) << '\n';
    } else {
        ctx.out << "数据目录: " << paths.documentsDir.string() << '\n'
                << "设置文件: " << paths.preferencesFile.string() << '\n'
                << "数据库文件: " << file.string() << (exists ? "" : "（尚未创建）") << '\n';
        if (j.contains("error")) {
            ctx.out << "错误: " << j["error"].get<std::string>() << '\n';
        } else if (exists) {
            ctx.out << "数据库版本: " << j["schemaVersion"].get<int>() << '\n'
                    << "六爻记录: " << j["counts"]["Liuyao"].get<std::int64_t>() << '\n'
                    << "八字记录: " << j["counts"]["Bazi"].get<std::int64_t>() << '\n'
                    << "奇门记录: " << j["counts"]["Qimen"].get<std::int64_t>() << '\n';
        }
    }
    return j.contains("error") ? cli::kExitFailure : cli::kExitOk;
}

const cli::CliCommandRegistrar reg{{"db", "记录库：db info 显示数据目录、数据库文件、版本和各类记录数", runDb, kUsage}};

}  // namespace
