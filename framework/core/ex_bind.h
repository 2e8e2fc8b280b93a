// Functions bound by name at their first call (LoadLibraryA, GetProcAddress):
// each has a cell that is filled once and kept. A library that cannot be
// loaded or a function it lacks shows a "DLL ERROR" message and ends the
// program.
#pragma once

#include <dwmapi.h>

#include "ex_gdiplus.h"
#include "ex_object.h"

// The address of the function, bound into the cell on the first call.
FARPROC Ex_BindFunction(FARPROC* cell, const char* library, const char* function);

template <class Fn>
Fn Ex_BoundFunction(Fn* cell, const char* library, const char* function) {
  if (!*cell) {
    FARPROC address = Ex_BindFunction(nullptr, library, function);
    *cell = reinterpret_cast<Fn>(reinterpret_cast<void*>(address));
  }
  return *cell;
}

// The framework's bound functions.
GpStatus Ex_Bound_GdipCreatePen1(ARGB color, float width, Gdiplus::GpUnit unit, GpPen** pen);
GpStatus Ex_Bound_GdipDrawLine(GpGraphics* graphics, GpPen* pen, float x1, float y1, float x2,
                               float y2);
GpStatus Ex_Bound_GdipDrawImage(GpGraphics* graphics, GpImage* image, float x, float y);
GpStatus Ex_Bound_GdipGetFamily(GpFont* font, GpFontFamily** family);
GpStatus Ex_Bound_GdipSetStringFormatTabStops(GpStringFormat* format, float firstOffset, INT count,
                                              const float* tabStops);
BOOL Ex_Bound_GdiAlphaBlend(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy,
                            int sw, int sh, BLENDFUNCTION blend);
HRESULT Ex_Bound_DwmIsCompositionEnabled(BOOL* enabled);
HRESULT Ex_Bound_DwmEnableBlurBehindWindow(HWND window, const DWM_BLURBEHIND* blur);
HWND Ex_Bound_WindowFromPoint(POINT point);
// The path functions of the glow buttons' glow.
GpStatus Ex_Bound_GdipAddPathEllipse(GpPath* path, float x, float y, float width, float height);
GpStatus Ex_Bound_GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color);
GpStatus Ex_Bound_GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush,
                                                             const ARGB* colors, INT* count);
