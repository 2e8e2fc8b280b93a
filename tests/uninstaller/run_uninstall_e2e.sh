#!/usr/bin/env bash
# Runs the uninstaller's end-to-end tests in the build tree's uninstaller
# sandbox prefix (never the main test prefix: the uninstaller deletes files,
# writes the registry and schedules deletions), with a display and a
# wineserver of their own:
#   run_uninstall_e2e.sh <build-dir> <uninstall.exe> <driver.exe> <dummy.exe> [test names]
set -euo pipefail
build="$1"; uninstall="$2"; driver="$3"; dummy="$4"; shift 4
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../tools/wine-env.sh"
wine_env "$build"
wine_uninstall_prefix
unset DISPLAY TAVENOR_WINE_SESSION
trap wine_session_stop EXIT
wine_session_start
/usr/bin/python3 "$here/uninstall_e2e_test.py" --uninstall "$uninstall" --driver "$driver" \
  --dummy "$dummy" --shots "$build/tests/uninstaller/shots" "$@"
