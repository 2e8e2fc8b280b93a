#!/usr/bin/env bash
# Runs the wizard's end-to-end tests under the updater's sandbox prefix, on
# the display of the test run (or an Xvfb of its own):
#   run_wizard_e2e.sh <build-dir> <scratch-dir> <port> <vendra> <dummy> <driver> <screenshots> [tests]
# tests: the test script (wizard_e2e_test.py; older_wizard_e2e_test.py for the older form)
set -euo pipefail
build="$1"; scratch="$2"; port="$3"; vendra="$4"; dummy="$5"; driver="$6"; shots="$7"
tests="${8:-wizard_e2e_test.py}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../tools/wine-env.sh"
wine_env "$build"
wine_sandbox_prefix
# A server of the prefix may still be ending from an earlier run.
wineserver -w >/dev/null 2>&1 || true
trap 'wine_session_stop; wineserver -w >/dev/null 2>&1 || true' EXIT
# The display, the font replacement of the prefix and its wineserver.
wine_session_start
/usr/bin/python3 "$here/$tests" --scratch "$scratch" --port "$port" \
  --vendra "$vendra" --dummy "$dummy" --server "$here/update_server.py" \
  --driver "$driver" --screenshots "$shots"
