// tarnel-cli db merge FILE: the records of another archive join the current
// one; a chart already present is skipped, the report counts both per kind,
// and merging the same file twice adds nothing. The other file is checked as
// a restore checks it: a file carrying SQL of its own is refused whole.

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "cli_test_util.h"
#include "store/database.h"
#include "store/database_client.h"
#include "support/temp_dir.h"

using namespace tarnel;

namespace {

CivilDateTime at(const char* text) { return *CivilDateTime::parse(text); }

store::Liuyao sixLines(const char* question, std::vector<store::YaoType> lines) {
    store::Liuyao::Fields r;
    r.date = at("2024-03-01 09:00");
    r.question = question;
    r.zhuaGua = "乾为天";
    r.yaoList = std::move(lines);
    r.createdAt = 10;
    return store::Liuyao(std::move(r));
}

struct MergeCli : ::testing::Test {
    tests::TempDir dir{"tarnel-merge"};
    std::filesystem::path other = dir.path / "other.sqlite";

    CliResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", (dir.path / "data").string(), "db"});
        return runTarnelCli(args);
    }
    std::unique_ptr<store::Database> current() {
        return store::openCurrentDatabase(store::resolveDataPaths(dir.path / "data"));
    }
    /// added and skipped per kind, from the JSON report
    static std::vector<long long> report(const CliResult& r) {
        const auto j = nlohmann::json::parse(r.out);
        std::vector<long long> out;
        for (const char* k : {"Liuyao", "Bazi", "Qimen"}) {
            out.push_back(j[k]["added"].get<long long>());
            out.push_back(j[k]["skipped"].get<long long>());
        }
        return out;
    }
};

const std::vector<store::YaoType> kStill(6, store::YaoType::shaoyang);
const std::vector<store::YaoType> kMoving{store::YaoType::laoyang,  store::YaoType::shaoyang, store::YaoType::shaoyang,
                                          store::YaoType::shaoyang, store::YaoType::shaoyang, store::YaoType::shaoyang};

}  // namespace

TEST_F(MergeCli, AddsWhatIsNewSkipsWhatIsPresentAndTwiceAddsNothing) {
    {
        auto db = current();
        auto l = sixLines("问事业", kStill);
        db->store(l);
        db->store(store::Bazi(1).withName("张三").withDate(at("1990-05-06 07:08")).withSiZhu("庚午 辛巳 丙子 壬辰"));
        db->store(store::Qimen(1)
                      .withQuestion("出行")
                      .withDate(at("2024-06-21 12:00"))
                      .withTags(std::vector<std::string>{"路"}));
    }
    {
        store::Database db(other);
        // The same charts, made at other instants and settled there: still present.
        db.store(sixLines("问事业", kStill).withCreatedAt(999));
        db.store(store::Bazi(999).withName("张三").withDate(at("1990-05-06 07:08")).withSiZhu("庚午 辛巳 丙子 壬辰"));
        db.store(store::Qimen(999)
                     .withQuestion("出行")
                     .withDate(at("2024-06-21 12:00"))
                     .withTags(std::vector<std::string>{"路"})
                     .withOutcome({"应验", at("2024-07-01"), std::nullopt}));
        // New ones: other lines, another summary, other tags.
        auto moved = sixLines("问事业", kMoving);
        db.store(moved);
        db.store(store::Bazi(5)
                     .withName("张三")
                     .withDate(at("1990-05-06 07:08"))
                     .withSiZhu("庚午 辛巳 丙子 壬辰")
                     .withSummary("另一份批注"));
        db.store(store::Qimen(5)
                     .withQuestion("出行")
                     .withDate(at("2024-06-21 12:00"))
                     .withTags(std::vector<std::string>{"路", "远"})
                     .withSchool(R"({"qimen.ju":"zhirun"})")
                     .withOutcome({"不验", at("2024-08-01"), std::string("没去成")}));
        db.store(store::Qimen(6).withQuestion("求财"));
    }
    const auto first = run({"merge", other.string(), "--json"});
    ASSERT_EQ(first.code, 0) << first.err;
    // Liuyao added, skipped; Bazi added, skipped; Qimen added, skipped
    EXPECT_EQ(report(first), (std::vector<long long>{1, 1, 1, 1, 2, 1}));
    {
        auto db = current();
        EXPECT_EQ(db->count(ChartKind::liuyao), 2);
        EXPECT_EQ(db->count(ChartKind::bazi), 2);
        EXPECT_EQ(db->count(ChartKind::qimen), 3);
        // A merged record keeps what it carries.
        store::RecordQuery q;
        q.search = "远";
        const auto far = db->queryQimen(q);
        ASSERT_EQ(far.size(), 1u);
        EXPECT_EQ(far[0].school(), R"({"qimen.ju":"zhirun"})");
        EXPECT_EQ(far[0].outcome(), (store::Outcome{"不验", at("2024-08-01"), std::string("没去成")}));
        // The present record keeps its own outcome: a merge never changes one.
        q.search = "";
        q.verdicts = {"应验"};
        EXPECT_TRUE(db->queryQimen(q).empty());
    }
    const auto second = run({"merge", other.string(), "--json"});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(report(second), (std::vector<long long>{0, 2, 0, 2, 0, 3}));
    EXPECT_EQ(current()->count(ChartKind::qimen), 3);
    // The text report names each kind.
    const auto text = run({"merge", other.string()});
    EXPECT_NE(text.out.find("奇门：新增 0 条，跳过已有 3 条"), std::string::npos) << text.out;
}

TEST_F(MergeCli, TheOtherFileIsCheckedAsARestoreChecksIt) {
    { current()->store(store::Qimen(1).withQuestion("出行")); }
    // A file whose trigger would empty Qimen on any insert: its records come
    // over, its SQL stays behind and never runs.
    {
        store::Database db(other);
        db.store(store::Qimen(2).withQuestion("求财"));
    }
    SQLite::Database(other.string(), SQLite::OPEN_READWRITE)
        .exec("CREATE TRIGGER t AFTER INSERT ON Qimen BEGIN DELETE FROM Qimen; END");
    const auto merged = run({"merge", other.string(), "--json"});
    ASSERT_EQ(merged.code, 0) << merged.err;
    EXPECT_EQ(current()->count(ChartKind::qimen), 2);

    // Files a restore refuses are refused, and nothing is added.
    const auto text = dir.path / "notes.sqlite";
    std::ofstream(text) << "hello, not a database at all, long enough for a header";
    const auto foreign = dir.path / "foreign.sqlite";
    SQLite::Database(foreign.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE).exec("CREATE TABLE notes (x)");
    const auto wrongName = dir.path / "other.txt";
    std::filesystem::copy_file(other, wrongName);
    struct Row {
        const char* name;
        std::filesystem::path file;
    };
    const Row rows[] = {{"not a database", text}, {"another program's", foreign}, {"not a .sqlite name", wrongName}};
    for (const auto& row : rows) {
        const auto r = run({"merge", row.file.string()});
        EXPECT_EQ(r.code, 2) << row.name << ": " << r.out;
        EXPECT_FALSE(r.err.empty()) << row.name;
        EXPECT_EQ(current()->count(ChartKind::qimen), 2) << row.name;
    }
    // The current database itself is no other archive.
    const auto self = run({"merge", current()->path().string()});
    EXPECT_EQ(self.code, 2) << self.out;
}
