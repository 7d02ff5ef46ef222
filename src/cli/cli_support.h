#pragma once
// What the chart subcommands share: the bad-input error, compact JSON lines and
// the streaming mode that answers one input line with one result line.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_registry.h"

namespace tarnel::cli {

/// The user's input was refused; reported with exit code 2.
struct BadInput {
    std::string message;
};

/// Terminal columns of a text: East Asian wide characters and emoji take two,
/// so text tables line up in a terminal.
std::size_t displayWidth(const std::string& text);

/// The text without surrounding blanks, tabs and a trailing CR.
std::string trim(std::string s);

/// One compact JSON line. Invalid UTF-8 echoed from the input is replaced, not fatal.
std::string dumpLine(const nlohmann::json& j);
std::string dumpLine(const nlohmann::ordered_json& j);

/// Reads standard input one line at a time (blank lines skipped, a trailing CR
/// dropped) and hands each line to `handle`, which writes its own result. A line
/// it refuses with BadInput is answered with {"input": line, "error": message}
/// in JSON mode, or a message on standard error, and the run goes on. Returns 2
/// when any line was refused, else 0.
int forEachInputLine(CliContext& ctx, bool asJson, const std::function<void(const std::string& line)>& handle);

}  // namespace tarnel::cli
