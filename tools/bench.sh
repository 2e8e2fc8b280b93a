#!/usr/bin/env bash
# Builds the native benchmarks (optimised, no sanitizers) and runs each one;
# every benchmark runs this project's code and its peers side by side. Then
# builds the Windows tree and runs its benchmarks (the framework's controls on
# real windows) under Wine.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
root="${BUILD_ROOT:-$src/build}"
dir="$root/bench"
bash "$src/tools/setup.sh"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVENOR_BENCH=ON -DTAVENOR_SANITIZE=OFF
fi
cmake --build "$dir" -j "$(nproc)"
found=0
while IFS= read -r b; do
  found=1
  echo "== $(basename "$b")"
  (cd "$dir" && "$b" "$@")
done < <(find "$dir" -type f -name 'bench_*' -perm -u+x | sort)
# The framework's benchmarks are Windows programs: the cross tree, under Wine.
bash "$src/tools/build.sh" win
while IFS= read -r b; do
  found=1
  echo "== $(basename "$b")"
  "$src/tools/wine-run" "$root/win" "$b" "$@" 2>/dev/null
done < <(find "$root/win/bench" -maxdepth 1 -type f -name 'bench_*.exe' 2>/dev/null | sort)
[ "$found" = 1 ] || { echo "bench: no benchmark built" >&2; exit 1; }
