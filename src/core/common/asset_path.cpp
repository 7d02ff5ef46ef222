#include "core/common/asset_path.h"

#include <cstdlib>
#include <system_error>

#ifndef TARNEL_SOURCE_ASSET_DIR
#define TARNEL_SOURCE_ASSET_DIR ""
#endif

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
    if (const auto exeDir = executableDirectory(); !exeDir.empty()) {
        dirs.push_back(exeDir / ".." / "share" / "tarnel" / "assets");
    }
    if (const std::string_view source = TARNEL_SOURCE_ASSET_DIR; !source.empty()) {
        dirs.emplace_back(source);
    }
    return dirs;
}

std::filesystem::path assetPath(std::string_view relative) {
    const std::filesystem::path rel{std::u8string(relative.begin(), relative.end())};
    const auto dirs = assetDirectories();
    for (const auto& dir : dirs) {
        std::error_code ec;
        const auto candidate = dir / rel;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return dirs.empty() ? rel : dirs.front() / rel;
}

}  // namespace tarnel
