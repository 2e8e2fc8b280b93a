// Helpers of the composite-control tests, over the host and control fixtures.
#pragma once

#include "controls_fixture.h"

// A framework object made by its class's New function, destroyed and freed
// at the end of the scope.
template <class Fields>
struct Owned {
  Fields* object = nullptr;
  explicit Owned(void (*make)(Fields*&)) { make(object); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    Ex_Control::Destroy(handle());
    Ex_DeleteObject(handle());
  }
  ControlHandle handle() { return Ex_AddressOf(object); }
};

// A window of the host fixture that takes synthetic mouse input.
class CompositeTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Open(420, 320, {.color = 0xFFFFFF, .style = 0});
    // The host's leave tracking follows the real pointer: park it away from the window.
    SetCursorPos(1900, 1060);
    Pump();
  }
  uintptr_t win() const { return reinterpret_cast<uintptr_t>(window_); }
  // A mouse message as the host receives it (client coordinates).
  void Mouse(UINT message, int x, int y, WPARAM keys = 0) {
    if (message == WM_LBUTTONDOWN) keys |= MK_LBUTTON;
    if (message == WM_RBUTTONDOWN) keys |= MK_RBUTTON;
    Send(message, keys, MAKELPARAM(x, y));
  }
  // Move there, press and release the left button.
  void Click(int x, int y, WPARAM keys = 0) {
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_LBUTTONDOWN, x, y, keys);
    Mouse(WM_LBUTTONUP, x, y);
  }
};
