// The mask search four masks at a time: each of AVX2's four 64-bit lanes scores one mask
// by the 64-bit-word algorithm of the packed search (runs, 2 x 2 blocks, finder-like
// patterns, the dark share), the same on 32-bit and 64-bit machines. Chosen at run time;
// everything after the target pragma below runs only where Enc_HasAvx2().
#include <cstdlib>
#include <cstring>

#include "enc_mask_search.h"
#include "enc_tables.h"

#if ENC_X86
#include <immintrin.h>
#endif

bool Enc_HasAvx2() {
#if ENC_X86
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

#if ENC_X86

namespace {

constexpr int kPeriod = ENC_MASK_PERIOD;
constexpr int kWords = ENC_LANE_WORDS;
constexpr int kLanes = 4;
constexpr int kMargin = ENC_PACK_MARGIN;
constexpr int kFinderPoints = 40;
// every mask keeps the three finder patterns' eighteen finder-like patterns
constexpr int kFixedFinderHits = 18;

// Each mask's condition as 64-bit words, the masks side by side: [row % 12][word][mask]
// over x for a row, [column % 12][word][mask] over y for a column, and the folded form
// (column t low, row t high) of a small symbol.
struct LanePatterns {
  uint64_t rows[kPeriod][kWords][8];
  uint64_t cols[kPeriod][kWords][8];
  uint64_t folded[kPeriod][8];
};

constexpr LanePatterns MakeLanePatterns() {
  LanePatterns t{};
  for (int m = 0; m < 8; ++m)
    for (int r = 0; r < kPeriod; ++r) {
      for (int b = 0; b < 64 * kWords; ++b) {
        if (Enc_MaskCondition(m, r, b % kPeriod)) t.rows[r][b / 64][m] |= uint64_t(1) << (b % 64);
        if (Enc_MaskCondition(m, b % kPeriod, r)) t.cols[r][b / 64][m] |= uint64_t(1) << (b % 64);
      }
      t.folded[r][m] = (t.cols[r][0][m] & 0xFFFFFFFFu) | t.rows[r][0][m] << 32;
    }
  return t;
}

constexpr LanePatterns kLanePatterns = MakeLanePatterns();

}  // namespace

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

typedef uint64_t Lanes __attribute__((vector_size(32)));

#define ENC_LANES_INLINE [[gnu::always_inline]] inline

// The entries of four masks from a table by mask: one load for four masks in a row.
struct Picker {
  explicit Picker(const int* m)
      : masks(m), inRow(m[1] == m[0] + 1 && m[2] == m[0] + 2 && m[3] == m[0] + 3) {}
  ENC_LANES_INLINE Lanes operator()(const uint64_t* byMask) const {
    if (inRow)
      return Lanes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(byMask + masks[0])));
    return Lanes{byMask[masks[0]], byMask[masks[1]], byMask[masks[2]], byMask[masks[3]]};
  }
  const int* masks;
  bool inRow;
};

ENC_LANES_INLINE Lanes Broadcast(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return Lanes{v, v, v, v};
}

// The set bits of each byte, by a table of the 16 nibbles' counts (CountTable).
ENC_LANES_INLINE __m256i ByteCounts(Lanes x, __m256i table) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i v = __m256i(x);
  return _mm256_add_epi8(
      _mm256_shuffle_epi8(table, _mm256_and_si256(v, nibble)),
      _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
}

// The set bits of each nibble times `weight`, for both halves of a register.
ENC_LANES_INLINE __m256i CountTable(int weight) {
  const char w = char(weight);
  return _mm256_setr_epi8(0, w, w, 2 * w, w, 2 * w, 2 * w, 3 * w, w, 2 * w, 2 * w, 3 * w, 2 * w,
                          3 * w, 3 * w, 4 * w, 0, w, w, 2 * w, w, 2 * w, 2 * w, 3 * w, w, 2 * w,
                          2 * w, 3 * w, 2 * w, 3 * w, 3 * w, 4 * w);
}

// The byte counts of each lane summed.
ENC_LANES_INLINE Lanes LaneSums(__m256i bytes) {
  return Lanes(_mm256_sad_epu8(bytes, _mm256_setzero_si256()));
}

// One direction of the symbol for one group of masks: its planes, each lane's mask
// pattern by line % 12 and its format modules on the lines 0-8 and N-8 to N-1.
struct Direction {
  const uint8_t* base;
  const uint8_t* free;
  int stride;  // bytes per line
  Lanes pattern[kPeriod][kWords];
  Lanes format[17][kWords];  // lines 0-8, then N-8 to N-1
};

struct Group {
  int masks[kLanes];
  Direction rows, cols;  // cols unused when folded
};

// Lines -4 to N + 3 of one word column of a direction, masked, into buf[t + 4]. With
// kBlocks, the direction's lines are rows: their dark modules and 2 x 2 blocks (top-left
// corner in this word column, of the corners in `corners`) are counted too.
template <bool kBlocks>
ENC_LANES_INLINE void Materialize(const Direction& d, int n, int w, int words, Lanes* buf,
                                  Lanes corners, Lanes& dark, Lanes& blocks) {
  const __m256i ones = CountTable(1);
  auto word = [&](int t, int r, int k, const Lanes* format) {
    const size_t at = size_t(d.stride) * t + 8 * k;
    Lanes v = Broadcast(d.base + at) ^ (d.pattern[r][k] & Broadcast(d.free + at));
    if (format) v |= format[k];
    return v;
  };
  for (int i = 0; i < kMargin; ++i) buf[i] = buf[kMargin + n + i] = Lanes{};
  Lanes last = {}, lastShifted = {};  // the previous row, and it shifted by one module
  auto line = [&](int t, int r, const Lanes* format) {
    const Lanes v = word(t, r, w, format);
    buf[kMargin + t] = v;
    if constexpr (kBlocks) {
      // each bit: the module to its right (bit 0 of the next word for bit 63)
      Lanes shifted = v >> 1;
      if (w + 1 < words) shifted |= word(t, r, w + 1, format) << 63;
      if (t > 0) {
        const Lanes unequal = (last ^ v) | (lastShifted ^ shifted) | (last ^ lastShifted);
        blocks += LaneSums(ByteCounts(~unequal & corners, ones));
      }
      last = v;
      lastShifted = shifted;
    }
  };
  int t = 0, r = 0;
  for (; t <= 8; ++t, r = r + 1 == kPeriod ? 0 : r + 1) line(t, r, d.format[t]);
  for (; t < n - 8; ++t, r = r + 1 == kPeriod ? 0 : r + 1) line(t, r, nullptr);
  for (; t < n; ++t, r = r + 1 == kPeriod ? 0 : r + 1) line(t, r, d.format[9 + t - (n - 8)]);
  // The dark modules in a pass of their own over the lines just written: counted in the
  // loop above, they leave too few registers for it in the 32-bit build (eight there).
  if constexpr (kBlocks)
    for (t = 0; t < n; ++t) dark += LaneSums(ByteCounts(buf[kMargin + t], ones));
}

// Run penalty (rule 1) of the lines of one word column: a run of k >= 5 modules has
// k - 4 windows of five equal modules, plus 2 for the first.
ENC_LANES_INLINE Lanes RunSums(const Lanes* buf, int n, Lanes valid) {
  const __m256i once = CountTable(1), twice = CountTable(2);
  const Lanes* b = buf + kMargin;
  Lanes eq0 = ~(b[0] ^ b[1]) & valid;
  Lanes eq1 = ~(b[1] ^ b[2]) & valid;
  Lanes eq2 = ~(b[2] ^ b[3]) & valid;
  Lanes before = valid;  // module t - 1 differs from module t (t = 0 starts a run)
  Lanes sum = {};
  for (int t = 0; t + 5 <= n; ++t) {
    const Lanes eq3 = ~(b[t + 3] ^ b[t + 4]) & valid;
    const Lanes window = eq0 & eq1 & eq2 & eq3;
    sum += LaneSums(_mm256_add_epi8(ByteCounts(window, once), ByteCounts(window & before, twice)));
    before = ~eq0;
    eq0 = eq1;
    eq1 = eq2;
    eq2 = eq3;
  }
  return sum;
}

// Finder-like patterns (rule 3) along the lines of one word column.
ENC_LANES_INLINE Lanes FinderSums(const Lanes* buf, int n) {
  const __m256i once = CountTable(1);
  const Lanes* b = buf + kMargin;
  Lanes sum = {};
  for (int p = 0; p + 7 <= n; ++p) {
    const Lanes core = b[p] & b[p + 2] & b[p + 3] & b[p + 4] & b[p + 6] &
                       ~(b[p - 1] | b[p + 1] | b[p + 5] | b[p + 7]);
    if (_mm256_testz_si256(__m256i(core), __m256i(core))) continue;
    const Lanes nearLight = ~(b[p - 4] | b[p - 3] | b[p - 2]);
    const Lanes farLight = ~(b[p + 8] | b[p + 9] | b[p + 10]);
    sum += LaneSums(ByteCounts(core & (nearLight | farLight), once));
  }
  return sum;
}

// The bits below `bits` of a word (all of them from 64 on).
inline uint64_t LowBits(int bits) {
  return bits >= 64 ? ~uint64_t(0) : bits <= 0 ? 0 : (uint64_t(1) << bits) - 1;
}

void SetUpGroup(const Enc_LanePlanes& p, const uint64_t* formatWords, const int* masks, Group& g) {
  const Picker pick(masks);
  const int n = p.n;
  for (int k = 0; k < kLanes; ++k) g.masks[k] = masks[k];
  const int words = p.folded ? 1 : (n + 63) / 64;
  const uint8_t* planes[4] = {
      static_cast<const uint8_t*>(p.baseRows), static_cast<const uint8_t*>(p.freeRows),
      static_cast<const uint8_t*>(p.baseCols), static_cast<const uint8_t*>(p.freeCols)};
  const int stride = p.folded ? 8 : 8 * kWords;
  g.rows.base = planes[0];
  g.rows.free = planes[1];
  g.cols.base = planes[2];
  g.cols.free = planes[3];
  g.rows.stride = g.cols.stride = stride;
  for (int r = 0; r < kPeriod; ++r)
    for (int w = 0; w < words; ++w) {
      if (p.folded) {
        g.rows.pattern[r][0] = pick(kLanePatterns.folded[r]);
      } else {
        g.rows.pattern[r][w] = pick(kLanePatterns.rows[r][w]);
        g.cols.pattern[r][w] = pick(kLanePatterns.cols[r][w]);
      }
    }
  for (int i = 0; i < 17; ++i)
    for (int w = 0; w < words; ++w) g.rows.format[i][w] = g.cols.format[i][w] = Lanes{};
  const Lanes word = pick(formatWords);
  auto index = [n](int t) { return t <= 8 ? t : 9 + t - (n - 8); };
  for (const Enc_FormatModule& f : kEncFormatModules) {
    const int x = f.x < 0 ? n + f.x : f.x, y = f.y < 0 ? n + f.y : f.y;
    const Lanes bit = (word >> f.bit) & 1;
    if (p.folded) {
      g.rows.format[index(y)][0] |= bit << (x + 32);
      g.rows.format[index(x)][0] |= bit << y;
    } else {
      g.rows.format[index(y)][x / 64] |= bit << (x % 64);
      g.cols.format[index(x)][y / 64] |= bit << (y % 64);
    }
  }
}

int DarkPoints(int n, int dark) {
  const int q = 100 * (n * n - dark) / (n * n);
  return std::abs(50 - q) / 5 * 10;
}

// Everything but the finder-like patterns, for the four masks of the group.
void PartialScores(const Enc_LanePlanes& p, const Group& g, int* out) {
  const int n = p.n;
  Lanes buf[ENC_MAX_MODULES + 2 * kMargin];
  Lanes dark = {}, blocks = {}, runs = {};
  if (p.folded) {
    const uint64_t valid = LowBits(n) | LowBits(n) << 32;
    const uint64_t corners = LowBits(n - 1) | LowBits(n - 1) << 32;
    Materialize<true>(g.rows, n, 0, 1, buf, Lanes{} + corners, dark, blocks);
    runs = RunSums(buf, n, Lanes{} + valid);
    // the halves are the matrix and its transpose: the same blocks and dark modules
    for (int k = 0; k < kLanes; ++k)
      out[k] = int(runs[k]) + 3 * int(blocks[k] / 2) + DarkPoints(n, int(dark[k] / 2));
    return;
  }
  const int words = (n + 63) / 64;
  for (int w = 0; w < words; ++w) {
    const Lanes valid = Lanes{} + LowBits(n - 64 * w);
    const Lanes corners = Lanes{} + (w + 1 < words ? ~uint64_t(0) : LowBits(n - 1 - 64 * w));
    Materialize<true>(g.rows, n, w, words, buf, corners, dark, blocks);
    runs += RunSums(buf, n, valid);
    Lanes none = {};
    Materialize<false>(g.cols, n, w, words, buf, none, none, none);
    runs += RunSums(buf, n, valid);
  }
  for (int k = 0; k < kLanes; ++k)
    out[k] = int(runs[k]) + 3 * int(blocks[k]) + DarkPoints(n, int(dark[k]));
}

// The finder-like patterns of the four masks of the group.
void FinderCounts(const Enc_LanePlanes& p, const Group& g, int* out) {
  const int n = p.n;
  Lanes buf[ENC_MAX_MODULES + 2 * kMargin];
  Lanes none = {}, hits = {};
  const int words = p.folded ? 1 : (n + 63) / 64;
  for (int w = 0; w < words; ++w) {
    Materialize<false>(g.rows, n, w, words, buf, none, none, none);
    hits += FinderSums(buf, n);
    if (p.folded) break;
    Materialize<false>(g.cols, n, w, words, buf, none, none, none);
    hits += FinderSums(buf, n);
  }
  for (int k = 0; k < kLanes; ++k) out[k] = int(hits[k]);
}

}  // namespace

int Enc_SearchMasksAvx2(const Enc_LanePlanes& p) {
  Group g;
  uint64_t formatWords[8];  // with the dark module
  for (int m = 0; m < 8; ++m) formatWords[m] = Enc_FormatWord(p.level, m) | ENC_FORMAT_DARK;
  // The finder-like patterns are the dearest part of the score: every mask is scored
  // without them first, four at a time, and they are counted only for the masks that can
  // still win, the most promising first, up to four at a time.
  int partial[8];
  for (int first = 0; first < 8; first += kLanes) {
    const int masks[kLanes] = {first, first + 1, first + 2, first + 3};
    SetUpGroup(p, formatWords, masks, g);
    PartialScores(p, g, partial + first);
  }
  int order[8];
  for (int m = 0; m < 8; ++m) order[m] = m;
  for (int i = 1; i < 8; ++i)  // by partial score, ties in mask order
    for (int j = i; j > 0 && partial[order[j]] < partial[order[j - 1]]; --j) {
      const int t = order[j];
      order[j] = order[j - 1];
      order[j - 1] = t;
    }
  int best = -1, bestScore = 0;
  for (int i = 0; i < 8;) {
    int masks[kLanes];
    int count = 0;
    for (; i < 8 && count < kLanes; ++i) {
      const int m = order[i];
      const int least = partial[m] + kFinderPoints * kFixedFinderHits;
      // ties keep the lower mask
      if (best >= 0 && (least > bestScore || (least == bestScore && m > best))) continue;
      masks[count++] = m;
    }
    if (count == 0) break;
    for (int k = count; k < kLanes; ++k) masks[k] = masks[0];
    SetUpGroup(p, formatWords, masks, g);
    int hits[kLanes];
    FinderCounts(p, g, hits);
    for (int k = 0; k < count; ++k) {
      const int m = masks[k], score = partial[m] + kFinderPoints * hits[k];
      if (best < 0 || score < bestScore || (score == bestScore && m < best)) {
        best = m;
        bestScore = score;
      }
    }
  }
  return best;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

int Enc_SearchMasksAvx2(const Enc_LanePlanes&) { return -1; }

#endif
