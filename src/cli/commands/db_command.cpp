// tarnel-cli db info: where the data lives and what the database holds.
// tarnel-cli db backup FILE / db restore FILE: the personal page's backup and
// restore, through the same code (io/backup.h), with the same checks and
// messages; a refused file is bad input (exit 2) and changes nothing.

#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/cli_support.h"
#include "io/backup.h"
#include "store/database_client.h"
#include "store/preferences.h"

namespace {

using namespace tarnel;

// Carries out the `db` subcommands. runDb picks one by the first argument and answers `info`
// itself; the others have a function each. They resolve the data paths from the context, call the
// store or io code, and print either one JSON line or text. Refused input leaves as cli::BadInput,
// while other reported failures return kExitFailure. `restore` and `undo` end in the same
// io::restoreDatabase call and differ in where the file comes from: the argument, or the snapshot
// list.
constexpr const char* kUsage =
    "用法: tarnel-cli db info [--json]\n"
    "      tarnel-cli db backup FILE [--json]    把当前数据库备份到 FILE\n"
    "      tarnel-cli db restore FILE [--json]   检查并导入备份文件 FILE，之后使用它\n"
    "      tarnel-cli db merge FILE [--json]     把另一个数据库文件的记录并入当前数据库（已有的相同记录跳过）\n"
    "      tarnel-cli db snapshots [--json]      列出自动快照（导入备份、清空、导入Excel之前各存一份，保留最近十份）\n"
    "      tarnel-cli db undo [N] [--json]       恢复到第 N 份快照（默认 1，即最近一次操作之前）\n";

// A data directory in the context is passed on explicitly; without one, nullopt leaves the choice
// to resolveDataPaths.
store::DataPaths pathsOf(const cli::CliContext& ctx) {
    return store::resolveDataPaths(ctx.dataDir ? std::optional<std::filesystem::path>(*ctx.dataDir) : std::nullopt);
}

/// The FILE argument of backup and restore.
std::filesystem::path fileArgument(const cli::CliContext& ctx) {
    // args[0] is the subcommand, so the file must come right after it and before the options. In
    // `db backup --json` the second argument starts with "--" and is refused instead of becoming a
    // file name.
    if (ctx.args.size() < 2 || ctx.args[1].empty() || ctx.args[1].rfind("--", 0) == 0) {
        throw cli::BadInput("缺少文件：tarnel-cli db " + ctx.args[0] + " FILE");
    }
    return ctx.args[1];
}

/// A failure of backup or restore: a refusal is bad input (exit 2), a failed
/// write is a failure (exit 1).
int report(cli::CliContext& ctx, const io::IoError& error) {
    // Leaves by exception, so a caller's `return report(...)` yields a value only for a failure
    // that is not a refusal.
    if (error.isRefusal()) throw cli::BadInput(error.message);
    ctx.err << "错误: " << error.message << '\n';
    return cli::kExitFailure;
}

/// The current database, or nothing after saying on the error stream why it
/// could not be opened.
std::unique_ptr<store::Database> openCurrent(cli::CliContext& ctx, const store::DataPaths& paths) {
    try {
        return store::openCurrentDatabase(paths, cli::migrationLines(ctx));
    } catch (const std::exception& e) {
        // The message is printed here, so callers that get nullptr just return kExitFailure and
        // add no text of their own.
        ctx.err << "错误: " << e.what() << '\n';
        return nullptr;
    }
}

/// The current database when its file exists and opens; nothing otherwise.
std::unique_ptr<store::Database> openIfThere(cli::CliContext& ctx, const store::DataPaths& paths) {
    std::error_code ec;
    // With the error_code overload a failed check does not throw; it gives false and counts as no
    // database.
    if (!std::filesystem::exists(store::databaseFile(paths, store::getCurrentDBName(paths)), ec)) return nullptr;
    try {
        return store::openCurrentDatabase(paths, cli::migrationLines(ctx));
    } catch (const std::exception&) {
        return nullptr;  // a broken current database does not stop a restore from replacing it
    }
}

int runBackup(cli::CliContext& ctx) {
    // Read before the database is opened, so a call without a file ends without touching the data.
    const auto target = fileArgument(ctx);
    const auto paths = pathsOf(ctx);
    const auto db = openCurrent(ctx, paths);
    if (!db) return cli::kExitFailure;
    if (const auto done = io::backupDatabase(*db, target); !done) return report(ctx, done.error());
    if (ctx.hasFlag("--json")) {
        ctx.out << cli::dumpLine(nlohmann::json{{"backup", target.string()}, {"database", db->path().string()}})
                << '\n';
    } else {
        ctx.out << io::kBackupDoneMessage << ": " << target.string() << '\n';
    }
    return cli::kExitOk;
}

int runRestore(cli::CliContext& ctx) {
    const auto source = fileArgument(ctx);
    const auto paths = pathsOf(ctx);
    // The current database, when there is one: it is kept as a snapshot
    // first, and restoring that very file reads it through its connection.
    const auto current = openIfThere(ctx, paths);
    // `current` may be null. It owns the connection and has to outlive this call, which gets only
    // the raw pointer.
    const auto result = io::restoreDatabase(paths, source, current.get());
    if (!result.ok()) return report(ctx, result.error());
    if (ctx.hasFlag("--json")) {
        ctx.out << cli::dumpLine(nlohmann::json{{"name", result->name}, {"database", result->file.string()}}) << '\n';
    } else {
        ctx.out << io::kRestoreDoneMessage << ": 当前数据库 " << result->name << " (" << result->file.string() << ")\n";
        if (!result->note.empty()) ctx.out << "注意：" << result->note << '\n';
    }
    return cli::kExitOk;
}

int runMerge(cli::CliContext& ctx) {
    const auto source = fileArgument(ctx);
    const auto paths = pathsOf(ctx);
    // Unlike restore, a merge adds to the current database, so one that cannot be opened ends the
    // command here.
    const auto db = openCurrent(ctx, paths);
    if (!db) return cli::kExitFailure;
    const auto result = io::mergeDatabase(paths, *db, source);
    if (!result.ok()) return report(ctx, result.error());
    // Both arrays run parallel to result->added and result->skipped: index 0 is liuyao, 1 bazi, 2
    // qimen. The order must change in all of them together, or counts appear under the wrong kind.
    const char* kinds[] = {"Liuyao", "Bazi", "Qimen"};
    const char* titles[] = {"六爻", "八字", "奇门"};
    if (ctx.hasFlag("--json")) {
        nlohmann::json j;
        // Each inner pair begins with a string, so the braces build an object: {"added": …,
        // "skipped": …} under each kind's key.
        for (int k = 0; k < 3; ++k) j[kinds[k]] = {{"added", result->added[k]}, {"skipped", result->skipped[k]}};
        ctx.out << cli::dumpLine(j) << '\n';
    } else {
        ctx.out << "合并完成\n";
        for (int k = 0; k < 3; ++k)
            ctx.out << titles[k] << "：新增 " << result->added[k] << " 条，跳过已有 " << result->skipped[k] << " 条\n";
        if (!result->note.empty()) ctx.out << "注意：" << result->note << '\n';
    }
    return cli::kExitOk;
}

int runSnapshots(cli::CliContext& ctx) {
    const auto paths = pathsOf(ctx);
    const auto snapshots = io::listSnapshots(paths.documentsDir);
    if (ctx.hasFlag("--json")) {
        // Created as an array so that an empty snapshot list prints as [] and not as null.
        auto list = nlohmann::json::array();
        // Numbers start at 1 and match what `db undo` takes: snapshots[0] is shown as 1, and `db
        // undo 1` turns it back into index 0.
        for (std::size_t i = 0; i < snapshots.size(); ++i)
            list.push_back({{"n", i + 1},
                            {"operation", snapshots[i].operation},
                            {"takenAt", snapshots[i].takenAtMs},
                            {"file", snapshots[i].file.string()}});
        ctx.out << cli::dumpLine(list) << '\n';
        return cli::kExitOk;
    }
    if (snapshots.empty()) ctx.out << "还没有快照（导入备份、清空数据和导入Excel之前会自动保存）\n";
    for (std::size_t i = 0; i < snapshots.size(); ++i)
        ctx.out << i + 1 << ". 恢复到" << io::snapshotText(snapshots[i]) << '\n';
    return cli::kExitOk;
}

int runUndo(cli::CliContext& ctx) {
    const auto paths = pathsOf(ctx);
    // Kept when no number is given, which selects snapshots[0].
    std::size_t n = 1;
    // An option in second place means the number was left out, so `db undo --json` still takes
    // snapshot 1.
    if (ctx.args.size() >= 2 && ctx.args[1].rfind("--", 0) != 0) {
        const auto& text = ctx.args[1];
        // from_chars stops at the first character that is not a digit, so the end position is
        // checked too: "2x" parses as 2 but stops early and is refused. A value too large sets ec.
        // Zero parses well but is refused, because n - 1 below would wrap around.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec != std::errc() || end != text.data() + text.size() || n == 0)
            throw cli::BadInput("快照序号应为正整数（收到“" + text + "”），可用 tarnel-cli db snapshots 查看");
    }
    const auto snapshots = io::listSnapshots(paths.documentsDir);
    // Guards the index below. With three snapshots, 3 passes and reads index 2, while 4 is
    // refused; with none, even the default 1 is refused.
    if (n > snapshots.size())
        throw cli::BadInput(snapshots.empty() ? std::string("还没有快照")
                                              : "只有 " + std::to_string(snapshots.size()) + " 份快照，没有第 " +
                                                    std::to_string(n) + " 份");
    // A reference into the list read before the restore, so the output describes the snapshot that
    // was picked even if the restore changes what is on disk.
    const auto& chosen = snapshots[n - 1];
    const auto current = openIfThere(ctx, paths);
    // The call runRestore makes, with the trailing arguments spelled out so that kBeforeUndo can
    // be given.
    const auto result = io::restoreDatabase(paths, chosen.file, current.get(), {}, io::kBeforeUndo);
    if (!result.ok()) return report(ctx, result.error());
    if (ctx.hasFlag("--json")) {
        ctx.out << cli::dumpLine(nlohmann::json{{"name", result->name},
                                                {"database", result->file.string()},
                                                {"operation", chosen.operation},
                                                {"takenAt", chosen.takenAtMs}})
                << '\n';
    } else {
        ctx.out << "已恢复到" << io::snapshotText(chosen) << "：当前数据库 " << result->name << '\n';
    }
    return cli::kExitOk;
}

int runDb(cli::CliContext& ctx) {
    // Each test repeats the emptiness check because args[0] does not exist when `db` is typed
    // alone.
    if (!ctx.args.empty() && ctx.args[0] == "backup") return runBackup(ctx);
    if (!ctx.args.empty() && ctx.args[0] == "restore") return runRestore(ctx);
    if (!ctx.args.empty() && ctx.args[0] == "merge") return runMerge(ctx);
    if (!ctx.args.empty() && ctx.args[0] == "snapshots") return runSnapshots(ctx);
    if (!ctx.args.empty() && ctx.args[0] == "undo") return runUndo(ctx);
    // No argument or an unknown word gets the usage text on the error stream; past this point the
    // subcommand is `info`.
    if (ctx.args.empty() || ctx.args[0] != "info") {
        ctx.err << kUsage;
        return cli::kExitBadInput;
    }
    const auto paths = pathsOf(ctx);
    const auto name = store::getCurrentDBName(paths);
    const auto file = store::databaseFile(paths, name);
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);

    // Collects the whole report for both output forms; the text branch reads the version, counts
    // and error back out of it.
    nlohmann::json j = {{"dataDir", paths.documentsDir.string()},
                        {"preferences", paths.preferencesFile.string()},
                        {"database", file.string()},
                        {"exists", exists}};
    std::vector<std::string> notices;
    if (const auto problem = store::Preferences(paths.preferencesFile).problem()) notices.push_back(*problem);
    // A database file that does not exist is not opened, so `info` on a fresh directory still
    // prints the paths and exits with success.
    if (exists) {
        try {
            // Opens the very file reported above. The connection lives only inside this try block;
            // what is needed later is copied into `j` and `notices`.
            store::Database db(file, store::chartFacts(), cli::migrationLines(ctx));
            notices.insert(notices.end(), db.openNotices().begin(), db.openNotices().end());
            j["schemaVersion"] = db.schemaVersion();
            j["counts"] = {{"Liuyao", db.count(ChartKind::liuyao)},
                           {"Bazi", db.count(ChartKind::bazi)},
                           {"Qimen", db.count(ChartKind::qimen)}};
        } catch (const std::exception& e) {
            // Opening, reading the version and counting can all end here, so "schemaVersion" may
            // already be set while "counts" is missing.
            j["error"] = e.what();
        }
    }

    if (!notices.empty()) j["notices"] = notices;
    if (ctx.hasFlag("--json")) {
        ctx.out << cli::dumpLine(j) << '\n';
    } else {
        // In text form the notices go to the error stream and leave the report on the output
        // stream unmixed; in JSON they are part of the object.
        for (const auto& n : notices) ctx.err << "注意: " << n << '\n';
        ctx.out << "数据目录: " << paths.documentsDir.string() << '\n'
                << "设置文件: " << paths.preferencesFile.string() << '\n'
                << "数据库文件: " << file.string() << (exists ? "" : "（尚未创建）") << '\n';
        // Tested before `exists`, since an existing file does not prove that the version and
        // counts were read. Reading a missing one would make get() throw on a null value.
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

// Constructed during static initialisation; this object is what ties the name "db" to runDb.
const cli::CliCommandRegistrar reg{{"db",
                                    "记录库：db info 显示数据目录、数据库文件、版本和各类记录数；db backup / db "
                                    "restore 备份与导入；db merge 合并导入；db snapshots / db undo 自动快照与撤销",
                                    runDb, kUsage}};

}  // namespace
