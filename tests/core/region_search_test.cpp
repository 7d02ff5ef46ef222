// Region look-up for true solar time: the searches on a small fixture tree, the
// shipped region data's spot values, and broken region files.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/region/region_search.h"
#include "support/temp_dir.h"

using namespace tarnel::region;

namespace {
const District& fixture() {
    static const auto tree = loadJson(std::filesystem::path(TARNEL_TEST_DATA) / "region_fixture.json");
    return *tree;
}

std::string show(const std::optional<double>& v) { return v ? std::to_string(*v) : "absent"; }
}  // namespace

TEST(RegionSearch, ByNameIsPreOrderFromTheStart) {
    struct Case {
        const char* name;
        std::optional<double> want;
    };
    const Case cases[] = {
        {"国", 100},  // the start district itself
        {"省B", 107},  // a province
        {"市X", 102},  // first of two cities of that name, in file order
        {"区1", 103},  // first of two areas of that name, depth first
        {"区4", 112.5},  // three levels down
        {"区9", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = getRegionLongitude(fixture(), c.name);
        EXPECT_EQ(got, c.want) << c.name << ": got " << show(got) << ", want " << show(c.want);
    }
}

TEST(RegionSearch, ByNameAndParent) {
    struct Case {
        const char* label;
        const char* name;
        const char* parent;
        std::optional<double> want;
    };
    const Case cases[] = {
        {"area under the first matching city", "区1", "市X", 103},
        {"same area name under another city", "区1", "市Y", 106},
        {"first matching city lacks the area: the next one of that name has it", "区3", "市X", 109},
        {"a city under its province", "市X", "省B", 108},
        {"deeper levels are searched too", "区4", "市W", 112.5},
        {"the root's own name is never compared", "省A", "国", std::nullopt},
        {"only direct children of the parent count", "区1", "省A", std::nullopt},
        {"unknown area", "区9", "市X", std::nullopt},
        {"unknown city", "区1", "市Q", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = getRegionLongitude(fixture(), c.name, c.parent);
        EXPECT_EQ(got, c.want) << c.label << " (" << c.name << "/" << c.parent << "): got " << show(got) << ", want "
                               << show(c.want);
    }
    const auto point = findCoordinatesByRegionAndParent(fixture(), "区3", "市X");
    ASSERT_TRUE(point);
    EXPECT_EQ(*point, (Point{109, 19}));
}

TEST(RegionSearch, ShippedDataSpotValues) {
    struct Case {
        const char* area;
        const char* city;
        double longitude;
    };
    const Case cases[] = {
        {"东城区", "北京市", 116.416334},  {"天山区", "乌鲁木齐市", 87.631986},
        {"渝中区", "重庆市", 106.568955},  {"城关区", "拉萨市", 91.140368},
        {"喀什市", "喀什地区", 75.993936}, {"中西区", "香港特别行政区", 114.1543731},
        {"中正区", "台北市", 121.520076},  {"天门市", "省直辖县级行政区划", 113.166545},
        {"东莞市", "东莞市", 113.751884},
    };
    for (const auto& c : cases) {
        const auto got = getRegionLongitude(c.area, c.city);
        ASSERT_TRUE(got) << c.area << "/" << c.city;
        EXPECT_DOUBLE_EQ(*got, c.longitude) << c.area << "/" << c.city;
    }
    // Without a parent the first district of that name wins: the city itself.
    EXPECT_DOUBLE_EQ(getRegionLongitude("乌鲁木齐市").value_or(0), 87.616824);
    EXPECT_DOUBLE_EQ(getRegionLongitude("中华人民共和国").value_or(0), kFallbackLongitude);
    // Names the picker could answer but the data lacks give nothing; the caller falls back.
    EXPECT_FALSE(getRegionLongitude("东城区", "上海市"));
    EXPECT_FALSE(getRegionLongitude("不存在区", "北京市"));
    // One parse for the whole run.
    EXPECT_EQ(loadJson().get(), loadJson().get());
}

TEST(RegionSearch, ShippedDataShape) {
    const auto root = loadJson();
    EXPECT_EQ(root->name, "中华人民共和国");
    EXPECT_EQ(root->districts.size(), 34u);
    std::size_t cities = 0, areas = 0;
    for (const auto& p : root->districts) {
        cities += p.districts.size();
        for (const auto& c : p.districts) areas += c.districts.size();
    }
    EXPECT_EQ(cities, 363u);
    EXPECT_EQ(areas, 3234u);
}

TEST(RegionSearch, BrokenDataIsATypedError) {
    using nlohmann::json;
    const char* broken[] = {
        R"({"center":{"longitude":1,"latitude":2},"districts":[]})",  // no name
        R"({"name":"a","districts":[]})",  // no centre
        R"({"name":"a","center":{"longitude":"1","latitude":2},"districts":[]})",  // text longitude
        R"({"name":"a","center":{"longitude":1,"latitude":2}})",  // no districts
        R"({"name":"a","center":{"longitude":1,"latitude":2},"districts":[{"name":"b"}]})",  // broken child
        R"([1,2])",
    };
    for (const auto* text : broken) {
        EXPECT_THROW((void)District::fromJson(json::parse(text)), RegionDataError) << text;
    }
    try {
        (void)District::fromJson(json::parse(R"({"name":"a","districts":[]})"));
        FAIL() << "no error";
    } catch (const RegionDataError& e) {
        EXPECT_NE(std::string(e.what()).find("地区数据格式错误"), std::string::npos) << e.what();
    }

    const tarnel::tests::TempDir dir{"tarnel-region"};
    const auto notJson = dir / "not.json";
    std::ofstream(notJson) << "{\"name\": ";
    EXPECT_THROW((void)loadJson(notJson), RegionDataError);
    EXPECT_THROW((void)loadJson(dir / "missing.json"), RegionDataError);
}

namespace {

/// Every (parent, name) of a tree below its start, and every name, for
/// comparing the index with the walks it replaces.
void collectNames(const District& d, bool isStart, std::vector<std::string>& names,
                  std::vector<std::pair<std::string, std::string>>& pairs) {
    names.push_back(d.name);
    for (const auto& child : d.districts) {
        pairs.emplace_back(d.name, child.name);
        if (isStart) pairs.emplace_back(child.name, d.name);  // reversed: found nowhere
        collectNames(child, false, names, pairs);
    }
}

void expectIndexAgreesWithTheWalks(const std::shared_ptr<const District>& tree, const char* label) {
    const RegionIndex index(tree);
    std::vector<std::string> names{"", "不存在区"};
    std::vector<std::pair<std::string, std::string>> pairs{{"不存在市", "不存在区"}};
    collectNames(*tree, true, names, pairs);
    std::size_t found = 0;
    for (const auto& name : names) {
        const auto want = findCityCoordinates(*tree, name);
        EXPECT_EQ(index.find(name), want) << label << ": " << name;
        found += want ? 1 : 0;
    }
    for (const auto& [parent, name] : pairs) {
        const auto want = findCoordinatesByRegionAndParent(*tree, name, parent);
        EXPECT_EQ(index.find(name, std::string_view(parent)), want) << label << ": " << name << " under " << parent;
        EXPECT_EQ(index.longitude(name, std::string_view(parent)), getRegionLongitude(*tree, name, parent))
            << label << ": " << name << " under " << parent;
    }
    EXPECT_GT(found, names.size() / 2) << label << ": the walk found almost nothing, the comparison says little";
}

}  // namespace

TEST(RegionSearch, TheIndexFindsWhatTheWalksFind) {
    // The fixture holds the cases where the first of several wins (two 市X,
    // two 区1, an area found under the second city of its parent's name).
    expectIndexAgreesWithTheWalks(loadJson(std::filesystem::path(TARNEL_TEST_DATA) / "region_fixture.json"), "fixture");
    // The same city and area names twice, at different depths: the first
    // pair in pre-order wins, and the start's own name is no parent.
    expectIndexAgreesWithTheWalks(std::make_shared<const District>(District::fromJson(nlohmann::json::parse(R"(
        {"name": "国", "center": {"longitude": 100, "latitude": 0}, "districts": [
          {"name": "省", "center": {"longitude": 101, "latitude": 0}, "districts": [
            {"name": "市", "center": {"longitude": 102, "latitude": 0}, "districts": [
              {"name": "市", "center": {"longitude": 103, "latitude": 0}, "districts": [
                {"name": "区", "center": {"longitude": 104, "latitude": 0}, "districts": []}]},
              {"name": "区", "center": {"longitude": 105, "latitude": 0}, "districts": []}]}]},
          {"name": "市", "center": {"longitude": 106, "latitude": 0}, "districts": [
            {"name": "区", "center": {"longitude": 107, "latitude": 0}, "districts": []}]},
          {"name": "国", "center": {"longitude": 108, "latitude": 0}, "districts": [
            {"name": "区", "center": {"longitude": 109, "latitude": 0}, "districts": []}]}]})"))),
                                  "repeated names");
    // Every district and every parent-child pair of the shipped data.
    expectIndexAgreesWithTheWalks(loadJson(), "region.json");
    // The program's index is built once, over the program's tree.
    EXPECT_EQ(loadIndex().get(), loadIndex().get());
    EXPECT_EQ(&loadIndex()->tree(), loadJson().get());
}
