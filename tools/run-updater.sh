#!/usr/bin/env bash
# Tries the updater on a scratch installation under Wine: builds the tree,
# lays out an installation in the sandbox prefix (never build/win/Tavenor:
# applying an update ends the programs of its folder), serves an update from
# the loopback test server and runs the updater's test variant.
#   tools/run-updater.sh [--older] [-h|-s]
#   -h (default): download, then apply offline: a changed file, a new
#                 picture in a sub-folder and a new updater (self-update)
#   -s:           the wizard, driven through its three steps by clicks on
#                 "下一步" (on an Xvfb display unless DISPLAY is set), then
#                 "完成" with both boxes checked: the update is applied and
#                 the dummy main program restarted
#   --older:      the older form of the updater (its registry in the 32-bit view)
set -euo pipefail
older=0
if [ "${1:-}" = "--older" ]; then older=1; shift; fi
mode="${1:--h}"
case "$mode" in
  -h|-s) ;;
  *) echo "usage: tools/run-updater.sh [--older] [-h|-s]" >&2; exit 2 ;;
esac
src="$(cd "$(dirname "$0")/.." && pwd)"
root="${BUILD_ROOT:-$src/build}"
bash "$src/tools/setup.sh"
bash "$src/tools/build.sh" win
build="$root/win"
. "$src/tools/wine-env.sh"
wine_env "$build"
wine_sandbox_prefix
port="$(sed -n 's/^TAVENOR_UPDATE_TEST_PORT:STRING=//p' "$build/CMakeCache.txt")"
vendra="$build/tests/updater/Vendra.exe"
view=/reg:64
if [ "$older" = 1 ]; then vendra="$build/tests/updater-older/Vendra.exe"; view=/reg:32; fi
scratch="$build/run-updater"
prog="$WINEPREFIX/drive_c/TavenorTry"
win='C:\TavenorTry'

rm -rf "$scratch" "$prog"
mkdir -p "$scratch/root/Tavenor/Resource" "$prog"
cp "$vendra" "$prog/Vendra.exe"
cp "$build/tests/updater/dummy/Tavenor.exe" "$prog/Tavenor.exe"
printf 'old data\r\n' >"$prog/data.txt"
for v in /reg:64 /reg:32; do
  wine reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavenor' /f "$v" \
    >/dev/null 2>&1 || true
done

served="$scratch/root/Tavenor"
printf 'new data\r\n' >"$served/data.txt"
cp "$(find "$src/resources" -name "*.png" | sort | head -n 1)" "$served/Resource/a.png"
{ cat "$vendra"; printf 'new updater'; } >"$served/vendra.exe"
md5() { md5sum "$1" | cut -c1-32; }
printf '<?xml version="1.0" encoding="utf-8"?><Update><Version>1.0.14.1</Version><Exe>Tavenor.exe</Exe><Notes>try</Notes></Update>' \
  >"$served/Vendra.xml"
printf '<?xml version="1.0" encoding="utf-8"?><List><File Name="data.txt" Hash="%s"/><File Name="Resource\\a.png" Hash="%s"/><File Name="vendra.exe" Hash="%s"/></List>' \
  "$(md5 "$served/data.txt")" "$(md5 "$served/Resource/a.png")" "$(md5 "$served/vendra.exe")" \
  >"$served/Vendralist.xml"
echo '{}' >"$scratch/control.json"

. "$src/tests/updater/update_server.sh"
trap 'update_server_stop; wineserver -k >/dev/null 2>&1 || true; wineserver -w >/dev/null 2>&1 || true' EXIT
update_server_start "$scratch" "$port"

run() { echo "== Vendra.exe $*"; wine "$win\\Vendra.exe" "$@" </dev/null >/dev/null 2>&1 || true; }
show() {
  echo "   installation:"; (cd "$prog" && find . -type f | sort | sed 's/^/     /')
  echo "   registry ($([ "$view" = /reg:32 ] && echo 32 || echo 64)-bit view):"
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavenor' "$view" 2>/dev/null \
    | tr -d '\r' | sed -n 's/^ *\(\(DisplayVersion\|InstallLocation\|UninstallString\).*\)/     \1/p'  || true
}

if [ "$mode" = "-s" ]; then
  trap 'update_server_stop; wine_session_stop' EXIT
  # The session's own wineserver, once the one the set-up started has gone.
  wineserver -w >/dev/null 2>&1 || true
  wine_session_start
  driver="$build/tests/updater/wizard_driver.exe"
  trace="$prog/trace.txt"
  echo "== Vendra.exe -s"
  TAVENOR_WIZARD_TRACE="$win\\trace.txt" wine "$win\\Vendra.exe" -s </dev/null >/dev/null 2>&1 &
  wizard=$!
  # Waits for the n-th step end in the wizard's trace and shows it.
  page() {
    for _ in $(seq 1 600); do
      n="$(grep -avc '^progress' "$trace" 2>/dev/null || true)"
      [ "${n:-0}" -ge "$1" ] && break
      sleep 0.1
    done
    grep -av '^progress' "$trace" | sed -n "$1p" | iconv -f gbk -t utf-8 | tr '\t' '\n' |
      sed '1s/^/   state: /;2s/^/   next:  /;3s/^/   status: /;4s/^/   text:  /;5d;6d;7,$s/^/   row:   /'
    sleep 0.5
  }
  next() { wine "$driver" click 372 327 </dev/null >/dev/null 2>&1; }
  echo " step 1 (version):"; page 1; next
  echo " step 2 (files):"; page 2; next
  echo " step 3 (download):"; page 3
  echo " 完成 (restart and web site checked)"; next
  wait "$wizard" || true
  show
  echo "   shell (recorded, not opened): $(cat "$prog/shell.log" 2>/dev/null)"
  exit 0
fi
run -h
echo "   downloaded; pending list: $([ -f "$prog/Updata/Vendralist.dat" ] && echo present || echo missing)"
show
echo '{"/Tavenor/Vendra.xml": {"mode": "404"}, "/Tavenor/Vendralist.xml": {"mode": "404"}}' \
  >"$scratch/control.json"
run -h
echo "   applied offline; pending list: $([ -f "$prog/Updata/Vendralist.dat" ] && echo present || echo gone)"
echo "   self-update: $(cmp -s "$prog/Vendra.exe" "$served/vendra.exe" && echo 'new updater in place' || echo 'NOT replaced')"
show
echo "   requests:"; sed 's/^{"method": "\([A-Z]*\)", "path": "\([^"]*\)".*/     \1 \2/' "$scratch/requests.log"
