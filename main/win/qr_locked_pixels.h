// A GDI+ bitmap's pixels locked in 32-bit ARGB for as long as the object lives, seen
// as a Qr_Canvas: the renderers write the canvas of a save there directly instead of
// calling GdipBitmapSetPixel once per pixel.
#pragma once

#include "ex_gdiplus.h"
#include "qr_image.h"

class Qr_LockedPixels {
 public:
  Qr_LockedPixels(GpBitmap* bitmap, Gdiplus::ImageLockMode mode);
  ~Qr_LockedPixels();
  Qr_LockedPixels(const Qr_LockedPixels&) = delete;
  Qr_LockedPixels& operator=(const Qr_LockedPixels&) = delete;

  bool Locked() const { return locked_; }
  // The whole bitmap; no pixels unless locked.
  Qr_Canvas Canvas() const;

 private:
  GpBitmap* bitmap_;
  Gdiplus::BitmapData data_{};
  bool locked_ = false;
};
