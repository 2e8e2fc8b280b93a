# Wine environment of one build tree; sourced by the run and test scripts.
#
#   wine_env <build-dir>      exports the variables (prefix in the build tree,
#                             code page 936, quiet Wine, private HOME, DLL path)
#   wine_prefix_ready         creates the prefix once (win64, WoW64) and imports
#                             the font replacement; safe to call concurrently
#   wine_session_start        starts Xvfb (unless DISPLAY is set) and a
#                             persistent wineserver for a run
#   wine_session_stop         stops what wine_session_start started
#   wine_sandbox_prefix       switches to the build tree's sandbox prefix
#                             (for programs that write the registry or end
#                             processes: the updater) and creates it once
#   wine_uninstall_prefix     switches to the build tree's uninstaller sandbox
#                             prefix (wineprefix-sandbox: the only prefix the
#                             uninstaller ever runs in), made like the main one

TAVENOR_TOOLS_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

wine_env() {
  local build
  build="$(cd "$1" && pwd)"
  export TAVENOR_BUILD="$build"
  export WINEPREFIX="$build/wineprefix"
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  # Gives Wine the ANSI code page 936 (and, with the glibc locale that setup.sh
  # makes, UTF-8 file names on the host side).
  { export LC_ALL=zh_CN.UTF-8; } 2>/dev/null
  export HOME="$build/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
  mkdir -p "$HOME"
  # The program folder, as a Windows path, so that LoadLibrary finds the DLLs by name.
  local prog="$build/Tavenor"
  export WINEPATH="Z:${prog//\//\\}"
}

wine_prefix_ready() {
  [ -f "$WINEPREFIX/.tavenor-ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.tavenor-ready" ]; then
      echo "wine: creating prefix $WINEPREFIX (once per build tree)" >&2
      DISPLAY= wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      DISPLAY= wine regedit "$TAVENOR_TOOLS_DIR/wine/fonts.reg" >/dev/null 2>&1
      wineserver -w
      DISPLAY= wine regedit "$TAVENOR_TOOLS_DIR/wine/x11.reg" >/dev/null 2>&1
      wineserver -w
      if ! grep -q 'WenQuanYi Micro Hei' "$WINEPREFIX/user.reg"; then
        echo "wine: the font replacement did not reach the prefix" >&2
        exit 1
      fi
      touch "$WINEPREFIX/.tavenor-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
}

wine_session_start() {
  TAVENOR_XVFB_PID=""
  if [ -z "${DISPLAY:-}" ]; then
    local fifo disp
    fifo="$(mktemp -u)"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    TAVENOR_XVFB_PID=$!
    read -r disp <"$fifo"
    rm -f "$fifo"
    export DISPLAY=":$disp"
  fi
  wine_prefix_ready
  wineserver -p
  wine_services_up
  export TAVENOR_WINE_SESSION=1
}

# Starts Wine's background services with their output detached. Otherwise the
# first program of a run starts them, they inherit its output pipes, and a
# test runner waiting for those pipes to close waits for ever.
wine_services_up() {
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

wine_session_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${TAVENOR_XVFB_PID:-}" ]; then
    kill "$TAVENOR_XVFB_PID" 2>/dev/null || true
    wait "$TAVENOR_XVFB_PID" 2>/dev/null || true
    unset DISPLAY
  fi
}

wine_sandbox_prefix() {
  export WINEPREFIX="$TAVENOR_BUILD/tests/updater/sandbox-prefix"
  unset WINEPATH
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.sandbox-ready" ]; then
      echo "wine: creating sandbox prefix $WINEPREFIX (once per build tree)" >&2
      DISPLAY= wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      touch "$WINEPREFIX/.sandbox-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
}

wine_uninstall_prefix() {
  export WINEPREFIX="$TAVENOR_BUILD/wineprefix-sandbox"
  unset WINEPATH
  wine_prefix_ready
}
