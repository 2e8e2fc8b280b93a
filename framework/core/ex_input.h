// Mouse and keyboard routing of a window host (hover, press, capture, clicks,
// double clicks, focus, Tab, Enter, Space, access keys, resize border, drag by
// body, the tooltip) and the helpers it shares.
#pragma once

#include "ex_gdiplus.h"
#include "ex_object.h"

// The deepest visible, enabled control under (x, y), searching from `last`
// backwards through its previous siblings; 0 when none.
ControlHandle Ex_HitTest(ControlHandle last, int32_t x, int32_t y);
// The resize zone (WMSZ numbering, 0 none) of a point of a w x h window; sets
// the zone's sizing cursor.
uint32_t Ex_HitTestBorder(uint32_t lParam, int32_t width, int32_t height);
// The zone alone, without touching the cursor.
uint32_t Ex_BorderZone(int32_t x, int32_t y, int32_t width, int32_t height);
// Gives the window the keyboard focus, telling the window that had it.
void Ex_FocusWindow(HWND window);
BOOL Ex_TrackMouseLeave(HWND window, DWORD flags);
ControlHandle Ex_GetParent(ControlHandle control);
// The control's type code (what the host's events pass on), 0 for no control.
uint32_t Ex_ControlType(ControlHandle control);
// left = trunc(x), top = trunc(y), right = trunc(x + width), bottom = trunc(y + height).
RECT Ex_RectFToRect(const Ex_RectF& rect);
