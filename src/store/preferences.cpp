#include "store/preferences.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "store/database.h"

namespace tarnel::store {

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    std::ifstream in(file_);
    if (!in) return;
    const auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) return;
    for (const auto& [k, v] : j.items()) {
        if (v.is_string()) values_[k] = v.get<std::string>();
    }
}

std::optional<std::string> Preferences::getString(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void Preferences::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    const auto tmp = file_.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << nlohmann::json(values_).dump(2);
        if (!out) throw StoreError("无法保存设置：" + file_.string());
    }
    std::filesystem::rename(tmp, file_, ec);
    if (ec) throw StoreError("无法保存设置：" + file_.string());
}

}  // namespace tarnel::store
