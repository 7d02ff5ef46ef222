#include "core/region/region_codes.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/common/asset_path.h"

namespace tarnel::region {

namespace {

using nlohmann::json;

// Country, province, city, area: four levels. A deeper file is not region
// data; refusing it keeps the recursive decoding far from the stack's limit.
constexpr int kMaxDepth = 4;

[[noreturn]] void fail(const std::string& what) { throw RegionCodesError("地区代码数据格式错误：" + what); }

bool isSixDigits(const std::string& code) {
    return code.size() == 6 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

RegionCode decode(const json& node, int depth) {
    if (depth >= kMaxDepth) fail("层级过深");
    if (!node.is_object()) fail("地区不是对象");
    const auto name = node.find("name");
    if (name == node.end() || !name->is_string()) fail("地区缺少名称“name”");
    RegionCode r;
    r.name = name->get<std::string>();
    const auto code = node.find("code");
    if (code == node.end() || !code->is_string() || !isSixDigits(code->get<std::string>())) {
        fail("“" + r.name + "”缺少六位数字代码“code”");
    }
    r.code = code->get<std::string>();
    const auto children = node.find("children");
    if (children == node.end() || !children->is_array()) fail("“" + r.name + "”缺少下级列表“children”");
    r.children.reserve(children->size());
    for (const auto& child : *children) r.children.push_back(decode(child, depth + 1));
    return r;
}

int indexOfCode(const std::vector<RegionCode>& list, std::string_view code) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const RegionCode& r) { return r.code == code; });
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

template <typename T>
const T* clampAt(const std::vector<T>& list, int index) {
    if (list.empty() || index < 0) return nullptr;
    return &list[static_cast<std::size_t>(std::min(index, static_cast<int>(list.size()) - 1))];
}

std::atomic<bool> g_loaded{false};

}  // namespace

RegionCode RegionCode::fromJson(const nlohmann::json& json) { return decode(json, 0); }

RegionCodes::RegionCodes(RegionCode root) : root_(std::move(root)) {}

std::shared_ptr<const RegionCodes> RegionCodes::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RegionCodesError("无法读取地区代码数据：" + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw RegionCodesError("无法读取地区代码数据：" + file.string());
    const auto doc = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) throw RegionCodesError("地区代码数据不是有效的 JSON：" + file.string());
    return std::make_shared<const RegionCodes>(RegionCode::fromJson(doc));
}

std::shared_ptr<const RegionCodes> RegionCodes::program() {
    static std::mutex mutex;
    static std::shared_ptr<const RegionCodes> tree;
    const std::lock_guard lock(mutex);
    if (!tree) {
        tree = load(assetPath("region_codes.json"));
        g_loaded = true;
    }
    return tree;
}

bool RegionCodes::programLoaded() { return g_loaded; }

std::optional<RegionPath> RegionCodes::pathOf(std::string_view code) const {
    const auto& provinces = root_.children;
    // Deepest level first: an area whose code repeats its city's is the area.
    for (std::size_t p = 0; p < provinces.size(); ++p) {
        const auto& cities = provinces[p].children;
        for (std::size_t c = 0; c < cities.size(); ++c) {
            const int a = indexOfCode(cities[c].children, code);
            if (a >= 0) return RegionPath{static_cast<int>(p), static_cast<int>(c), a};
        }
    }
    for (std::size_t p = 0; p < provinces.size(); ++p) {
        const int c = indexOfCode(provinces[p].children, code);
        if (c >= 0) {
            const auto& city = provinces[p].children[static_cast<std::size_t>(c)];
            return RegionPath{static_cast<int>(p), c, city.children.empty() ? -1 : 0};
        }
    }
    const int p = indexOfCode(provinces, code);
    if (p >= 0) {
        const auto& province = provinces[static_cast<std::size_t>(p)];
        if (province.children.empty()) return RegionPath{p, -1, -1};
        return RegionPath{p, 0, province.children.front().children.empty() ? -1 : 0};
    }
    return std::nullopt;
}

RegionCodes::Picked RegionCodes::at(const RegionPath& path) const {
    Picked picked;
    picked.province = clampAt(root_.children, path.province);
    if (picked.province) picked.city = clampAt(picked.province->children, path.city);
    if (picked.city) picked.area = clampAt(picked.city->children, path.area);
    return picked;
}

}  // namespace tarnel::region
