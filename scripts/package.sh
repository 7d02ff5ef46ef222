#!/usr/bin/env bash
# Builds and makes the Debian package: build/package/tarnel_<version>_<arch>.deb.
# Dependencies are computed: dpkg-shlibdeps over the programs, plus the
# qml6-module-* packages of the QML modules the app imports.
# Prints the path of the package as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TARNEL_BUILD_DIR:-build}
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja >&2
fi
# Only what the package holds; scripts/build.sh builds the rest.
cmake --build "$BUILD_DIR" --target tarnel_install_contents --parallel "$(nproc)" >&2
mkdir -p "$BUILD_DIR/package"
OUT_DIR="$BUILD_DIR/package"
rm -rf "$OUT_DIR/_CPack_Packages"
cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$OUT_DIR" >"$OUT_DIR.log" 2>&1 || {
  cat "$OUT_DIR.log" >&2
  echo "打包失败（详见 $OUT_DIR.log）" >&2
  exit 1
}
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$OUT_DIR.log" | tail -n 1)
if [[ -z "$deb" || ! -f "$deb" ]]; then
  cat "$OUT_DIR.log" >&2
  echo "打包后找不到 .deb 文件" >&2
  exit 1
fi
echo "$deb"
