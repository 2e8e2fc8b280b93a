#!/usr/bin/env bash
# Screenshot of a program under Wine on a private Xvfb display: starts it with
# --hold, grabs the screen after a delay and saves it, trimmed to what the
# program shows, as a PNG.
#   tools/screenshot.sh <build-dir> <program.exe> <delay-ms> <out.png> [hold-ms]
set -euo pipefail
build="$1" delay="$3" out="$4" hold="${5:-$(( $3 + 1500 ))}"
exe="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
mkdir -p "$(dirname "$out")"
out="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")"
. "$(dirname "$0")/wine-env.sh"
unset DISPLAY
wine_env "$build"
trap wine_session_stop EXIT
wine_session_start
( cd "$(dirname "$exe")" && wine "$exe" --hold "$hold" ) &
prog=$!
sleep "$(awk "BEGIN { print $delay / 1000 }")"
import -window root -trim +repage "$out"
wait "$prog"
echo "screenshot: $out"
