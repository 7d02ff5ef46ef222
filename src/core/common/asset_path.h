#pragma once
// Where the read-only assets (hexagram catalogue, region data, images) are found
// at run time.
//
// Candidates, first match wins:
//   1. the folder named by the environment variable TARNEL_ASSET_DIR (tests and
//      portable use point it at a copy);
//   2. ../share/tarnel/assets next to the running executable (an installed tree:
//      bin/tarnel-cli beside share/tarnel/assets);
//   3. the source tree's assets/ folder, fixed at build time (a developer build
//      run from its build folder).

#include <filesystem>
#include <string_view>
#include <vector>

namespace tarnel {

/// The candidate asset folders in the order they are tried (existing or not).
std::vector<std::filesystem::path> assetDirectories();

/// The path of an asset such as "gua.json": the first candidate folder that holds
/// it. When no folder holds it, the path under the first candidate is returned so
/// that the caller's "cannot open" message names a real place to look.
std::filesystem::path assetPath(std::string_view relative);

}  // namespace tarnel
