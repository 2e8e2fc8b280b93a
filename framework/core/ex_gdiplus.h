// The GDI+ flat API as the framework uses it: the Gdip* functions and the Gp*
// handle types in the global namespace, and Ex_RectF, the framework's
// rectangle record, which has the layout of a GDI+ RectF.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

using namespace Gdiplus::DllExports;
using Gdiplus::ARGB;
using Gdiplus::GpBitmap;
using Gdiplus::GpBrush;
using Gdiplus::GpFont;
using Gdiplus::GpFontCollection;
using Gdiplus::GpFontFamily;
using Gdiplus::GpGraphics;
using Gdiplus::GpImage;
using Gdiplus::GpImageAttributes;
using Gdiplus::GpLineGradient;
using Gdiplus::GpPath;
using Gdiplus::GpPathGradient;
using Gdiplus::GpPen;
using Gdiplus::GpRegion;
using Gdiplus::GpSolidFill;
using Gdiplus::GpStatus;
using Gdiplus::GpStringFormat;

// A rectangle of four 32-bit floats: x, y, width, height.
struct Ex_RectF {
  float x;
  float y;
  float width;
  float height;
};
static_assert(sizeof(Ex_RectF) == 16, "a RectF record is four floats");

inline const Gdiplus::RectF* Ex_GpRect(const Ex_RectF* rect) {
  return reinterpret_cast<const Gdiplus::RectF*>(rect);
}
inline Gdiplus::RectF* Ex_GpRect(Ex_RectF* rect) { return reinterpret_cast<Gdiplus::RectF*>(rect); }
