// What the demo windows share: their generated background picture and the
// synthetic input their self-tests drive them with.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bmp_file.h"
#include "ex_control.h"
#include "ex_host.h"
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

// Presses and releases the caption's close button (the first caption button).
inline void ClickCloseButton(HWND window, Ex_HostFields* host) {
  const ControlHandle close = reinterpret_cast<ControlHandle>(&host->captionButtons->items[0]);
  Click(window, CentreOf(close));
}

}  // namespace demo
