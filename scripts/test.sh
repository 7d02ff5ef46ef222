#!/usr/bin/env bash
# Installs what is missing, builds (warnings as errors), runs clang-tidy and
# every test (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# A warning of the compiler in our own code fails the run.
scripts/build.sh -DTARNEL_WERROR=ON "$@"
BUILD_DIR=${TARNEL_BUILD_DIR:-build}
# The static checks of .clang-tidy over every source file.
scripts/tidy.sh
# UI tests run on the offscreen platform; each test sets its own data folder.
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)"

# The core, store, workbook and command-line tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, in their own build folder
# (no app, no benchmarks): a memory fault or undefined behaviour in the engine,
# the store or the workbook reader fails the run. TARNEL_SKIP_SANITIZE=1 leaves
# this step out.
if [[ "${TARNEL_SKIP_SANITIZE:-0}" != 1 ]]; then
  ASAN_DIR=${TARNEL_ASAN_BUILD_DIR:-build-asan}
  # -O1 without debug information: the sanitizers' usual setting, and about
  # half the compile time of the normal build's -O2 -g (the reports still name
  # the functions, and UBSan its source lines).
  cmake -S . -B "$ASAN_DIR" -G Ninja -DTARNEL_SANITIZE=ON -DTARNEL_BUILD_APP=OFF -DTARNEL_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1
  cmake --build "$ASAN_DIR" --parallel "$(nproc)" --target tests_core tests_store tests_io tests_cli
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    ctest --test-dir "$ASAN_DIR" --output-on-failure --parallel "$(nproc)" -L '^tests_(core|store|io|cli)$'
fi
scripts/test-installed.sh
