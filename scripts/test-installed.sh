#!/usr/bin/env bash
# Tests the program as a user gets it: makes the .deb (scripts/package.sh, in the
# main build folder), unpacks it into a throwaway root and runs both programs
# from there on the offscreen platform; then validates the launcher entry and
# the metainfo, and checks the package's computed dependencies.
# Outside CI it is skipped, saying so, where dpkg-deb is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v dpkg-deb >/dev/null; then
  if [[ -n "${CI:-}" ]]; then
    echo "安装后测试失败：CI 中没有 dpkg-deb" >&2
    exit 1
  fi
  echo "跳过安装后测试：没有 dpkg-deb（scripts/setup.sh 安装 dpkg-dev 后即可运行）"
  exit 0
fi

fail() {
  echo "安装后测试失败：$*" >&2
  exit 1
}

deb=$(scripts/package.sh | tail -n 1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
echo "安装后测试：$(basename "$deb")（$(du -k "$deb" | cut -f1) KB）解包到临时目录"

# Nothing may lead the programs back to the build or the source tree except
# their own location; the data folder is a fresh one inside the throwaway root.
unset TARNEL_ASSET_DIR
export TARNEL_HOME="$root/home"
mkdir -p "$TARNEL_HOME"
export QT_QPA_PLATFORM=offscreen
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  export XDG_RUNTIME_DIR="$root/run"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
bin="$root/usr/bin"
share="$root/usr/share"

# Every file the install rules promise.
for f in bin/tarnel bin/tarnel-cli \
  share/tarnel/assets/gua.json share/tarnel/assets/region.json \
  share/tarnel/translations/qtbase_zh_CN.qm share/tarnel/translations/qtdeclarative_zh_CN.qm \
  share/applications/org.tarnel.Tarnel.desktop share/metainfo/org.tarnel.Tarnel.metainfo.xml \
  share/icons/hicolor/scalable/apps/org.tarnel.Tarnel.svg \
  share/icons/hicolor/48x48/apps/org.tarnel.Tarnel.png share/icons/hicolor/256x256/apps/org.tarnel.Tarnel.png \
  share/man/man1/tarnel-cli.1.gz share/doc/tarnel/LICENSE; do
  [[ -s "$root/usr/$f" ]] || fail "包里缺少 /usr/$f"
done

out=$("$bin/tarnel-cli" --version)
[[ "$out" == "tarnel-cli $version" ]] || fail "tarnel-cli --version 输出“$out”，应为“tarnel-cli $version”"

out=$("$bin/tarnel-cli" calendar --date "2024-02-10 08:00")
grep -q "^四柱：甲辰 丙寅 甲辰 戊辰" <<<"$out" || fail "tarnel-cli calendar 输出不对：$out"

# The hexagram catalogue is read from share/tarnel/assets beside the program.
out=$("$bin/tarnel-cli" liuyao --lines 012300 --date "2024-02-10 08:00")
grep -q "震宫:雷水解 *艮宫:风泽中孚(游魂)" <<<"$out" || fail "tarnel-cli liuyao 输出不对：$out"

# Answers on the command line with no display at all.
out=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$bin/tarnel" --version)
[[ "$out" == "tarnel $version" ]] || fail "tarnel --version 输出“$out”，应为“tarnel $version”"
env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$bin/tarnel" --help | grep -q -- "--screenshot" ||
  fail "tarnel --help 没有列出选项"

"$bin/tarnel" --screenshot "$root/shot.png" --size 800x600 >"$root/app.log" 2>&1 ||
  fail "tarnel --screenshot 失败：$(cat "$root/app.log")"
[[ -s "$root/shot.png" ]] || fail "tarnel --screenshot 没有写出图片"
if grep -qiE "warning|error|cannot|failed" "$root/app.log"; then
  fail "tarnel 启动时有警告：$(cat "$root/app.log")"
fi

desktop-file-validate "$share/applications/org.tarnel.Tarnel.desktop" ||
  fail "启动器条目未通过 desktop-file-validate"
appstreamcli validate --no-net --explain "$share/metainfo/org.tarnel.Tarnel.metainfo.xml" >"$root/as.log" 2>&1 ||
  fail "metainfo 未通过 appstreamcli validate：$(cat "$root/as.log")"

# Computed dependencies: shared libraries and the QML modules the app imports.
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6quick6 libsqlite3-0 qml6-module-qtquick qml6-module-qtquick-controls \
  qml6-module-qtquick-layouts qml6-module-qtquick-templates swe-basic-data; do
  grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "依赖中缺少 $p：$depends"
done

echo "安装后测试通过"
