#!/usr/bin/env bash
# Configures and builds the cross (Windows) tree, the native tree, or both:
#   tools/build.sh win|native|all      (trees under ${BUILD_ROOT:-build})
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
root="${BUILD_ROOT:-$src/build}"
what="${1:-all}"
jobs="${TAVENOR_JOBS:-$(nproc)}"

build_tree() {
  local dir="$1"; shift
  # Configure every time: component and test folders are found when configuring.
  if [ -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$src" -B "$dir" >/dev/null
  else
    cmake -S "$src" -B "$dir" -G Ninja "$@"
  fi
  cmake --build "$dir" -j "$jobs"
}

case "$what" in
  win|all) build_tree "$root/win" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchain-mingw-i686.cmake" ;;
esac
case "$what" in
  native|all) build_tree "$root/native" -DCMAKE_BUILD_TYPE=Debug ;;
esac
case "$what" in
  win|native|all) ;;
  *) echo "usage: tools/build.sh win|native|all" >&2; exit 2 ;;
esac
