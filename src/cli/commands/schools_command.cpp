// tarnel-cli schools: the conventions on which schools of practice differ, each
// with its choices, the default marked and one line saying what it changes. The
// chart subcommands take any of them as --school key=value.

#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "core/school/school.h"

namespace tarnel::cli {

namespace {

using nlohmann::ordered_json;

constexpr const char* kUsage =
    "用法: tarnel-cli schools [--json]\n"
    "      列出排盘流派的各个选项、可选取值与默认值。\n"
    "      calendar、bazi、qimen、liuyao 用 --school 选项=取值 选用（可重复），例如 --school bazi.shishen=derived。\n";

ordered_json keysJson() {
    ordered_json list = ordered_json::array();
    for (const auto& key : school::schoolKeys()) {
        ordered_json choices = ordered_json::array();
        for (std::size_t i = 0; i < key.choices.size(); ++i) {
            choices.push_back(
                ordered_json{{"value", key.choices[i].value}, {"name", key.choices[i].name}, {"default", i == 0}});
        }
        list.push_back(ordered_json{{"key", key.key},
                                    {"title", key.title},
                                    {"default", key.choices.front().value},
                                    {"changes", key.changes},
                                    {"choices", choices}});
    }
    return list;
}

void printText(std::ostream& out) {
    out << "排盘流派（用 --school 选项=取值 选用，可重复）\n";
    for (const auto& key : school::schoolKeys()) {
        out << '\n' << key.key << "  " << key.title << '\n';
        std::size_t width = 0;
        for (const auto& choice : key.choices) width = std::max(width, choice.value.size());
        for (std::size_t i = 0; i < key.choices.size(); ++i) {
            const auto& choice = key.choices[i];
            out << "  " << choice.value << std::string(width - choice.value.size() + 2, ' ') << choice.name
                << (i == 0 ? "（默认）" : "") << '\n';
        }
        out << "  " << key.changes << '\n';
    }
}

int runSchools(CliContext& ctx) {
    for (const auto& a : ctx.args) {
        if (a != "--json") throw BadInput{"不认识的参数“" + a + "”（schools 只接受 --json）"};
    }
    if (ctx.hasFlag("--json")) {
        ctx.out << dumpLine(keysJson()) << '\n';
    } else {
        printText(ctx.out);
    }
    return kExitOk;
}

const CliCommandRegistrar kRegistrar{{"schools", "排盘流派：各选项、可选取值与默认值", runSchools, kUsage}};

}  // namespace

}  // namespace tarnel::cli
