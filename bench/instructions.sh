#!/usr/bin/env bash
# Instruction count of rendering one fixed pose of the generated world at 800x600 (by
# default the player camera's own pose, depth buffer off), under valgrind's callgrind: a
# figure that does not move with machine noise, for before/after comparisons. Only the
# render of that pose is counted (bench_frame --count-pose switches callgrind's
# instrumentation on around it, after a warm-up render). Prints the count and the functions
# that spend the most instructions.
#
# usage: bench/instructions.sh [--pose N] [--size WxH] [--zbuffer] [--top N]
#   KAVREL_INSTRUCTIONS_BUILD  build folder (default: build/instructions in the source tree;
#                              Release, no sanitizers, made and built when needed)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVREL_INSTRUCTIONS_BUILD:-$root/build/instructions}"
pose_arg="--count-pose"
size="800x600"
zbuffer=""
top=15
while [ $# -gt 0 ]; do
  case "$1" in
    --pose) pose_arg="--count-pose=$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --zbuffer) zbuffer="--zbuffer"; shift ;;
    --top) top="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "instructions.sh: unknown argument \"$1\"" >&2; exit 2 ;;
  esac
done

for tool in cmake ninja valgrind callgrind_annotate; do
  command -v "$tool" >/dev/null || { echo "instructions.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVREL_SANITIZE=OFF \
    -DBUILD_TESTING=OFF >/dev/null
fi
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" ||
   grep -q '^KAVREL_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt"; then
  echo "instructions.sh: $build is not a Release build without sanitizers" >&2
  exit 1
fi
cmake --build "$build" -j2 --target bench_frame >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(
  cd "$work"  # the engine writes its log files into the working folder
  KAVREL_HEADLESS=1 KAVREL_SYSTEM_DIR="$work/system" valgrind --tool=callgrind --instr-atstart=no \
    --callgrind-out-file="$work/callgrind.out" "$build/bin/bench_frame" "$pose_arg" --size="$size" $zbuffer \
    >"$work/run.txt" 2>"$work/valgrind.txt"
) || { cat "$work/valgrind.txt" >&2; echo "instructions.sh: the counting run failed" >&2; exit 1; }

# The dump made right after the pose's render.
dump="$(grep -l '^desc: Trigger: Client Request: one pose' "$work"/callgrind.out* | head -n 1 || true)"
[ -n "$dump" ] || { echo "instructions.sh: callgrind wrote no dump for the pose" >&2; exit 1; }
total="$(sed -n 's/^summary: *//p' "$dump" | awk '{print $1}')"
[ -n "$total" ] || total="$(sed -n 's/^totals: *//p' "$dump" | awk '{print $1}')"
cat "$work/run.txt"
echo "instructions: $total"
echo
echo "top functions (instructions, exclusive):"
callgrind_annotate --inclusive=no "$dump" 2>/dev/null |
  awk '/^-+$/ {rule++; next} rule >= 3 && NF > 1' | head -n "$top"
