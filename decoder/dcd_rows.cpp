// Row kernels of the picture preparation (plain and SSE2 forms of the same arithmetic).
#include "dcd_rows.h"

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define DCD_ROWS_SSE2 1
#include <emmintrin.h>
#else
#define DCD_ROWS_SSE2 0
#endif

namespace dcd {

void DarkRowPlain(const int16_t* a0, const int16_t* a1, int w1, const uint8_t* grey, uint8_t* dark,
                  int n) {
  const int w0 = 256 - w1;
  for (int x = 0; x < n; ++x) {
    const int s = (a0[x] + kRowBias) * w0 + (a1[x] + kRowBias) * w1;
    dark[x] = grey[x] < ((s + 32768) >> 16);
  }
}

void ExtremesRowPlain(const uint8_t* row, uint8_t* lo, uint8_t* hi, int n) {
  for (int x = 0; x < n; ++x) {
    lo[x] = row[x] < lo[x] ? row[x] : lo[x];
    hi[x] = row[x] > hi[x] ? row[x] : hi[x];
  }
}

void HalveRowPlain(const uint8_t* lo, const uint8_t* hi, uint8_t* outLo, uint8_t* outHi, int n) {
  for (int c = 0; c < n / 2; ++c) {
    outLo[c] = lo[2 * c] < lo[2 * c + 1] ? lo[2 * c] : lo[2 * c + 1];
    outHi[c] = hi[2 * c] > hi[2 * c + 1] ? hi[2 * c] : hi[2 * c + 1];
  }
}

void BelowPlain(const uint8_t* grey, int level, uint8_t* dark, size_t n) {
  for (size_t i = 0; i < n; ++i) dark[i] = grey[i] < level;
}

void GreyRowPlain(const uint8_t* bgra, uint8_t* grey, int n) {
  for (int x = 0; x < n; ++x, bgra += 4) {
    const int lum = (bgra[0] * 29 + bgra[1] * 150 + bgra[2] * 77 + 128) >> 8;
    const int a = bgra[3];
    grey[x] = static_cast<uint8_t>((lum * a + 255 * (255 - a) + 127) / 255);
  }
}

#if DCD_ROWS_SSE2
namespace {

// Four pixels per 32-bit lane group: blue and red, then green and alpha, in the 16-bit
// halves of each lane, so that one multiply-add per pair gives the weighted sums; the
// composition over white is (lum - 255) * a + 255 * 255 + 127, and v / 255 for every v
// it reaches is (v + 1 + (v >> 8)) >> 8.
[[gnu::target("sse2")]] void GreyRowSse2(const uint8_t* bgra, uint8_t* grey, int n) {
  const __m128i low = _mm_set1_epi32(0x00ff00ff);
  const __m128i blueRed = _mm_set1_epi32(77 << 16 | 29), green = _mm_set1_epi32(150);
  const __m128i round = _mm_set1_epi32(128), white = _mm_set1_epi32(255);
  const __m128i over = _mm_set1_epi32(255 * 255 + 127), one = _mm_set1_epi32(1);
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    __m128i q[4];
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgra + 4 * (x + 4 * k)));
      const __m128i sum =
          _mm_add_epi32(_mm_madd_epi16(_mm_and_si128(p, low), blueRed),
                        _mm_madd_epi16(_mm_and_si128(_mm_srli_epi32(p, 8), low), green));
      const __m128i lum = _mm_srli_epi32(_mm_add_epi32(sum, round), 8);
      const __m128i alpha = _mm_srli_epi32(p, 24);
      // lum - 255 and alpha both fit the low 16 bits of their lanes (the high ones 0).
      const __m128i v = _mm_add_epi32(
          _mm_madd_epi16(_mm_and_si128(_mm_sub_epi32(lum, white), _mm_set1_epi32(0xffff)), alpha),
          over);
      q[k] = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(v, one), _mm_srli_epi32(v, 8)), 8);
    }
    const __m128i bytes =
        _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(grey + x), bytes);
  }
  GreyRowPlain(bgra + 4 * x, grey + x, n - x);
}

[[gnu::target("sse2")]] void ExtremesRowSse2(const uint8_t* row, uint8_t* lo, uint8_t* hi, int n) {
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    __m128i* l = reinterpret_cast<__m128i*>(lo + x);
    __m128i* h = reinterpret_cast<__m128i*>(hi + x);
    _mm_storeu_si128(l, _mm_min_epu8(_mm_loadu_si128(l), r));
    _mm_storeu_si128(h, _mm_max_epu8(_mm_loadu_si128(h), r));
  }
  ExtremesRowPlain(row + x, lo + x, hi + x, n - x);
}

// Sixteen pairs a step: the odd bytes shifted onto the even ones within 16-bit lanes,
// compared there, and the lanes packed back to bytes.
[[gnu::target("sse2")]] void HalveRowSse2(const uint8_t* lo, const uint8_t* hi, uint8_t* outLo,
                                          uint8_t* outHi, int n) {
  const __m128i even = _mm_set1_epi16(0x00ff);
  int c = 0;
  for (; 2 * c + 32 <= n; c += 16) {
    const __m128i l0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lo + 2 * c));
    const __m128i l1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lo + 2 * c + 16));
    const __m128i h0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi + 2 * c));
    const __m128i h1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi + 2 * c + 16));
    const __m128i mn0 = _mm_min_epi16(_mm_and_si128(l0, even), _mm_srli_epi16(l0, 8));
    const __m128i mn1 = _mm_min_epi16(_mm_and_si128(l1, even), _mm_srli_epi16(l1, 8));
    const __m128i mx0 = _mm_max_epi16(_mm_and_si128(h0, even), _mm_srli_epi16(h0, 8));
    const __m128i mx1 = _mm_max_epi16(_mm_and_si128(h1, even), _mm_srli_epi16(h1, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(outLo + c), _mm_packus_epi16(mn0, mn1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(outHi + c), _mm_packus_epi16(mx0, mx1));
  }
  HalveRowPlain(lo + 2 * c, hi + 2 * c, outLo + c, outHi + c, n - 2 * c);
}

// grey < level exactly where the saturated difference level - grey is not 0.
[[gnu::target("sse2")]] void BelowSse2(const uint8_t* grey, int level, uint8_t* dark, size_t n) {
  const __m128i l = _mm_set1_epi8(static_cast<char>(level)), zero = _mm_setzero_si128(),
                one = _mm_set1_epi8(1);
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + i));
    const __m128i above = _mm_cmpeq_epi8(_mm_subs_epu8(l, g), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dark + i), _mm_andnot_si128(above, one));
  }
  BelowPlain(grey + i, level, dark + i, n - i);
}

// Sixteen pixels a step: the two rows interleaved so that one multiply-add per four
// pixels blends them (the bias folds into the rounding constant: the weights sum to 256).
[[gnu::target("sse2")]] void DarkRowSse2(const int16_t* a0, const int16_t* a1, int w1,
                                         const uint8_t* grey, uint8_t* dark, int n) {
  const __m128i weights = _mm_set1_epi32(
      static_cast<int>((static_cast<uint32_t>(w1) << 16) | static_cast<uint32_t>(256 - w1)));
  const __m128i round = _mm_set1_epi32(kRowBias * 256 + 32768);
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a0 + x));
    const __m128i q0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a0 + x + 8));
    const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a1 + x));
    const __m128i q1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a1 + x + 8));
    // Weighted sums of four pixels each, rounded and scaled down to whole grey levels.
    const __m128i t0 = _mm_srai_epi32(
        _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(p0, p1), weights), round), 16);
    const __m128i t1 = _mm_srai_epi32(
        _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(p0, p1), weights), round), 16);
    const __m128i t2 = _mm_srai_epi32(
        _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(q0, q1), weights), round), 16);
    const __m128i t3 = _mm_srai_epi32(
        _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(q0, q1), weights), round), 16);
    const __m128i threshold = _mm_packus_epi16(_mm_packs_epi32(t0, t1), _mm_packs_epi32(t2, t3));
    // grey < threshold exactly where the saturated difference threshold - grey is not 0.
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x));
    const __m128i above = _mm_cmpeq_epi8(_mm_subs_epu8(threshold, g), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dark + x), _mm_andnot_si128(above, one));
  }
  DarkRowPlain(a0 + x, a1 + x, w1, grey + x, dark + x, n - x);
}

}  // namespace
#endif

bool RowsVectorised() {
#if DCD_ROWS_SSE2 && defined(__SSE2__)
  return true;
#elif DCD_ROWS_SSE2
  static const bool sse2 = __builtin_cpu_supports("sse2");
  return sse2;
#else
  return false;
#endif
}

void DarkRow(const int16_t* a0, const int16_t* a1, int w1, const uint8_t* grey, uint8_t* dark,
             int n) {
#if DCD_ROWS_SSE2
  if (RowsVectorised()) return DarkRowSse2(a0, a1, w1, grey, dark, n);
#endif
  DarkRowPlain(a0, a1, w1, grey, dark, n);
}

void ExtremesRow(const uint8_t* row, uint8_t* lo, uint8_t* hi, int n) {
#if DCD_ROWS_SSE2
  if (RowsVectorised()) return ExtremesRowSse2(row, lo, hi, n);
#endif
  ExtremesRowPlain(row, lo, hi, n);
}

void HalveRow(const uint8_t* lo, const uint8_t* hi, uint8_t* outLo, uint8_t* outHi, int n) {
#if DCD_ROWS_SSE2
  if (RowsVectorised()) return HalveRowSse2(lo, hi, outLo, outHi, n);
#endif
  HalveRowPlain(lo, hi, outLo, outHi, n);
}

void Below(const uint8_t* grey, int level, uint8_t* dark, size_t n) {
#if DCD_ROWS_SSE2
  if (RowsVectorised()) return BelowSse2(grey, level, dark, n);
#endif
  BelowPlain(grey, level, dark, n);
}

void GreyRow(const uint8_t* bgra, uint8_t* grey, int n) {
#if DCD_ROWS_SSE2
  if (RowsVectorised()) return GreyRowSse2(bgra, grey, n);
#endif
  GreyRowPlain(bgra, grey, n);
}

}  // namespace dcd
