/*
 * Moves pictures between files, GDI+ bitmaps and plain pixel arrays. Loading reads the whole file
 * into memory and decodes from there, so no file stays open behind a bitmap. Pixel access goes
 * through Qr_LockedPixels, and a new bitmap stays in an owner until every step has succeeded; the
 * caller then frees what it receives.
 */
#include "qr_picture.h"

#include <algorithm>
#include <cstring>

#include "ex_draw.h"
#include "ex_util.h"
#include "qr_locked_pixels.h"
#include "qr_resize.h"

namespace {

// Indexed by Qr_PictureFormat, so the order must match the enum's values.
const char* const kEncoderClsid[] = {
    "{557CF400-1A04-11D3-9A73-0000F81EF32E}",  // BMP
    "{557CF401-1A04-11D3-9A73-0000F81EF32E}",  // JPEG
};

}  // namespace

GpBitmap* Qr_NewBitmap(int width, int height) {
  GpBitmap* bitmap = nullptr;
  // With stride 0 and no pixel pointer GDI+ allocates and owns the memory.
  if (width <= 0 || height <= 0 ||
      GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap) !=
          Gdiplus::Ok)
    return nullptr;
  return bitmap;
}

std::optional<std::vector<uint8_t>> Qr_ReadFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  Ex_ScopeExit close([file] { CloseHandle(file); });
  LARGE_INTEGER size{};
  // The limit of 0x40000000 bytes (1 GiB) keeps the size within the DWORD that ReadFile takes. An
  // empty file passes and gives an empty vector, not nullopt.
  if (!GetFileSizeEx(file, &size) || size.QuadPart > 0x40000000) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  if (!bytes.empty() &&
      (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
       read != bytes.size()))
    return std::nullopt;
  return bytes;
}

GpBitmap* Qr_BitmapFromBytes(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  ByteArray array = Ex_NewBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // Without memory and stream the framework returns a 32-bit ARGB copy.
  GpImage* image = Ex_BitmapFromBytes(array, EX_NONE, nullptr, nullptr);
  Ex_FreeBytes(array);
  return static_cast<GpBitmap*>(image);
}

GpBitmap* Qr_BitmapFromFile(const std::string& path) {
  if (path.empty()) return nullptr;
  const auto bytes = Qr_ReadFile(path);
  return bytes ? Qr_BitmapFromBytes(*bytes) : nullptr;
}

Qr_Image Qr_PixelsOf(GpBitmap* bitmap) {
  Qr_LockedPixels lock(bitmap, Gdiplus::ImageLockModeRead);
  // A null bitmap ends here too, so callers may pass the result of a failed load unchecked.
  if (!lock.Locked()) return Qr_Image();
  const Qr_Canvas from = lock.Canvas();
  Qr_Image image(from.width, from.height);
  // Copied row by row, because the distance between locked rows is the bitmap's stride, which need
  // not be width * 4.
  for (int y = 0; y < from.height; ++y)
    std::memcpy(&image.At(0, y), from.Row(y), size_t(from.width) * 4);
  return image;
}

GpBitmap* Qr_BitmapOf(const Qr_Image& image) {
  Qr_Bitmap bitmap(Qr_NewBitmap(image.Width(), image.Height()));
  if (!bitmap) return nullptr;
  {
    // The inner scope unlocks the pixels before the bitmap is handed out, or freed on the early
    // return.
    Qr_LockedPixels lock(bitmap.Get(), Gdiplus::ImageLockModeWrite);
    if (!lock.Locked()) return nullptr;
    const Qr_Canvas to = lock.Canvas();
    for (int y = 0; y < to.height; ++y)
      std::memcpy(to.Row(y), &image.Pixels()[size_t(y) * image.Width()], size_t(to.width) * 4);
  }
  return bitmap.Release();
}

GpBitmap* Qr_ResizeBitmap(GpBitmap* source, int width, int height) {
  Qr_Bitmap target(Qr_NewBitmap(width, height));
  if (!source || !target) return nullptr;
  {
    Qr_LockedPixels from(source, Gdiplus::ImageLockModeRead);
    Qr_LockedPixels to(target.Get(), Gdiplus::ImageLockModeWrite);
    if (!from.Locked() || !to.Locked() || !Qr_ResizeBilinear(from.Canvas(), to.Canvas()))
      return nullptr;
  }
  return target.Release();
}

std::vector<uint8_t> Qr_EncodePicture(GpBitmap* bitmap, Qr_PictureFormat format) {
  // The range check also guards the index into kEncoderClsid.
  if (!bitmap || format < Qr_FormatBmp || format > Qr_FormatJpeg) return {};
  ByteArray clsid = Ex_ClsidFromText(kEncoderClsid[format]);
  Ex_ScopeExit freeClsid([&clsid] { Ex_FreeBytes(clsid); });
  if (Ex_BytesLength(clsid) != sizeof(CLSID)) return {};
  IStream* stream = nullptr;
  // TRUE makes the stream free its memory block at the final Release, so the bytes must be copied
  // out before this function returns.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream) return {};
  Ex_ScopeExit release([stream] { stream->Release(); });
  if (GdipSaveImageToStream(bitmap, stream, reinterpret_cast<const CLSID*>(clsid->data), nullptr) !=
      Gdiplus::Ok)
    return {};
  // The stream's own size: the block behind it may be larger than what was written.
  STATSTG stat{};
  HGLOBAL block = nullptr;
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream, &block)))
    return {};
  const size_t size = static_cast<size_t>(stat.cbSize.QuadPart);
  std::vector<uint8_t> bytes(size);
  if (const void* p = GlobalLock(block)) {
    // Copies no more than the block holds, whatever size the stream reports.
    std::memcpy(bytes.data(), p, std::min<size_t>(size, GlobalSize(block)));
    GlobalUnlock(block);
  } else {
    bytes.clear();
  }
  return bytes;
}
