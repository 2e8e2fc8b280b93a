#!/usr/bin/env bash
# Builds everything and runs every test: the native tree (platform-free code
# under AddressSanitizer and UBSan), the fuzz targets briefly from their seed
# corpus, and the cross tree under Wine.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
root="${BUILD_ROOT:-$src/build}"
bash "$src/tools/setup.sh"
bash "$src/tools/build.sh" all
echo "== native tests"
ctest --test-dir "$root/native" --output-on-failure -j "${TAVENOR_TEST_JOBS:-4}"
echo "== fuzz targets from their seed corpus (a few seconds each)"
bash "$src/tools/fuzz.sh" "${TAVENOR_FUZZ_SECONDS:-4}"
echo "== Windows tests under Wine"
bash "$src/tools/wine-ctest.sh" "$root/win"
