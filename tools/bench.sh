#!/usr/bin/env bash
# Builds the native benchmarks (optimised, no sanitizers) and runs each one;
# every benchmark runs this project's code and its peers side by side. Before
# them, the Windows tree's bench_encoder_dll times TavenorEcd.dll's exports
# under Wine, and bench_encoder prints those times beside the native core's;
# after them, the Windows tree's other benchmarks (the framework's controls on
# real windows) run under Wine.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
root="${BUILD_ROOT:-$src/build}"
dir="$root/bench"
jobs="${TAVENOR_JOBS:-$(nproc)}"
bash "$src/tools/setup.sh"

# The DLL's times and the native core's are taken by two processes at different moments and
# compared: both run on the same processor (the last this shell may use), so that moving
# between processors, or processors of different speed, does not fall on one side only.
pin=()
if command -v taskset >/dev/null; then
  cpu="$(taskset -pc $$ | sed 's/.*: *//' | tr ',' '\n' | tail -n 1 | sed 's/.*-//')"
  [ -n "$cpu" ] && pin=(taskset -c "$cpu")
fi

bash "$src/tools/build.sh" win
echo "== bench_encoder_dll (TavenorEcd.dll under Wine)"
dll_times="$dir/encoder_dll_times.txt"
mkdir -p "$dir"
# In a Wine session of its own, so that Wine's start-up (services, display) is over
# before anything is timed.
(
  . "$src/tools/wine-env.sh"
  wine_env "$root/win"
  trap wine_session_stop EXIT
  wine_session_start
  "${pin[@]}" "$src/tools/wine-run" "$root/win" "$root/win/bench/bench_encoder_dll.exe" | tr -d '\r' >"$dll_times"
)
cat "$dll_times"
export TAVENOR_DLL_TIMES="$dll_times"

if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVENOR_BENCH=ON -DTAVENOR_SANITIZE=OFF
fi
cmake --build "$dir" -j "$jobs"
found=0
while IFS= read -r b; do
  found=1
  echo "== $(basename "$b")"
  if [ "$(basename "$b")" = bench_encoder ]; then
    (cd "$dir" && "${pin[@]}" "$b" "$@")
  else
    (cd "$dir" && "$b" "$@")
  fi
done < <(find "$dir" -type f -name 'bench_*' -perm -u+x | sort)
# The framework's benchmarks are Windows programs: the cross tree, under Wine.
while IFS= read -r b; do
  found=1
  echo "== $(basename "$b")"
  "$src/tools/wine-run" "$root/win" "$b" "$@" 2>/dev/null
done < <(find "$root/win/bench" -maxdepth 1 -type f -name 'bench_*.exe' ! -name 'bench_encoder_dll.exe' 2>/dev/null | sort)
[ "$found" = 1 ] || { echo "bench: no benchmark built" >&2; exit 1; }
