// Caption elements of a host window.
#include "ex_host_caption.h"

#include "ex_control.h"

void Ex_HostNewCaptionMembers(Ex_HostFields*) {}
void Ex_HostReleaseCaptionMembers(Ex_HostFields*) {}
void Ex_HostCloneCaptionMembers(const Ex_HostFields*, Ex_HostFields*) {}
void Ex_HostCreateCaption(ControlHandle) {}
ControlHandle Ex_HostCaptionLabel(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  return h ? reinterpret_cast<ControlHandle>(&h->captionLabel) : 0;
}
void Ex_HostSetCaptionText(ControlHandle, const wchar_t*) {}
