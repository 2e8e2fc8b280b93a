#!/usr/bin/env bash
# Builds the libFuzzer targets of the platform-free cores (clang, AddressSanitizer
# and UBSan, tree ${BUILD_ROOT:-build}/fuzz) and runs each for a bounded time from
# its committed seed corpus:
#   tools/fuzz.sh [seconds per target] [target...]     (default 60 s, every target)
# New inputs go to a scratch corpus (the committed seeds stay as they are); an input
# that fails is kept under <tree>/artifacts/ and the script fails.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
root="${BUILD_ROOT:-$src/build}"
tree="$root/fuzz"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(dcd_picture_fuzz dcd_stream_fuzz enc_fuzz)
jobs="${TAVENOR_JOBS:-$(nproc)}"

# Configure every time, as tools/build.sh does.
if [ -f "$tree/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$tree" >/dev/null
else
  CC=clang CXX=clang++ cmake -S "$src" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVENOR_FUZZ=ON >/dev/null
fi
cmake --build "$tree" -j "$jobs" --target "${targets[@]}"

mkdir -p "$tree/artifacts"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
status=0
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t"
  echo "== fuzz $t for ${seconds}s"
  # Leak checking stays on; -timeout catches a hang, -rss_limit_mb a runaway allocation.
  if ! "$tree/fuzz/$t" "$scratch/$t" "$src/fuzz/corpus/$t" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$tree/artifacts/$t-" \
      >"$scratch/$t.log" 2>&1; then
    tail -n 60 "$scratch/$t.log"
    echo "fuzz: $t failed; the input is under $tree/artifacts/" >&2
    status=1
  else
    grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$scratch/$t.log" |
      tr '\n' ' ' && echo
  fi
done
exit $status
