#include "ex_legacy_imagelist.h"

#include <cstring>

#include "ex_scope.h"
#include "ex_startup.h"

namespace {

bool IsThirtyTwoBit(Gdiplus::PixelFormat format) {
  return format == PixelFormat32bppRGB || format == PixelFormat32bppARGB ||
         format == PixelFormat32bppPARGB;
}

bool HasPartialAlpha(const Gdiplus::BitmapData& bits) {
  for (UINT y = 0; y < bits.Height; ++y) {
    const auto* row =
        static_cast<const uint8_t*>(bits.Scan0) + static_cast<ptrdiff_t>(y) * bits.Stride;
    for (UINT x = 0; x < bits.Width; ++x) {
      const uint8_t alpha = row[4 * x + 3];
      if (alpha >= 1 && alpha <= 254) return true;
    }
  }
  return false;
}

// A PixelFormat32bppARGB bitmap that owns a copy of the locked rows.
GpBitmap* CopyAsArgb(const Gdiplus::BitmapData& source) {
  GpBitmap* copy = nullptr;
  if (GdipCreateBitmapFromScan0(static_cast<INT>(source.Width), static_cast<INT>(source.Height), 0,
                                PixelFormat32bppARGB, nullptr, &copy) != Gdiplus::Ok) {
    return nullptr;
  }
  Gdiplus::Rect all(0, 0, static_cast<INT>(source.Width), static_cast<INT>(source.Height));
  Gdiplus::BitmapData target = {};
  if (GdipBitmapLockBits(copy, &all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &target) !=
      Gdiplus::Ok) {
    GdipDisposeImage(copy);
    return nullptr;
  }
  for (UINT y = 0; y < source.Height; ++y) {
    std::memcpy(
        static_cast<uint8_t*>(target.Scan0) + static_cast<ptrdiff_t>(y) * target.Stride,
        static_cast<const uint8_t*>(source.Scan0) + static_cast<ptrdiff_t>(y) * source.Stride,
        4 * static_cast<size_t>(source.Width));
  }
  GdipBitmapUnlockBits(copy, &target);
  return copy;
}

}  // namespace

GpBitmap* Ex_BitmapFromImageListImage(HIMAGELIST list, int index, GpBitmap** second) {
  if (second) *second = nullptr;
  IMAGEINFO info = {};
  if (!list || !ImageList_GetImageInfo(list, index, &info) || !info.hbmImage) return nullptr;

  GpBitmap* clone = nullptr;
  {
    Ex_GdipOwned<GpBitmap> full;
    if (GdipCreateBitmapFromHBITMAP(info.hbmImage, nullptr, full.Out()) != Gdiplus::Ok) {
      return nullptr;
    }
    Gdiplus::PixelFormat format = 0;
    GdipGetImagePixelFormat(full.Get(), &format);
    const RECT& r = info.rcImage;
    if (GdipCloneBitmapAreaI(r.left, r.top, r.right - r.left, r.bottom - r.top, format, full.Get(),
                             &clone) != Gdiplus::Ok) {
      return nullptr;
    }
  }
  Gdiplus::PixelFormat format = 0;
  GdipGetImagePixelFormat(clone, &format);
  if (!IsThirtyTwoBit(format)) return clone;

  UINT width = 0, height = 0;
  GdipGetImageWidth(clone, &width);
  GdipGetImageHeight(clone, &height);
  Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  Gdiplus::BitmapData bits = {};
  // Locked in its own format: the fourth byte of each pixel is the image's
  // alpha even where GDI+ reads the bitmap as plain RGB.
  if (GdipBitmapLockBits(clone, &all, Gdiplus::ImageLockModeRead, format, &bits) != Gdiplus::Ok) {
    return clone;
  }
  const bool alpha = Ex_GetOsMajorVersion() >= 6 || HasPartialAlpha(bits);
  // The copy owns its pixels: the locked rows are the clone's and go away
  // with the unlock.
  GpBitmap* argb = alpha ? CopyAsArgb(bits) : nullptr;
  GdipBitmapUnlockBits(clone, &bits);
  if (!argb) return clone;
  if (second) {
    *second = clone;
  } else {
    GdipDisposeImage(clone);
  }
  return argb;
}
