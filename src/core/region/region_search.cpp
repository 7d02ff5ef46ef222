#include "core/region/region_search.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/common/asset_path.h"

namespace tarnel::region {

namespace {

using nlohmann::json;

// The region tree is four levels deep (country, province, city, area). A file
// nested far deeper is not region data; refusing it keeps the recursive
// decoding and searches far from the stack's limit.
constexpr int kMaxDepth = 32;

[[noreturn]] void fail(const std::string& what) { throw RegionDataError("地区数据格式错误：" + what); }

double coordinate(const json& center, const char* key) {
    const auto it = center.find(key);
    if (it == center.end() || !it->is_number()) fail(std::string("中心点缺少数值“") + key + "”");
    return it->get<double>();
}

District decode(const json& node, int depth) {
    if (depth > kMaxDepth) fail("层级过深");
    if (!node.is_object()) fail("地区不是对象");
    const auto name = node.find("name");
    if (name == node.end() || !name->is_string()) fail("地区缺少名称“name”");
    District d;
    d.name = name->get<std::string>();
    const auto center = node.find("center");
    if (center == node.end()) fail("“" + d.name + "”缺少中心点“center”");
    try {
        d.center = Point::fromJson(*center);
    } catch (const RegionDataError&) {
        fail("“" + d.name + "”的中心点“center”不完整");
    }
    const auto children = node.find("districts");
    if (children == node.end() || !children->is_array()) fail("“" + d.name + "”缺少下级列表“districts”");
    d.districts.reserve(children->size());
    for (const auto& child : *children) d.districts.push_back(decode(child, depth + 1));
    return d;
}

}  // namespace

Point Point::fromJson(const nlohmann::json& json) {
    if (!json.is_object()) fail("中心点不是对象");
    return Point{coordinate(json, "longitude"), coordinate(json, "latitude")};
}

District District::fromJson(const nlohmann::json& json) { return decode(json, 0); }

std::shared_ptr<const District> loadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RegionDataError("无法读取地区数据：" + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw RegionDataError("无法读取地区数据：" + file.string());
    const auto doc = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) throw RegionDataError("地区数据不是有效的 JSON：" + file.string());
    return std::make_shared<const District>(District::fromJson(doc));
}

std::shared_ptr<const District> loadJson() {
    static std::mutex mutex;
    static std::shared_ptr<const District> tree;
    const std::lock_guard lock(mutex);
    if (!tree) tree = loadJson(assetPath("region.json"));
    return tree;
}

std::optional<Point> findCityCoordinates(const District& district, std::string_view name) {
    if (district.name == name) return district.center;
    for (const auto& child : district.districts) {
        if (auto found = findCityCoordinates(child, name)) return found;
    }
    return std::nullopt;
}

std::optional<Point> findCoordinatesByRegionAndParent(const District& district, std::string_view name,
                                                      std::string_view parentName) {
    for (const auto& child : district.districts) {
        if (child.name == parentName) {
            for (const auto& grandchild : child.districts) {
                if (grandchild.name == name) return grandchild.center;
            }
        }
        if (auto found = findCoordinatesByRegionAndParent(child, name, parentName)) return found;
    }
    return std::nullopt;
}

std::optional<double> getRegionLongitude(const District& root, std::string_view name,
                                         std::optional<std::string_view> parentName) {
    const auto point =
        parentName ? findCoordinatesByRegionAndParent(root, name, *parentName) : findCityCoordinates(root, name);
    if (!point) return std::nullopt;
    return point->longitude;
}

RegionIndex::RegionIndex(std::shared_ptr<const District> tree) : tree_(std::move(tree)) {
    // Pre-order, children in file order: emplace keeps the first of a name,
    // as the walks stop at the first they meet.
    std::vector<const District*> stack{tree_.get()};
    while (!stack.empty()) {
        const District* d = stack.back();
        stack.pop_back();
        byName_.emplace(d->name, d);
        if (d != tree_.get()) {
            // The start district's own name is never taken as a parent.
            for (const auto& child : d->districts) byParentAndName_.emplace(NamePair{d->name, child.name}, &child);
        }
        for (auto it = d->districts.rbegin(); it != d->districts.rend(); ++it) stack.push_back(&*it);
    }
}

std::optional<Point> RegionIndex::find(std::string_view name, std::optional<std::string_view> parentName) const {
    if (parentName) {
        const auto it = byParentAndName_.find(NamePair{*parentName, name});
        if (it == byParentAndName_.end()) return std::nullopt;
        return it->second->center;
    }
    const auto it = byName_.find(name);
    if (it == byName_.end()) return std::nullopt;
    return it->second->center;
}

std::optional<double> RegionIndex::longitude(std::string_view name, std::optional<std::string_view> parentName) const {
    const auto point = find(name, parentName);
    if (!point) return std::nullopt;
    return point->longitude;
}

std::shared_ptr<const RegionIndex> loadIndex(const std::filesystem::path& file) {
    return std::make_shared<const RegionIndex>(loadJson(file));
}

std::shared_ptr<const RegionIndex> loadIndex() {
    static std::mutex mutex;
    static std::shared_ptr<const RegionIndex> index;
    auto tree = loadJson();  // raises when the file cannot be loaded; not kept then
    const std::lock_guard lock(mutex);
    if (!index) index = std::make_shared<const RegionIndex>(std::move(tree));
    return index;
}

std::optional<double> getRegionLongitude(std::string_view name, std::optional<std::string_view> parentName) {
    return loadIndex()->longitude(name, parentName);
}

}  // namespace tarnel::region
