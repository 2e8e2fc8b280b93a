// PsyQrDcd.dll: reads the QR Code symbols of a picture file for the main program.
// The picture is read into memory (the file is closed at once), loaded with GDI+
// from a stream on that memory and handed to the decoder core as grey pixels.
// The results stay in the library until FreeAllocateMemory or the next decoding.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dcd_core.h"
#include "dcd_image.h"

namespace {

enum Result {
  kNotFound = -1,  // no such file or folder
  kReadError = -2,
  kBadFormat = -3,  // empty, unknown or undecodable content
  kSharing = -4,    // the file is locked by another process
  kNoMemory = -5,   // out of memory, or a picture too large to decode safely
};

// Files beyond this size are not pictures this library is meant for.
constexpr LONGLONG kMaxFileBytes = 256LL * 1024 * 1024;

SRWLOCK g_lock = SRWLOCK_INIT;
std::vector<dcd::SymbolResult> g_results;  // guarded by g_lock
ULONG_PTR g_gdiplusToken = 0;              // guarded by g_lock; GDI+ stays up once started
bool g_gdiplusStarted = false;

class Exclusive {
 public:
  Exclusive() { AcquireSRWLockExclusive(&g_lock); }
  ~Exclusive() { ReleaseSRWLockExclusive(&g_lock); }
  Exclusive(const Exclusive&) = delete;
  Exclusive& operator=(const Exclusive&) = delete;
};

// Code page to UTF-8 through UTF-16; false for bytes that are invalid in the code page.
bool WindowsConvert(int codePage, const uint8_t* bytes, size_t n, std::string* utf8) {
  if (!utf8 || n > INT_MAX / 4) return false;
  utf8->clear();
  if (n == 0) return true;
  const char* src = reinterpret_cast<const char*>(bytes);
  const int wn =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, src, static_cast<int>(n), nullptr, 0);
  if (wn <= 0) return false;
  std::wstring w(static_cast<size_t>(wn), L'\0');
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, src, static_cast<int>(n), &w[0], wn) !=
      wn)
    return false;
  const int un = WideCharToMultiByte(CP_UTF8, 0, w.data(), wn, nullptr, 0, nullptr, nullptr);
  if (un <= 0) return false;
  utf8->resize(static_cast<size_t>(un));
  return WideCharToMultiByte(CP_UTF8, 0, w.data(), wn, &(*utf8)[0], un, nullptr, nullptr) == un;
}

int OpenErrorCode(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      return kNotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kSharing;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return kNoMemory;
    default:
      return kReadError;
  }
}

// Reads the whole file into a movable global block; returns 0 or an error code.
int ReadWholeFile(const char* path, HGLOBAL* block, size_t* size) {
  *block = nullptr;
  *size = 0;
  // Readers and writers that share the file do not lock it; one that shares nothing does.
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (f == INVALID_HANDLE_VALUE) return OpenErrorCode(GetLastError());
  int rc = 0;
  LARGE_INTEGER len;
  if (!GetFileSizeEx(f, &len)) {
    rc = kReadError;
  } else if (len.QuadPart == 0) {
    rc = kBadFormat;
  } else if (len.QuadPart > kMaxFileBytes) {
    rc = kNoMemory;
  } else {
    const DWORD n = static_cast<DWORD>(len.QuadPart);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    void* p = h ? GlobalLock(h) : nullptr;
    if (!p) {
      if (h) GlobalFree(h);
      rc = kNoMemory;
    } else {
      DWORD done = 0;
      while (done < n) {
        DWORD got = 0;
        if (!ReadFile(f, static_cast<char*>(p) + done, n - done, &got, nullptr)) {
          rc = GetLastError() == ERROR_LOCK_VIOLATION ? kSharing : kReadError;
          break;
        }
        if (got == 0) break;  // the file shrank while it was read
        done += got;
      }
      GlobalUnlock(h);
      if (rc == 0 && done == 0) rc = kBadFormat;
      if (rc != 0) {
        GlobalFree(h);
      } else {
        *block = h;
        *size = done;
      }
    }
  }
  CloseHandle(f);
  return rc;
}

// BMP, JPEG, PNG, GIF and TIFF are recognised by their first bytes.
bool LooksLikePicture(const uint8_t* b, size_t n) {
  auto starts = [&](const char* sig, size_t len) { return n >= len && memcmp(b, sig, len) == 0; };
  return starts("BM", 2) || starts("\xFF\xD8\xFF", 3) || starts("\x89PNG\r\n\x1A\n", 8) ||
         starts("GIF87a", 6) || starts("GIF89a", 6) || starts("II*\0", 4) || starts("MM\0*", 4);
}

uint32_t Be(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}
uint32_t Le(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The picture size its header announces (PNG, BMP, GIF, JPEG), so that a picture too
// large to decode is refused before GDI+ allocates for it (0 x 0 for a malformed
// header). false when not found.
bool HeaderSize(const uint8_t* b, size_t n, uint64_t* w, uint64_t* h) {
  if (n >= 24 && b[0] == 0x89 && memcmp(b + 12, "IHDR", 4) == 0) {
    *w = Be(b + 16, 4), *h = Be(b + 20, 4);
    return true;
  }
  if (n >= 26 && b[0] == 'B' && b[1] == 'M') {
    const uint32_t info = Le(b + 14, 4);
    if (info == 12) {  // OS/2 core header: 16-bit sizes
      *w = Le(b + 18, 2), *h = Le(b + 20, 2);
    } else if (info != 40 && info != 52 && info != 56 && info != 64 && info != 108 && info != 124) {
      *w = *h = 0;  // no bitmap header of any known form: not a picture
    } else {
      const int32_t bw = static_cast<int32_t>(Le(b + 18, 4)),
                    bh = static_cast<int32_t>(Le(b + 22, 4));
      *w = bw < 0 ? 0 - static_cast<int64_t>(bw) : bw;  // negative height: rows top-down
      *h = bh < 0 ? 0 - static_cast<int64_t>(bh) : bh;
    }
    return true;
  }
  if (n >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') {
    *w = Le(b + 6, 2), *h = Le(b + 8, 2);
    return true;
  }
  if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
    // Walk the marker segments up to the first start-of-frame.
    size_t i = 2;
    while (i + 4 <= n) {
      if (b[i] != 0xFF) return false;
      const uint8_t m = b[i + 1];
      if (m == 0xFF) {
        ++i;
        continue;
      }
      if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
        i += 2;
        continue;
      }
      const size_t len = Be(b + i + 2, 2);
      if (len < 2) return false;
      if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
        if (i + 9 > n) return false;
        *h = Be(b + i + 5, 2), *w = Be(b + i + 7, 2);
        return true;
      }
      i += 2 + len;
    }
  }
  return false;
}

bool StartGdiplus() {
  if (g_gdiplusStarted) return true;
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr) != Gdiplus::Ok) return false;
  g_gdiplusStarted = true;
  return true;
}

// Decodes the picture in the block (which the stream takes over); the symbol count
// or an error code.
int DecodeBlock(HGLOBAL block, size_t size, std::vector<dcd::SymbolResult>* out) {
  const dcd::DecodeLimits limits;
  const uint8_t* head = static_cast<const uint8_t*>(GlobalLock(block));
  const bool known = head && LooksLikePicture(head, size);
  uint64_t hw = 0, hh = 0;
  const bool sized = known && HeaderSize(head, size, &hw, &hh);
  GlobalUnlock(block);
  if (!known || (sized && (hw == 0 || hh == 0))) {
    GlobalFree(block);
    return kBadFormat;
  }
  if (sized && hw * hh > static_cast<uint64_t>(limits.maxPixels)) {
    GlobalFree(block);
    return kNoMemory;
  }
  IStream* stream = nullptr;
  if (CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK) {
    GlobalFree(block);
    return kNoMemory;
  }
  namespace flat = Gdiplus::DllExports;
  Gdiplus::GpBitmap* bitmap = nullptr;
  int rc = kBadFormat;
  if (flat::GdipCreateBitmapFromStream(stream, &bitmap) == Gdiplus::Ok && bitmap) {
    UINT w = 0, h = 0;
    flat::GdipGetImageWidth(bitmap, &w);
    flat::GdipGetImageHeight(bitmap, &h);
    if (w == 0 || h == 0) {
      rc = kBadFormat;
    } else if (static_cast<unsigned long long>(w) * h > static_cast<unsigned>(limits.maxPixels) ||
               w > INT_MAX / 4) {
      rc = kNoMemory;
    } else {
      // Grey pixels read in bands of rows, so that no full 32-bit copy of a large
      // picture exists beside GDI+'s own.
      try {
        dcd::GreyImage grey;
        grey.width = static_cast<int>(w);
        grey.height = static_cast<int>(h);
        grey.pixels.resize(static_cast<size_t>(w) * h);
        const UINT band = std::max<UINT>(1, std::min<UINT>(h, (4u << 20) / (w * 4)));
        std::vector<uint8_t> bgra(static_cast<size_t>(w) * band * 4);
        rc = 0;
        for (UINT y = 0; y < h && rc == 0; y += band) {
          const UINT rows = std::min(band, h - y);
          Gdiplus::BitmapData data = {};
          data.Width = w;
          data.Height = rows;
          data.Stride = static_cast<INT>(w * 4);
          data.PixelFormat = PixelFormat32bppARGB;
          data.Scan0 = bgra.data();
          Gdiplus::GpRect rect(0, static_cast<INT>(y), static_cast<INT>(w), static_cast<INT>(rows));
          const Gdiplus::GpStatus st = flat::GdipBitmapLockBits(
              bitmap, &rect, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
              PixelFormat32bppARGB, &data);
          if (st != Gdiplus::Ok) {
            rc = st == Gdiplus::OutOfMemory ? kNoMemory : kBadFormat;
            break;
          }
          flat::GdipBitmapUnlockBits(bitmap, &data);
          const dcd::GreyImage part = dcd::GreyFromBgra(bgra.data(), static_cast<int>(w),
                                                        static_cast<int>(rows), data.Stride);
          if (part.pixels.size() != static_cast<size_t>(w) * rows) {
            rc = kBadFormat;
            break;
          }
          std::copy(part.pixels.begin(), part.pixels.end(),
                    grey.pixels.begin() + static_cast<size_t>(y) * w);
        }
        if (rc == 0) {
          // GDI+'s picture and the file bytes go before the decoder needs its memory.
          bgra = std::vector<uint8_t>();
          flat::GdipDisposeImage(bitmap);
          bitmap = nullptr;
          stream->Release();
          stream = nullptr;
          *out = dcd::DecodeImage(grey, WindowsConvert, limits);
          rc = static_cast<int>(out->size());
        }
      } catch (const std::bad_alloc&) {
        out->clear();
        rc = kNoMemory;
      }
    }
    if (bitmap) flat::GdipDisposeImage(bitmap);
  }
  if (stream) stream->Release();  // frees the block
  return rc;
}

const dcd::SymbolResult* At(int i) {
  return i >= 0 && static_cast<size_t>(i) < g_results.size() ? &g_results[i] : nullptr;
}

}  // namespace

// Number of symbols found (top to bottom, then left to right), 0 for none, or a
// negative error code.
extern "C" int __stdcall DecodePictureFile(const char* ansiPath) {
  Exclusive lock;
  g_results.clear();
  g_results.shrink_to_fit();
  if (!ansiPath || !*ansiPath) return kNotFound;
  HGLOBAL block = nullptr;
  size_t size = 0;
  const int rc = ReadWholeFile(ansiPath, &block, &size);
  if (rc != 0) return rc;
  if (!StartGdiplus()) {
    GlobalFree(block);
    return kNoMemory;
  }
  try {
    return DecodeBlock(block, size, &g_results);
  } catch (const std::bad_alloc&) {
    g_results.clear();
    return kNoMemory;
  }
}

extern "C" int __stdcall GetDecodeVersion(int i) {
  Exclusive lock;
  const dcd::SymbolResult* r = At(i);
  return r ? r->version : 0;
}

extern "C" int __stdcall GetDecodeLevel(int i) {
  Exclusive lock;
  const dcd::SymbolResult* r = At(i);
  return r ? r->level : -1;
}

extern "C" int __stdcall GetConcatenationInfo(int i, int* position, int* parity) {
  Exclusive lock;
  const dcd::SymbolResult* r = At(i);
  const bool linked = r && r->saCount > 0;
  if (position) *position = linked ? r->saPosition : 0;
  if (parity) *parity = linked ? r->saParity : 0;
  return linked ? r->saCount : 0;
}

// The data as NUL-terminated UTF-8, owned here until FreeAllocateMemory; an empty
// text for an index without a symbol.
extern "C" const char* __stdcall GetDecodeDataString(int i) {
  Exclusive lock;
  const dcd::SymbolResult* r = At(i);
  return r ? r->text.c_str() : "";
}

extern "C" int __stdcall FreeAllocateMemory() {
  Exclusive lock;
  const int n = static_cast<int>(g_results.size());
  g_results.clear();
  g_results.shrink_to_fit();
  return n;
}
