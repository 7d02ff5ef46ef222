#!/usr/bin/env bash
# Runs the speed and memory benchmarks and prints each figure beside its
# peer's: the calendar stream, the workbook import, the record lists and the
# calendar engine. Not part of the test run (scripts/test.sh): it takes a few
# minutes and its figures depend on the machine and its load. Quote medians;
# run it on a quiet machine.
#
#   scripts/bench.sh [calendar] [import] [lists] [engine]   (default: all)
#
# TARNEL_BENCH_BASELINE=/path/to/an/older/tarnel-cli puts that program beside
# this one for the calendar stream. The calendar's peer is the reference
# calendar library in node (bench/reference/calendar_peer.js over the npm
# package lunar-javascript): the first run installs the package with npm into
# a cache folder, ${TARNEL_BENCH_CACHE:-~/.cache/tarnel-bench}, and later runs
# reuse it. TARNEL_BENCH_REFERENCE='COMMAND' times another command reading the
# same moments on standard input instead; TARNEL_BENCH_REFERENCE=none skips it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TARNEL_BUILD_DIR:-build}
PARTS=("$@")
[[ ${#PARTS[@]} -eq 0 ]] && PARTS=(calendar import lists engine)
wants() { local p; for p in "${PARTS[@]}"; do [[ $p == "$1" ]] && return 0; done; return 1; }

if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja
fi
targets=(tarnel-cli bench_calendar_bench bench_io_import_bench)
wants lists && targets+=(bench_list_bench)
cmake --build "$BUILD_DIR" --parallel "${TARNEL_BENCH_JOBS:-6}" --target "${targets[@]}"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
CLI="$BUILD_DIR/src/cli/tarnel-cli"

# Whole-process timing: median wall and CPU seconds of N runs of a shell
# command, its standard output thrown away. A first run warms the caches and
# is not counted, unless a third argument of 0 drops it (for a long peer).
times_of() {
  /usr/bin/python3 - "$@" <<'PY'
import resource, statistics, subprocess, sys, time
runs, command = int(sys.argv[1]), sys.argv[2]
warm = int(sys.argv[3]) if len(sys.argv) > 3 else 1
walls, cpus = [], []
for _ in range(runs + warm):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run(command, shell=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode not in (0, 1):
        print("failed"); sys.exit(0)
    walls.append(wall)
    cpus.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
print(f"{statistics.median(walls[warm:]):.3f} {statistics.median(cpus[warm:]):.3f}")
PY
}

# The reference calendar library, installed on first use into the cache
# folder (never by the build or the tests). Exports NODE_PATH for it; fails
# when node or npm is missing or the install does not succeed.
REFERENCE_PACKAGE=lunar-javascript@1.7.7
reference_command() {
  local cache=${TARNEL_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnel-bench}
  command -v node > /dev/null && command -v npm > /dev/null || return 1
  if [[ ! -f $cache/node_modules/lunar-javascript/package.json ]] ||
    ! grep -q "\"version\": \"${REFERENCE_PACKAGE##*@}\"" "$cache/node_modules/lunar-javascript/package.json"; then
    echo "  installing $REFERENCE_PACKAGE into $cache (once) ..."
    mkdir -p "$cache"
    npm install --prefix "$cache" --no-save --no-audit --no-fund --loglevel=error "$REFERENCE_PACKAGE" > /dev/null || return 1
  fi
  export NODE_PATH=$cache/node_modules
}

if wants calendar; then
  echo "== calendar stream: 10,000 moments (1920-2019) with the luck of both genders, tarnel-cli calendar --luck --json =="
  # The same 10,000 moments every run (a fixed linear congruential sequence).
  awk 'BEGIN { s = 32; for (i = 0; i < 10000; i++) {
         s = (s * 1103515245 + 12345) % 2147483648; y = 1920 + s % 100;
         s = (s * 1103515245 + 12345) % 2147483648; m = 1 + s % 12;
         s = (s * 1103515245 + 12345) % 2147483648; d = 1 + s % 28;
         s = (s * 1103515245 + 12345) % 2147483648; t = s % 86400;
         printf "%04d-%02d-%02d %02d:%02d:%02d\n", y, m, d, t / 3600, (t / 60) % 60, t % 60 } }' > "$WORK/moments.txt"
  read -r wall cpu < <(times_of 5 "'$CLI' calendar --luck --json < '$WORK/moments.txt'")
  printf "  %-52s %8s s wall %8s s CPU\n" "tarnel-cli (this build)" "$wall" "$cpu"
  if [[ -n "${TARNEL_BENCH_BASELINE:-}" ]]; then
    read -r bwall bcpu < <(times_of 5 "'$TARNEL_BENCH_BASELINE' calendar --luck --json < '$WORK/moments.txt'")
    printf "  %-52s %8s s wall %8s s CPU\n" "peer: $TARNEL_BENCH_BASELINE" "$bwall" "$bcpu"
    /usr/bin/python3 -c "import sys; print(f'  this build is {float(sys.argv[1]) / float(sys.argv[2]):.2f}x as fast (wall)')" "$bwall" "$wall"
  fi
  reference=${TARNEL_BENCH_REFERENCE:-}
  reference_name="peer: the reference ($reference)"
  if [[ -z $reference ]] && reference_command; then
    reference="node '$PWD/bench/reference/calendar_peer.js'"
    reference_name="peer: $REFERENCE_PACKAGE in node $(node --version)"
  fi
  if [[ -n $reference && $reference != none ]]; then
    # The library takes over a minute for the 10,000 moments: one run, after the
    # stream above has warmed the file cache.
    read -r rwall rcpu < <(times_of 1 "$reference < '$WORK/moments.txt'" 0)
    printf "  %-52s %8s s wall %8s s CPU\n" "$reference_name" "$rwall" "$rcpu"
    /usr/bin/python3 -c "import sys; w, r, c, rc = map(float, sys.argv[1:]); print(f'  this build / reference: {w / r:.4f} wall ({r / w:.0f}x), {c / rc:.4f} CPU ({rc / c:.0f}x); goal at most 0.002 (500x)')" "$wall" "$rwall" "$cpu" "$rcpu"
  elif [[ $reference != none ]]; then
    echo "  peer: the reference calendar library could not be installed (node and npm are needed); give TARNEL_BENCH_REFERENCE to time another"
  fi
  echo
fi

if wants import; then
  "$BUILD_DIR/bench/bench_io_import_bench" --only-processes
  echo
fi

if wants lists; then
  echo "== record lists: 100,000 records of each kind, three shown lists and three loose ones (a few minutes) =="
  XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$WORK} "$BUILD_DIR/bench/app/bench_list_bench" \
    --benchmark_format=json --benchmark_out="$WORK/lists.json" \
    > "$WORK/lists.txt" 2>&1 || true
  /usr/bin/python3 - "$WORK/lists.json" "$WORK/lists.txt" <<'PY'
import json, re, sys
try:
    runs = json.load(open(sys.argv[1]))["benchmarks"]
except Exception:
    print(open(sys.argv[2]).read()); sys.exit(0)
for b in runs:
    if b["name"].startswith("BM_SearchKeystrokeWithView"):
        print(f"  keystroke, page redrawn, {b['label']:<22} {b['real_time']:6.1f} ms ({int(b['hits'])} hits)"
              f"   peer: one frame at 60 Hz, 16.7 ms")
for b in runs:
    if b["name"].startswith("BM_FactQuery"):
        print(f"  按盘面, {b['label']:<40} {b['real_time']:6.1f} ms ({int(b['hits'])} hits)"
              f"   peer: the list's search budget, one frame at 60 Hz, 16.7 ms")
for b in runs:
    if b["name"].startswith("BM_KnownFacts"):
        print(f"  按盘面 suggestions read once per drawer opening, {b['label']:<8} {b['real_time']:6.1f} ms"
              f" ({int(b['facts'])} facts)")
text = open(sys.argv[2]).read()
m = re.search(r"resident after the benchmarks.*?: (\d+) kB", text)
if m:
    kb = int(m.group(1))
    print(f"  resident after walking all 600,000 rows of six lists: {kb:,} kB ({kb / 1024:.1f} MiB)"
          f"   peer: the goal, 150 MB (150,000 kB)")
PY
  echo
fi

if wants engine; then
  echo "== calendar engine (one process; tables embedded vs the ephemeris searched) =="
  "$BUILD_DIR/bench/bench_calendar_bench" --benchmark_filter='Cold|Warm' 2>/dev/null | grep -E '^BM_'
fi
