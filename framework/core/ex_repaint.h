// The whole-window repaint (background picture or colour, the application's
// OnPaint, the window frame, the background canvas, the controls) and the
// frame's drawing helpers.
#pragma once

#include "ex_gdiplus.h"
#include "ex_object.h"

// The picture's average colour as BGR; 0 when its pixels cannot be read.
uint32_t Ex_AverageColor(HDC dc, GpBitmap* picture);
// (left, top, right - left, bottom - top).
Ex_RectF Ex_RectToRectF(const RECT& rect);
// CreateRoundRectRgn(c, c, W - c + 1, H - c + 1, d, d); d = 0 when not rounded.
HRGN Ex_CreateRoundRegion(uint32_t unused, int32_t width, int32_t height, int32_t inset,
                          int32_t diameter, uint32_t rounded);
// The same region (inset reduced by 1 when maximised) as the window's region.
void Ex_SetWindowRoundRegion(HWND window, int32_t width, int32_t height, int32_t inset,
                             int32_t diameter, uint32_t rounded);
// The soft outer frame: four outlines growing outwards from S.
void Ex_DrawWindowFrame(GpGraphics* graphics, const Ex_RectF* inset, int32_t frameStyle,
                        uint32_t color, uint32_t unused);
// The frame of a framed window (frame styles other than 1): the window region
// and the background begin EX_FRAME_INSET pixels inside the window, the
// outer border line lies on that inset, the inner one a pixel further in,
// and controls are clipped inside the inner line. The soft outer frame of a
// layered window grows outwards from a pixel outside the inset.
constexpr int32_t EX_FRAME_INSET = 6;
constexpr int32_t EX_CONTROL_INSET = EX_FRAME_INSET + 1;
constexpr int32_t EX_SOFT_FRAME_INSET = EX_FRAME_INSET - 1;
// The window region of a framed window (corner diameter 5 when rounded).
void Ex_SetFrameRegion(HWND window, int32_t width, int32_t height, uint32_t rounded);
// Blur behind the framed part of a layered window.
uint32_t Ex_BlurBehindFrame(HWND window, int32_t width, int32_t height, int32_t frameStyle,
                            int32_t alpha);
// Soft edges from gradient bands on the chosen sides; moves rect by the offset.
void Ex_DrawShadow(GpGraphics* graphics, Ex_RectF* rect, uint32_t color, Ex_Opt band, Ex_Opt top,
                   Ex_Opt left, Ex_Opt bottom, Ex_Opt right, Ex_Opt offset);
