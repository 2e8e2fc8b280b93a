#!/usr/bin/env bash
# Runs the tests of a cross build tree under Wine: one Xvfb display and one
# persistent wineserver for the whole run.   tools/wine-ctest.sh <build-dir> [ctest args]
set -euo pipefail
build="$1"; shift
. "$(dirname "$0")/wine-env.sh"
wine_env "$build"
trap wine_session_stop EXIT
wine_session_start
ctest --test-dir "$build" --output-on-failure -j "${TAVENOR_TEST_JOBS:-4}" "$@"
