#include "core/common/asset_path.h"

#include <cstdlib>
#include <system_error>

namespace tarnel {

namespace {

std::filesystem::path executableDirectory() {
    std::error_code ec;
    // Linux keeps the running program's path here; elsewhere the install
    // candidate is simply skipped.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path();
}

}  // namespace

std::vector<std::filesystem::path> assetDirectories() {
    std::vector<std::filesystem::path> dirs;
    if (const char* env = std::getenv("TARNEL_ASSET_DIR"); env != nullptr && *env != '\0') {
        dirs.emplace_back(env);
    }
    if (auto up = executableDirectory(); !up.empty()) {
        for (int level = 1; level <= 3 && up.has_relative_path(); ++level) {
            up = up.parent_path();
            dirs.push_back(up / "share" / "tarnel" / "assets");
        }
    }
    return dirs;
}

std::filesystem::path assetPath(std::string_view relative) {
    const std::filesystem::path rel{std::u8string(relative.begin(), relative.end())};
    const auto dirs = assetDirectories();
    for (const auto& dir : dirs) {
        std::error_code ec;
        auto candidate = dir / rel;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return dirs.empty() ? rel : dirs.front() / rel;
}

}  // namespace tarnel
