#include "cli/cli_registry.h"

#include <algorithm>
#include <iostream>

#include "cli/cli_support.h"
#include "core/calendar/chinese_calendar.h"

namespace tarnel::cli {

namespace {
std::map<std::string, CliCommand>& registry() {
    static std::map<std::string, CliCommand> commands;
    return commands;
}

void printHelp(std::ostream& out) {
    out << "用法: tarnel-cli [--data-dir 目录] <子命令> [参数...]\n"
           "Tarnel排盘的命令行：六爻、八字、奇门遁甲的排盘，历法查询与记录库。\n\n"
           "子命令:\n";
    for (const auto& [name, cmd] : registry()) {
        out << "  " << name;
        for (std::size_t i = name.size(); i < 12; ++i) out << ' ';
        out << cmd.summary << '\n';
    }
    out << "\n通用选项:\n"
           "  --help        显示本帮助\n"
           "  --version     显示版本\n"
           "  --data-dir 目录  数据目录（默认取环境变量 TARNEL_HOME，否则为系统文档目录）\n";
}
}  // namespace

bool CliContext::hasFlag(const std::string& flag) const {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

std::optional<std::string> CliContext::option(const std::string& name) const {
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A missing value (the option last, or followed by another option) reads
        // as empty, so "--question --tags a" never stores "--tags" as the question.
        if (args[i] == name)
            return i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0 ? args[i + 1] : std::string();
        if (args[i].rfind(name + "=", 0) == 0) return args[i].substr(name.size() + 1);
    }
    return std::nullopt;
}

std::vector<std::string> CliContext::options(const std::string& name) const {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name)
            values.push_back(i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0 ? args[i + 1] : std::string());
        else if (args[i].rfind(name + "=", 0) == 0)
            values.push_back(args[i].substr(name.size() + 1));
    }
    return values;
}

CliCommandRegistrar::CliCommandRegistrar(CliCommand command) {
    auto name = command.name;
    registry().emplace(std::move(name), std::move(command));
}

const std::map<std::string, CliCommand>& cliCommands() { return registry(); }

int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    std::optional<std::string> dataDir;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const auto& a = args[i];
        if (a == "--help" || a == "-h") {
            printHelp(out);
            return kExitOk;
        }
        if (a == "--version") {
            out << "tarnel-cli " << TARNEL_VERSION << '\n';
            return kExitOk;
        }
        if (a == "--data-dir") {
            if (i + 1 >= args.size()) {
                err << "错误: --data-dir 需要一个目录\n";
                return kExitBadInput;
            }
            dataDir = args[++i];
            continue;
        }
        break;
    }
    if (i >= args.size()) {
        printHelp(err);
        return kExitBadInput;
    }
    const auto it = registry().find(args[i]);
    if (it == registry().end()) {
        err << "错误: 未知的子命令“" << args[i] << "”，运行 tarnel-cli --help 查看可用的子命令\n";
        return kExitBadInput;
    }
    const CliCommand& command = it->second;
    CliContext ctx{{args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()}, in, out, err, dataDir};
    if (!command.usage.empty() && (ctx.hasFlag("--help") || ctx.hasFlag("-h"))) {
        out << command.usage;
        return kExitOk;
    }
    try {
        return command.run(ctx);
    } catch (const BadInput& e) {
        err << "错误: " << e.what() << '\n';
        return kExitBadInput;
    } catch (const calendar::CalendarError& e) {
        // A moment the calendar refuses is the user's input too.
        err << "错误: " << e.what() << '\n';
        return kExitBadInput;
    } catch (const std::exception& e) {
        err << "错误: " << e.what() << '\n';
        return kExitFailure;
    }
}

}  // namespace tarnel::cli
