// The symbol's bitmap pixels: the border and padding, then the modules, turned from the
// matrix's column-by-column bytes into rows of pixels.
#include "enc_bitmap.h"

#include <cstring>

#if ENC_X86
#include <emmintrin.h>
#endif

namespace {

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

// The modules' pixels, `top` pointing at the pixel of module (0, 0) (bottom-up rows: row y
// at top - y * stride).
void WriteModules(const Enc_Encoder& e, uint8_t* top, int stride) {
  const int n = e.moduleCount;
  // The matrix is stored column by column, one byte of 0 or 1 per module: eight columns
  // at a time, four modules down each are read as one word, the eight words merged into
  // one byte per row (bit k from column x + k), and each such byte written as the eight
  // grey pixels of its row from a table.
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const uint8_t* col = e.matrix + x * ENC_MAX_MODULES;
    uint8_t* out = top + x;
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
    uint8_t* out = top + x;
    for (int y = 0; y < n; ++y, out -= stride)
      *out = static_cast<uint8_t>(c[y] - 1);  // 1 -> 0, 0 -> 255
  }
}

#if ENC_X86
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

[[gnu::target("sse2")]] void WriteModulesSse2(const Enc_Encoder& e, uint8_t* top, int stride) {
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

}  // namespace

void Enc_WriteBitmap(const Enc_Encoder& e, uint8_t* pixels, bool sse2) {
  const int n = e.moduleCount;
  const int width = Enc_BitmapWidth(n);
  const int stride = Enc_BitmapStride(n);
  // The light border and the row padding (0), written before the modules: the quiet rows
  // whole, and on every row its first and last eight bytes (at least 29 bytes a row), of
  // which the modules then overwrite what lies in the symbol.
  const uint64_t light = ~uint64_t(0);
  const uint64_t tail = light >> 8 * (stride - width);  // its last stride - width bytes 0
  Enc_FillBytes(pixels, 255, size_t(stride) * ENC_QUIET_ZONE);
  Enc_FillBytes(pixels + (width - ENC_QUIET_ZONE) * stride, 255, size_t(stride) * ENC_QUIET_ZONE);
  for (uint8_t* row = pixels; row != pixels + stride * width; row += stride) {
    std::memcpy(row, &light, 8);
    std::memcpy(row + stride - 8, &tail, 8);
  }
  // the row of module y = 0
  uint8_t* top = pixels + (width - 1 - ENC_QUIET_ZONE) * stride + ENC_QUIET_ZONE;
#if ENC_X86
  if (sse2) return WriteModulesSse2(e, top, stride);
#else
  (void)sse2;
#endif
  WriteModules(e, top, stride);
}
