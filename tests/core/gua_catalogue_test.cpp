// The hexagram catalogue asset, proven against the eight-palace rules of 京房:
// each palace opens with a doubled trigram (world line 6), then changes its lines
// from the bottom one by one (一世 to 五世), turns line 4 back (游魂) and restores
// the lower trigram (归魂).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/common/asset_path.h"
#include "core/ganzhi.h"
#include "core/liuyao/gua_repository.h"
#include "core/liuyao/nadizhi_peiliuqin.h"
#include "support/temp_dir.h"

namespace {

using tarnel::liuyao::Gua;
using tarnel::liuyao::GuaCatalogueError;
using tarnel::liuyao::GuaRepository;

// Independent statements of the trigrams, their images and elements (code text
// of the three lines, top line first).
struct TrigramFacts {
    std::string name, lines, image, element;
};
const std::vector<TrigramFacts> kTrigramFacts = {
    {"乾", "111", "天", "金"}, {"兑", "011", "泽", "金"}, {"离", "101", "火", "火"}, {"震", "001", "雷", "木"},
    {"巽", "110", "风", "木"}, {"坎", "010", "水", "水"}, {"艮", "100", "山", "土"}, {"坤", "000", "地", "土"},
};

const TrigramFacts& factsOfLines(const std::string& lines) {
    for (const auto& t : kTrigramFacts) {
        if (t.lines == lines) return t;
    }
    throw std::logic_error("no trigram " + lines);
}

const TrigramFacts& factsOfName(const std::string& name) {
    for (const auto& t : kTrigramFacts) {
        if (t.name == name) return t;
    }
    throw std::logic_error("no trigram " + name);
}

/// Flips line n (1 = bottom) of a code written top line first.
std::string flip(std::string code, int n) {
    auto& ch = code[static_cast<std::size_t>(6 - n)];
    ch = ch == '1' ? '0' : '1';
    return code;
}

struct Member {
    std::string code;
    int world;
    std::string kind;  // "", "游魂", "归魂"
};

/// The eight members of a palace derived from its head code by the line changes.
std::vector<Member> palaceMembers(const std::string& headCode) {
    std::vector<Member> members{{headCode, 6, ""}};
    std::string code = headCode;
    for (int n = 1; n <= 5; ++n) {
        code = flip(code, n);
        members.push_back({code, n, ""});
    }
    const auto wandering = flip(code, 4);
    members.push_back({wandering, 4, "游魂"});
    const auto returning = wandering.substr(0, 3) + headCode.substr(3, 3);
    members.push_back({returning, 3, "归魂"});
    return members;
}

const GuaRepository& catalogue() { return GuaRepository::instance(); }

std::string branchOfLine(const Gua& gua, int n) {
    const auto text = tarnel::liuyao::getNaDiZhi(tarnel::ganzhi::utf8Chars(gua.o)[n >= 4 ? 0 : 1], n);
    return tarnel::ganzhi::utf8Chars(text)[0];
}

TEST(GuaCatalogue, HasSixtyFourEntriesWithUniqueCodesAndNames) {
    const auto& list = catalogue().guaList();
    ASSERT_EQ(list.size(), 64u);
    std::set<std::string> codes, names, fullNames;
    for (const auto& gua : list) {
        EXPECT_TRUE(codes.insert(gua.c).second) << "duplicate code " << gua.c;
        EXPECT_TRUE(names.insert(gua.n).second) << "duplicate name " << gua.n;
        EXPECT_TRUE(fullNames.insert(gua.f).second) << "duplicate full name " << gua.f;
        EXPECT_EQ(gua.c.find_first_not_of("01"), std::string::npos) << gua.n;
        EXPECT_EQ(gua.c.size(), 6u) << gua.n;
    }
    EXPECT_EQ(codes.size(), 64u);
}

TEST(GuaCatalogue, TrigramFieldAndFullNameFollowTheCode) {
    for (const auto& gua : catalogue().guaList()) {
        const auto& upper = factsOfLines(gua.c.substr(0, 3));
        const auto& lower = factsOfLines(gua.c.substr(3, 3));
        EXPECT_EQ(gua.o, upper.name + lower.name) << gua.n << " " << gua.c;
        const auto expectedFull =
            upper.name == lower.name ? gua.n + "为" + upper.image : upper.image + lower.image + gua.n;
        EXPECT_EQ(gua.f, expectedFull) << gua.n;
    }
}

TEST(GuaCatalogue, WorldAndResponseAreThreeLinesApart) {
    for (const auto& gua : catalogue().guaList()) {
        EXPECT_GE(gua.s, 1) << gua.n;
        EXPECT_LE(gua.s, 6) << gua.n;
        EXPECT_EQ(gua.y, gua.s <= 3 ? gua.s + 3 : gua.s - 3) << gua.n;
    }
}

TEST(GuaCatalogue, EveryPalaceFollowsTheEightPalaceChanges) {
    const auto& repo = catalogue();
    std::set<std::string> palaces;
    for (const auto& gua : repo.guaList()) palaces.insert(gua.p);
    ASSERT_EQ(palaces.size(), 8u);
    std::set<std::string> covered;
    for (const auto& palace : palaces) {
        const auto head = repo.getGuaByName(palace);
        ASSERT_TRUE(head.has_value()) << "palace head missing: " << palace;
        const auto& trigram = factsOfName(tarnel::ganzhi::utf8Chars(head->n)[0]);
        EXPECT_EQ(head->c, trigram.lines + trigram.lines) << palace << ": head must be a doubled trigram";
        EXPECT_EQ(head->s, 6) << palace;
        for (const auto& member : palaceMembers(head->c)) {
            const auto gua = repo.getGuaByCode(member.code);
            ASSERT_TRUE(gua.has_value()) << member.code;
            covered.insert(member.code);
            EXPECT_EQ(gua->p, palace) << gua->n << " " << member.code;
            EXPECT_EQ(gua->e, trigram.element) << gua->n << ": palace element is the head trigram's";
            EXPECT_EQ(gua->s, member.world) << gua->n;
            if (!member.kind.empty()) {
                EXPECT_EQ(gua->a, member.kind) << gua->n;
            }
        }
    }
    EXPECT_EQ(covered.size(), 64u);
}

TEST(GuaCatalogue, ClashAndHarmonyRemarksFollowTheBranches) {
    // 六冲: each line clashes with the line three above it (子午, 丑未 …);
    // 六合: each pair combines (子丑, 寅亥, 卯戌, 辰酉, 巳申, 午未).
    const auto clash = [](int a, int b) { return (a - b + 12) % 12 == 6; };
    const auto combine = [](int a, int b) { return (a + b) % 12 == 1; };
    int clashes = 0, harmonies = 0;
    for (const auto& gua : catalogue().guaList()) {
        bool allClash = true, allCombine = true;
        for (int n = 1; n <= 3; ++n) {
            const int low = tarnel::ganzhi::branchIndex(branchOfLine(gua, n));
            const int high = tarnel::ganzhi::branchIndex(branchOfLine(gua, n + 3));
            allClash = allClash && clash(low, high);
            allCombine = allCombine && combine(low, high);
        }
        std::string expected;
        if (gua.a == "游魂" || gua.a == "归魂") continue;  // checked with the palaces
        if (allClash) expected = "六冲";
        if (allCombine) expected = "六合";
        EXPECT_EQ(gua.a, expected) << gua.n << " " << gua.c;
        clashes += allClash ? 1 : 0;
        harmonies += allCombine ? 1 : 0;
    }
    EXPECT_EQ(clashes, 10);
    EXPECT_EQ(harmonies, 8);
}

TEST(GuaFromJson, RemarkMissingOrNullReadsEmpty) {
    const auto base = nlohmann::json{{"n", "姤"},   {"c", "111110"}, {"p", "乾宫"}, {"f", "天风姤"},
                                     {"o", "乾巽"}, {"e", "金"},     {"s", 1},      {"y", 4}};
    EXPECT_EQ(Gua::fromJson(base).a, "");
    auto withNull = base;
    withNull["a"] = nullptr;
    EXPECT_EQ(Gua::fromJson(withNull).a, "");
    auto withText = base;
    withText["a"] = "六合";
    withText["extra"] = 5;
    const auto gua = Gua::fromJson(withText);
    EXPECT_EQ(gua.a, "六合");
    withText.erase("extra");
    EXPECT_EQ(gua.toJson(), withText);
}

TEST(GuaFromJson, MissingOrMistypedRequiredKeyIsAnError) {
    const auto base = nlohmann::json{{"n", "姤"},   {"c", "111110"}, {"p", "乾宫"}, {"f", "天风姤"},
                                     {"o", "乾巽"}, {"e", "金"},     {"s", 1},      {"y", 4}};
    for (const char* key : {"n", "c", "p", "f", "o", "e", "s", "y"}) {
        auto missing = base;
        missing.erase(key);
        EXPECT_THROW(Gua::fromJson(missing), GuaCatalogueError) << "without " << key;
    }
    auto wrongType = base;
    wrongType["s"] = "1";
    EXPECT_THROW(Gua::fromJson(wrongType), GuaCatalogueError);
    auto wrongRemark = base;
    wrongRemark["a"] = 3;
    EXPECT_THROW(Gua::fromJson(wrongRemark), GuaCatalogueError);
}

/// The shipped catalogue as JSON, for making broken copies.
nlohmann::json shippedJson() {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& gua : catalogue().guaList()) array.push_back(gua.toJson());
    return array;
}

std::string errorOf(const std::string& text) {
    try {
        (void)GuaRepository::fromJsonText(text);
    } catch (const GuaCatalogueError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(GuaRepositoryLoad, BrokenCataloguesGiveClearMessages) {
    auto missingEntry = shippedJson();
    missingEntry.erase(missingEntry.begin() + 5);
    auto badTrigrams = shippedJson();
    badTrigrams[1]["o"] = "乾乾";
    auto noHead = shippedJson();
    noHead[3]["p"] = "无宫";
    auto badCode = shippedJson();
    badCode[0]["c"] = "11111x";
    auto badField = shippedJson();
    badField[2].erase("f");
    struct Case {
        const char* name;
        std::string text;
        std::string expectedPart;
    };
    const std::vector<Case> cases = {
        {"not json", "[{", "不是有效的JSON"},
        {"not an array", "{}", "应为一个数组"},
        {"missing code", missingEntry.dump(), "缺少卦码为"},
        {"trigrams against code", badTrigrams.dump(), "与卦码“111110”不符"},
        {"palace head absent", noHead.dump(), "宫首卦“无”"},
        {"malformed code", badCode.dump(), "不是六位0/1"},
        {"field missing", badField.dump(), "第3项：卦条目缺少文本字段“f”"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(errorOf(c.text).find(c.expectedPart), std::string::npos)
            << c.name << ": got \"" << errorOf(c.text) << "\"";
    }
    EXPECT_EQ(errorOf(shippedJson().dump()), "(no error)");
}

TEST(GuaRepositoryLoad, UnreadableFileNamesThePath) {
    try {
        (void)GuaRepository::fromFile("/nonexistent/gua.json");
        FAIL() << "expected an error";
    } catch (const GuaCatalogueError& e) {
        EXPECT_NE(std::string(e.what()).find("无法读取卦库文件：/nonexistent/gua.json"), std::string::npos) << e.what();
    }
}

TEST(GuaRepositoryShared, OneInstanceForAllThreads) {
    std::vector<const GuaRepository*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = &GuaRepository::instance(); });
    }
    for (auto& t : threads) t.join();
    for (const auto* repo : seen) EXPECT_EQ(repo, &GuaRepository::instance());
}

TEST(GuaRepositoryDeathTest, BrokenAssetIsAnErrorAndALaterCallRetries) {
    // Runs in a fresh process so that the shared catalogue is not loaded yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                const tarnel::tests::TempDir dir{"tarnel-broken-gua"};
                std::ofstream(dir / "gua.json") << R"([{"n": 1}])";
                ::setenv("TARNEL_ASSET_DIR", dir.path.c_str(), 1);
                try {
                    (void)GuaRepository::instance();
                    std::exit(1);
                } catch (const GuaCatalogueError& e) {
                    std::cerr << e.what() << std::endl;
                }
            }
            ::setenv("TARNEL_ASSET_DIR", TARNEL_ASSET_DIR, 1);
            std::exit(GuaRepository::instance().guaList().size() == 64 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "卦条目缺少文本字段");
}

TEST(AssetPath, EnvironmentFolderComesFirst) {
    const tarnel::tests::TempDir dir{"tarnel-asset-path"};
    std::ofstream(dir / "probe.json") << "[]";
    const char* old = std::getenv("TARNEL_ASSET_DIR");
    const std::string saved = old ? old : "";
    ::setenv("TARNEL_ASSET_DIR", dir.path.c_str(), 1);
    EXPECT_EQ(tarnel::assetPath("probe.json"), dir / "probe.json");
    // A file the folder lacks is looked for further down the list.
    EXPECT_NE(tarnel::assetPath("gua.json").parent_path(), dir.path);
    EXPECT_TRUE(std::filesystem::exists(tarnel::assetPath("gua.json")));
    if (old) {
        ::setenv("TARNEL_ASSET_DIR", saved.c_str(), 1);
    } else {
        ::unsetenv("TARNEL_ASSET_DIR");
    }
}

TEST(AssetPath, FoundBesideTheExecutableWithoutTheSourcePath) {
    // No environment: the build tree's share/tarnel/assets, found from the
    // test program's own folder, as an installed program finds its own.
    const char* old = std::getenv("TARNEL_ASSET_DIR");
    const std::string saved = old ? old : "";
    ::unsetenv("TARNEL_ASSET_DIR");
    const auto found = tarnel::assetPath("gua.json");
    const auto dirs = tarnel::assetDirectories();
    if (old) ::setenv("TARNEL_ASSET_DIR", saved.c_str(), 1);

    EXPECT_TRUE(std::filesystem::is_regular_file(found)) << found;
    EXPECT_EQ(found.parent_path().filename(), "assets");
    const auto exeDir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    ASSERT_FALSE(dirs.empty());
    EXPECT_EQ(dirs.front(), exeDir.parent_path() / "share" / "tarnel" / "assets");
    for (const auto& dir : dirs) {
        EXPECT_NE(dir, std::filesystem::path(TARNEL_ASSET_DIR)) << "a source path built into the program";
        EXPECT_EQ(dir.filename(), "assets") << dir;
    }
}

}  // namespace
