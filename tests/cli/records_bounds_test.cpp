// The command line is one way into the store: invalid UTF-8 and text over a
// field's bound are refused with a Chinese message as bad input (exit code 2),
// and nothing is stored.

#include <gtest/gtest.h>

#include "cli_test_util.h"
#include "store/database.h"
#include "support/temp_dir.h"

namespace {

// The rows share one data directory, so a single count at the end shows that none of the refused
// commands stored a record.
TEST(CliBounds, InvalidUtf8AndOverlongTextAreRefused) {
    const tarnel::tests::TempDir tmp;
    const auto dir = tmp.path.string();
    struct Row {
        const char* name;
        std::vector<std::string> extra;
        const char* message;
    };
    // Each row breaks one rule and is otherwise good. The bad bytes stand once in the question and
    // once in the second tag of a list. The tag builder joins "t" and t1 to t59, which makes 60
    // against a bound of 50; the long question is one character over 2000.
    const Row rows[] = {
        {"InvalidUtf8Question", {"--question", "\xFF\xFE"}, "问题含有无效的文字编码（不是UTF-8）"},
        {"InvalidUtf8Tag", {"--question", "好", "--tags", "a,\xC0\xAF"}, "标签含有无效的文字编码（不是UTF-8）"},
        {"TooManyTags",
         {"--question", "好", "--tags",
          [] {
              std::string tags = "t";
              for (int i = 1; i < 60; ++i) tags += ",t" + std::to_string(i);
              return tags;
          }()},
         "标签超过50个的上限"},
        {"LongQuestion", {"--question", std::string(2001, 'q')}, "问题超过2000个字的上限"},
    };
    for (const auto& row : rows) {
        // The common arguments already name a kind and a valid date, so the extra ones are the
        // sole reason for refusal.
        std::vector<std::string> args{"--data-dir", dir,     "records", "add",
                                      "--kind",     "qimen", "--date",  "2024-05-01 10:00"};
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        const auto r = runTarnelCli(args);
        EXPECT_EQ(r.code, 2) << row.name;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << row.name << ": " << r.err;
    }
    // Reads the default database file itself, so the check does not depend on what the CLI
    // reports.
    tarnel::store::Database db(tmp.path / "default.sqlite");
    EXPECT_EQ(db.count(tarnel::ChartKind::qimen), 0);
}

// Each kind's fields go through the same check.
TEST(CliBounds, EveryKindRefusesOverlongFieldsAsBadInput) {
    const tarnel::tests::TempDir tmp;
    const auto dir = tmp.path.string();
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    // The name is one over its bound of 200. For the summary of 20001 characters the check asks
    // just for 上限, so the field name and number in that message are left open.
    const Row rows[] = {
        {"BaziName",
         {"--kind", "bazi", "--name", std::string(201, 'n'), "--gender", "男", "--date", "1990-05-17 10:20"},
         "姓名超过200个字的上限"},
        {"LiuyaoSummary",
         {"--kind", "liuyao", "--lines", "111111", "--date", "2024-05-01 10:00", "--question", "好", "--summary",
          std::string(20001, 's')},
         "上限"},
    };
    for (const auto& row : rows) {
        // The rows bring their own --kind, so just the start they share is set here.
        std::vector<std::string> args{"--data-dir", dir, "records", "add"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const auto r = runTarnelCli(args);
        EXPECT_EQ(r.code, 2) << row.name << ": " << r.err;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << row.name << ": " << r.err;
    }
    tarnel::store::Database db(tmp.path / "default.sqlite");
    // One count for each kind tried above.
    EXPECT_EQ(db.count(tarnel::ChartKind::bazi), 0);
    EXPECT_EQ(db.count(tarnel::ChartKind::liuyao), 0);
}

}  // namespace
