// Symbol construction: function patterns, codeword placement, masking, format and
// version information, and the penalty that picks the mask.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "enc_encoder.h"
#include "enc_mask_search.h"

#if ENC_X86
#include <immintrin.h>
#endif
#include "enc_tables.h"

namespace {

constexpr uint8_t kFinderRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
constexpr uint8_t kAlignmentRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};

constexpr int kPeriod = ENC_MASK_PERIOD;

typedef Enc_PackWord Word;
constexpr int kBits = ENC_PACK_BITS;
constexpr Word kOnes = ~Word(0);
constexpr Word kLowBytes = kOnes / 0xFF;  // 0x0101...01

struct MaskTables {
  bool cell[8][kPeriod][kPeriod];        // [mask][row % 12][column % 12]
  Word row[8][kPeriod][ENC_PACK_WORDS];  // bits over x for a row y (y % 12)
  Word col[8][kPeriod][ENC_PACK_WORDS];  // bits over y for a column x (x % 12)
  Word folded[8][kPeriod];               // col low, row high: see FoldedLines
};

constexpr MaskTables MakeMaskTables() {
  MaskTables t{};
  for (int m = 0; m < 8; ++m)
    for (int r = 0; r < kPeriod; ++r) {
      for (int c = 0; c < kPeriod; ++c) t.cell[m][r][c] = Enc_MaskCondition(m, r, c);
      for (int b = 0; b < kBits * ENC_PACK_WORDS; ++b) {
        if (Enc_MaskCondition(m, r, b % kPeriod)) t.row[m][r][b / kBits] |= Word(1) << (b % kBits);
        if (Enc_MaskCondition(m, b % kPeriod, r)) t.col[m][r][b / kBits] |= Word(1) << (b % kBits);
      }
      t.folded[m][r] = (t.col[m][r][0] & ((Word(1) << (kBits / 2)) - 1)) | t.row[m][r][0]
                                                                               << (kBits / 2);
    }
  return t;
}

constexpr MaskTables kMasks = MakeMaskTables();

// The condition of each mask down a column, as bytes: [mask][column % 12][row]
struct ColumnPatterns {
  uint8_t cell[8][kPeriod][ENC_MAX_MODULES];
};

constexpr ColumnPatterns MakeColumnPatterns() {
  ColumnPatterns t{};
  for (int m = 0; m < 8; ++m)
    for (int c = 0; c < kPeriod; ++c)
      for (int y = 0; y < ENC_MAX_MODULES; ++y)
        t.cell[m][c][y] = Enc_MaskCondition(m, y % kPeriod, c);
  return t;
}

constexpr ColumnPatterns kColumnPatterns = MakeColumnPatterns();

void SetFunction(Enc_Encoder& e, int x, int y, bool dark) {
  Enc_Module(e, x, y) = dark ? (ENC_FUNCTION | ENC_FUNCTION_DARK) : ENC_FUNCTION;
}

// Calls put(x, y, dark) for the 30 format modules of the word and the dark module.
template <class Put>
void ForEachFormatModule(int n, uint32_t word, Put put) {
  word |= ENC_FORMAT_DARK;
  for (const Enc_FormatModule& f : kEncFormatModules)
    put(f.x < 0 ? n + f.x : f.x, f.y < 0 ? n + f.y : f.y, ((word >> f.bit) & 1) != 0);
}

inline int Popcount(uint64_t v) {
#if defined(__POPCNT__)
  return __builtin_popcountll(v);
#else
  // without the instruction: the library's routine is far slower than this
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((v * 0x0101010101010101ull) >> 56);
#endif
}

inline int Popcount(uint32_t v) {
#if defined(__POPCNT__)
  return __builtin_popcount(v);
#else
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((v * 0x01010101u) >> 24);
#endif
}

// Counts the set bits of many words: per-bit counters up to 7 (carry-save), so that only
// every eighth hit of a bit position costs a popcount.
class BitTally {
 public:
  void Add(Word x) {
    const Word c1 = ones_ & x;
    ones_ ^= x;
    AddTwos(c1);
  }
  void AddTwos(Word x)  // each bit of x counts 2
  {
    const Word c2 = twos_ & x;
    twos_ ^= x;
    const Word c4 = fours_ & c2;
    fours_ ^= c2;
    if (c4) eights_ += Popcount(c4);
  }
  int Sum() const {
    return 8 * eights_ + 4 * Popcount(fours_) + 2 * Popcount(twos_) + Popcount(ones_);
  }

 private:
  Word ones_ = 0, twos_ = 0, fours_ = 0;
  int eights_ = 0;
};

// The scoring below is compiled twice: with the processor's popcount instruction, where
// a sum of counts is cheaper than the carry-save tally, and without it. Each form is
// inlined whole into its own mask search, so that the instruction is used only where the
// processor was found to have it.
#if ENC_X86
#define ENC_INLINE [[gnu::always_inline]] inline
#else
#define ENC_INLINE inline
#endif

template <bool kHardware>
class Tally;

template <>
class Tally<false> : public BitTally {};

template <>
class Tally<true> {
 public:
  ENC_INLINE void Add(Word x) { sum_ += Count(x); }
  ENC_INLINE void AddTwos(Word x) { sum_ += 2 * Count(x); }
  ENC_INLINE int Sum() const { return sum_; }

 private:
  ENC_INLINE static int Count(Word x) {
    if constexpr (sizeof(Word) == 8)
      return __builtin_popcountll(x);
    else
      return __builtin_popcount(x);
  }
  int sum_ = 0;
};

// Run penalty (rule 1) of the lines that run along the index of `a`; each word holds
// kBits such lines side by side.
template <bool kHardware>
ENC_INLINE int RunPenalty(const Word (*a)[ENC_PACK_WORDS], int n, int words, const Word* valid) {
  Tally<kHardware> runs;
  for (int w = 0; w < words; ++w) {
    const Word* line = &a[ENC_PACK_MARGIN][w];
    auto d = [line](int t) { return line[t * ENC_PACK_WORDS]; };
    const Word v = valid[w];
    // eq[t]: module t equals module t + 1
    Word eq0 = ~(d(0) ^ d(1)) & v;
    Word eq1 = ~(d(1) ^ d(2)) & v;
    Word eq2 = ~(d(2) ^ d(3)) & v;
    Word before = v;  // t = 0 starts a run on every line
    for (int t = 0; t + 5 <= n; ++t) {
      const Word eq3 = ~(d(t + 3) ^ d(t + 4)) & v;
      // five equal modules from t; a run of k >= 5 has k - 4 such windows
      const Word window = eq0 & eq1 & eq2 & eq3;
      if (window) {
        runs.Add(window);
        runs.AddTwos(window & before);
      }
      before = ~eq0;
      eq0 = eq1;
      eq1 = eq2;
      eq2 = eq3;
    }
  }
  return runs.Sum();
}

// Finder-like patterns (rule 3, 40 points each) along the same lines.
template <bool kHardware>
ENC_INLINE int FinderHits(const Word (*a)[ENC_PACK_WORDS], int n, int words) {
  Tally<kHardware> finders;
  for (int w = 0; w < words; ++w) {
    const Word* line = &a[ENC_PACK_MARGIN][w];
    // module t of every line; d(-4..-1) and d(n..n+3) are light, and so are the bits past N
    auto d = [line](int t) { return line[t * ENC_PACK_WORDS]; };
    // dark, light, dark, dark, dark, light, dark with a light module on both sides
    for (int p = 0; p + 7 <= n; ++p) {
      const Word core = d(p) & d(p + 2) & d(p + 3) & d(p + 4) & d(p + 6) &
                        ~(d(p - 1) | d(p + 1) | d(p + 5) | d(p + 7));
      if (!core) continue;
      const Word nearLight = ~(d(p - 4) | d(p - 3) | d(p - 2));
      const Word farLight = ~(d(p + 8) | d(p + 9) | d(p + 10));
      finders.Add(core & (nearLight | farLight));
    }
  }
  return finders.Sum();
}

// Every mask leaves the three finder patterns as they are, and each shows the finder-like
// pattern on its three middle rows and columns, always with light beyond its separator or
// outside the symbol: no masked symbol has fewer finder-like patterns than these.
constexpr int kFixedFinderHits = 18;
constexpr int kFinderPoints = 40;

inline Word ShiftDown1(const Word* r, int w, int words) {
  // bit x of the result is bit x + 1 of the line
  return (r[w] >> 1) | (w + 1 < words ? r[w + 1] << (kBits - 1) : 0);
}

}  // namespace

void Enc_PlaceFinderPattern(Enc_Encoder& e, int x, int y) {
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) SetFunction(e, x + c, y + r, (kFinderRows[r] >> (6 - c)) & 1);
}

void Enc_PlaceAlignmentPattern(Enc_Encoder& e, int x, int y) {
  if (Enc_Module(e, x, y) & ENC_FUNCTION) return;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      SetFunction(e, x - 2 + c, y - 2 + r, (kAlignmentRows[r] >> (4 - c)) & 1);
}

void Enc_PlaceVersionInfo(Enc_Encoder& e) {
  if (e.version < 7) return;
  const int n = e.moduleCount;
  const uint32_t word = Enc_VersionWord(e.version);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 3; ++j) {
      const bool dark = (word >> (3 * i + j)) & 1;
      SetFunction(e, i, n - 11 + j, dark);
      SetFunction(e, n - 11 + j, i, dark);
    }
}

void Enc_PlaceFunctionPatterns(Enc_Encoder& e) {
  const int n = e.moduleCount;
  Enc_PlaceFinderPattern(e, 0, 0);
  Enc_PlaceFinderPattern(e, n - 7, 0);
  Enc_PlaceFinderPattern(e, 0, n - 7);
  for (int i = 0; i < 8; ++i) {  // separators
    SetFunction(e, 7, i, false);
    SetFunction(e, i, 7, false);
    SetFunction(e, n - 8 + i, 7, false);
    SetFunction(e, n - 8, i, false);
    SetFunction(e, 7, n - 8 + i, false);
    SetFunction(e, i, n - 8, false);
  }
  for (int i = 0; i <= 8; ++i) {  // format areas, filled in later
    SetFunction(e, 8, i, false);
    SetFunction(e, i, 8, false);
  }
  for (int i = 0; i < 8; ++i) {
    SetFunction(e, 8, n - 8 + i, false);
    SetFunction(e, n - 8 + i, 8, false);
  }
  Enc_PlaceVersionInfo(e);
  const int32_t* row = Enc_VersionTable[e.version];
  const int count = row[ENC_VT_ALIGN_COUNT];
  for (int i = 0; i < count; ++i) {
    const int a = row[ENC_VT_ALIGN + i];
    Enc_PlaceAlignmentPattern(e, a, 6);
    Enc_PlaceAlignmentPattern(e, 6, a);
    for (int j = 0; j < count; ++j) Enc_PlaceAlignmentPattern(e, a, row[ENC_VT_ALIGN + j]);
  }
  for (int i = 8; i <= n - 9; ++i) {
    SetFunction(e, i, 6, i % 2 == 0);
    SetFunction(e, 6, i, i % 2 == 0);
  }
}

void Enc_PlaceCodewords(Enc_Encoder& e) {
  const int n = e.moduleCount;
  const uint8_t* next = e.finalCodewords;
  const uint8_t* const end = next + e.codewordCount;
  unsigned bits = 0;  // the codeword being placed, most significant bit first
  int left = 0;       // its bits not yet placed
  auto place = [&](uint8_t& m) {
    if (m & ENC_FUNCTION) return;
    if (left == 0) {
      if (next == end) return;  // remainder bits stay 0
      bits = *next++;
      left = 8;
    }
    --left;
    m = static_cast<uint8_t>(((bits >> left) & 1) << 1);
  };
  // Two-module-wide columns from the right, upward first, skipping the timing column.
  for (int right = n - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;
    uint8_t* a = e.matrix + right * ENC_MAX_MODULES;
    uint8_t* b = a - ENC_MAX_MODULES;
    if (((right + 1) & 2) == 0) {
      for (int y = n - 1; y >= 0; --y) {
        place(a[y]);
        place(b[y]);
      }
    } else {
      for (int y = 0; y < n; ++y) {
        place(a[y]);
        place(b[y]);
      }
    }
  }
}

void Enc_ApplyMask(Enc_Encoder& e, int mask) {
  const int n = e.moduleCount;
  const int m = mask < 0 || mask > 7 ? 7 : mask;
  for (int x = 0; x < n; ++x) {
    uint8_t* col = e.matrix + x * ENC_MAX_MODULES;
    const int c = x % kPeriod;
    for (int y = 0; y < n; ++y) {
      if (col[y] & ENC_FUNCTION) continue;
      const bool cond = kMasks.cell[m][y % kPeriod][c];
      col[y] = static_cast<uint8_t>((col[y] & ~ENC_DATA_DARK) | (((col[y] >> 1) ^ cond) & 1));
    }
  }
}

void Enc_PlaceFormatInfo(Enc_Encoder& e, int mask) {
  ForEachFormatModule(e.moduleCount, Enc_FormatWord(e.level, mask),
                      [&](int x, int y, bool dark) { SetFunction(e, x, y, dark); });
}

int Enc_ScorePenalty(const Enc_Encoder& e) {
  const int n = e.moduleCount;
  auto dark = [&](int x, int y) { return Enc_IsDark(Enc_Module(e, x, y)); };
  // module t of line l: columns first (l = x, t = y), then rows (l = y, t = x)
  auto at = [&](bool rows, int l, int t) { return rows ? dark(t, l) : dark(l, t); };
  int score = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const bool rows = pass == 1;
    for (int l = 0; l < n; ++l) {
      int start = 0;
      while (start < n - 4) {
        const bool c = at(rows, l, start);
        int end = start + 1;
        while (end < n && at(rows, l, end) == c) ++end;
        if (end - start >= 5) score += end - start - 2;
        start = end;
      }
    }
  }
  for (int x = 0; x + 1 < n; ++x)
    for (int y = 0; y + 1 < n; ++y) {
      const bool c = dark(x, y);
      if (dark(x + 1, y) == c && dark(x, y + 1) == c && dark(x + 1, y + 1) == c) score += 3;
    }
  static const bool kPattern[7] = {true, false, true, true, true, false, true};
  for (int pass = 0; pass < 2; ++pass) {
    const bool rows = pass == 1;
    auto lightOrOutside = [&](int l, int t) { return t < 0 || t >= n || !at(rows, l, t); };
    for (int l = 0; l < n; ++l)
      for (int p = 0; p + 7 <= n; ++p) {
        bool match = true;
        for (int k = 0; k < 7 && match; ++k) match = at(rows, l, p + k) == kPattern[k];
        if (!match || !lightOrOutside(l, p - 1) || !lightOrOutside(l, p + 7)) continue;
        const bool nearSide =
            lightOrOutside(l, p - 2) && lightOrOutside(l, p - 3) && lightOrOutside(l, p - 4);
        const bool farSide =
            lightOrOutside(l, p + 8) && lightOrOutside(l, p + 9) && lightOrOutside(l, p + 10);
        if (nearSide || farSide) score += 40;
      }
  }
  int light = 0;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) light += !dark(x, y);
  const int q = 100 * light / (n * n);
  score += std::abs(50 - q) / 5 * 10;
  return score;
}

namespace {

// A symbol of at most kBits / 2 modules a side folded into one word per line: line t holds
// column t in the low half and row t in the high half, so that one pass scores the lines
// of both directions. The 2 x 2 blocks and the dark modules of the two halves are those of
// the matrix and of its transpose, which count the same: each half of the sum.
typedef Word FoldedLines[ENC_PACK_LINES][ENC_PACK_WORDS];  // [t][0], t = 0 is line -4

// Everything but the finder-like patterns.
template <bool kHardware>
ENC_INLINE int PartialFolded(const FoldedLines& both, int n) {
  constexpr int kHalf = kBits / 2;
  const Word valid = (Word(1) << n) - 1, validBlock = (Word(1) << (n - 1)) - 1;
  const Word v[1] = {valid | valid << kHalf};
  int score = RunPenalty<kHardware>(both, n, 1, v);
  const Word blockCorners = validBlock | validBlock << kHalf;
  Tally<kHardware> blocks;
  Tally<kHardware> darkTally;
  const Word(*lines)[ENC_PACK_WORDS] = both + ENC_PACK_MARGIN;
  darkTally.Add(lines[n - 1][0]);
  for (int y = 0; y + 1 < n; ++y) {
    const Word r = lines[y][0];
    const Word vertical = ~(r ^ lines[y + 1][0]);
    darkTally.Add(r);
    blocks.Add(vertical & (vertical >> 1) & ~(r ^ (r >> 1)) & blockCorners);
  }
  const int dark = darkTally.Sum() / 2;
  score += 3 * (blocks.Sum() / 2);
  const int q = 100 * (n * n - dark) / (n * n);
  return score + std::abs(50 - q) / 5 * 10;
}

int ScoreFolded(const FoldedLines& both, int n) {
  return PartialFolded<false>(both, n) + kFinderPoints * FinderHits<false>(both, n, 1);
}

}  // namespace

void Enc_PackMatrix(const Enc_Encoder& e, Enc_PackedMatrix& p) {
  std::memset(&p, 0, sizeof p);
  const int n = e.moduleCount;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y)
      if (Enc_IsDark(Enc_Module(e, x, y))) {
        p.rows[ENC_PACK_MARGIN + y][x / kBits] |= Word(1) << (x % kBits);
        p.cols[ENC_PACK_MARGIN + x][y / kBits] |= Word(1) << (y % kBits);
      }
}

namespace {

// Everything but the finder-like patterns, for a symbol too large to fold.
template <bool kHardware>
ENC_INLINE int PartialPacked(const Enc_PackedMatrix& p, int n) {
  const int words = (n + kBits - 1) / kBits;
  Word valid[ENC_PACK_WORDS];
  Word validBlock[ENC_PACK_WORDS];  // top-left corners of 2 x 2 blocks: x <= n - 2
  for (int w = 0; w < ENC_PACK_WORDS; ++w) {
    auto upTo = [&](int limit) {
      const int bits = limit - kBits * w;
      return bits >= kBits ? kOnes : bits <= 0 ? 0 : (Word(1) << bits) - 1;
    };
    valid[w] = upTo(n);
    validBlock[w] = upTo(n - 1);
  }
  int score = RunPenalty<kHardware>(p.cols, n, words, valid)     // lines along x: the rows
              + RunPenalty<kHardware>(p.rows, n, words, valid);  // lines along y: the columns
  Tally<kHardware> blocks;
  Tally<kHardware> darkTally;
  const Word(*rows)[ENC_PACK_WORDS] = p.rows + ENC_PACK_MARGIN;
  for (int w = 0; w < words; ++w) darkTally.Add(rows[n - 1][w]);
  if (words == 1) {  // one word per row
    for (int y = 0; y + 1 < n; ++y) {
      const Word r = rows[y][0];
      const Word vertical = ~(r ^ rows[y + 1][0]);
      darkTally.Add(r);
      blocks.Add(vertical & (vertical >> 1) & ~(r ^ (r >> 1)) & validBlock[0]);
    }
  }
  for (int y = 0; words > 1 && y + 1 < n; ++y) {
    Word vertical[ENC_PACK_WORDS];
    for (int w = 0; w < words; ++w) {
      darkTally.Add(rows[y][w]);
      vertical[w] = ~(rows[y][w] ^ rows[y + 1][w]);
    }
    for (int w = 0; w < words; ++w) {
      const Word horizontal = ~(rows[y][w] ^ ShiftDown1(rows[y], w, words));
      blocks.Add(vertical[w] & ShiftDown1(vertical, w, words) & horizontal & validBlock[w]);
    }
  }
  const int dark = darkTally.Sum();
  score += 3 * blocks.Sum();
  const int q = 100 * (n * n - dark) / (n * n);
  score += std::abs(50 - q) / 5 * 10;
  return score;
}

template <bool kHardware>
ENC_INLINE int FinderHitsPacked(const Enc_PackedMatrix& p, int n) {
  const int words = (n + kBits - 1) / kBits;
  return FinderHits<kHardware>(p.cols, n, words) + FinderHits<kHardware>(p.rows, n, words);
}

}  // namespace

int Enc_ScorePacked(const Enc_PackedMatrix& p, int n) {
  if (2 * n <= kBits) {
    FoldedLines both;
    for (int t = 0; t < n + 2 * ENC_PACK_MARGIN; ++t)
      both[t][0] = p.cols[t][0] | (p.rows[t][0] << (kBits / 2));
    return ScoreFolded(both, n);
  }
  return PartialPacked<false>(p, n) + kFinderPoints * FinderHitsPacked<false>(p, n);
}

namespace {

// The placed codewords and function patterns in packed form, once per symbol; each mask
// is then one XOR per line and word: masked = base ^ (pattern & free).
// Lines -4 to -1 and N to N + 3 are written only where a search reads them.
enum { kPlaneLines = kBits * ENC_PACK_WORDS };
struct Plane {
  Word lines[int(ENC_PACK_MARGIN) + kPlaneLines][ENC_PACK_WORDS];
  Word* line(int i) { return lines[ENC_PACK_MARGIN + i]; }
  const Word* line(int i) const { return lines[ENC_PACK_MARGIN + i]; }
};
struct PackedPlanes {
  Plane baseRows, baseCols;  // data bits and dark function modules, before masking
  Plane freeRows, freeCols;  // data modules: the ones a mask changes
};
struct MaskSearch : PackedPlanes {
  union {
    Enc_PackedMatrix packed;  // the masked matrix
    struct {                  // the same for a symbol of at most kBits / 2 modules a side
      Word base[ENC_MAX_MODULES], free[ENC_MAX_MODULES];  // the planes folded
      FoldedLines lines;
    } folded;
  };
};

// Bit k of the result (k = 0 to 7) is bit `bit` of byte k of the 8 bytes at p.
inline Word GatherBits(const uint8_t* p, int bit) {
  if constexpr (sizeof(Word) == 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return (((v >> bit) & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56;
  } else {
    // four bytes per 32-bit multiply: the wide one costs three on a 32-bit machine
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    lo = (((lo >> bit) & 0x01010101u) * 0x01020408u) >> 24;
    hi = (((hi >> bit) & 0x01010101u) * 0x01020408u) >> 24;
    return (lo & 0xF) | (hi & 0xF) << 4;
  }
}

// size x size bit transpose (size a power of two up to kBits) over the low bits of the
// first `size` words: bit j of a[i] becomes bit i of a[j]. At each step the off-diagonal
// j x j blocks of every 2j x 2j block swap places.
void TransposeBlock(Word* a, int size) {
  Word m = (Word(1) << (size / 2)) - 1;
  for (int j = size / 2; j != 0; j >>= 1, m ^= m << j)
    for (int base = 0; base < size; base += 2 * j)
      for (int k = base; k < base + j; ++k) {
        const Word t = ((a[k] >> j) ^ a[k + j]) & m;
        a[k] ^= t << j;
        a[k + j] ^= t;
      }
}

// rows = transpose of cols, over the first `words` x `words` blocks of kBits x kBits; a
// symbol of one word holds at most `size` modules a side and needs only that block.
void TransposePlane(const Plane* cols, Plane* rows, int words, int size) {
  Word block[kBits];
  for (int bx = 0; bx < words; ++bx)
    for (int by = 0; by < words; ++by) {
      for (int i = 0; i < size; ++i) block[i] = cols->line(kBits * bx + i)[by];
      TransposeBlock(block, size);
      for (int j = 0; j < size; ++j) rows->line(kBits * by + j)[bx] = block[j];
    }
}

#if ENC_X86
// The data-bit, function and dark-function flags of a column's modules, sixteen at a time
// (each flag moved to the top bit of its byte and the bytes' top bits taken as one mask),
// ORed into d, f and k; the modules done, a multiple of 16. Every processor with the
// popcount instruction has SSE2.
[[gnu::target("sse2")]] int GatherColumnSse2(const uint8_t* col, int n, Word* d, Word* f, Word* k) {
  int y = 0;
  for (; y + 16 <= n; y += 16) {  // 16 divides kBits: a group never straddles two words
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(col + y));
    const int shift = y % kBits;
    d[y / kBits] |= Word(unsigned(_mm_movemask_epi8(_mm_slli_epi16(v, 6)))) << shift;  // 0x02
    k[y / kBits] |= Word(unsigned(_mm_movemask_epi8(_mm_slli_epi16(v, 3)))) << shift;  // 0x10
    f[y / kBits] |= Word(unsigned(_mm_movemask_epi8(_mm_slli_epi16(v, 2)))) << shift;  // 0x20
  }
  return y;
}

// The same 32 modules at a time by AVX2 (for the search in AVX2 lanes), while the 32 bytes
// lie within the column's storage: the bytes past N of a cleared column are 0, and the
// bits past N are dropped besides.
[[gnu::target("avx2")]] int GatherColumnAvx2(const uint8_t* col, int n, Word* d, Word* f, Word* k) {
  int y = 0;
  for (; y < n && y + 32 <= ENC_MAX_MODULES; y += 32) {  // 32 divides 64: one word each
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(col + y));
    const int shift = y % kBits;
    const uint32_t valid = n - y >= 32 ? ~0u : (1u << (n - y)) - 1;
    d[y / kBits] |= Word(unsigned(_mm256_movemask_epi8(_mm256_slli_epi16(v, 6))) & valid) << shift;
    k[y / kBits] |= Word(unsigned(_mm256_movemask_epi8(_mm256_slli_epi16(v, 3))) & valid) << shift;
    f[y / kBits] |= Word(unsigned(_mm256_movemask_epi8(_mm256_slli_epi16(v, 2))) & valid) << shift;
  }
  return y < n ? y : n;
}
#endif

// kVector: the flags are gathered by SSE2 where the mask search uses popcount, by AVX2
// (kVector == 2) for the search in AVX2 lanes.
template <int kVector>
void Pack(const Enc_Encoder& e, PackedPlanes& s) {
  const int n = e.moduleCount;
  const int words = (n + kBits - 1) / kBits;
  for (int x = 0; x < n; ++x) {
    Word* base = s.baseCols.line(x);
    Word* free = s.freeCols.line(x);
    const uint8_t* col = e.matrix + x * ENC_MAX_MODULES;
    // only the symbol's own words are gathered and read: a small symbol clears one word of
    // each, not the six a line holds in the 32-bit build
    Word d[ENC_PACK_WORDS], f[ENC_PACK_WORDS], k[ENC_PACK_WORDS];
    for (int w = 0; w < words; ++w) d[w] = f[w] = k[w] = 0;
    int y = 0;
#if ENC_X86
    if constexpr (kVector == 2)
      y = GatherColumnAvx2(col, n, d, f, k);
    else if constexpr (kVector == 1)
      y = GatherColumnSse2(col, n, d, f, k);
#endif
    for (; y + 8 <= n; y += 8) {  // eight modules at a time
      const int shift = y % kBits;
      d[y / kBits] |= GatherBits(col + y, 1) << shift;
      f[y / kBits] |= GatherBits(col + y, 5) << shift;
      k[y / kBits] |= GatherBits(col + y, 4) << shift;
    }
    for (; y < n; ++y) {
      const Word bit = Word(1) << (y % kBits);
      if (col[y] & ENC_DATA_BIT) d[y / kBits] |= bit;
      if (col[y] & ENC_FUNCTION) f[y / kBits] |= bit;
      if (col[y] & ENC_FUNCTION_DARK) k[y / kBits] |= bit;
    }
    for (int w = 0; w < words; ++w) {
      const int bits = n - kBits * w;
      const Word valid = bits >= kBits ? kOnes : (Word(1) << bits) - 1;
      base[w] = (d[w] & ~f[w]) | k[w];
      free[w] = ~f[w] & valid;
    }
  }
  // the transposes read whole blocks: the columns past N are empty
  const int size = words == 1 && n <= kBits / 2 ? kBits / 2 : kBits;
  for (int x = n; x < (words - 1) * kBits + size; ++x)
    for (int w = 0; w < words; ++w) s.baseCols.line(x)[w] = s.freeCols.line(x)[w] = 0;
  TransposePlane(&s.baseCols, &s.baseRows, words, size);
  TransposePlane(&s.freeCols, &s.freeRows, words, size);
}

// The light lines around the symbol in the masked matrix.
void ClearPackedMargins(MaskSearch& s, int n) {
  for (int i = 0; i < ENC_PACK_MARGIN; ++i)
    for (int w = 0; w < ENC_PACK_WORDS; ++w) {
      s.packed.rows[i][w] = s.packed.cols[i][w] = 0;
      s.packed.rows[ENC_PACK_MARGIN + n + i][w] = s.packed.cols[ENC_PACK_MARGIN + n + i][w] = 0;
    }
}

void ApplyPackedMask(const Enc_Encoder& e, MaskSearch& s, int mask) {
  const int n = e.moduleCount;
  const int words = (n + kBits - 1) / kBits;
  Word(*rows)[ENC_PACK_WORDS] = s.packed.rows + ENC_PACK_MARGIN;
  Word(*cols)[ENC_PACK_WORDS] = s.packed.cols + ENC_PACK_MARGIN;
  for (int i = 0, r = 0; i < n; ++i, r = r + 1 == kPeriod ? 0 : r + 1) {
    const Word* rp = kMasks.row[mask][r];
    const Word* cp = kMasks.col[mask][r];
    for (int w = 0; w < words; ++w) {
      rows[i][w] = s.baseRows.line(i)[w] ^ (rp[w] & s.freeRows.line(i)[w]);
      cols[i][w] = s.baseCols.line(i)[w] ^ (cp[w] & s.freeCols.line(i)[w]);
    }
  }
  ForEachFormatModule(n, Enc_FormatWord(e.level, mask), [&](int x, int y, bool dark) {
    if (dark) {
      rows[y][x / kBits] |= Word(1) << (x % kBits);
      cols[x][y / kBits] |= Word(1) << (y % kBits);
    }
  });
}

// The planes of a small symbol folded as FoldedLines, and its margins cleared.
void FoldPlanes(MaskSearch& s, int n) {
  for (int i = 0; i < n; ++i) {
    s.folded.base[i] = s.baseCols.line(i)[0] | s.baseRows.line(i)[0] << (kBits / 2);
    s.folded.free[i] = s.freeCols.line(i)[0] | s.freeRows.line(i)[0] << (kBits / 2);
  }
  for (int i = 0; i < ENC_PACK_MARGIN; ++i)
    s.folded.lines[i][0] = s.folded.lines[ENC_PACK_MARGIN + n + i][0] = 0;
}

void ApplyFoldedMask(const Enc_Encoder& e, MaskSearch& s, int mask) {
  const int n = e.moduleCount;
  Word(*lines)[ENC_PACK_WORDS] = s.folded.lines + ENC_PACK_MARGIN;
  for (int i = 0, r = 0; i < n; ++i, r = r + 1 == kPeriod ? 0 : r + 1)
    lines[i][0] = s.folded.base[i] ^ (kMasks.folded[mask][r] & s.folded.free[i]);
  ForEachFormatModule(n, Enc_FormatWord(e.level, mask), [&](int x, int y, bool dark) {
    if (dark) {
      lines[y][0] |= Word(1) << (x + kBits / 2);
      lines[x][0] |= Word(1) << y;
    }
  });
}

}  // namespace

namespace {

template <bool kHardware>
ENC_INLINE int SearchMasks(const Enc_Encoder& e) {
  MaskSearch s;
  Pack<kHardware>(e, s);
  const int n = e.moduleCount;
  ClearPackedMargins(s, n);
  const bool folded = 2 * n <= kBits;
  if (folded) FoldPlanes(s, n);
  auto apply = [&](int m) {
    if (folded)
      ApplyFoldedMask(e, s, m);
    else
      ApplyPackedMask(e, s, m);
  };
  // The finder-like patterns are the dearest part of the score: every mask is scored
  // without them first, and they are counted only for the masks that can still win,
  // the most promising first.
  int partial[8];
  int order[8];
  for (int m = 0; m < 8; ++m) {
    apply(m);
    partial[m] = folded ? PartialFolded<kHardware>(s.folded.lines, n)
                        : PartialPacked<kHardware>(s.packed, n);
    order[m] = m;
  }
  for (int i = 1; i < 8; ++i)  // by partial score, ties in mask order
    for (int j = i; j > 0 && partial[order[j]] < partial[order[j - 1]]; --j)
      std::swap(order[j], order[j - 1]);
  int best = -1;
  int bestScore = 0;
  for (int i = 0; i < 8; ++i) {
    const int m = order[i];
    const int least = partial[m] + kFinderPoints * kFixedFinderHits;
    // ties keep the lower mask
    if (best >= 0 && (least > bestScore || (least == bestScore && m > best))) continue;
    apply(m);
    const int score =
        partial[m] + kFinderPoints * (folded ? FinderHits<kHardware>(s.folded.lines, n, 1)
                                             : FinderHitsPacked<kHardware>(s.packed, n));
    if (best < 0 || score < bestScore || (score == bestScore && m < best)) {
      best = m;
      bestScore = score;
    }
  }
  return best;
}

#if ENC_X86
[[gnu::target("popcnt")]] int SearchMasksHardware(const Enc_Encoder& e) {
  return SearchMasks<true>(e);
}
#endif

// The planes and their light margins for the search in vector lanes, which reads them as
// 64-bit words: a line of ENC_PACK_WORDS machine words is ENC_LANE_WORDS such words.
static_assert(sizeof(Word) * ENC_PACK_WORDS == 8 * ENC_LANE_WORDS);
struct LaneSearch : PackedPlanes {
  uint64_t foldedBase[ENC_PACK_LINES], foldedFree[ENC_PACK_LINES];  // line t at [4 + t]
};

int SearchMasksInLanes(const Enc_Encoder& e) {
  LaneSearch s;
  Pack<ENC_X86 ? 2 : 0>(e, s);
  const int n = e.moduleCount;
  Plane* planes[4] = {&s.baseRows, &s.freeRows, &s.baseCols, &s.freeCols};
  for (Plane* p : planes)
    for (int i = 0; i < ENC_PACK_MARGIN; ++i)
      for (int w = 0; w < ENC_PACK_WORDS; ++w) p->line(-1 - i)[w] = p->line(n + i)[w] = 0;
  // The search reads a line in 64-bit words. In the 32-bit build a symbol whose lines take an
  // odd number of words (65 to 96 or 129 to 160 modules) has one word more in the last of
  // them than the packing wrote: it holds modules past N and must be 0 like them.
  const int words = (n + kBits - 1) / kBits;
  const int laneWords = (n + 63) / 64 * (64 / kBits);
  if (laneWords > words && 2 * n > 64)
    for (Plane* p : planes)
      for (int t = 0; t < n; ++t)
        for (int w = words; w < laneWords; ++w) p->line(t)[w] = 0;
  Enc_LanePlanes lanes{n,
                       e.level,
                       2 * n <= 64,
                       s.baseRows.line(0),
                       s.freeRows.line(0),
                       s.baseCols.line(0),
                       s.freeCols.line(0)};
  if (lanes.folded) {
    for (int t = -ENC_PACK_MARGIN; t < n + ENC_PACK_MARGIN; ++t) {
      s.foldedBase[ENC_PACK_MARGIN + t] =
          uint64_t(s.baseCols.line(t)[0]) | uint64_t(s.baseRows.line(t)[0]) << 32;
      s.foldedFree[ENC_PACK_MARGIN + t] =
          uint64_t(s.freeCols.line(t)[0]) | uint64_t(s.freeRows.line(t)[0]) << 32;
    }
    lanes.baseRows = s.foldedBase + ENC_PACK_MARGIN;
    lanes.freeRows = s.foldedFree + ENC_PACK_MARGIN;
  }
  return Enc_SearchMasksAvx2(lanes);
}

}  // namespace

int Enc_ChooseMaskPortable(const Enc_Encoder& e) { return SearchMasks<false>(e); }

bool Enc_HasMaskSearch(int form) {
  switch (form) {
    case ENC_MASK_SEARCH_PORTABLE:
      return true;
    case ENC_MASK_SEARCH_POPCOUNT:
#if ENC_X86
      return __builtin_cpu_supports("popcnt");
#else
      return false;
#endif
    case ENC_MASK_SEARCH_AVX2:
      return Enc_HasAvx2();
    default:
      return false;
  }
}

int Enc_ChooseMaskWith(const Enc_Encoder& e, int form) {
  switch (form) {
#if ENC_X86
    case ENC_MASK_SEARCH_POPCOUNT:
      return SearchMasksHardware(e);
#endif
    case ENC_MASK_SEARCH_AVX2:
      return SearchMasksInLanes(e);
    default:
      return Enc_ChooseMaskPortable(e);
  }
}

int Enc_ChooseMask(const Enc_Encoder& e) {
  static const int form = Enc_HasMaskSearch(ENC_MASK_SEARCH_AVX2)       ? ENC_MASK_SEARCH_AVX2
                          : Enc_HasMaskSearch(ENC_MASK_SEARCH_POPCOUNT) ? ENC_MASK_SEARCH_POPCOUNT
                                                                        : ENC_MASK_SEARCH_PORTABLE;
  return Enc_ChooseMaskWith(e, form);
}

namespace {

#if ENC_X86
[[gnu::target("sse2")]] void FillSse2(uint8_t* p, uint8_t value, size_t count) {
  const __m128i v = _mm_set1_epi8(char(value));
  size_t i = 0;
  for (; i + 16 <= count; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
  if (count >= 16)  // the last bytes as one more store, overlapping the one before
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + count - 16), v);
  else
    for (; i < count; ++i) p[i] = value;
}
#endif

}  // namespace

void Enc_FillBytes(void* p, uint8_t value, size_t count) {
#if ENC_X86
  if (Enc_HasSse2()) return FillSse2(static_cast<uint8_t*>(p), value, count);
#endif
  std::memset(p, value, count);
}

namespace {

#if ENC_X86
// The mask applied to a column and every module turned into 1 (dark) or 0 (light),
// sixteen modules at a time; the modules done, a multiple of 16.
[[gnu::target("sse2")]] int FinishColumnSse2(uint8_t* col, const uint8_t* pattern, int n) {
  const __m128i one = _mm_set1_epi8(1), function = _mm_set1_epi8(ENC_FUNCTION);
  int y = 0;
  for (; y + 16 <= n; y += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(col + y));
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + y));
    const __m128i isFunction = _mm_cmpeq_epi8(_mm_and_si128(v, function), function);
    const __m128i functionDark = _mm_and_si128(_mm_srli_epi16(v, 4), one);                // 0x10
    const __m128i dataDark = _mm_and_si128(_mm_xor_si128(_mm_srli_epi16(v, 1), p), one);  // 0x02
    _mm_storeu_si128(reinterpret_cast<__m128i*>(col + y),
                     _mm_or_si128(_mm_and_si128(isFunction, functionDark),
                                  _mm_andnot_si128(isFunction, dataDark)));
  }
  return y;
}
#endif

}  // namespace

void Enc_BuildSymbol(Enc_Encoder& e) {
  const int n = e.moduleCount;
  // Only the columns of the N x N part are ever read.
  Enc_FillBytes(e.matrix, 0, size_t(n) * ENC_MAX_MODULES);
  Enc_PlaceFunctionPatterns(e);
  Enc_PlaceCodewords(e);
  if (e.mask < 0) e.mask = Enc_ChooseMask(e);
  Enc_PlaceFormatInfo(e, e.mask);
  Enc_FinishSymbol(e, Enc_HasSse2());
}

void Enc_FinishSymbol(Enc_Encoder& e, bool sse2) {
  const int n = e.moduleCount;
  for (int x = 0; x < n; ++x) {
    uint8_t* col = e.matrix + x * ENC_MAX_MODULES;
    const uint8_t* pattern = kColumnPatterns.cell[e.mask][x % kPeriod];
    int y = 0;
#if ENC_X86
    if (sse2) y = FinishColumnSse2(col, pattern, n);
#else
    (void)sse2;
#endif
    for (; y + int(sizeof(Word)) <= n; y += sizeof(Word)) {  // a word of modules at a time
      Word v, p;
      std::memcpy(&v, col + y, sizeof v);
      std::memcpy(&p, pattern + y, sizeof p);
      const Word function = ((v >> 5) & kLowBytes) * 0xFF;
      v = (((v >> 4) & function) | (((v >> 1) ^ p) & ~function)) & kLowBytes;
      std::memcpy(col + y, &v, sizeof v);
    }
    for (; y < n; ++y) {
      const uint8_t v = col[y];
      col[y] = (v & ENC_FUNCTION) ? (v >> 4) & 1 : ((v >> 1) ^ pattern[y]) & 1;
    }
  }
}
