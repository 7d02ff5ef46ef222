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

// GoogleTest builds a new fixture for each test, so each one starts with its own empty directory.
// That directory is both the CLI's data directory and the place where the workbooks are written.
struct ImportCli : ::testing::Test {
    tarnel::tests::TempDir dir{"tarnel-import"};

    // Puts the data directory and the subcommand in front, so a test passes just what follows
    // "import".
    CliResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir.str(), "import"});
        return runTarnelCli(args);
    }

    /// A workbook whose sheets each get a header and the given rows of texts
    /// (column A holds the row number).
    std::string workbook(const std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>>& sheets) {
        // The name is fixed, so a second call in the same test would replace the first workbook.
        const auto file = (dir / "book.xlsx").string();
        lxw_workbook* wb = workbook_new(file.c_str());
        for (const auto& [name, rows] : sheets) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
            // The header takes row 0, so text row r lands on zero-based row r + 1, which Excel
            // shows as r + 2. The first record is therefore 第2行 in the messages checked below.
            worksheet_write_string(ws, 0, 0, "序号", nullptr);
            for (std::size_t r = 0; r < rows.size(); ++r) {
                // The number is written even when a row has no texts. An empty {} thus still puts
                // a row in the sheet, which the import can count as skipped.
                worksheet_write_number(ws, static_cast<lxw_row_t>(r + 1), 0, static_cast<double>(r + 1), nullptr);
                // Text c goes to column c + 1, so the first text is in column B. An empty text
                // leaves its cell unwritten rather than writing an empty string.
                for (std::size_t c = 0; c < rows[r].size(); ++c)
                    if (!rows[r][c].empty())
                        worksheet_write_string(ws, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c + 1),
                                               rows[r][c].c_str(), nullptr);
            }
        }
        // libxlsxwriter writes the file and frees the workbook here, so this must come before the
        // import reads the path.
        workbook_close(wb);
        return file;
    }

    // Reads the store directly instead of asking the CLI, so the tests compare what was saved with
    // what was reported.
    std::int64_t count(ChartKind kind) {
        const auto db = tarnel::store::openCurrentDatabase(tarnel::store::resolveDataPaths(dir.path));
        return db->count(kind);
    }
};

TEST_F(ImportCli, JsonReportsEachPresentSheetInOrder) {
    // hs3 is added before hs1, yet hs1 is expected first: the report keeps its own order, not the
    // workbook's. In hs3 a date alone is enough, and the row with just a number is skipped, giving
    // 2 and 1. In hs1 the second row has no date and is skipped, giving 1 and 1. hs2 is absent and
    // gets no entry.
    const auto file = workbook({{"hs3", {{"2023/5/6", "9:05", "问"}, {"2023-05-06"}, {}}},
                                {"hs1", {{"2023/5/6", "9:05", "乾", "", "问"}, {"", "", "乾"}}}});
    const auto r = run({file, "--json"});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // Both sides are parsed, so spacing and key order do not matter, but an extra or missing key
    // fails.
    EXPECT_EQ(j, nlohmann::json::parse(R"({"ok": true, "sheets": [
        {"sheet": "hs1", "ok": true, "imported": 1, "skipped": 1},
        {"sheet": "hs3", "ok": true, "imported": 2, "skipped": 1}]})"));
    EXPECT_EQ(count(ChartKind::liuyao), 1);
    EXPECT_EQ(count(ChartKind::qimen), 2);
}

TEST_F(ImportCli, FailedSheetExitsOneAndOthersStillImport) {
    // "905" is the second text of the first record, so it sits in column C of row 2, the cell the
    // error names. The hs2 row has neither date nor time and is still imported.
    const auto file = workbook({{"hs1", {{"2023/5/6", "905", "乾"}}}, {"hs2", {{"张三", "女"}}}});
    const auto r = run({file, "--json"});
    EXPECT_EQ(r.code, 1);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j, nlohmann::json::parse(R"({"ok": false, "sheets": [
        {"sheet": "hs1", "ok": false, "error": "hs1 第2行 C列：时间缺少“:”"},
        {"sheet": "hs2", "ok": true, "imported": 1, "skipped": 0}]})"));
    EXPECT_EQ(count(ChartKind::liuyao), 0);
    EXPECT_EQ(count(ChartKind::bazi), 1);

    // The same workbook is imported again, and hs2 again reports one new record. The bazi count
    // above has to be read before this run.
    const auto text = run({file});
    EXPECT_EQ(text.code, 1);
    EXPECT_NE(text.out.find("六爻数据导入失败\nhs1 第2行 C列：时间缺少“:”"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("八字数据导入成功：导入1条，跳过0行"), std::string::npos) << text.out;
}

TEST_F(ImportCli, TextListsSkippedRows) {
    // The second record has no date in column B and sits on sheet row 3. A skipped row is listed
    // but leaves the exit code at 0.
    const auto file = workbook({{"hs3", {{"2023/5/6"}, {"", "9:05", "无日期"}}}});
    const auto r = run({file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "奇门数据导入成功：导入1条，跳过1行\n  跳过第3行：B列为空\n");
}

TEST_F(ImportCli, UndecodableFilesExitOneAndStoreNothing) {
    // The bytes are a std::string because the legacy row contains zero bytes, at which a C string
    // would end.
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
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the CLI opens it. Binary mode keeps the bytes as given.
        std::ofstream(file, std::ios::binary) << row.bytes;
        const auto j = run({file.string(), "--json"});
        EXPECT_EQ(j.code, 1) << row.name;
        // When the workbook as a whole cannot be read, the error stands at the top level and the
        // sheet list is empty, unlike the per-sheet errors above.
        EXPECT_EQ(nlohmann::json::parse(j.out),
                  (nlohmann::json{{"ok", false}, {"error", row.error}, {"sheets", nlohmann::json::array()}}))
            << row.name;
        const auto text = run({file.string()});
        EXPECT_EQ(text.code, 1) << row.name;
        EXPECT_EQ(text.out, "解析Excel源文件失败，请检查格式\n" + row.error + "\n") << row.name;
    }
    // A missing file is reported like an unreadable one, with exit code 1 and not the 2 of a usage
    // error.
    const auto missing = run({(dir / "nope.xlsx").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "解析Excel源文件失败，请检查格式\n文件不存在\n");
    // Counts cannot be negative, so a zero sum means all three kinds are empty after the seven
    // imports above.
    EXPECT_EQ(count(ChartKind::liuyao) + count(ChartKind::bazi) + count(ChartKind::qimen), 0);
}

TEST_F(ImportCli, UsageErrors) {
    EXPECT_EQ(run({}).code, 2);
    // Neither file exists, which alone would give 1; the 2 shows that the number of files is what
    // is refused.
    EXPECT_EQ(run({"a.xlsx", "b.xlsx"}).code, 2);
    const auto help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("tarnel-cli import FILE.xlsx [--json]"), std::string::npos);
}

}  // namespace

TEST_F(ImportCli, AFactSearchAfterTheImportFindsTheImportedRecords) {
    // The import leaves the records' chart facts for later; the first search
    // by facts works them out before it answers, and says so on stderr.
    // hs2 reads its birth dates from date cells.
    const auto file = (dir / "births.xlsx").string();
    // Built by hand because workbook() writes its texts as string cells, and this test needs real
    // date cells.
    lxw_workbook* wb = workbook_new(file.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "hs2");
    lxw_format* dateFormat = workbook_add_format(wb);
    // A workbook stores a date as a plain number; the number format is what marks the cell as a
    // date.
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    worksheet_write_string(ws, 0, 0, "序号", nullptr);
    // Both births fall on the same date and differ in the hour. 10:20 gives the day stem 壬, while
    // 23:30 already counts to the next day and gives 癸, so each search below must find exactly one
    // of them.
    const char* births[][3] = {{"张三", "男", "10:20"}, {"李四", "女", "23:30"}};
    for (lxw_row_t r = 1; r <= 2; ++r) {
        lxw_datetime day{1990, 5, 17, 0, 0, 0};
        worksheet_write_number(ws, r, 0, r, nullptr);
        worksheet_write_string(ws, r, 1, births[r - 1][0], nullptr);
        worksheet_write_string(ws, r, 2, births[r - 1][1], nullptr);
        worksheet_write_datetime(ws, r, 3, &day, dateFormat);
        worksheet_write_string(ws, r, 4, births[r - 1][2], nullptr);
    }
    workbook_close(wb);
    const auto imported = run({file});
    ASSERT_EQ(imported.code, 0) << imported.out << imported.err;
    EXPECT_NE(imported.err.find("2条记录的盘面条件将在首次按盘面查询时建立"), std::string::npos) << imported.err;

    // Calls the CLI directly, since run() would insert "import".
    const auto list = [&](const std::string& fact) {
        return runTarnelCli({"--data-dir", dir.str(), "records", "list", "--kind", "bazi", "--fact", fact, "--json"});
    };
    // This has to be the first search by facts, because it is the one that builds them and prints
    // the progress line.
    const auto first = list("日主=壬");
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.err.find("正在建立2条导入记录的盘面条件"), std::string::npos) << first.err;
    EXPECT_NE(first.out.find("张三"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("李四"), std::string::npos) << first.out;
    // Asks for a different fact, so a silent and correct answer shows that the first search built
    // the facts of both records, not just of the one it returned.
    const auto second = list("日主=癸");
    EXPECT_EQ(second.err, "") << "nothing left to build";
    EXPECT_NE(second.out.find("李四"), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find("张三"), std::string::npos) << second.out;
}
