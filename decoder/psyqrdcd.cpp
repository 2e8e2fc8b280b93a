// PsyQrDcd.dll: reads the QR Code symbols of a picture file for the main program.
// The picture is read into memory (the file is closed at once), its headers are
// checked, it is loaded with GDI+ from a stream on that memory that never reads past
// the bytes, and handed to the decoder core as grey pixels.
// The results stay in the library until FreeAllocateMemory or the next decoding.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "dcd_core.h"
#include "dcd_header.h"
#include "dcd_image.h"
#include "memory_stream.h"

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

// Reads the whole file; returns 0 or an error code.
int ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
  // Readers and writers that share the file do not lock it (nor one that may delete
  // or rename it while sharing); one that shares nothing does.
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return OpenErrorCode(GetLastError());
  const std::unique_ptr<void, decltype(&CloseHandle)> closer(f, &CloseHandle);
  LARGE_INTEGER len;
  if (!GetFileSizeEx(f, &len)) return kReadError;
  if (len.QuadPart == 0) return kBadFormat;
  if (len.QuadPart > kMaxFileBytes) return kNoMemory;
  const DWORD n = static_cast<DWORD>(len.QuadPart);
  bytes->resize(n);
  DWORD done = 0;
  while (done < n) {
    DWORD got = 0;
    if (!ReadFile(f, bytes->data() + done, n - done, &got, nullptr))
      return GetLastError() == ERROR_LOCK_VIOLATION ? kSharing : kReadError;
    if (got == 0) break;  // the file shrank while it was read
    done += got;
  }
  if (done == 0) return kBadFormat;
  bytes->resize(done);
  return 0;
}

// Owners of the COM stream and the GDI+ picture, released on every way out.
struct ComRelease {
  void operator()(IUnknown* p) const { p->Release(); }
};
struct ImageDispose {
  void operator()(Gdiplus::GpImage* p) const { Gdiplus::DllExports::GdipDisposeImage(p); }
};
using StreamRef = std::unique_ptr<IStream, ComRelease>;
using BitmapRef = std::unique_ptr<Gdiplus::GpBitmap, ImageDispose>;

bool StartGdiplus() {
  if (g_gdiplusStarted) return true;
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr) != Gdiplus::Ok) return false;
  g_gdiplusStarted = true;
  return true;
}

// Decodes the picture file's bytes (which the stream takes over); the symbol count
// or an error code.
int DecodeBytes(std::vector<uint8_t>&& bytes, std::vector<dcd::SymbolResult>* out) {
  const dcd::DecodeLimits limits;
  switch (dcd::CheckPictureHeader(bytes.data(), bytes.size(),
                                  static_cast<uint64_t>(limits.maxPixels))) {
    case dcd::HeaderVerdict::kNotPicture:
      return kBadFormat;
    case dcd::HeaderVerdict::kTooLarge:
      return kNoMemory;
    case dcd::HeaderVerdict::kPicture:
      break;
  }
  StreamRef stream(MemoryStream::Create(std::move(bytes)));
  if (!stream) return kNoMemory;
  namespace flat = Gdiplus::DllExports;
  BitmapRef bitmap;
  {
    Gdiplus::GpBitmap* loaded = nullptr;
    if (flat::GdipCreateBitmapFromStream(stream.get(), &loaded) != Gdiplus::Ok || !loaded)
      return kBadFormat;
    bitmap.reset(loaded);
  }
  UINT w = 0, h = 0;
  flat::GdipGetImageWidth(bitmap.get(), &w);
  flat::GdipGetImageHeight(bitmap.get(), &h);
  if (w == 0 || h == 0) return kBadFormat;
  if (static_cast<unsigned long long>(w) * h > static_cast<unsigned>(limits.maxPixels) ||
      w > INT_MAX / 4)
    return kNoMemory;
  // Grey pixels read in bands of rows, so that no full 32-bit copy of a large
  // picture exists beside GDI+'s own.
  dcd::GreyImage grey;
  grey.width = static_cast<int>(w);
  grey.height = static_cast<int>(h);
  grey.pixels.resize(static_cast<size_t>(w) * h);
  const UINT band = std::max<UINT>(1, std::min<UINT>(h, (4u << 20) / (w * 4)));
  std::vector<uint8_t> bgra(static_cast<size_t>(w) * band * 4);
  for (UINT y = 0; y < h; y += band) {
    const UINT rows = std::min(band, h - y);
    Gdiplus::BitmapData data = {};
    data.Width = w;
    data.Height = rows;
    data.Stride = static_cast<INT>(w * 4);
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = bgra.data();
    Gdiplus::GpRect rect(0, static_cast<INT>(y), static_cast<INT>(w), static_cast<INT>(rows));
    const Gdiplus::GpStatus st = flat::GdipBitmapLockBits(
        bitmap.get(), &rect, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
        PixelFormat32bppARGB, &data);
    if (st != Gdiplus::Ok) return st == Gdiplus::OutOfMemory ? kNoMemory : kBadFormat;
    flat::GdipBitmapUnlockBits(bitmap.get(), &data);
    const dcd::GreyImage part =
        dcd::GreyFromBgra(bgra.data(), static_cast<int>(w), static_cast<int>(rows), data.Stride);
    if (part.pixels.size() != static_cast<size_t>(w) * rows) return kBadFormat;
    std::copy(part.pixels.begin(), part.pixels.end(),
              grey.pixels.begin() + static_cast<size_t>(y) * w);
  }
  // GDI+'s picture and the file bytes go before the decoder needs its memory.
  bgra = std::vector<uint8_t>();
  bitmap.reset();
  stream.reset();
  *out = dcd::DecodeImage(grey, WindowsConvert, limits);
  return static_cast<int>(out->size());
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
  try {
    std::vector<uint8_t> bytes;
    const int rc = ReadWholeFile(ansiPath, &bytes);
    if (rc != 0) return rc;
    if (!StartGdiplus()) return kNoMemory;
    return DecodeBytes(std::move(bytes), &g_results);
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
