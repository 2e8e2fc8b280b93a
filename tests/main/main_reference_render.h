// The styled rendering as its steps read: one GdipBitmapSetPixel call per canvas pixel
// and the logo geometry computed from the rules themselves; the decoration pictures
// scaled by our bilinear code or, for the benchmark, by GDI+'s default scaling. The
// tests compare the program's fast form with it; the benchmark times both.
#pragma once

#include <algorithm>
#include <string>

#include "ex_draw.h"
#include "ex_scope.h"
#include "qr_picture.h"
#include "qr_render.h"
#include "qr_symbol.h"

namespace maintest {

inline GpBitmap* ScaledPicture(const std::string& path, int size, bool gdiplusScaling) {
  Qr_Bitmap loaded(Qr_BitmapFromFile(path));
  if (!loaded) return nullptr;
  if (!gdiplusScaling) return Qr_ResizeBitmap(loaded.Get(), size, size);
  // GDI+'s default scaling, as the picture is drawn stretched into a new bitmap.
  Qr_Bitmap scaled(Qr_NewBitmap(size, size));
  Ex_GdipOwned<GpGraphics> g;
  GdipGetImageGraphicsContext(scaled.Get(), g.Out());
  const Ex_RectF all{0, 0, float(size), float(size)};
  Ex_DrawImageRect(g.Get(), loaded.Get(), &all);
  return scaled.Release();
}

inline Qr_Image ReferenceRender(const Qr_Image& symbol, int size, const Qr_Decoration& d,
                                GpImage* logo, bool gdiplusScaling) {
  const int w = symbol.Width();
  Qr_Bitmap canvas(Qr_NewBitmap(size, size));
  const float s = float(size) / float(w);
  const int k = int(s);
  Qr_Bitmap fore, back;
  if (!d.forePicture.empty()) fore.Reset(ScaledPicture(d.forePicture, size, gdiplusScaling));
  if (!d.backPicture.empty()) back.Reset(ScaledPicture(d.backPicture, size, gdiplusScaling));
  for (int x = 0; x <= w; ++x)
    for (int y = 0; y <= w; ++y) {
      const bool light = x < w && y < w && symbol.At(x, y) == Qr_LightModule;
      for (int kx = 1; kx <= k; ++kx)
        for (int ky = 1; ky <= k; ++ky) {
          const int cx = int(x * s + kx - 1), cy = int(y * s + ky - 1);
          ARGB pixel = light ? d.backColor : d.foreColor;
          GpBitmap* picture = light ? back.Get() : fore.Get();
          if (picture) GdipBitmapGetPixel(picture, cx, cy, &pixel);
          GdipBitmapSetPixel(canvas.Get(), cx, cy, pixel);
        }
    }
  if (logo) {
    Ex_GdipOwned<GpGraphics> g;
    GdipGetImageGraphicsContext(canvas.Get(), g.Out());
    const int t = int(double(size) / Qr_PreviewSize(w));
    const double r[] = {0.14, 0.19, 0.22, 0.245};
    const int limit = int(size * r[std::clamp(d.levelItem, 1, 4) - 1] + 3.0 * t);
    UINT lw0 = 0, lh0 = 0;
    GdipGetImageWidth(logo, &lw0);
    GdipGetImageHeight(logo, &lh0);
    int lw = int(lw0 * t), lh = int(lh0 * t);
    if (lw > limit || lh > limit) {
      // The factor in single precision, the products in double.
      const float f = float(double(limit) / std::max(lw, lh));
      lw = int(lw * double(f));
      lh = int(lh * double(f));
    }
    const int x0 = int((size - lw) / 2.0), y0 = int((size - lh) / 2.0), band = int(3.0 * t);
    const Ex_RectF logoRect{float(x0), float(y0), float(lw), float(lh)};
    Ex_RectF frame{float(x0 - band), float(y0 - band), float(lw + 2 * band), float(lh + 2 * band)};
    if (d.frame == Qr_LogoFrame::Rounded) {
      Ex_GdipOwned<GpPath> path(Ex_CreateRoundRectPath(&frame, int(19.0 * t), 0));
      Ex_FillPath(g.Get(), path.Get(), d.backColor);
      Ex_DrawPath(g.Get(), path.Get(), d.backColor);
      HRGN rgn = CreateRoundRectRgn(x0, y0, int(x0 + lw + 1.0), int(y0 + lh + 1.0), int(13.0 * t),
                                    int(13.0 * t));
      Ex_GdipOwned<GpRegion> clip(Ex_RegionFromHrgn(rgn));
      DeleteObject(rgn);
      Ex_SetClipRegion(g.Get(), clip.Get(), Gdiplus::CombineModeReplace);
      Ex_DrawImageRect(g.Get(), logo, &logoRect);
      Ex_ResetClip(g.Get());
    } else if (d.frame == Qr_LogoFrame::Rectangle) {
      frame.width += t;
      frame.height += t;
      Ex_SetClipRect(g.Get(), &frame, Gdiplus::CombineModeReplace);
      Ex_FillRect(g.Get(), &frame, d.backColor);
      Ex_ResetClip(g.Get());
      Ex_DrawImageRect(g.Get(), logo, &logoRect);
    } else {
      Ex_DrawImageRect(g.Get(), logo, &logoRect);
    }
  }
  return Qr_PixelsOf(canvas.Get());
}

}  // namespace maintest
