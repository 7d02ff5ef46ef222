// The shared texts on the command line: the chart commands' --format and
// `records show` with the record's own notes and school.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_test_util.h"
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "core/share/chart_sheet.h"
#include "store/database.h"
#include "store/database_client.h"
#include "support/temp_dir.h"

using namespace tarnel;

namespace {

// Holds the command line to the shared chart texts: whatever the chart commands or records show
// print must equal what the share functions make of the same chart. Each expected sheet is
// therefore built here by calling the chart builders directly, and the output is compared whole. A
// few literal fragments check the wording itself, which a comparison of two results from the same
// functions cannot do. The record tests write to a throwaway archive, through the store or the add
// command, before they read it back.
const calendar::ChineseCalendar& cal() { return calendar::ChineseCalendar::instance(); }

// One chart described twice, as arguments and as a sheet. The two must be changed together, or the
// comparison fails although the formatting is right.
struct FormatCase {
    const char* name;
    std::vector<std::string> args;  // the chart command and its input
    share::ChartSheet sheet;  // the same chart, drawn here
};

std::vector<FormatCase> formatCases() {
    // The digits are the same as in the --lines argument below. Dereferencing needs a successful
    // parse, so they must stay a valid set of six.
    const auto lines = *liuyao::yaoListFromDigits("012300");
    // The counterpart of --school liuyao.fushen=missing in the first case.
    school::School missing;
    missing.fushen = school::FuShenRule::missing;
    const CivilDateTime birth{1990, 3, 15, 8, 20, 0};
    // The six-line case has no year pillar, hence the nullopt in front of month and day. The Four
    // Pillars sheet is built from the current time and year, because its command is given no
    // --year; its expected text therefore changes with the clock and cannot be a fixed string.
    return {
        {"six lines from pillars under a school",
         {"liuyao", "--lines", "012300", "--month", "丙寅", "--day", "甲子", "--school", "liuyao.fushen=missing"},
         share::sheetOf(liuyao::buildLiuyaoPanelContent(lines, {std::nullopt, "丙寅", "甲子"},
                                                        liuyao::GuaRepository::instance(), cal(), missing))},
        {"Four Pillars with a longitude",
         {"bazi", "--date", "1990-03-15 08:20", "--gender", "女", "--longitude", "116.4"},
         share::sheetOf(bazi::buildBaziChart({birth, 0, true, 116.4}, localNow(), localNow().year, cal()))},
        {"Qimen",
         {"qimen", "--date", "2024-02-10 08:00"},
         share::sheetOf(qimen::buildQimenBoard(CivilDateTime{2024, 2, 10, 8, 0, 0}, cal()))},
    };
}

TEST(ShareFormat, chartCommandsPrintTheSharedTexts) {
    for (const auto& c : formatCases()) {
        auto args = c.args;
        // The format value has to stay the last argument, since the later steps swap it through
        // args.back().
        args.insert(args.end(), {"--format", "text"});
        const auto text = runTarnelCli(args);
        ASSERT_EQ(text.code, 0) << c.name << ": " << text.err;
        EXPECT_EQ(text.out, share::toPlainText(c.sheet)) << c.name;

        args.back() = "markdown";
        const auto markdown = runTarnelCli(args);
        ASSERT_EQ(markdown.code, 0) << c.name << ": " << markdown.err;
        EXPECT_EQ(markdown.out, share::toMarkdown(c.sheet)) << c.name;

        // "--format json" is "--json", byte for byte.
        args.back() = "json";
        auto legacy = c.args;
        legacy.push_back("--json");
        EXPECT_EQ(runTarnelCli(args).out, runTarnelCli(legacy).out) << c.name;
        // Two failed runs would also print equal, empty outputs; this makes sure that there was
        // something to compare.
        EXPECT_FALSE(runTarnelCli(legacy).out.empty()) << c.name;
    }
}

TEST(ShareFormat, sweepsSeparateTheirCharts) {
    const auto r = runTarnelCli({"qimen", "--format", "text"}, "2024-02-10 08:00\n2024-08-10 08:00\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto first =
        share::toPlainText(share::sheetOf(qimen::buildQimenBoard(CivilDateTime{2024, 2, 10, 8, 0, 0}, cal())));
    const auto second =
        share::toPlainText(share::sheetOf(qimen::buildQimenBoard(CivilDateTime{2024, 8, 10, 8, 0, 0}, cal())));
    // Every chart of a sweep is followed by one more newline, the last one included. A single
    // chart, as in the test above, is printed without it.
    EXPECT_EQ(r.out, first + "\n" + second + "\n");
}

TEST(ShareFormat, refusedFormats) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    // --json counts as a format of its own, so it clashes with --format text. A --format with no
    // value gets the same message as an unknown one, of which only the start is checked.
    const Case cases[] = {
        {"unknown format",
         {"qimen", "--date", "2024-02-10 08:00", "--format", "xml"},
         "--format 应为 text、markdown 或 json"},
        {"two formats",
         {"liuyao", "--lines", "012300", "--month", "寅", "--day", "甲子", "--json", "--format", "text"},
         "--json 与 --format text 只能选其一"},
        {"format without a value", {"bazi", "--date", "1990-03-15 08:20", "--format"}, "--format 应为"},
    };
    for (const auto& c : cases) {
        const auto r = runTarnelCli(c.args);
        // A refused format is a usage error, and nothing may reach stdout before it is reported.
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.name;
    }
}

struct RecordsShow : ::testing::Test {
    tests::TempDir dir{"tarnel-share"};

    // Puts the archive and the records command in front, so a test passes only what follows
    // "records".
    CliResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir.str(), "records"});
        return runTarnelCli(args);
    }
    // Opens the archive afresh at each call, and the caller owns the result. It resolves the same
    // directory that run passes as --data-dir, so both work on the same records.
    std::unique_ptr<store::Database> database() {
        return store::openCurrentDatabase(store::resolveDataPaths(dir.path));
    }
};

TEST_F(RecordsShow, aRecordWithItsNotesAndSchool) {
    // A six-line record saved under a school of its own, with notes.
    store::Liuyao::Fields record;
    record.question = "问*升职*";
    record.zhuaGua = "解";
    // Month and day pillar joined by a dash. The expected sheet below is given the same two
    // pillars separately.
    record.ganZhiDate = "丙寅-甲子";
    const auto lines = *liuyao::yaoListFromDigits("012300");
    record.yaoList.assign(lines.begin(), lines.end());
    record.tags = std::vector<std::string>{"工作", "2024"};
    record.summary = "同事推荐";
    // The record keeps its school as JSON text, with the same key and value that --school takes.
    record.school = R"({"liuyao.fushen":"missing"})";
    // The database is a temporary here and closes at the end of this statement, before the command
    // opens the same archive.
    const auto storedId = database()->store(store::Liuyao(record));

    school::School missing;
    missing.fushen = school::FuShenRule::missing;
    const auto expected =
        share::sheetOf(liuyao::buildLiuyaoPanelContent(lines, {std::nullopt, "丙寅", "甲子"},
                                                       liuyao::GuaRepository::instance(), cal(), missing),
                       share::RecordNotes{"问*升职*", {"工作", "2024"}, "同事推荐", std::nullopt});
    const auto id = std::to_string(storedId);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    };
    // The id may stand alone or follow --id, the kind may be left out, and --text and --markdown
    // are short for the --format values. All spellings must give the same two texts.
    const Case cases[] = {
        {"default is the text", {"show", id}, share::toPlainText(expected)},
        {"--text with the kind", {"show", id, "--kind", "liuyao", "--text"}, share::toPlainText(expected)},
        {"--markdown", {"show", id, "--markdown"}, share::toMarkdown(expected)},
        {"--id and --format", {"show", "--id", id, "--format", "markdown"}, share::toMarkdown(expected)},
    };
    for (const auto& c : cases) {
        const auto r = run(c.args);
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.name;
    }
    // The cases above only show that the command and the share functions agree. These lines fix
    // the text itself: the asterisks of the question stay as typed in plain text, and the tags are
    // joined by 、.
    EXPECT_NE(share::toPlainText(expected).find("卦题：问*升职*\n标签：工作、2024\n总结：同事推荐\n"),
              std::string::npos);
    EXPECT_NE(share::toPlainText(expected).find("流派：伏神：缺六亲才列\n"), std::string::npos);

    // The JSON form gives the stored record and the drawn sheet side by side.
    const auto json = run({"show", id, "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["kind"], "liuyao");
    EXPECT_EQ(j["record"]["question"], "问*升职*");
    EXPECT_EQ(j["sheet"]["title"], "六爻排盘");
    EXPECT_EQ(j["sheet"]["notes"][0], (nlohmann::json{{"label", "卦题"}, {"text", "问*升职*"}}));
    EXPECT_EQ(j["sheet"]["sections"].size(), expected.grid.sections.size());
}

TEST_F(RecordsShow, findsTheKindByTheIdOrAsksForIt) {
    // Ids count separately for each kind, so Qimen gets 1 and 2 and bazi gets 1. Id 2 is then
    // unique, while id 1 exists twice.
    ASSERT_EQ(run({"add", "--kind", "qimen", "--date", "2024-02-10 08:00", "--question", "出行"}).code, 0);
    ASSERT_EQ(run({"add", "--kind", "qimen", "--date", "2024-08-10 08:00", "--question", "求财"}).code, 0);
    ASSERT_EQ(run({"add", "--kind", "bazi", "--name", "张三", "--date", "1990-03-15 08:20"}).code, 0);

    const auto second = run({"show", "2"});  // only Qimen has a record 2
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_TRUE(second.out.starts_with("【奇门排盘】\n时间：2024-08-10 08:00\n")) << second.out;
    EXPECT_TRUE(second.out.ends_with("卦题：求财\n")) << second.out;
    // A record keeps the zone its clock time was read in, and the head says it.
    EXPECT_NE(second.out.find("\n时区：北京时间（Asia/Shanghai）\n"), std::string::npos) << second.out;

    // With two records to choose from, the command asks for --kind and exits with 2 instead of
    // picking one.
    const auto both = run({"show", "1"});
    EXPECT_EQ(both.code, 2);
    EXPECT_NE(both.err.find("请加 --kind 指明类别"), std::string::npos) << both.err;
    const auto bazi = run({"show", "1", "--kind", "bazi"});
    ASSERT_EQ(bazi.code, 0) << bazi.err;
    EXPECT_TRUE(bazi.out.starts_with("【八字排盘】\n生日：1990-03-15 08:20 ")) << bazi.out;
    EXPECT_TRUE(bazi.out.ends_with("姓名：张三\n")) << bazi.out;

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    // Code 1 means the command was sound but found no record, code 2 that the command line itself
    // was wrong. Record 2 exists under Qimen, yet --kind bazi limits the search, so it counts as
    // not found.
    const Case cases[] = {
        {"no such record", {"show", "9"}, 1, "没有编号为 9 的记录"},
        {"not of that kind", {"show", "2", "--kind", "bazi"}, 1, "没有编号为 2 的记录"},
        {"no id", {"show"}, 2, "缺少记录编号"},
        {"not a number", {"show", "abc"}, 2, "编号应为整数：abc"},
        {"two outputs", {"show", "2", "--text", "--markdown"}, 2, "--text 与 --markdown 只能选其一"},
    };
    for (const auto& c : cases) {
        const auto r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.name;
    }
}

}  // namespace
