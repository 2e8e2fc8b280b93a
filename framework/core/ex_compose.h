// Composition of the control tree into the window canvas, and the image and
// border drawing operations that the painters share.
//
// Re-composing a rectangle restores the window's background for it from the
// background canvas, then draws every visible control that overlaps it, in
// tree order (first = bottom), at its opacity, disabled controls dimmed,
// children clipped to their parent, controls in a transition as the current
// frame of their crossfade or slide.
#pragma once

#include "ex_control.h"

// What Ex_ComposeControl draws one transition frame from.
struct Ex_ComposeRecord {
  HDC canvasDC;
  GpGraphics* target;  // the Graphics being composed into (the canvas Graphics)
  HDC sharedDC;        // the shared off-screen canvas
  GpGraphics* sharedGraphics;
  GpBitmap* bitmap;    // new look
  GpBitmap* snapshot;  // old look
  Ex_RectF bounds;
  Ex_RectF clip;  // the target's visible clip bounds at that moment
  uint32_t frame;
  uint32_t frames;
};
// What EXM_COMPOSE's lParam points at: the six handles, the bounds and the
// clip's x and y (48 bytes).
struct Ex_ComposeMessage {
  uint32_t handles[6];
  Ex_RectF bounds;
  float clipX;
  float clipY;
};
static_assert(sizeof(Ex_ComposeMessage) == 48, "the EXM_COMPOSE record is 48 bytes");

// Re-composes one rectangle of the window; presents it when present is set.
void Ex_RedrawHostRect(HWND window, const Ex_RectF* rect, ControlHandle host, GpGraphics* graphics,
                       uint32_t present);
// Draws the chain from `first` and every descendant that overlaps the rectangle.
void Ex_RenderChildren(ControlHandle host, ControlHandle first, const Ex_RectF* rect,
                       GpGraphics* graphics);
// The whole-window pass: every visible control as it is (no overlap test, no
// transitions); refresh sends EXM_REFRESH to each first.
void Ex_DrawTopLevelControls(ControlHandle first, GpGraphics* graphics, uint32_t refresh);
// One transition frame of the control.
void Ex_ComposeControl(ControlHandle control, const Ex_ComposeRecord* record);

// 1 when the rectangles overlap by more than 1e-07 on both axes (touching is no overlap).
uint32_t Ex_IntersectRect(const Ex_RectF* a, const Ex_RectF* b);
// GdipGetVisibleClipBounds.
Ex_RectF Ex_GetVisibleClipBounds(GpGraphics* graphics);
uint32_t Ex_GetOpacity(ControlHandle control);
ControlHandle Ex_GetFirstChild(ControlHandle control);

// Opacity 255: the image stretched into the rectangle. Otherwise drawn unscaled
// from (0, 0, width, height) of the image through a colour matrix of alpha
// opacity / 255.
void Ex_DrawImageAlpha(GpGraphics* graphics, GpImage* image, const Ex_RectF* rect,
                       uint32_t opacity);
// The image at its own size: at the rectangle's corner, or centred on it (rounded).
void Ex_DrawImageInRect(GpGraphics* graphics, GpImage* image, const Ex_RectF* rect,
                        uint32_t unused1, uint32_t centred, uint32_t unused2);
// Nine-grid: corners keep their size, edges stretch along, the middle both ways.
// centre: the image's middle part in image pixels (x, y, width, height).
void Ex_DrawImageGrid(GpGraphics* graphics, GpImage* image, const Ex_RectF* dest,
                      const Ex_RectF* centre, Ex_Opt opacity);
// Linear gradient from a to b; mode 0 horizontal, 1 vertical (default), 2, 3 diagonals.
void Ex_FillGradientRect(GpGraphics* graphics, const Ex_RectF* rect, ARGB a, ARGB b, Ex_Opt mode);
// Border styles.
enum : uint32_t {
  EX_BORDER_NONE = 0,
  EX_BORDER_SUNKEN = 1,
  EX_BORDER_RAISED = 2,
  EX_BORDER_FLAT = 3,
  EX_BORDER_FOCUS = 4,  // dashed: the keyboard focus cue
  // any other value: that ARGB colour, solid
};
uint32_t Ex_DrawBorder(GpGraphics* graphics, const Ex_RectF* rect, uint32_t style,
                       Ex_Opt color = EX_NONE, Ex_Opt width = EX_NONE);
void Ex_DrawRoundRect(GpGraphics* graphics, const Ex_RectF* rect, int32_t diameter, ARGB color,
                      uint32_t unused1, uint32_t dashStyle, uint32_t unused2,
                      Ex_Opt width = EX_NONE);
