#!/usr/bin/env bash
# Tries the uninstaller under Wine on a sample installation in the build
# tree's uninstaller sandbox prefix (build/win/wineprefix-sandbox; never the
# main prefix or build/win/Tavenor: the uninstaller deletes files, registry
# entries and shortcuts and schedules a deletion at the next restart):
#   tools/run-uninstall.sh
# It lays out C:\Program Files\Tavenor with uninstall.exe, a dummy
# Tavenor.exe, Resource\a.png and uninstall.dat (with hostile entries that
# must touch nothing), the registration and autostart value in both registry
# views, the start-menu folder and the desktop shortcut, and starts
# uninstall.exe from the install folder. With a DISPLAY the window is yours
# to click; without one a private Xvfb is used and the script clicks "卸载"
# and then "完成" itself. It prints what is left afterwards.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
root="${BUILD_ROOT:-$src/build}"
bash "$src/tools/setup.sh"
bash "$src/tools/build.sh" win
build="$root/win"
. "$src/tools/wine-env.sh"
wine_env "$build"
wine_uninstall_prefix
interactive=1
if [ -z "${DISPLAY:-}" ]; then interactive=0; fi
unset TAVENOR_WINE_SESSION
trap wine_session_stop EXIT
wine_session_start
driver="$build/tests/uninstaller/uninstall_driver.exe"
/usr/bin/python3 "$src/tests/uninstaller/uninstall_e2e_test.py" --lay-only \
  --uninstall "$build/Tavenor/uninstall.exe" --driver "$driver" \
  --dummy "$build/tests/updater/dummy/Tavenor.exe" --shots "$build/run-uninstall"
prog="$WINEPREFIX/drive_c/Program Files/Tavenor"
show() {
  echo "   C:\\Program Files\\Tavenor:"
  if [ -d "$prog" ]; then (cd "$prog" && find . -mindepth 1 | sort | sed 's/^/     /'); else echo "     (gone)"; fi
  echo "   outside it: C:\\Other\\keep.txt $([ -f "$WINEPREFIX/drive_c/Other/keep.txt" ] && echo kept || echo GONE)," \
    "C:\\keep.txt $([ -f "$WINEPREFIX/drive_c/keep.txt" ] && echo kept || echo GONE)"
  for view in 64 32; do
    echo "   registration ($view-bit view): $(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavenor' /v InstallLocation /reg:$view >/dev/null 2>&1 && echo present || echo gone)"
  done
  echo "   scheduled at restart: $(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations /reg:64 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_MULTI_SZ *//p')"
}
echo "== before"; show
echo "== uninstall.exe (first stage, from the install folder)"
(cd "$prog" && wine 'C:\Program Files\Tavenor\uninstall.exe' </dev/null >/dev/null 2>&1) || true
title="Tavenor卸载程序"
if ! wine "$driver" wait "$title" 30000; then echo "   the working copy's window did not appear" >&2; exit 1; fi
if [ "$interactive" = 1 ]; then
  echo "   the window is open: click 卸载, then 完成"
  while wine "$driver" find "$title" >/dev/null 2>&1; do sleep 1; done
else
  sleep 1
  wine "$driver" click "$title" 255 394
  for _ in $(seq 120); do
    wine "$driver" find "$title" >/dev/null 2>&1 || break
    wine "$driver" click "$title" 305 394
    sleep 0.5
  done
fi
sleep 2
echo "== after"; show
