// What the demo windows share: their generated background picture, the
// window set-up and run of WinMain, the self-test's checks and the synthetic
// input the self-tests drive them with.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bmp_file.h"
#include "ex_anim.h"
#include "ex_control.h"
#include "ex_host.h"
#include "ex_startup.h"
#include "ex_util.h"

namespace demo {

// Timer procedure that closes the window (the --hold option).
inline void CALLBACK CloseLater(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  PostMessageW(window, WM_CLOSE, 0, 0);
}

inline POINT CentreOf(ControlHandle control) {
  const Ex_RectF& b = *Ex_ControlOf(control)->bounds;
  return POINT{static_cast<LONG>(b.x + b.width / 2), static_cast<LONG>(b.y + b.height / 2)};
}

// A click as the mouse makes it; the pointer is parked there too, since the
// host's leave tracking follows the real pointer.
inline void Click(HWND window, POINT p) {
  POINT screen = p;
  ClientToScreen(window, &screen);
  SetCursorPos(screen.x, screen.y);
  const LPARAM at = MAKELPARAM(p.x, p.y);
  SendMessageW(window, WM_MOUSEMOVE, 0, at);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
}

// The demos' command line: --selftest, --hold MS.
struct Options {
  bool selftest = false;
  int hold = 0;
};

inline Options ParseOptions() {
  Options o;
  for (int i = 1; i < __argc; ++i) {
    if (std::strcmp(__argv[i], "--selftest") == 0) o.selftest = true;
    if (std::strcmp(__argv[i], "--hold") == 0 && i + 1 < __argc) o.hold = std::atoi(__argv[++i]);
  }
  return o;
}

// The demo's name in its messages, and the checks of its self-test that failed.
inline const char* g_name = "demo";
inline int g_failures = 0;

inline void Check(bool ok, const char* what) {
  if (ok) return;
  ++g_failures;
  std::fprintf(stderr, "%s: check failed: %s\n", g_name, what);
}

// Ends the program's message loop when the window goes.
inline uint32_t __stdcall QuitOnDestroy(HWND, uint32_t message, uint32_t, uint32_t) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return EX_UNHANDLED;
}

// The demo window as the demos show it: a framework window of the given
// size with its caption, taken over by the host as a layered window at full
// alpha over the picture (stretched into the frame, rounded frame, not
// resizable), with the background colour (BGR; -1: the picture's average).
// The host quits the program when the window goes and reports clicks to
// onClick. The picture is freed.
inline HWND OpenWindow(ControlHandle host, const char* caption, int width, int height,
                       ByteArray picture, SubroutinePtr onClick, int32_t color = -1) {
  HWND window = Ex_CreateHostWindow({.caption = caption, .width = width, .height = height});
  Ex_Host::SetOnMessage(host, Ex_SubroutineOf(&QuitOnDestroy));
  Ex_Host::SetOnClick(host, onClick);
  Ex_AttachHost(host, window,
                {.picture = &picture,
                 .color = color,
                 .alpha = 255,
                 .layout = 1,
                 .frameStyle = 7,
                 .resizable = 0});
  Ex_FreeBytes(picture);
  return window;
}

// Shows the window zooming in (it closes with a zoom too), starts the
// self-test after selfTestDelay milliseconds when asked, closes the window
// after --hold, and runs the message loop. The exit code is the number of
// failed checks of a self-test, else 0.
inline int Run(HWND window, ControlHandle host, const Options& options, UINT selfTestDelay,
               TIMERPROC selfTest) {
  Ex_Host::SetCloseEffect(host, EX_ANIM_ZOOM_OUT);
  Ex_ShowHostAnimated(host, EX_ANIM_CENTRE);
  if (options.selftest) SetTimer(window, 1, selfTestDelay, selfTest);
  if (options.hold > 0) SetTimer(window, 2, static_cast<UINT>(options.hold), &CloseLater);
  Ex_RunMessageLoop();
  Check(!IsWindow(window), "the close button closed the window");
  if (options.selftest) std::printf("%s: %d failed checks\n", g_name, g_failures);
  return options.selftest ? g_failures : 0;
}

// Presses and releases the caption's close button (the first caption button).
inline void ClickCloseButton(HWND window, Ex_HostFields* host) {
  const ControlHandle close = reinterpret_cast<ControlHandle>(&host->captionButtons->items[0]);
  Click(window, CentreOf(close));
}

}  // namespace demo
