// The paint cycle that every control repaints its bitmap through: a painter
// opens a paint (Ex_BeginControlPaint), draws into the control's Graphics
// inside the clip, and closes it (Ex_EndControlPaint), which brings the new
// look to the window at once or as a transition from the old look (kept as
// the transition snapshot) to the new one.
#pragma once

#include "ex_control.h"

// The record of one control paint, owned by the painter.
struct Ex_PaintContext {
  HWND window;           // the control's host window
  GpGraphics* graphics;  // the control's Graphics: where the painter draws
  Ex_RectF clip;         // the area being repainted, in the control's own coordinates
  uint32_t full;         // 1: a full paint that must reach the window
  // Host object, host window DC, host canvas DC, host canvas Graphics, the
  // control's bitmap; the sixth is unused.
  uint32_t handles[6];
};

// Opens a paint. clip null: the whole control. Returns 1 when the paint may
// go on, 0 when the control is not on a host (the painter then draws nothing).
uint32_t Ex_BeginControlPaint(ControlHandle control, Ex_PaintContext* context, const Ex_RectF* clip,
                              uint32_t full);
// Fills window, graphics, clip and handles; 0 (nothing filled) without host.
uint32_t Ex_InitPaintContext(ControlHandle control, Ex_PaintContext* context, const Ex_RectF* clip);
// Closes a paint: the result of slot 39 for a partial paint; 0 when a full
// paint is not shown (redraw off or hidden); else the result of the
// invalidation or of starting the transition timer.
uint32_t Ex_EndControlPaint(ControlHandle control, Ex_PaintContext* context);
// Returns its argument (how a context is handed to the hooks).
inline Ex_PaintContext* Ex_PaintContextRef(Ex_PaintContext* context) { return context; }
// Host field 14, the canvas Graphics.
GpGraphics* Ex_GetHostGraphics(ControlHandle host);
// Host field 36: the control around which painters draw the focus cue.
ControlHandle Ex_GetFocusCueControl(ControlHandle host);
// A plain timer on the host window: the tick reaches the control whose handle
// is the identifier as WM_TIMER.
UINT_PTR Ex_StartTimer(HWND window, ControlHandle identifier, uint32_t interval);
// The whole control (0, 0, width, height) in its own coordinates.
Ex_RectF Ex_ControlClientRect(ControlHandle control);
// Whether the control is its host's focus-cue control.
bool Ex_IsFocusCue(ControlHandle control);
// Whether what lies behind the control is dark: nine points on a 3 x 3 grid
// of the control's bounds (at 0.2, 0.5 and 0.8), read from the host's
// background canvas (the window's background as drawn) and clamped to it;
// dark when more than 4 of the 9 have a luminance below 192. False without a
// host or canvas.
bool Ex_IsControlBackgroundDark(ControlHandle control);
// Whether the last Ex_EndControlPaint of the control started a transition.
bool Ex_TransitionStarted(ControlHandle control);
