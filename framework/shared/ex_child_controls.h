// Helpers over a window's controls for the dialogs, the updater and the
// uninstaller: walking the control tree by type, lending a control's object
// to a variable of another class, and switching a caption button off.
#pragma once

#include "ex_object.h"

// The next control after `previous` among its siblings; without a previous
// control the parent's first child, without a parent the window host's first
// top-level control. With matchType set, the first of those (that one
// included) whose type code is `type`. 0 when there is none.
ControlHandle Ex_FindChildControl(HWND window, ControlHandle parent, ControlHandle previous,
                                  uint32_t type, uint32_t matchType);

// Named arguments of Ex_FindChildControl.
struct Ex_FindArgs {
  ControlHandle parent = 0;
  ControlHandle previous = 0;
  uint32_t type = 0;
  uint32_t matchType = 1;
};
inline ControlHandle Ex_FindChildControl(HWND window, const Ex_FindArgs& a) {
  return Ex_FindChildControl(window, a.parent, a.previous, a.type, a.matchType);
}

// Stores the value at the address; returns what was there.
uintptr_t Ex_SwapPointer(uintptr_t value, uintptr_t* address);

// Makes the temporary variable refer to the control's object, so that slots
// called through it act on the control; the variable's own object is kept in
// the control's spare field (25) meanwhile. Calls through the wrapper reach
// the control's fields and slots; operations that post messages, time or
// compare a control's identity (Move, focus, timers) take the control's own
// handle. 1 when attached, 0 when either is missing.
uint32_t Ex_AttachControlWrapper(ControlHandle control, ControlHandle wrapper);
// Gives the temporary variable its own object back.
uint32_t Ex_DetachControlWrapper(ControlHandle control, ControlHandle wrapper);

// Sets the disabled flag of the window's first caption button of the kind
// (EX_CAPTION_CLOSE, _MAXIMIZE, _MINIMIZE); nothing when there is none.
// disable 1 disables, 0 enables.
void Ex_DisableCaptionButton(HWND window, uint32_t kind, uint32_t disable);
