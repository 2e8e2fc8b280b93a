// The caption elements of a host window: the window icon (a picture box), the
// caption label and the caption buttons, placed by Ex_Host::Attach and
// Ex_Host::LayoutCaption.
#pragma once

#include "ex_host.h"

// Construction, release and copy of the icon and label member objects.
void Ex_HostNewCaptionMembers(Ex_HostFields* host);
void Ex_HostReleaseCaptionMembers(Ex_HostFields* host);
void Ex_HostCloneCaptionMembers(const Ex_HostFields* source, Ex_HostFields* copy);
// Creates the icon, label and caption buttons that the style bits ask for.
void Ex_HostCreateCaption(ControlHandle host);
// The caption label's handle (the address of host field 49).
ControlHandle Ex_HostCaptionLabel(ControlHandle host);
// Gives the caption label a new text (UTF-16, NUL-terminated).
void Ex_HostSetCaptionText(ControlHandle host, const wchar_t* text);
