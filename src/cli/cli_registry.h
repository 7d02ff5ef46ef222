#pragma once
// The subcommands of tarnel-cli. Each lives in its own file under commands/ and
// registers itself with a static CliCommandRegistrar, e.g.
//
//   static int runCalendar(tarnel::cli::CliContext& ctx);
//   static tarnel::cli::CliCommandRegistrar reg{{"calendar", "历法：干支、农历、节气、大运", runCalendar}};

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnel::cli {

struct CliContext {
    std::vector<std::string> args;  ///< arguments after the subcommand name
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    std::optional<std::string> dataDir;  ///< --data-dir, when given before the subcommand

    /// True when a flag such as "--json" is among the arguments.
    [[nodiscard]] bool hasFlag(const std::string& flag) const;
    /// The value after "--name", or nothing when the option is absent.
    /// A value that is missing (option last) is reported as an empty text.
    [[nodiscard]] std::optional<std::string> option(const std::string& name) const;
    /// Every value of an option given more than once ("--fact a --fact b"), in order.
    [[nodiscard]] std::vector<std::string> options(const std::string& name) const;
};

/// Exit codes: 0 success, 2 bad input (usage, impossible values), 1 other failures.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadInput = 2;

struct CliCommand {
    std::string name;
    std::string summary;  ///< one Chinese line for --help
    /// Runs the subcommand. Refused input is thrown as BadInput (or
    /// calendar::CalendarError) and reported by runCli with exit code 2.
    std::function<int(CliContext&)> run;
    /// Printed on standard output for "--help"/"-h" among the subcommand's
    /// arguments, before `run` is called.
    std::string usage = {};
};

struct CliCommandRegistrar {
    explicit CliCommandRegistrar(CliCommand command);
};

const std::map<std::string, CliCommand>& cliCommands();

/// Runs tarnel-cli with argv-style arguments (without the program name).
int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tarnel::cli
