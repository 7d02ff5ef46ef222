#pragma once
// Where the read-only assets (hexagram catalogue, region data, images) are found
// at run time.
//
// Candidates, first match wins:
//   1. the folder named by the environment variable TARNEL_ASSET_DIR (tests and
//      portable use point it at a copy);
//   2. share/tarnel/assets in the folder above the running executable's (an
//      installed tree: bin/tarnel-cli beside share/tarnel/assets);
//   3. the same two and three folders up, for a build tree: its executables sit
//      one or two folders deep (build/tests, build/src/cli) and the build
//      mirrors the assets as build/share/tarnel/assets.
// No path of the source tree is built into the programs.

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
