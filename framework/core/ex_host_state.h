// What the control base asks of the host its controls live in: the list of
// top-level controls, the frame style, the focused control, the tooltip, and
// forgetting a control that goes away or stops taking the focus. The control
// base sees the host only through these functions, never through its layout.
#pragma once

#include "ex_object.h"

// The ends of the host's list of top-level controls; both null without a host.
struct Ex_HostControlList {
  ControlHandle* first;
  ControlHandle* last;
};
Ex_HostControlList Ex_HostTopLevelList(ControlHandle host);

// The frame style of the host (0 without a host).
uint32_t Ex_HostFrameStyle(ControlHandle host);

// The control that holds the host's focus, or 0.
ControlHandle Ex_HostFocusedControl(ControlHandle host);

// What the host remembers of a control.
enum : uint32_t {
  EX_HOST_FORGET_PRESS = 1,     // the pressed control and its capture flag
  EX_HOST_FORGET_FOCUS = 2,     // the focused control
  EX_HOST_FORGET_HOVER = 4,     // the hovered control
  EX_HOST_FORGET_FOCUSCUE = 8,  // the control with the focus cue
  EX_HOST_FORGET_ALL = 15,
};
// Clears the chosen host state wherever it names the control; other controls'
// state stays.
void Ex_HostForgetControl(ControlHandle host, ControlHandle control, uint32_t what);

// Registers (or with no text removes) the control's tooltip in the host's
// tooltip window, through the host's tooltip slot. text -1 means the
// control's own tooltip text.
uint32_t Ex_HostRefreshTooltip(ControlHandle host, ControlHandle control, const char* text);
