/*
 * Runs the export subcommand in-process and checks its report, its exit codes and that a file
 * appears at the requested path. Records are stored in default.sqlite first, and the command finds
 * them through --data-dir. The workbook is not opened, so its cells are not covered here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli_test_util.h"
#include "store/database.h"
#include "support/temp_dir.h"

namespace {

using tarnel::store::Qimen;

TEST(CliExport, WritesTheWorkbookAndCountsPerKind) {
    const tarnel::tests::TempDir tmp{"tarnel-cli"};
    {
        tarnel::store::Database db(tmp / "default.sqlite");
        // One tag that itself contains a comma, which brings up the notice checked below; the
        // second record has no tags, so the notice counts 1 of 2.
        db.store(Qimen(1).withQuestion("问").withTags(std::vector<std::string>{"a,b"}));
        db.store(Qimen(2).withQuestion("再问"));
    }
    const auto out = (tmp / "out.xlsx").string();
    const auto text = runTarnelCli({"--data-dir", tmp.str(), "export", out});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("导出成功：六爻 0 条、八字 0 条、奇门 2 条"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("注意：hs3 1 条：标签含逗号"), std::string::npos) << text.out;
    EXPECT_TRUE(std::filesystem::exists(out));

    // Writes to the same path again, so an existing workbook must not cause a failure.
    const auto json = runTarnelCli({"--data-dir", tmp.str(), "export", out, "--kind", "liuyao", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["ok"], true);
    EXPECT_EQ(j["qimen"], 0);  // only the six-line sheet was asked for
}

TEST(CliExport, RefusesBadUsageAndReportsWriteFailures) {
    const tarnel::tests::TempDir tmp{"tarnel-cli"};
    EXPECT_EQ(runTarnelCli({"--data-dir", tmp.str(), "export"}).code, 2);
    const auto badKind =
        runTarnelCli({"--data-dir", tmp.str(), "export", (tmp / "x.xlsx").string(), "--kind", "tarot"});
    EXPECT_EQ(badKind.code, 2);
    EXPECT_NE(badKind.err.find("未知的记录类别"), std::string::npos) << badKind.err;

    // The parent folder is never created: the arguments are well formed but the write fails, hence
    // code 1 and not 2.
    const auto blocked =
        runTarnelCli({"--data-dir", tmp.str(), "export", (tmp / "no-such-folder" / "x.xlsx").string()});
    EXPECT_EQ(blocked.code, 1);
    EXPECT_NE(blocked.err.find("导出失败"), std::string::npos) << blocked.err;
}

}  // namespace
