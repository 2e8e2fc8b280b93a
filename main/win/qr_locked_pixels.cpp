/*
 * Holds a lock on a whole GDI+ bitmap from construction to destruction; when the lock fails, a
 * flag stays false, the canvas is empty and the destructor does nothing.
 */
#include "qr_locked_pixels.h"

Qr_LockedPixels::Qr_LockedPixels(GpBitmap* bitmap, Gdiplus::ImageLockMode mode) : bitmap_(bitmap) {
  UINT w = 0, h = 0;
  if (!bitmap || GdipGetImageWidth(bitmap, &w) != Gdiplus::Ok ||
      GdipGetImageHeight(bitmap, &h) != Gdiplus::Ok || w == 0 || h == 0)
    return;
  const Gdiplus::Rect all(0, 0, static_cast<INT>(w), static_cast<INT>(h));
  locked_ = GdipBitmapLockBits(bitmap, &all, mode, PixelFormat32bppARGB, &data_) == Gdiplus::Ok;
}

Qr_LockedPixels::~Qr_LockedPixels() {
  // The unlock uses the bitmap again, so the bitmap must outlive this object.
  if (locked_) GdipBitmapUnlockBits(bitmap_, &data_);
}

Qr_Canvas Qr_LockedPixels::Canvas() const {
  if (!locked_) return {};
  return {static_cast<uint32_t*>(data_.Scan0), static_cast<int>(data_.Width),
          static_cast<int>(data_.Height), data_.Stride};
}
