// Walking a window's controls, control wrappers and caption-button switches.
#include "ex_child_controls.h"

#include "ex_caption_button.h"
#include "ex_control.h"
#include "ex_host_fields.h"
#include "ex_util.h"

ControlHandle Ex_FindChildControl(HWND window, ControlHandle parent, ControlHandle previous,
                                  uint32_t type, uint32_t matchType) {
  ControlHandle k = 0;
  if (previous) {
    const Ex_ControlFields* p = Ex_ControlOf(previous);
    k = p ? p->nextSibling : 0;
  } else if (parent) {
    const Ex_ControlFields* p = Ex_ControlOf(parent);
    k = p ? p->firstChild : 0;
  } else {
    const Ex_HostFields* h = Ex_HostOf(Ex_GetWindowHost(window));
    k = h ? h->firstControl : 0;
  }
  if (!matchType) return k;
  while (k) {
    const Ex_ControlFields* c = Ex_ControlOf(k);
    if (!c) return 0;
    if (c->type == type) return k;
    k = c->nextSibling;
  }
  return 0;
}

uintptr_t Ex_SwapPointer(uintptr_t value, uintptr_t* address) {
  if (!address) return 0;
  const uintptr_t old = *address;
  *address = value;
  return old;
}

uint32_t Ex_AttachControlWrapper(ControlHandle control, ControlHandle wrapper) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || !wrapper) return 0;
  auto* slot = reinterpret_cast<uintptr_t*>(wrapper);
  c->spare = static_cast<uint32_t>(Ex_SwapPointer(reinterpret_cast<uintptr_t>(c), slot));
  return 1;
}

uint32_t Ex_DetachControlWrapper(ControlHandle control, ControlHandle wrapper) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || !wrapper) return 0;
  Ex_SwapPointer(c->spare, reinterpret_cast<uintptr_t*>(wrapper));
  c->spare = 0;
  return 1;
}

void Ex_DisableCaptionButton(HWND window, uint32_t kind, uint32_t disable) {
  for (ControlHandle k = Ex_FindChildControl(window, 0, 0, EXT_CAPTIONBUTTON, 1); k;
       k = Ex_FindChildControl(window, 0, k, EXT_CAPTIONBUTTON, 1)) {
    if (Ex_CaptionButton::GetKind(k) != kind) continue;
    Ex_Control::SetDisabled(k, Ex_Given(disable));
    return;
  }
}
