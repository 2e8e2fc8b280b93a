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
// Soft edges from gradient bands on the chosen sides; moves rect by the offset.
void Ex_DrawShadow(GpGraphics* graphics, Ex_RectF* rect, uint32_t color, Ex_Opt band, Ex_Opt top,
                   Ex_Opt left, Ex_Opt bottom, Ex_Opt right, Ex_Opt offset);
