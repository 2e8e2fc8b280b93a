// The host state that the control base reads and clears.
#include "ex_host_state.h"

#include "ex_host_fields.h"

Ex_HostControlList Ex_HostTopLevelList(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return {nullptr, nullptr};
  return {&h->firstControl, &h->lastControl};
}

uint32_t Ex_HostFrameStyle(ControlHandle host) {
  const Ex_HostFields* h = Ex_HostOf(host);
  return h ? static_cast<uint32_t>(h->frameStyle) : 0;
}

ControlHandle Ex_HostFocusedControl(ControlHandle host) {
  const Ex_HostFields* h = Ex_HostOf(host);
  return h ? h->focused : 0;
}

void Ex_HostForgetControl(ControlHandle host, ControlHandle control, uint32_t what) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !control) return;
  if ((what & EX_HOST_FORGET_PRESS) && h->pressed == control) {
    h->pressed = 0;
    h->capture = 0;
  }
  if ((what & EX_HOST_FORGET_FOCUS) && h->focused == control) h->focused = 0;
  if ((what & EX_HOST_FORGET_HOVER) && h->hovered == control) h->hovered = 0;
  if ((what & EX_HOST_FORGET_FOCUSCUE) && h->focusCue == control) h->focusCue = 0;
}

uint32_t Ex_HostRefreshTooltip(ControlHandle host, ControlHandle control, const char* text) {
  if (!host) return 0;
  return Ex_CallSlot(host, EX_HOST_SLOT_REFRESHTOOLTIP, control, text);
}
