#include "cli/cli_support.h"

#include <istream>
#include <ostream>

namespace tarnel::cli {

std::string dumpLine(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {
void report(CliContext& ctx, bool asJson, const std::string& line, const std::string& message) {
    if (asJson) {
        ctx.out << dumpLine(nlohmann::json{{"input", line}, {"error", message}}) << '\n';
    } else {
        ctx.err << "错误: “" << line << "”：" << message << '\n';
    }
}
}  // namespace

std::string dumpLine(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int forEachInputLine(CliContext& ctx, bool asJson, const std::function<void(const std::string& line)>& handle) {
    int bad = 0;
    for (std::string line; std::getline(ctx.in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        try {
            handle(line);
        } catch (const BadInput& e) {
            ++bad;
            report(ctx, asJson, line, e.message);
        } catch (const std::exception& e) {
            // Anything else the calculators refuse ends this line only, not the run.
            ++bad;
            report(ctx, asJson, line, std::string("无法处理：") + e.what());
        }
        ctx.out.flush();
    }
    return bad ? kExitBadInput : kExitOk;
}

}  // namespace tarnel::cli
