#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing need.
# Idempotent: asks dpkg first and calls apt-get only for what is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git ccache
  # Qt 6.4: Quick, Controls (Material), Dialogs, QuickTest, DBus (qt6-base-dev)
  qt6-base-dev qt6-declarative-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libqt6svg6 qt6-svg-dev qt6-image-formats-plugins qt6-qpa-plugins
  # printing and PDF (QPrinter, QPrintDialog, QPdfWriter; the CUPS plug-in is in the library's package)
  libqt6printsupport6
  # the desktop's own file dialogs: the GTK platform theme (GNOME, Xfce, …)
  # and the XDG desktop portal one (KDE and sandboxes), with the GTK portal
  qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme xdg-desktop-portal-gtk
  # Debian's QML packages do not depend on each other: Controls needs
  # Templates, Window and WorkerScript; FileDialog needs the labs folder model.
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes qml6-module-qt-labs-folderlistmodel qml6-module-qt-labs-platform
  qml6-module-qtcore qml6-module-qttest qml6-module-qt-labs-qmlmodels
  # record store, astronomy, workbooks, JSON
  libsqlite3-dev sqlite3 libsqlitecpp-dev
  libswe-dev swe-basic-data
  # time zones: the IANA database and the library that reads it
  tzdata libhowardhinnant-date-dev
  libzip-dev libpugixml-dev libexpat1-dev nlohmann-json3-dev
  # workbooks for the import tests and benchmarks (writer; a reference reader to compare speed)
  libxlsxwriter-dev python3-openpyxl
  # the about page's QR code of the home page address
  libqrencode-dev
  # fuzzing the workbook reader: clang with libFuzzer's runtime
  clang libclang-rt-14-dev
  # tests and benchmarks (poppler-utils: the chart PDFs read back as text and pictures)
  libgtest-dev libgmock-dev googletest libbenchmark-dev poppler-utils
  # the static checks (.clang-tidy) and the house style (.clang-format)
  clang-tidy clang-format
  # fonts, icons, headless display, GL
  fonts-noto-cjk fonts-noto-color-emoji fonts-material-design-icons-iconfont
  xvfb xauth libgl1-mesa-dri libegl-mesa0 libglx-mesa0 mesa-utils
  dbus
  # packaging: CPack's .deb with computed dependencies, launcher entry and metainfo checks
  dpkg-dev file desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "安装缺少的软件包: ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
