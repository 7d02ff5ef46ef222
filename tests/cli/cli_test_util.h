#pragma once
// Runs tarnel-cli in-process with a given standard input and captures what it writes.

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_registry.h"

struct CliResult {
    int code;
    std::string out, err;
};

inline CliResult runTarnelCli(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = tarnel::cli::runCli(args, in, out, err);
    return {code, out.str(), err.str()};
}
