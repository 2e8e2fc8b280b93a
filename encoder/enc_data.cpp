// Data encoding: segmentation, bit stream, version choice, Reed-Solomon error correction
// and interleaving.
#include <cstring>

#include "enc_encoder.h"

#if ENC_X86
#include <emmintrin.h>
#endif
#include "enc_gf_build.h"
#include "enc_tables.h"

namespace {

constexpr int kFirstVersion[3] = {1, 10, 27};
constexpr int kLastVersion[3] = {9, 26, 40};

// The segment table during the merges, as a gap buffer: the merges only ever join the
// segments next to the position they examine, and that position moves one step at a
// time, so segments before the position sit at the front of the table, the others at its
// back, and a join moves no more than two entries.
class SegmentTable {
 public:
  SegmentTable(Enc_Encoder& e, int group, int back, int count)
      : e_(e), group_(group), left_(0), right_(back), end_(back + count) {}

  int Count() const { return left_ + end_ - right_; }
  int Mode(int i) const { return e_.segmentModes[Slot(i)]; }
  int Length(int i) const { return e_.segmentLengths[Slot(i)]; }
  void SetMode(int i, int mode) { e_.segmentModes[Slot(i)] = static_cast<uint8_t>(mode); }
  int Cost(int i) const { return Enc_SegmentBitCost(Mode(i), Length(i), group_); }
  int Cost(int mode, int length) const { return Enc_SegmentBitCost(mode, length, group_); }
  int Group() const { return group_; }

  // Makes segment i the first one behind the gap.
  void MoveTo(int i) {
    while (left_ < i) {
      Copy(right_++, left_++);
    }
    while (left_ > i) Copy(--left_, --right_);
  }

  // Segment `into` takes in segment `from` (at or after the position), which is removed.
  void Absorb(int into, int from) {
    e_.segmentLengths[Slot(into)] += Length(from);
    for (int k = Slot(from); k > right_; --k) Copy(k - 1, k);
    ++right_;
  }

  // Closes the gap: the segments in order from the start of the table.
  void Finish() {
    const int tail = end_ - right_;
    std::memmove(e_.segmentModes + left_, e_.segmentModes + right_, tail);
    std::memmove(e_.segmentLengths + left_, e_.segmentLengths + right_, tail * sizeof(int32_t));
    e_.segmentCount = left_ + tail;
  }

 private:
  int Slot(int i) const { return i < left_ ? i : right_ + (i - left_); }
  void Copy(int from, int to) {
    e_.segmentModes[to] = e_.segmentModes[from];
    e_.segmentLengths[to] = e_.segmentLengths[from];
  }

  Enc_Encoder& e_;
  int group_;
  int left_;   // segments [0, left_) lie before the gap
  int right_;  // segments [right_, end_) after it
  int end_;
};

// Writes the segments of the first split from table entry `at`; returns their count.
int FirstSplit(Enc_Encoder& e, const uint8_t* data, int length, bool kanjiAllowed, int at) {
  int count = 0;
  int current = -1;
  for (int i = 0; i < length;) {
    int mode;
    int take = 1;
    if (kanjiAllowed && i + 1 < length && Enc_IsKanjiPair(data[i], data[i + 1])) {
      mode = ENC_MODE_KANJI;
      take = 2;
    } else if (Enc_IsNumericChar(data[i])) {
      mode = ENC_MODE_NUMERIC;
    } else if (Enc_IsAlphanumericChar(data[i])) {
      mode = ENC_MODE_ALPHANUMERIC;
    } else {
      mode = ENC_MODE_BYTE;
    }
    if (mode != current) {
      e.segmentModes[at + count] = static_cast<uint8_t>(mode);
      e.segmentLengths[at + count] = 0;
      ++count;
      current = mode;
    }
    e.segmentLengths[at + count - 1] += take;
    i += take;
  }
  return count;
}

bool IsNumericAlphanumericPair(int a, int b) {
  return (a == ENC_MODE_NUMERIC && b == ENC_MODE_ALPHANUMERIC) ||
         (a == ENC_MODE_ALPHANUMERIC && b == ENC_MODE_NUMERIC);
}

// Joins numeric and alphanumeric neighbours where that saves bits, or lets one of them
// go into a neighbouring byte segment.
void MergeNumericAlphanumeric(SegmentTable& t) {
  int i = 0;
  while (i < t.Count() - 1) {
    t.MoveTo(i);
    if (!IsNumericAlphanumericPair(t.Mode(i), t.Mode(i + 1))) {
      ++i;
      continue;
    }
    const int src = t.Cost(i) + t.Cost(i + 1);
    const int dst = t.Cost(ENC_MODE_ALPHANUMERIC, t.Length(i) + t.Length(i + 1));
    if (src <= dst) {
      ++i;
      continue;
    }
    int front = 0;
    if (i >= 1 && t.Mode(i - 1) == ENC_MODE_BYTE) {
      front = t.Cost(ENC_MODE_BYTE, t.Length(i - 1) + t.Length(i)) + t.Cost(i + 1);
      if (front > dst + t.Cost(ENC_MODE_BYTE, t.Length(i - 1))) front = 0;
    }
    int behind = 0;
    if (i + 2 < t.Count() && t.Mode(i + 2) == ENC_MODE_BYTE) {
      behind = t.Cost(i) + t.Cost(ENC_MODE_BYTE, t.Length(i + 1) + t.Length(i + 2));
      if (behind > dst + t.Cost(ENC_MODE_BYTE, t.Length(i + 2))) behind = 0;
    }
    bool useFront = false;
    bool useBehind = false;
    if (front && behind) {
      useFront = front < behind;
      useBehind = !useFront;
    } else {
      useFront = front != 0;
      useBehind = behind != 0;
    }
    if (useFront) {
      t.Absorb(i - 1, i);
    } else if (useBehind) {
      t.SetMode(i + 1, ENC_MODE_BYTE);
      t.Absorb(i + 1, i + 2);
    } else {
      if (i + 2 < t.Count() && t.Mode(i + 2) == ENC_MODE_ALPHANUMERIC) t.Absorb(i + 1, i + 2);
      t.SetMode(i, ENC_MODE_ALPHANUMERIC);
      t.Absorb(i, i + 1);
      if (i >= 1 && t.Mode(i - 1) == ENC_MODE_ALPHANUMERIC) t.Absorb(i - 1, i);
    }
  }
}

// Lets neighbours go into byte mode where one byte segment costs fewer bits.
void MergeIntoBytes(SegmentTable& t) {
  const int header = 4 + Enc_CountWidth(ENC_MODE_BYTE, t.Group());
  int i = 0;
  while (i < t.Count() - 1) {
    t.MoveTo(i);
    const int src = t.Cost(i) + t.Cost(i + 1);
    int dst = t.Cost(ENC_MODE_BYTE, t.Length(i) + t.Length(i + 1));
    if (i >= 1 && t.Mode(i - 1) == ENC_MODE_BYTE) dst -= header;
    if (i + 2 < t.Count() && t.Mode(i + 2) == ENC_MODE_BYTE) dst -= header;
    if (src <= dst) {
      ++i;
      continue;
    }
    if (i >= 1 && t.Mode(i - 1) == ENC_MODE_BYTE) {
      t.Absorb(i - 1, i);
      --i;
    }
    if (i + 2 < t.Count() && t.Mode(i + 2) == ENC_MODE_BYTE) t.Absorb(i + 1, i + 2);
    t.SetMode(i, ENC_MODE_BYTE);
    t.Absorb(i, i + 1);
    if (i >= 1) --i;
  }
}

// The bytes in 8 bits each from bit position pos, as Enc_AppendBits would write them.
int AppendBytes(Enc_Encoder& e, int pos, const uint8_t* p, int n) {
  if (pos < 0 || pos + 8 * n > ENC_MAX_BITS) return -1;
  const int offset = pos & 7;
  uint8_t* out = e.dataCodewords + (pos >> 3);
  if (offset == 0) {
    std::memcpy(out, p, n);
  } else {
    for (int i = 0; i < n; ++i) {
      out[i] |= static_cast<uint8_t>(p[i] >> offset);
      out[i + 1] = static_cast<uint8_t>(p[i] << (8 - offset));
    }
  }
  return pos + 8 * n;
}

int WriteSegments(Enc_Encoder& e, const uint8_t* data, int group) {
  int pos = 0;
  const uint8_t* p = data;
  for (int s = 0; s < e.segmentCount && pos != -1; ++s) {
    const int mode = e.segmentModes[s];
    const int n = e.segmentLengths[s];
    pos = Enc_AppendBits(e, pos, 1u << mode, 4);
    pos = Enc_AppendBits(e, pos, mode == ENC_MODE_KANJI ? n / 2 : n, Enc_CountWidth(mode, group));
    switch (mode) {
      case ENC_MODE_NUMERIC: {
        int i = 0;
        for (; i + 3 <= n && pos != -1; i += 3)
          pos = Enc_AppendBits(e, pos,
                               (p[i] - '0') * 100 + (p[i + 1] - '0') * 10 + (p[i + 2] - '0'), 10);
        if (n - i == 2)
          pos = Enc_AppendBits(e, pos, (p[i] - '0') * 10 + (p[i + 1] - '0'), 7);
        else if (n - i == 1)
          pos = Enc_AppendBits(e, pos, p[i] - '0', 4);
        break;
      }
      case ENC_MODE_ALPHANUMERIC: {
        int i = 0;
        for (; i + 2 <= n && pos != -1; i += 2)
          pos = Enc_AppendBits(
              e, pos, Enc_AlphanumericValue(p[i]) * 45 + Enc_AlphanumericValue(p[i + 1]), 11);
        if (n - i == 1) pos = Enc_AppendBits(e, pos, Enc_AlphanumericValue(p[i]), 6);
        break;
      }
      case ENC_MODE_BYTE:
        pos = AppendBytes(e, pos, p, n);
        break;
      default:
        for (int i = 0; i + 2 <= n && pos != -1; i += 2)
          pos = Enc_AppendBits(e, pos, Enc_KanjiValue(p[i] << 8 | p[i + 1]), 13);
        break;
    }
    p += n;
  }
  return pos;
}

}  // namespace

bool Enc_IsNumericChar(uint8_t c) { return c >= '0' && c <= '9'; }

bool Enc_IsAlphanumericChar(uint8_t c) { return Enc_AlphanumericValue(c) >= 0; }

bool Enc_IsKanjiPair(uint8_t first, uint8_t second) {
  if (second < 0x40 || second == 0x7F || second > 0xFC) return false;
  const int w = first << 8 | second;
  return (w >= 0x8140 && w <= 0x9FFC) || (w >= 0xE040 && w <= 0xEBBF);
}

int Enc_KanjiValue(int pair) {
  const int d = (pair >= 0x8140 && pair <= 0x9FFC) ? pair - 0x8140 : pair - 0xC140;
  return (d >> 8) * 0xC0 + (d & 0xFF);
}

bool Enc_IsWellFormedUtf8(const uint8_t* s, int length) {
  int i = 0;
  while (i < length) {
    const uint8_t c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra;
    uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      if (c == 0xE0)
        lo = 0xA0;  // no overlong forms
      else if (c == 0xED)
        hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      if (c == 0xF0)
        lo = 0x90;
      else if (c == 0xF4)
        hi = 0x8F;  // nothing above U+10FFFF
    } else {
      return false;
    }
    if (i + extra >= length) return false;
    if (s[i + 1] < lo || s[i + 1] > hi) return false;
    for (int k = 2; k <= extra; ++k)
      if ((s[i + k] & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

int Enc_SegmentBitCost(int mode, int n, int group) {
  const int head = 4 + Enc_CountWidth(mode, group);
  switch (mode) {
    case ENC_MODE_NUMERIC:
      return head + 10 * (n / 3) + (n % 3 == 1 ? 4 : n % 3 == 2 ? 7 : 0);
    case ENC_MODE_ALPHANUMERIC:
      return head + 11 * (n / 2) + 6 * (n % 2);
    case ENC_MODE_BYTE:
      return head + 8 * n;
    default:
      return head + 13 * (n / 2);
  }
}

int Enc_AppendBits(Enc_Encoder& e, int pos, uint32_t value, int count) {
  if (pos < 0 || pos + count > ENC_MAX_BITS) return -1;
  if (count < 32) value &= (1u << count) - 1;
  if (count == 0) return pos;
  // The bits as they fall into the buffer from the byte that holds `pos`: at most five bytes.
  const int offset = pos & 7;
  const uint64_t chunk = uint64_t(value) << (64 - offset - count);
  uint8_t* out = e.dataCodewords + (pos >> 3);
  const int bytes = (offset + count + 7) >> 3;
  for (int k = 0; k < bytes; ++k) out[k] |= static_cast<uint8_t>(chunk >> (56 - 8 * k));
  return pos + count;
}

bool Enc_BuildBitStream(Enc_Encoder& e, const uint8_t* data, int length, int group) {
  e.bitCount = 0;
  e.segmentCount = 0;
  if (length > ENC_MAX_SEGMENTS) {  // the segment table holds one segment per byte at most
    e.bitCount = -1;
    return false;
  }
  // Kanji mode only for text that is not UTF-8: readers turn Kanji mode into Shift-JIS.
  const int back = ENC_MAX_SEGMENTS - length;
  const int count = FirstSplit(e, data, length, !Enc_IsWellFormedUtf8(data, length), back);
  SegmentTable t(e, group, back, count);
  MergeNumericAlphanumeric(t);
  MergeIntoBytes(t);
  t.Finish();
  // The writer ORs into cleared bytes: those of the stream, and the one after it for the
  // terminator (the pad codewords after it are written whole).
  int bits = 0;
  for (int s = 0; s < e.segmentCount && bits <= ENC_MAX_BITS; ++s)
    bits += Enc_SegmentBitCost(e.segmentModes[s], e.segmentLengths[s], group);
  const int used = bits / 8 + 2;
  Enc_FillBytes(e.dataCodewords, 0,
                used < ENC_MAX_DATA_CODEWORDS ? size_t(used) : sizeof e.dataCodewords);
  e.bitCount = WriteSegments(e, data, group);
  return e.bitCount != -1;
}

namespace {

// Fewest data codewords any segmentation can fill with the text: per byte at least 10/3
// bits for a digit, 11/2 for an alphanumeric character, 13/2 for a byte of a possible
// Kanji pair and 8 for any other byte (counted in sixths of a bit), headers left out.
int LeastDataCodewords(const uint8_t* data, int length) {
  int sixths = 0;
  for (int i = 0; i < length; ++i) {
    const uint8_t c = data[i];
    int cost = Enc_IsNumericChar(c) ? 20 : Enc_IsAlphanumericChar(c) ? 33 : 48;
    if (cost == 48 && ((i + 1 < length && Enc_IsKanjiPair(c, data[i + 1])) ||
                       (i > 0 && Enc_IsKanjiPair(data[i - 1], c))))
      cost = 39;
    sixths += cost;
  }
  return (sixths / 6 + 7) / 8;
}

}  // namespace

int Enc_ChooseVersion(Enc_Encoder& e, int requested, const uint8_t* data, int length) {
  const int start = requested >= 27 ? 2 : requested >= 10 ? 1 : 0;
  // A group whose largest version cannot hold even the cheapest encoding of the text
  // would build its stream for nothing.
  const int leastCodewords = LeastDataCodewords(data, length);
  for (int g = start; g < 3; ++g) {
    if (Enc_VersionTable[kLastVersion[g]][ENC_VT_DATA + e.level] < leastCodewords) continue;
    if (!Enc_BuildBitStream(e, data, length, g)) continue;
    const int need = (e.bitCount + 7) / 8;
    for (int v = kFirstVersion[g]; v <= kLastVersion[g]; ++v)
      if (Enc_VersionTable[v][ENC_VT_DATA + e.level] >= need) return v;
  }
  return 0;
}

namespace {

// (a + b) mod 255 for exponents 0 to 254
inline int MulExponent(int a, int b) {
  const int s = a + b;
  return s >= 255 ? s - 255 : s;
}

}  // namespace

void Enc_ComputeEcc(uint8_t* work, int d, int e) {
  const Enc_GfTables& gf = Enc_Gf();
  const uint8_t* g = Enc_GeneratorExponents(e);
  for (int step = 0; step < d; ++step) {
    const uint8_t lead = work[0];
    if (lead) {
      const int z = gf.log[lead];
      for (int j = 0; j < e; ++j) work[j] = work[j + 1] ^ gf.exp[MulExponent(z, g[j])];
    } else {
      for (int j = 0; j < e; ++j) work[j] = work[j + 1];
    }
    std::memmove(work + e, work + e + 1, d - 1 > 0 ? d - 1 : 0);
    work[e + d - 1] = 0;
  }
}

namespace {

// Error correction by product tables: row f of the table of e holds f times each
// coefficient of the generator of degree e (the coefficients after the leading one), so
// that each division step is one row of XORs. Same codewords as Enc_ComputeEcc. The
// tables are made at compile time for every block length of the version table.
constexpr int kEccCounts[] = {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30};
constexpr int kEccTables = sizeof kEccCounts / sizeof *kEccCounts;
constexpr int kEccRow = 32;  // bytes per row: the longest remainder, 30, rounded up

struct EccProducts {
  int8_t slot[kEccRow + 1];  // table index of each e, -1 when no block uses it
  uint8_t product[kEccTables][256][kEccRow];
};

constexpr EccProducts MakeEccProducts() {
  const Enc_GfTables gf = Enc_MakeGf();
  const Enc_GeneratorTable generators = Enc_MakeGenerators();
  EccProducts t{};
  for (int e = 0; e <= kEccRow; ++e) t.slot[e] = -1;
  for (int s = 0; s < kEccTables; ++s) {
    const int e = kEccCounts[s];
    t.slot[e] = static_cast<int8_t>(s);
    for (int f = 1; f < 256; ++f)
      for (int j = 0; j < e; ++j)
        t.product[s][f][j] = gf.exp[(gf.log[f] + generators.exps[e][j]) % 255];
  }
  return t;
}

constexpr EccProducts kEcc = MakeEccProducts();

// The remainder of one block: `rem` holds the kEccRow bytes of the remainder, its first
// byte the leading coefficient; each step shifts it by one byte and adds a product row.
// On a little-endian machine the shift and the addition go a machine word at a time.
void EccRemainder(const uint8_t (*products)[kEccRow], const uint8_t* data, int d, int e,
                  uint8_t* out) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  typedef uintptr_t Word;
  constexpr int kWords = kEccRow / sizeof(Word);
  constexpr int kShift = 8 * (sizeof(Word) - 1);
  Word rem[kWords] = {};
  for (int i = 0; i < d; ++i) {
    Word row[kWords];
    std::memcpy(row, products[data[i] ^ static_cast<uint8_t>(rem[0])], sizeof row);
    for (int w = 0; w + 1 < kWords; ++w) rem[w] = ((rem[w] >> 8) | (rem[w + 1] << kShift)) ^ row[w];
    rem[kWords - 1] = (rem[kWords - 1] >> 8) ^ row[kWords - 1];
  }
  std::memcpy(out, rem, e);
#else
  uint8_t rem[kEccRow + 1] = {};
  for (int i = 0; i < d; ++i) {
    const uint8_t* row = products[data[i] ^ rem[0]];
    for (int j = 0; j < kEccRow; ++j) rem[j] = rem[j + 1] ^ row[j];
  }
  std::memcpy(out, rem, e);
#endif
}

#if ENC_X86
// The same division with the 32-byte remainder in two SSE2 registers: the byte shift and
// the addition of a row take five instructions where 32-bit words take a dozen pairs.
[[gnu::target("sse2")]] void EccRemainderSse2(const uint8_t (*products)[kEccRow],
                                              const uint8_t* data, int d, int e, uint8_t* out) {
  static_assert(kEccRow == 32, "two 16-byte halves");
  __m128i low = _mm_setzero_si128(), high = _mm_setzero_si128();
  for (int i = 0; i < d; ++i) {
    const uint8_t lead = static_cast<uint8_t>(_mm_cvtsi128_si32(low));
    const __m128i* row = reinterpret_cast<const __m128i*>(products[data[i] ^ lead]);
    low = _mm_xor_si128(_mm_or_si128(_mm_srli_si128(low, 1), _mm_slli_si128(high, 15)),
                        _mm_loadu_si128(row));
    high = _mm_xor_si128(_mm_srli_si128(high, 1), _mm_loadu_si128(row + 1));
  }
  uint8_t rem[kEccRow];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(rem), low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(rem + 16), high);
  std::memcpy(out, rem, e);
}
#endif

// Deals the data codewords out to the blocks, computes each block's error correction and
// interleaves both into the final codewords.
void InterleaveBlocks(Enc_Encoder& e, const int32_t* row) {
  const int level = e.level;
  const int dataCount = row[ENC_VT_DATA + level];
  const int b1 = row[ENC_VT_GROUP1 + 3 * level];
  const int n1 = row[ENC_VT_GROUP1 + 3 * level + 1];
  const int d1 = row[ENC_VT_GROUP1 + 3 * level + 2];
  const int b2 = row[ENC_VT_GROUP2 + 3 * level];
  const int blocks = b1 + b2;
  const int eccCount = n1 - d1;
  const uint8_t* block = e.dataCodewords;
  const bool sse2 = Enc_HasSse2();
  for (int k = 0; k < blocks; ++k) {
    const int dk = k < b1 ? d1 : d1 + 1;
    for (int j = 0; j < d1; ++j) e.finalCodewords[j * blocks + k] = block[j];
    if (k >= b1) e.finalCodewords[d1 * blocks + (k - b1)] = block[d1];
    if (!Enc_EccByTables(block, dk, eccCount, e.workArea, sse2)) {
      // no such block length in the version table
      std::memset(e.workArea, 0, sizeof e.workArea);
      std::memcpy(e.workArea, block, dk);
      Enc_ComputeEcc(e.workArea, dk, eccCount);
    }
    for (int j = 0; j < eccCount; ++j) e.finalCodewords[dataCount + j * blocks + k] = e.workArea[j];
    block += dk;
  }
}

}  // namespace

bool Enc_HasSse2() {
#if ENC_X86
  return __builtin_cpu_supports("sse2");
#else
  return false;
#endif
}

bool Enc_EccByTables(const uint8_t* data, int d, int e, uint8_t* out, bool sse2) {
  const int slot = e >= 0 && e <= kEccRow ? kEcc.slot[e] : -1;
  if (slot < 0) return false;
#if ENC_X86
  if (sse2) {
    EccRemainderSse2(kEcc.product[slot], data, d, e, out);
    return true;
  }
#else
  (void)sse2;
#endif
  EccRemainder(kEcc.product[slot], data, d, e, out);
  return true;
}

bool Enc_EncodeData(Enc_Encoder& e, int level, int version, int autoExtend, int mask,
                    const uint8_t* data, int length) {
  if (level < 0 || level > 3 || version < 0 || version > ENC_MAX_VERSION || mask < -1 || mask > 7 ||
      !data)
    return false;
  if (length <= 0) {  // NUL-terminated; stop counting once it is too long anyway
    length = 0;
    while (length <= ENC_MAX_TEXT && data[length]) ++length;
  }
  if (length == 0 || length > ENC_MAX_TEXT) return false;
  e.level = level;
  e.mask = mask;

  const int chosen = Enc_ChooseVersion(e, version, data, length);
  if (!chosen) return false;
  if (version == 0 || version < chosen) {
    if (version != 0 && !autoExtend) return false;
    version = chosen;
  }
  e.version = version;
  const int32_t* row = Enc_VersionTable[version];
  const int dataCount = row[ENC_VT_DATA + level];

  // terminator, then pad codewords
  const int room = 8 * dataCount - e.bitCount;
  e.bitCount = Enc_AppendBits(e, e.bitCount, 0, room > 4 ? 4 : room);
  for (int i = (e.bitCount + 7) / 8, k = 0; i < dataCount; ++i, ++k)
    e.dataCodewords[i] = (k & 1) ? 0x11 : 0xEC;

  InterleaveBlocks(e, row);
  e.codewordCount = row[ENC_VT_TOTAL];
  e.moduleCount = 4 * version + 17;
  Enc_BuildSymbol(e);
  return true;
}
