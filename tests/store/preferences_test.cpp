// The preferences file under hostile conditions: whatever is in its place
// gives the defaults and one Chinese sentence, without blocking or throwing,
// and writers running at once never lose each other's values.

#include "store/preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "store/database.h"
#include "store_test_util.h"

using namespace tarnel::store;
namespace fs = std::filesystem;

namespace {

// One thing that may sit at the preferences path: make sets it up in an empty directory and
// returns the path to open.
struct PlaceRow {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;
    const char* why;  ///< in the sentence; nothing: no problem at all
};

TEST(PreferencesHostile, AnythingInItsPlaceGivesTheDefaults) {
    // Writes the bytes unchanged. The unnamed stream is flushed and closed at the end of its
    // statement, so the content is on disk before the path is returned.
    const auto file = [](const fs::path& dir, const std::string& bytes) {
        std::ofstream(dir / "preferences.json", std::ios::binary) << bytes;
        return dir / "preferences.json";
    };
    // Binary gives its length because it starts with a zero byte, which would otherwise end the
    // string at once. Huge is well-formed JSON, eight bytes over kMaxBytes, so only its size can
    // be the reason for refusing it.
    const PlaceRow rows[] = {
        {"Missing", [](const fs::path& d) { return d / "preferences.json"; }, nullptr},
        {"Folder",
         [](const fs::path& d) {
             fs::create_directory(d / "preferences.json");
             return d / "preferences.json";
         },
         "是文件夹"},
        {"FifoWithoutWriter",
         [](const fs::path& d) {
             // A plain open for reading on a FIFO waits until a writer appears, and none ever does
             // here, so a careless load would hang the test rather than fail it.
             EXPECT_EQ(::mkfifo((d / "preferences.json").c_str(), 0600), 0);
             return d / "preferences.json";
         },
         "不是普通文件"},
        {"Device", [](const fs::path&) { return fs::path("/dev/zero"); }, "不是普通文件"},
        {"CutShort", [&](const fs::path& d) { return file(d, R"({"dbname": "ab)"); }, "已损坏"},
        {"NotAnObject", [&](const fs::path& d) { return file(d, R"(["dbname", "x"])"); }, "已损坏"},
        {"Binary", [&](const fs::path& d) { return file(d, std::string("\x00\xff\xfe{", 4)); }, "已损坏"},
        {"Huge",
         [&](const fs::path& d) { return file(d, "{\"a\":\"" + std::string(Preferences::kMaxBytes, 'x') + "\"}"); },
         "过大"},
    };
    for (const auto& row : rows) {
        TempDir dir;
        const auto path = row.make(dir.path);
        const Preferences prefs(path);
        EXPECT_FALSE(prefs.getString("dbname").has_value()) << row.name;
        // A missing file is the normal first start: defaults apply, but there is nothing to
        // report.
        if (!row.why) {
            EXPECT_FALSE(prefs.problem().has_value()) << row.name;
            continue;
        }
        ASSERT_TRUE(prefs.problem().has_value()) << row.name;
        EXPECT_NE(prefs.problem()->find(row.why), std::string::npos) << row.name << ": " << *prefs.problem();
        EXPECT_NE(prefs.problem()->find("已使用默认设置"), std::string::npos) << row.name;
    }
}

TEST(PreferencesHostile, AFolderInItsPlaceRefusesAWriteWithAMessage) {
    TempDir dir;
    fs::create_directory(dir.path / "preferences.json");
    Preferences prefs(dir.path / "preferences.json");
    try {
        prefs.setString("dbname", "x");
        ADD_FAILURE() << "written";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("无法保存设置"), std::string::npos) << e.what();
    }
    // The refused write must not have removed or replaced the folder.
    EXPECT_TRUE(fs::is_directory(dir.path / "preferences.json"));
}

TEST(PreferencesHostile, ADamagedFileIsReplacedWholeOnTheNextWrite) {
    TempDir dir;
    const auto path = dir.path / "preferences.json";
    std::ofstream(path) << "{\"dbname\": ";
    Preferences prefs(path);
    prefs.setString("theme", "2");
    // A second object reads the file from disk, so the check doesn't rest on what the writing
    // object holds in memory.
    const Preferences again(path);
    EXPECT_FALSE(again.problem().has_value());
    EXPECT_EQ(again.getString("theme"), "2");
}

TEST(PreferencesHostile, WritersAtOnceKeepEveryValue) {
    // Several processes each set keys of their own, many times, at once (as
    // restores in several programs do). Every value survives, the file is
    // always whole, and no temporary file is left.
    TempDir dir;
    const auto path = dir.path / "preferences.json";
    // Six processes with 40 writes each make 240 updates of one file. Each writer owns one key, so
    // a writer saving from a stale copy would drop or set back another's value.
    constexpr int kWriters = 6, kRounds = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The exit code carries the result to the parent, since a failed expectation in a
            // child would not reach it. The child leaves through _exit, which skips destructors;
            // otherwise its copy of dir would clean up the directory the others still use.
            int status = 0;
            for (int r = 0; r < kRounds; ++r) {
                try {
                    // A new object each round makes every write start from the file as it is now,
                    // with the other writers' changes in it.
                    Preferences(path).setString("writer" + std::to_string(w), std::to_string(r));
                } catch (...) {
                    status = 1;
                }
                const Preferences read(path);
                if (read.problem()) status = 2;  // a half-written file was seen
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The exit status means something only if the child ended normally; a child killed by a
        // signal fails on WIFEXITED.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer exit " << WEXITSTATUS(status);
    }
    const Preferences final(path);
    ASSERT_FALSE(final.problem().has_value());
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(final.getString("writer" + std::to_string(w)), std::to_string(kRounds - 1)) << w;
    // Counts whatever remains in the directory. Only preferences.json may, so a leftover lock file
    // would fail this as well.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++files;
    EXPECT_EQ(files, 1) << "temporary files left";
}

}  // namespace
