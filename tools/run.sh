#!/usr/bin/env bash
# Builds the Windows programs and starts the main program under Wine, on the
# current display (without one, on a private Xvfb display). Arguments are
# passed to the program.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
root="${BUILD_ROOT:-$src/build}"
bash "$src/tools/setup.sh"
bash "$src/tools/build.sh" win
prog="$root/win/Tavenor"
exe="$prog/Tavenor.exe"
if [ ! -f "$exe" ]; then
  echo "run: $exe was not built; the program folder holds:" >&2
  ls -1 "$prog" >&2
  exit 1
fi
. "$src/tools/wine-env.sh"
wine_env "$root/win"
wine_prefix_ready
cd "$(dirname "$exe")"
exec "$src/tools/wine-run" "$root/win" "$exe" "$@"
