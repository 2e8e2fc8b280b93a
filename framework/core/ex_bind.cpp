// Functions bound by name at first call, and the "DLL ERROR" exit.
#include "ex_bind.h"

#include <cstdio>

FARPROC Ex_BindFunction(FARPROC* cell, const char* library, const char* function) {
  if (cell && *cell) return *cell;
  char text[512];
  HMODULE module = LoadLibraryA(library);
  if (!module) {
    std::snprintf(text, sizeof text, "同目录下无法找到DLL文件:\"%s\".请与作者联系.", library);
    Ex_FatalExit("DLL ERROR", text);
  }
  FARPROC address = GetProcAddress(module, function);
  if (!address) {
    std::snprintf(text, sizeof text, "无法定位DLL文件:\"%s\"当中的\"%s\"函数.", library, function);
    Ex_FatalExit("DLL ERROR", text);
  }
  if (cell) *cell = address;
  return address;
}

#define EX_BOUND_CALL(library, name, Signature, ...) \
  static Signature cell = nullptr;                   \
  return Ex_BoundFunction(&cell, library, #name)(__VA_ARGS__)

GpStatus Ex_Bound_GdipCreatePen1(ARGB color, float width, Gdiplus::GpUnit unit, GpPen** pen) {
  typedef GpStatus(WINAPI * Fn)(ARGB, float, Gdiplus::GpUnit, GpPen**);
  EX_BOUND_CALL("gdiplus", GdipCreatePen1, Fn, color, width, unit, pen);
}

GpStatus Ex_Bound_GdipDrawLine(GpGraphics* graphics, GpPen* pen, float x1, float y1, float x2,
                               float y2) {
  typedef GpStatus(WINAPI * Fn)(GpGraphics*, GpPen*, float, float, float, float);
  EX_BOUND_CALL("gdiplus", GdipDrawLine, Fn, graphics, pen, x1, y1, x2, y2);
}

GpStatus Ex_Bound_GdipDrawImage(GpGraphics* graphics, GpImage* image, float x, float y) {
  typedef GpStatus(WINAPI * Fn)(GpGraphics*, GpImage*, float, float);
  EX_BOUND_CALL("gdiplus", GdipDrawImage, Fn, graphics, image, x, y);
}

GpStatus Ex_Bound_GdipGetFamily(GpFont* font, GpFontFamily** family) {
  typedef GpStatus(WINAPI * Fn)(GpFont*, GpFontFamily**);
  EX_BOUND_CALL("gdiplus", GdipGetFamily, Fn, font, family);
}

GpStatus Ex_Bound_GdipSetStringFormatTabStops(GpStringFormat* format, float firstOffset, INT count,
                                              const float* tabStops) {
  typedef GpStatus(WINAPI * Fn)(GpStringFormat*, float, INT, const float*);
  EX_BOUND_CALL("gdiplus", GdipSetStringFormatTabStops, Fn, format, firstOffset, count, tabStops);
}

BOOL Ex_Bound_GdiAlphaBlend(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy,
                            int sw, int sh, BLENDFUNCTION blend) {
  typedef BOOL(WINAPI * Fn)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
  EX_BOUND_CALL("gdi32.dll", GdiAlphaBlend, Fn, dest, x, y, w, h, source, sx, sy, sw, sh, blend);
}

HRESULT Ex_Bound_DwmIsCompositionEnabled(BOOL* enabled) {
  typedef HRESULT(WINAPI * Fn)(BOOL*);
  EX_BOUND_CALL("dwmapi.dll", DwmIsCompositionEnabled, Fn, enabled);
}

HRESULT Ex_Bound_DwmEnableBlurBehindWindow(HWND window, const DWM_BLURBEHIND* blur) {
  typedef HRESULT(WINAPI * Fn)(HWND, const DWM_BLURBEHIND*);
  EX_BOUND_CALL("dwmapi.dll", DwmEnableBlurBehindWindow, Fn, window, blur);
}

HWND Ex_Bound_WindowFromPoint(POINT point) {
  typedef HWND(WINAPI * Fn)(POINT);
  EX_BOUND_CALL("user32", WindowFromPoint, Fn, point);
}

GpStatus Ex_Bound_GdipAddPathEllipse(GpPath* path, float x, float y, float width, float height) {
  typedef GpStatus(WINAPI * Fn)(GpPath*, float, float, float, float);
  EX_BOUND_CALL("gdiplus", GdipAddPathEllipse, Fn, path, x, y, width, height);
}

GpStatus Ex_Bound_GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color) {
  typedef GpStatus(WINAPI * Fn)(GpPathGradient*, ARGB);
  EX_BOUND_CALL("gdiplus", GdipSetPathGradientCenterColor, Fn, brush, color);
}

GpStatus Ex_Bound_GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush,
                                                             const ARGB* colors, INT* count) {
  typedef GpStatus(WINAPI * Fn)(GpPathGradient*, const ARGB*, INT*);
  EX_BOUND_CALL("gdiplus", GdipSetPathGradientSurroundColorsWithCount, Fn, brush, colors, count);
}
