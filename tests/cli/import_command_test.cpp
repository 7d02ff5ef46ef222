// tarnel-cli import: JSON and text reports, exit codes, nothing stored from a
// workbook that cannot be read.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "cli_test_util.h"
#include "store/database.h"
#include "store/database_client.h"
#include "support/temp_dir.h"

namespace {

using tarnel::ChartKind;

struct ImportCli : ::testing::Test {
    tarnel::tests::TempDir dir{"tarnel-import"};

    CliResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir.str(), "import"});
        return runTarnelCli(args);
    }

    /// A workbook whose sheets each get a header and the given rows of texts
    /// (column A holds the row number).
    std::string workbook(const std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>>& sheets) {
        const auto file = (dir / "book.xlsx").string();
        lxw_workbook* wb = workbook_new(file.c_str());
        for (const auto& [name, rows] : sheets) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
            worksheet_write_string(ws, 0, 0, "序号", nullptr);
            for (std::size_t r = 0; r < rows.size(); ++r) {
                worksheet_write_number(ws, static_cast<lxw_row_t>(r + 1), 0, static_cast<double>(r + 1), nullptr);
                for (std::size_t c = 0; c < rows[r].size(); ++c)
                    if (!rows[r][c].empty())
                        worksheet_write_string(ws, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c + 1),
                                               rows[r][c].c_str(), nullptr);
            }
        }
        workbook_close(wb);
        return file;
    }

    std::int64_t count(ChartKind kind) {
        const auto db = tarnel::store::openCurrentDatabase(tarnel::store::resolveDataPaths(dir.path));
        return db->count(kind);
    }
};

TEST_F(ImportCli, JsonReportsEachPresentSheetInOrder) {
    const auto file = workbook({{"hs3", {{"2023/5/6", "9:05", "问"}, {"2023-05-06"}, {}}},
                                {"hs1", {{"2023/5/6", "9:05", "乾", "", "问"}, {"", "", "乾"}}}});
    const auto r = run({file, "--json"});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j, nlohmann::json::parse(R"({"ok": true, "sheets": [
        {"sheet": "hs1", "ok": true, "imported": 1, "skipped": 1},
        {"sheet": "hs3", "ok": true, "imported": 2, "skipped": 1}]})"));
    EXPECT_EQ(count(ChartKind::liuyao), 1);
    EXPECT_EQ(count(ChartKind::qimen), 2);
}

TEST_F(ImportCli, FailedSheetExitsOneAndOthersStillImport) {
    const auto file = workbook({{"hs1", {{"2023/5/6", "905", "乾"}}}, {"hs2", {{"张三", "女"}}}});
    const auto r = run({file, "--json"});
    EXPECT_EQ(r.code, 1);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j, nlohmann::json::parse(R"({"ok": false, "sheets": [
        {"sheet": "hs1", "ok": false, "error": "hs1 第2行 C列：时间缺少“:”"},
        {"sheet": "hs2", "ok": true, "imported": 1, "skipped": 0}]})"));
    EXPECT_EQ(count(ChartKind::liuyao), 0);
    EXPECT_EQ(count(ChartKind::bazi), 1);

    const auto text = run({file});
    EXPECT_EQ(text.code, 1);
    EXPECT_NE(text.out.find("六爻数据导入失败\nhs1 第2行 C列：时间缺少“:”"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("八字数据导入成功：导入1条，跳过0行"), std::string::npos) << text.out;
}

TEST_F(ImportCli, TextListsSkippedRows) {
    const auto file = workbook({{"hs3", {{"2023/5/6"}, {"", "9:05", "无日期"}}}});
    const auto r = run({file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "奇门数据导入成功：导入1条，跳过1行\n  跳过第3行：B列为空\n");
}

TEST_F(ImportCli, UndecodableFilesExitOneAndStoreNothing) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string error;
    };
    const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    for (const auto& row : {Row{"empty", "", "文件为空"}, Row{"text", "a,b\n", "不是Excel工作簿（.xlsx）文件"},
                            Row{"legacy", compound + std::string(600, '\0'),
                                "这是旧版Excel（.xls）文件，请在Excel中另存为.xlsx后再导入"}}) {
        const auto file = dir / (std::string(row.name) + ".xlsx");
        std::ofstream(file, std::ios::binary) << row.bytes;
        const auto j = run({file.string(), "--json"});
        EXPECT_EQ(j.code, 1) << row.name;
        EXPECT_EQ(nlohmann::json::parse(j.out),
                  (nlohmann::json{{"ok", false}, {"error", row.error}, {"sheets", nlohmann::json::array()}}))
            << row.name;
        const auto text = run({file.string()});
        EXPECT_EQ(text.code, 1) << row.name;
        EXPECT_EQ(text.out, "解析Excel源文件失败，请检查格式\n" + row.error + "\n") << row.name;
    }
    const auto missing = run({(dir / "nope.xlsx").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "解析Excel源文件失败，请检查格式\n文件不存在\n");
    EXPECT_EQ(count(ChartKind::liuyao) + count(ChartKind::bazi) + count(ChartKind::qimen), 0);
}

TEST_F(ImportCli, UsageErrors) {
    EXPECT_EQ(run({}).code, 2);
    EXPECT_EQ(run({"a.xlsx", "b.xlsx"}).code, 2);
    const auto help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("tarnel-cli import FILE.xlsx [--json]"), std::string::npos);
}

}  // namespace
