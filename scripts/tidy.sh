#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over the program's sources with
# the compile commands of the build folder, in parallel; any finding fails.
#   scripts/tidy.sh            every .cpp file under src/
#   scripts/tidy.sh --changed  only those changed since the branch left main
# The build folder must exist (scripts/build.sh); TARNEL_BUILD_DIR names another.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TARNEL_BUILD_DIR:-build}
if [[ ! -f "$BUILD_DIR/compile_commands.json" ]]; then
  echo "没有 $BUILD_DIR/compile_commands.json：先运行 scripts/build.sh" >&2
  exit 1
fi
files=()
if [[ "${1:-}" == "--changed" ]]; then
  base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)
  while IFS= read -r f; do
    [[ -f "$f" ]] && files+=("$PWD/$f")
  done < <(git diff --name-only "$base" -- 'src/*.cpp'; git ls-files --others --exclude-standard -- 'src/*.cpp')
  if ((${#files[@]} == 0)); then
    echo "clang-tidy: 没有改动的源文件"
    exit 0
  fi
else
  while IFS= read -r f; do files+=("$PWD/$f"); done < <(git ls-files -- 'src/*.cpp')
fi
# run-clang-tidy takes regular expressions: one alternation of the exact paths.
pattern=$(printf '%s\n' "${files[@]}" | sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -sd '|')
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -p "$BUILD_DIR" -j "${TARNEL_TIDY_JOBS:-$(nproc)}" -quiet "^($pattern)\$" >"$log" 2>&1; then
  grep -E "(warning|error):" -A3 "$log" | sed 's/\x1b\[[0-9;]*m//g' >&2 || cat "$log" >&2
  echo "clang-tidy: 有发现，见上" >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} 个源文件，无发现"
