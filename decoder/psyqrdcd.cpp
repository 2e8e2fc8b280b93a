// PsyQrDcd.dll: reads the QR Code symbols of a picture file for the main program.
// The picture is read into memory (the file is closed at once), loaded with GDI+
// from a stream on that memory and handed to the decoder core as BGRA pixels.
// The results stay in the library until FreeAllocateMemory or the next decoding.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <climits>
#include <new>
#include <string>
#include <vector>

#include "dcd_core.h"

namespace {

enum Result {
  kNotFound = -1,      // no such file or folder
  kReadError = -2,
  kBadFormat = -3,     // empty, unknown or undecodable content
  kSharing = -4,       // the file is locked by another process
  kNoMemory = -5,      // out of memory, or a picture too large to decode safely
};

// Files beyond this size are not pictures this library is meant for.
constexpr LONGLONG kMaxFileBytes = 256LL * 1024 * 1024;

SRWLOCK g_lock = SRWLOCK_INIT;
std::vector<dcd::SymbolResult> g_results;   // guarded by g_lock
ULONG_PTR g_gdiplusToken = 0;               // guarded by g_lock; GDI+ stays up once started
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
  const int wn = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, src, static_cast<int>(n),
                                     nullptr, 0);
  if (wn <= 0) return false;
  std::wstring w(static_cast<size_t>(wn), L'\0');
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, src, static_cast<int>(n), &w[0], wn) != wn)
    return false;
  const int un = WideCharToMultiByte(CP_UTF8, 0, w.data(), wn, nullptr, 0, nullptr, nullptr);
  if (un <= 0) return false;
  utf8->resize(static_cast<size_t>(un));
  return WideCharToMultiByte(CP_UTF8, 0, w.data(), wn, &(*utf8)[0], un, nullptr, nullptr) == un;
}

int OpenErrorCode(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE: case ERROR_BAD_NETPATH: case ERROR_BAD_PATHNAME:
      return kNotFound;
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
      return kSharing;
    case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY:
      return kNoMemory;
    default:
      return kReadError;
  }
}

// Reads the whole file into a movable global block; returns 0 or an error code.
int ReadWholeFile(const char* path, HGLOBAL* block, size_t* size) {
  *block = nullptr;
  *size = 0;
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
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
        if (got == 0) break;   // the file shrank while it was read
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
  auto starts = [&](const char* sig, size_t len) {
    return n >= len && memcmp(b, sig, len) == 0;
  };
  return starts("BM", 2) || starts("\xFF\xD8\xFF", 3) || starts("\x89PNG\r\n\x1A\n", 8) ||
         starts("GIF87a", 6) || starts("GIF89a", 6) || starts("II*\0", 4) || starts("MM\0*", 4);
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
  const uint8_t* head = static_cast<const uint8_t*>(GlobalLock(block));
  const bool known = head && LooksLikePicture(head, size);
  GlobalUnlock(block);
  if (!known) {
    GlobalFree(block);
    return kBadFormat;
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
    const dcd::DecodeLimits limits;
    if (w == 0 || h == 0) {
      rc = kBadFormat;
    } else if (static_cast<unsigned long long>(w) * h > static_cast<unsigned>(limits.maxPixels) ||
               w > INT_MAX / 4) {
      rc = kNoMemory;
    } else {
      try {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        Gdiplus::BitmapData data = {};
        data.Width = w;
        data.Height = h;
        data.Stride = static_cast<INT>(w * 4);
        data.PixelFormat = PixelFormat32bppARGB;
        data.Scan0 = pixels.data();
        Gdiplus::GpRect rect(0, 0, static_cast<INT>(w), static_cast<INT>(h));
        const Gdiplus::GpStatus st = flat::GdipBitmapLockBits(
            bitmap, &rect, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
            PixelFormat32bppARGB, &data);
        if (st == Gdiplus::Ok) {
          flat::GdipBitmapUnlockBits(bitmap, &data);
          *out = dcd::DecodeImageBgra(pixels.data(), static_cast<int>(w), static_cast<int>(h),
                                      static_cast<int>(w * 4), WindowsConvert, limits);
          rc = static_cast<int>(out->size());
        } else {
          rc = st == Gdiplus::OutOfMemory ? kNoMemory : kBadFormat;
        }
      } catch (const std::bad_alloc&) {
        out->clear();
        rc = kNoMemory;
      }
    }
    flat::GdipDisposeImage(bitmap);
  }
  stream->Release();   // frees the block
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
