// TavenorEcd.dll: encodes a text as a QR Code symbol and hands it back as an 8-bit grey
// bottom-up DIB (one pixel per module, 4-module light border) in movable global memory.
#include <windows.h>

#include <cstring>

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define TAVENOR_ECD_SSE2 1
#include <emmintrin.h>
#else
#define TAVENOR_ECD_SSE2 0
#endif

#include "enc_encoder.h"

namespace {

constexpr int kQuietZone = 4;
constexpr DWORD kHeaderBytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);  // 1,064

// The eight grey pixels of eight modules, bit k (dark) of the index giving pixel k: 0 for
// dark, 255 for light.
struct GreyRows {
  uint8_t row[256][8];
};

constexpr GreyRows MakeGreyRows() {
  GreyRows t{};
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 8; ++k) t.row[i][k] = (i >> k) & 1 ? 0 : 255;
  return t;
}

constexpr GreyRows kGrey = MakeGreyRows();

// The palette: entry i is grey level i (blue, green, red, 0).
struct GreyPalette {
  uint32_t entry[256];
};

constexpr GreyPalette MakeGreyPalette() {
  GreyPalette t{};
  for (uint32_t i = 0; i < 256; ++i) t.entry[i] = i * 0x010101u;
  return t;
}

constexpr GreyPalette kGreyPalette = MakeGreyPalette();

// The modules' pixels, `top` pointing at the pixel of module (0, 0) (bottom-up rows: row y
// at top - y * stride).
void WriteModules(const Enc_Encoder& e, BYTE* top, int stride) {
  const int n = e.moduleCount;
  // The matrix is stored column by column, one byte of 0 or 1 per module: eight columns
  // at a time, four modules down each are read as one word, the eight words merged into
  // one byte per row (bit k from column x + k), and each such byte written as the eight
  // grey pixels of its row from a table.
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const uint8_t* col = e.matrix + x * ENC_MAX_MODULES;
    BYTE* out = top + x;
    int y = 0;
    for (; y + 4 <= n; y += 4, out -= 4 * stride) {
      uint32_t rows = 0;  // byte j: the eight modules of row y + j
      for (int k = 0; k < 8; ++k) {
        uint32_t four;
        std::memcpy(&four, col + k * ENC_MAX_MODULES + y, 4);
        rows |= four << k;
      }
      for (int j = 0; j < 4; ++j)
        std::memcpy(out - j * stride, &kGrey.row[(rows >> 8 * j) & 0xFF], 8);
    }
    for (; y < n; ++y, out -= stride) {
      unsigned bits = 0;
      for (int k = 0; k < 8; ++k) bits |= unsigned(col[k * ENC_MAX_MODULES + y]) << k;
      std::memcpy(out, &kGrey.row[bits], 8);
    }
  }
  for (; x < n; ++x) {
    const uint8_t* c = e.matrix + x * ENC_MAX_MODULES;
    BYTE* out = top + x;
    for (int y = 0; y < n; ++y, out -= stride)
      *out = static_cast<BYTE>(c[y] - 1);  // 1 -> 0, 0 -> 255
  }
}

#if TAVENOR_ECD_SSE2
// The same, sixteen columns by sixteen modules at a time: each column's sixteen bytes turned
// into pixels (0 -> 255, 1 -> 0) and the 16 x 16 block transposed by four rounds of byte
// interleaving (each round rotates the bits of (column, row) by one place), so that each
// register then holds sixteen pixels of one row. The last block of a row or column
// starts at N - 16 and overlaps the one before, writing the same pixels again.
[[gnu::target("sse2"), gnu::always_inline]] inline void Interleave(const __m128i* from,
                                                                   __m128i* to) {
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    to[2 * i] = _mm_unpacklo_epi8(from[i], from[i + 8]);
    to[2 * i + 1] = _mm_unpackhi_epi8(from[i], from[i + 8]);
  }
}

[[gnu::target("sse2")]] void WriteModulesSse2(const Enc_Encoder& e, BYTE* top, int stride) {
  const int n = e.moduleCount;  // at least 21
  const __m128i zero = _mm_setzero_si128();
  for (int x0 = 0;; x0 += 16) {
    if (x0 > n - 16) x0 = n - 16;
    for (int y0 = 0;; y0 += 16) {
      if (y0 > n - 16) y0 = n - 16;
      __m128i a[16];
#pragma GCC unroll 16
      for (int i = 0; i < 16; ++i)
        a[i] = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                  e.matrix + (x0 + i) * ENC_MAX_MODULES + y0)),
                              zero);
      __m128i b[16];
      Interleave(a, b);
      Interleave(b, a);
      Interleave(a, b);
      Interleave(b, a);
#pragma GCC unroll 16
      for (int j = 0; j < 16; ++j)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(top - (y0 + j) * stride + x0), a[j]);
      if (y0 == n - 16) break;
    }
    if (x0 == n - 16) break;
  }
}
#endif

HGLOBAL MakeSymbolDib(const Enc_Encoder& e) {
  const int n = e.moduleCount;
  const int width = n + 2 * kQuietZone;
  const int stride = ((width * 8 + 31) / 32) * 4;
  const DWORD size = kHeaderBytes + DWORD(stride) * width;
  // every byte is written below: no zero fill by the allocator
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  BYTE* p = static_cast<BYTE*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(p);
  *h = BITMAPINFOHEADER{};
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = width;  // positive: bottom-up
  h->biPlanes = 1;
  h->biBitCount = 8;
  h->biCompression = BI_RGB;
  h->biSizeImage = DWORD(stride) * width;
  h->biClrUsed = 256;
  std::memcpy(p + sizeof(BITMAPINFOHEADER), kGreyPalette.entry, sizeof kGreyPalette.entry);
  BYTE* pixels = p + kHeaderBytes;
  // The light border and the row padding (0), written before the modules: the quiet rows
  // whole, and on every row its first and last eight bytes (at least 29 bytes a row), of
  // which the modules then overwrite what lies in the symbol.
  const uint64_t light = ~uint64_t(0);
  const uint64_t tail = light >> 8 * (stride - width);  // its last stride - width bytes 0
  Enc_FillBytes(pixels, 255, size_t(stride) * kQuietZone);
  Enc_FillBytes(pixels + (width - kQuietZone) * stride, 255, size_t(stride) * kQuietZone);
  for (BYTE* row = pixels; row != pixels + stride * width; row += stride) {
    std::memcpy(row, &light, 8);
    std::memcpy(row + stride - 8, &tail, 8);
  }
  BYTE* top = pixels + (width - 1 - kQuietZone) * stride + kQuietZone;  // row of module y = 0
#if TAVENOR_ECD_SSE2
  if (Enc_HasSse2())
    WriteModulesSse2(e, top, stride);
  else
#endif
    WriteModules(e, top, stride);
  GlobalUnlock(block);
  return block;
}

// The working record (about 74 KB) lives on the heap, not on the caller's stack: the call
// then needs less stack than the contract's 52 KB. Its fields are written before they are
// read, so it is never cleared. A freshly allocated block of that size costs page faults on
// every call (the heap hands its pages back when it is freed), so the record of the last
// call is kept for the next one: a call takes it (or allocates one when another thread
// holds it) and puts it back afterwards, freeing its own when the place is taken again.
void* volatile gSpareRecord = nullptr;

Enc_Encoder* TakeRecord() {
  void* spare = InterlockedExchangePointer(&gSpareRecord, nullptr);
  if (spare) return static_cast<Enc_Encoder*>(spare);
  return static_cast<Enc_Encoder*>(HeapAlloc(GetProcessHeap(), 0, sizeof(Enc_Encoder)));
}

void ReturnRecord(Enc_Encoder* e) {
  void* other = InterlockedExchangePointer(&gSpareRecord, e);
  if (other) HeapFree(GetProcessHeap(), 0, other);
}

}  // namespace

// Callers on Windows keep the stack aligned to 4 bytes only, the compiler's SSE2 code
// (16-byte stack slots) wants 16: the entry aligns it.
extern "C"
    [[gnu::force_align_arg_pointer]] HGLOBAL __stdcall TavenorEcd(int level, int version,
                                                                  int autoExtend, int mask,
                                                                  const char* data, int length) {
  Enc_Encoder* e = TakeRecord();
  if (!e) return nullptr;
  HGLOBAL result = nullptr;
  if (Enc_EncodeData(*e, level, version, autoExtend, mask, reinterpret_cast<const uint8_t*>(data),
                     length))
    result = MakeSymbolDib(*e);
  ReturnRecord(e);
  return result;
}

extern "C" int __stdcall TavenorFreeBin(HGLOBAL block) {
  if (!block) return 0;
  return GlobalFree(block) == nullptr ? 1 : 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // Unloaded by FreeLibrary: the kept record goes back to the heap (at process exit the
  // heap goes with the process).
  if (reason == DLL_PROCESS_DETACH && !reserved) {
    void* spare = InterlockedExchangePointer(&gSpareRecord, nullptr);
    if (spare) HeapFree(GetProcessHeap(), 0, spare);
  }
  return TRUE;
}
