#!/usr/bin/env bash
# Runs the updater's end-to-end tests under a sandbox Wine prefix of their
# own (never the main test prefix: the updater writes the registry and ends
# processes):   run_vendra_e2e.sh <build-dir> <scratch-dir> <port> <vendra> <dummy> [tests]
# tests: the test script (vendra_e2e_test.py; vendra_older_e2e_test.py for the older form)
set -euo pipefail
build="$1"; scratch="$2"; port="$3"; vendra="$4"; dummy="$5"; tests="${6:-vendra_e2e_test.py}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../tools/wine-env.sh"
wine_env "$build"
wine_sandbox_prefix
trap 'wineserver -k >/dev/null 2>&1 || true; wineserver -w >/dev/null 2>&1 || true' EXIT
# A server of the prefix may still be ending from an earlier run.
wineserver -w >/dev/null 2>&1 || true
wineserver -p5 >/dev/null 2>&1 || true
/usr/bin/python3 "$here/$tests" --scratch "$scratch" --port "$port" \
  --vendra "$vendra" --dummy "$dummy" --server "$here/update_server.py"
