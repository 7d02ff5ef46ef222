// The region picker's code tree: where a code sits on the three wheels, the
// shipped data (same names and order as the centres file the look-up reads),
// and broken code files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/region/region_codes.h"
#include "support/temp_dir.h"

using namespace tarnel::region;

namespace {

std::string errorOf(const std::string& text) {
    tarnel::tests::TempDir dir("tarnel-region-codes");
    const auto file = dir / "codes.json";
    std::ofstream(file) << text;
    try {
        (void)RegionCodes::load(file);
    } catch (const RegionCodesError& e) {
        return e.what();
    }
    return "(no error)";
}

const RegionCodes& shipped() {
    static const auto tree = RegionCodes::load(std::filesystem::path(TARNEL_ASSET_DIR) / "region_codes.json");
    return *tree;
}

std::string namesAt(const RegionCodes& tree, const RegionPath& path) {
    const auto picked = tree.at(path);
    std::string out = picked.province ? picked.province->name : "-";
    out += "/" + (picked.city ? picked.city->name : std::string("-"));
    out += "/" + (picked.area ? picked.area->name : std::string("-"));
    return out;
}

}  // namespace

TEST(RegionCodes, ACodeOpensTheWheelsAtItsRegion) {
    struct Row {
        const char* code;
        const char* names;
    };
    const Row rows[] = {
        {"110000", "北京市/北京市/东城区"},  // a province: its first city and area
        {"110105", "北京市/北京市/朝阳区"},  // an area
        {"440300", "广东省/深圳市/罗湖区"},  // a city: its first area
        {"441900", "广东省/东莞市/东莞市"},  // city and area share the code: the area
        {"810100", "香港特别行政区/香港特别行政区/中西区"},
        {"650000", "新疆维吾尔自治区/乌鲁木齐市/天山区"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        const auto path = shipped().pathOf(row.code);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(namesAt(shipped(), *path), row.names);
    }
    EXPECT_EQ(shipped().pathOf("110000"), (RegionPath{0, 0, 0}));
    EXPECT_FALSE(shipped().pathOf("999999").has_value());
    EXPECT_FALSE(shipped().pathOf("").has_value());
}

TEST(RegionCodes, ShippedTreeMatchesTheCentresFileNameForName) {
    // The look-up of a chosen area's longitude finds it by its name and its
    // city's name in region.json, so both files must name the same places.
    std::ifstream in(std::filesystem::path(TARNEL_ASSET_DIR) / "region.json");
    const auto centres = nlohmann::json::parse(in);
    EXPECT_EQ(shipped().provinces().size(), 34u);
    int areas = 0;
    const auto& provinces = centres.at("districts");
    ASSERT_EQ(provinces.size(), shipped().provinces().size());
    for (std::size_t p = 0; p < provinces.size(); ++p) {
        const auto& province = shipped().provinces()[p];
        ASSERT_EQ(provinces[p].at("name").get<std::string>(), province.name);
        ASSERT_EQ(provinces[p].at("districts").size(), province.children.size()) << province.name;
        for (std::size_t c = 0; c < province.children.size(); ++c) {
            const auto& city = province.children[c];
            const auto& cityCentres = provinces[p].at("districts")[c];
            ASSERT_EQ(cityCentres.at("name").get<std::string>(), city.name);
            ASSERT_EQ(cityCentres.at("districts").size(), city.children.size()) << city.name;
            ASSERT_FALSE(city.children.empty()) << city.name;
            for (std::size_t a = 0; a < city.children.size(); ++a) {
                ASSERT_EQ(cityCentres.at("districts")[a].at("name").get<std::string>(), city.children[a].name);
                ++areas;
            }
        }
    }
    EXPECT_EQ(areas, 3234);
}

TEST(RegionCodes, ACityWithoutAreasLeavesTheAreaWheelEmpty) {
    const RegionCodes tree(RegionCode::fromJson(nlohmann::json::parse(R"({
        "code": "100000", "name": "国", "children": [
          {"code": "710000", "name": "省", "children": [
            {"code": "710100", "name": "市甲", "children": []},
            {"code": "710200", "name": "市乙", "children": [{"code": "710201", "name": "区", "children": []}]}
          ]},
          {"code": "720000", "name": "空省", "children": []}
        ]})")));
    EXPECT_EQ(tree.pathOf("710000"), (RegionPath{0, 0, -1}));
    EXPECT_EQ(namesAt(tree, *tree.pathOf("710000")), "省/市甲/-");
    EXPECT_EQ(tree.pathOf("710201"), (RegionPath{0, 1, 0}));
    EXPECT_EQ(tree.pathOf("720000"), (RegionPath{1, -1, -1}));
    EXPECT_EQ(namesAt(tree, RegionPath{1, 0, 0}), "空省/-/-");
    // Indexes past the end are clamped to the last entry.
    EXPECT_EQ(namesAt(tree, RegionPath{5, 9, 9}), "空省/-/-");
    EXPECT_EQ(namesAt(tree, RegionPath{0, 9, 9}), "省/市乙/区");
}

TEST(RegionCodes, BrokenFilesAreRefusedWithAReason) {
    struct Row {
        const char* label;
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {"not JSON", "{", "不是有效的 JSON"},
        {"no code", R"({"name": "国", "children": []})", "缺少六位数字代码"},
        {"five digits", R"({"code": "10000", "name": "国", "children": []})", "缺少六位数字代码"},
        {"code not a text", R"({"code": 100000, "name": "国", "children": []})", "缺少六位数字代码"},
        {"no name", R"({"code": "100000", "children": []})", "缺少名称"},
        {"no children", R"({"code": "100000", "name": "国"})", "缺少下级列表"},
        {"a child not an object", R"({"code": "100000", "name": "国", "children": [1]})", "不是对象"},
        {"five levels",
         R"({"code":"100000","name":"a","children":[{"code":"110000","name":"b","children":[{"code":"110100","name":"c","children":[{"code":"110101","name":"d","children":[{"code":"110102","name":"e","children":[]}]}]}]}]})",
         "层级过深"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string error = errorOf(row.text);
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
    }
    try {
        (void)RegionCodes::load("/nonexistent/region_codes.json");
        ADD_FAILURE() << "a missing file loaded";
    } catch (const RegionCodesError& e) {
        EXPECT_NE(std::string(e.what()).find("无法读取"), std::string::npos);
    }
}

TEST(RegionCodes, TheProgramTreeIsReadOncePerRun) {
    const auto first = RegionCodes::program();
    EXPECT_TRUE(RegionCodes::programLoaded());
    EXPECT_EQ(RegionCodes::program().get(), first.get());
    EXPECT_EQ(first->provinces().front().code, "110000");
}
