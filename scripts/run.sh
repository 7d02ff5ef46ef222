#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop app.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
BUILD_DIR=${TARNEL_BUILD_DIR:-build}
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat <<MSG
没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置），无法打开窗口。 No display found, so the window cannot open.
可以改用：
  $BUILD_DIR/src/app/tarnel --screenshot shot.png --size 1000x700 --tab 0 --theme 1   # 把主窗口渲染为 PNG
  xvfb-run -a $BUILD_DIR/src/app/tarnel --screenshot shot.png                      # 在虚拟显示上渲染
  $BUILD_DIR/src/cli/tarnel-cli --help                                             # 命令行排盘与记录库
MSG
  exit 0
fi
exec "$BUILD_DIR/src/app/tarnel" "$@"
