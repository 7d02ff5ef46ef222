#include "cli/cli_support.h"

#include <istream>
#include <ostream>

namespace tarnel::cli {

std::string dumpLine(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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
            if (asJson) {
                ctx.out << dumpLine(nlohmann::json{{"input", line}, {"error", e.message}}) << '\n';
            } else {
                ctx.err << "错误: “" << line << "”：" << e.message << '\n';
            }
        }
        ctx.out.flush();
    }
    return bad ? kExitBadInput : kExitOk;
}

}  // namespace tarnel::cli
