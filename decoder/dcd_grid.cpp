// Reading a module grid back into codewords, and DecodeGrid on top of it.
#include "dcd_grid.h"

#include <algorithm>
#include <mutex>

#include "dcd_bits.h"
#include "dcd_charset.h"
#include "dcd_rs.h"
#include "enc_tables.h"

namespace dcd {
namespace {

// Check codewords an erasure-assisted correction leaves unused, to verify it.
constexpr int kErasureSpare = 2;

// Words nearer than this to a raw word are its only candidate: valid format words
// lie at least 7 bits apart and version words at least 8, so any other is farther.
constexpr int kUniqueDistance = 3;

// Bits set, without a library call (no popcount instruction is assumed).
int Popcount(uint32_t v) {
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  return static_cast<int>((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// The 32 format words (index: 5 data bits, level bits then mask) and the 34
// version words (versions 7 to 40), built once: they are compared with every
// grid and every version block read.
struct WordTables {
  uint32_t format[32];
  uint32_t version[34];
  WordTables() {
    for (int d = 0; d < 32; ++d) format[d] = Enc_FormatWord(LevelFromFormatBits(d >> 3), d & 7);
    for (int v = 7; v <= 40; ++v) version[v - 7] = Enc_VersionWord(v);
  }
};

const WordTables& Words() {
  static const WordTables words;
  return words;
}

inline int Dark(const ModuleGrid& g, int x, int y) { return g.dark[y * g.size + x] ? 1 : 0; }

// The readers below index the grid without bounds checks and rely on this: a size of 21 to 177 in
// steps of 4, one dark entry per module, and hints either absent or complete.
bool ValidGrid(const ModuleGrid& g) {
  return g.size >= 21 && g.size <= 177 && (g.size - 17) % 4 == 0 &&
         g.dark.size() == static_cast<size_t>(g.size) * g.size &&
         (g.unsure.empty() || g.unsure.size() == g.dark.size());
}

// A mirrored symbol is sampled with rows and columns swapped, so swapping them back makes it
// readable. The unsure hints must move with their modules or erasures would point at the wrong
// codewords.
ModuleGrid Transposed(const ModuleGrid& g) {
  ModuleGrid t;
  t.size = g.size;
  t.dark.resize(g.dark.size());
  if (!g.unsure.empty()) t.unsure.resize(g.unsure.size());
  for (int y = 0; y < g.size; ++y)
    for (int x = 0; x < g.size; ++x) {
      t.dark[x * g.size + y] = g.dark[y * g.size + x];
      if (!g.unsure.empty()) t.unsure[x * g.size + y] = g.unsure[y * g.size + x];
    }
  return t;
}

// Format data values worth trying, nearest first (both copies, distance <= 3).
std::vector<int> FormatCandidates(const ModuleGrid& g) {
  uint32_t w[2];
  ReadFormatWords(g, &w[0], &w[1]);
  std::vector<std::pair<int, int>> c;  // (distance, data)
  const uint32_t* format = Words().format;
  for (int d = 0; d < 32; ++d) {
    const int dist = std::min(Popcount(format[d] ^ w[0]), Popcount(format[d] ^ w[1]));
    if (dist <= 3) c.emplace_back(dist, d);
  }
  std::sort(c.begin(), c.end());
  std::vector<int> out;
  for (const auto& p : c) out.push_back(p.second);
  return out;
}

// Mask conditions repeat every 12 rows and 12 columns: one table for all masks.
struct MaskTable {
  uint8_t bit[8][144];
  MaskTable() {
    for (int m = 0; m < 8; ++m)
      for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) bit[m][i * 12 + j] = Enc_MaskCondition(m, i, j) ? 1 : 0;
  }
};

// The data modules of a version in zig-zag order, two columns at a time from the
// bottom-right corner, with their place in the 12 x 12 mask period.
struct ReadOrder {
  // Row-major module index for each bit, eight in a row making one codeword; period holds the
  // matching index into MaskTable::bit and must stay parallel to it.
  std::vector<int32_t> module;
  std::vector<uint8_t> period;
};

// Builds the order on first use and keeps it for the life of the program; call_once lets several
// threads ask for the same version. The version indexes both arrays unchecked, so callers must
// pass 1 to 40.
const ReadOrder& OrderOf(int version) {
  static std::once_flag once[41];
  static ReadOrder orders[41];
  std::call_once(once[version], [version] {
    const int n = 4 * version + 17, bits = Enc_VersionTable[version][ENC_VT_TOTAL] * 8;
    const std::vector<uint8_t> func = FunctionMap(version);
    ReadOrder& o = orders[version];
    o.module.reserve(bits);
    o.period.reserve(bits);
    for (int right = n - 1; right >= 1; right -= 2) {
      // Column 6 is the vertical timing pattern and belongs to no pair. After columns 8 and 7 the
      // next pair is 5 and 4, then 3 and 2, then 1 and 0.
      if (right == 6) right = 5;
      // The size is always one more than a multiple of 4, so the first pair runs upward and the
      // direction then alternates, also across the skipped column: 8 is upward, 5 downward, 3
      // upward.
      const bool upward = ((right + 1) & 2) == 0;
      for (int v = 0; v < n; ++v) {
        const int y = upward ? n - 1 - v : v;
        for (int j = 0; j < 2; ++j) {
          const int x = right - j;
          // Function modules carry no data, and modules left over after the last whole codeword
          // are ignored.
          if (func[y * n + x] || static_cast<int>(o.module.size()) == bits) continue;
          o.module.push_back(y * n + x);
          o.period.push_back(static_cast<uint8_t>((y % 12) * 12 + x % 12));
        }
      }
    }
  });
  return orders[version];
}

// Tries each plausible format until one survives both error correction and parsing. *out is
// written only after that, so a failed orientation leaves it untouched for the next attempt.
bool DecodeOriented(const ModuleGrid& g, CharsetConverter conv, SymbolResult* out) {
  const int version = GridVersion(g);
  if (version == 0) return false;
  for (int format : FormatCandidates(g)) {
    // Format 13 is binary 01 101: level bits 1 become level 0 and the mask is 5.
    const int level = LevelFromFormatBits(format >> 3), mask = format & 7;
    Codewords cw;
    if (!ReadCodewords(g, version, level, mask, &cw)) continue;
    ParsedStream ps;
    if (!ParseStream(cw.data.data(), cw.data.size(), version, &ps)) continue;
    out->version = version;
    out->level = level;
    out->mask = mask;
    out->saCount = ps.saCount;
    out->saPosition = ps.saPosition;
    out->saParity = ps.saParity;
    out->bytes = ps.bytes;
    out->text = StreamToUtf8(ps, conv);
    return true;
  }
  return false;
}

}  // namespace

int NearestFormat(uint32_t raw, int* distance) {
  int best = 0, bestDist = 99;
  const uint32_t* format = Words().format;
  for (int d = 0; d < 32 && bestDist > kUniqueDistance; ++d) {
    const int dist = Popcount(format[d] ^ (raw & 0x7FFF));
    if (dist < bestDist) bestDist = dist, best = d;
  }
  if (distance) *distance = bestDist;
  return best;
}

int NearestVersion(uint32_t raw, int* distance) {
  int best = 7, bestDist = 99;
  const uint32_t* version = Words().version;
  for (int v = 7; v <= 40 && bestDist > kUniqueDistance; ++v) {
    const int dist = Popcount(version[v - 7] ^ (raw & 0x3FFFF));
    if (dist < bestDist) bestDist = dist, best = v;
  }
  if (distance) *distance = bestDist;
  return best;
}

void ReadFormatWords(const ModuleGrid& g, uint32_t* first, uint32_t* second) {
  const int n = g.size;
  uint32_t a = 0, b = 0;
  // The first copy runs down column 8, turns at (8, 8) and continues left along row 8. Row 6 and
  // column 6 are stepped over because they hold timing modules.
  for (int k = 0; k <= 5; ++k) a |= Dark(g, 8, k) << k;
  a |= Dark(g, 8, 7) << 6;
  a |= Dark(g, 8, 8) << 7;
  a |= Dark(g, 7, 8) << 8;
  for (int k = 9; k <= 14; ++k) a |= Dark(g, 14 - k, 8) << k;
  // The second copy is split: bits 0 to 7 go left from the right edge of row 8, bits 8 to 14 go
  // down column 8 from row n - 7, just below the dark module.
  for (int k = 0; k <= 7; ++k) b |= Dark(g, n - 1 - k, 8) << k;
  for (int k = 8; k <= 14; ++k) b |= Dark(g, 8, n - 15 + k) << k;
  *first = a;
  *second = b;
}

void ReadVersionWords(const ModuleGrid& g, uint32_t* first, uint32_t* second) {
  const int n = g.size;
  uint32_t a = 0, b = 0;
  // The two blocks are transposes of each other, so one bit index 3 * i + j serves both with x and
  // y exchanged.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 3; ++j) {
      a |= static_cast<uint32_t>(Dark(g, i, n - 11 + j)) << (3 * i + j);
      b |= static_cast<uint32_t>(Dark(g, n - 11 + j, i)) << (3 * i + j);
    }
  *first = a;
  *second = b;
}

int GridVersion(const ModuleGrid& g) {
  if (!ValidGrid(g)) return 0;
  const int fromSize = (g.size - 17) / 4;
  if (fromSize < 7) return fromSize;
  uint32_t w[2];
  ReadVersionWords(g, &w[0], &w[1]);
  bool conflict = false;
  // One block that agrees with the size settles it, even if the other names a different version.
  // At size 45, a block reading 8 beside an unreadable one gives 0, but beside one reading 7 gives
  // 7.
  for (uint32_t raw : w) {
    int dist = 0;
    const int v = NearestVersion(raw, &dist);
    if (dist > 3) continue;
    if (v == fromSize) return fromSize;
    conflict = true;
  }
  return conflict ? 0 : fromSize;
}

std::vector<uint8_t> FunctionMap(int version) {
  const int n = 4 * version + 17;
  std::vector<uint8_t> f(static_cast<size_t>(n) * n, 0);
  auto fill = [&](int x0, int y0, int w, int h) {
    for (int y = std::max(0, y0); y < std::min(n, y0 + h); ++y)
      for (int x = std::max(0, x0); x < std::min(n, x0 + w); ++x) f[y * n + x] = 1;
  };
  fill(0, 0, 9, 9);  // finder, separator and format area of each corner
  fill(n - 8, 0, 8, 9);
  fill(0, n - 8, 9, 8);  // includes the dark module (8, n - 8)
  fill(0, 6, n, 1);      // timing patterns
  fill(6, 0, 1, n);
  const int32_t* row = Enc_VersionTable[version];
  std::vector<int> pos;
  if (row[ENC_VT_ALIGN_COUNT] > 0) pos.push_back(6);
  for (int i = 0; i < row[ENC_VT_ALIGN_COUNT]; ++i) pos.push_back(row[ENC_VT_ALIGN + i]);
  for (int a : pos)
    for (int b : pos) {
      const bool onFinder =
          (a == 6 && b == 6) || (a == 6 && b == pos.back()) || (a == pos.back() && b == 6);
      if (!onFinder) fill(a - 2, b - 2, 5, 5);
    }
  if (version >= 7) {
    fill(0, n - 11, 6, 3);
    fill(n - 11, 0, 3, 6);
  }
  return f;
}

bool ReadCodewords(const ModuleGrid& g, int version, int level, int mask, Codewords* out) {
  if (version < 1 || version > 40 || level < 0 || level > 3 || g.size != 4 * version + 17 ||
      !ValidGrid(g))
    return false;
  const int32_t* row = Enc_VersionTable[version];
  const int total = row[ENC_VT_TOTAL];

  // Unmasked data bits in read-out order.
  static const MaskTable masks;
  const ReadOrder& order = OrderOf(version);
  if (order.module.size() != static_cast<size_t>(total) * 8) return false;
  const uint8_t* mbit = masks.bit[mask & 7];
  std::vector<uint8_t> raw(total, 0), unsure(total, 0);
  const uint8_t* dark = g.dark.data();
  const uint8_t* hint = g.unsure.empty() ? nullptr : g.unsure.data();
  const int32_t* module = order.module.data();
  const uint8_t* period = order.period.data();
  for (int c = 0; c < total; ++c) {
    unsigned byte = 0, doubt = 0;
    for (int k = 0; k < 8; ++k) {
      const int bit = c * 8 + k, idx = module[bit];
      byte = (byte << 1) | ((dark[idx] != 0) ^ mbit[period[bit]]);
      if (hint) doubt |= hint[idx];
    }
    raw[c] = static_cast<uint8_t>(byte);
    unsure[c] = doubt != 0;
  }

  // De-interleave into blocks: data codewords column by column over all blocks,
  // the longer blocks of the second group last, then the check codewords.
  const int* g1 = &row[ENC_VT_GROUP1 + 3 * level];
  const int* g2 = &row[ENC_VT_GROUP2 + 3 * level];
  struct Block {
    int n, d;
    std::vector<uint8_t> cw;
    std::vector<int> era;
  };
  std::vector<Block> blocks;
  for (const int* grp : {g1, g2})
    for (int k = 0; k < grp[0]; ++k) blocks.push_back({grp[1], grp[2], {}, {}});
  if (blocks.empty()) return false;
  const int ec = blocks[0].n - blocks[0].d;
  int maxData = 0, sum = 0;
  for (Block& b : blocks) {
    if (b.n - b.d != ec) return false;
    maxData = std::max(maxData, b.d);
    sum += b.n;
    b.cw.reserve(b.n);
  }
  if (sum != total) return false;
  int at = 0;
  auto take = [&](Block& b) {
    if (unsure[at]) b.era.push_back(static_cast<int>(b.cw.size()));
    b.cw.push_back(raw[at++]);
  };
  for (int j = 0; j < maxData; ++j)
    for (Block& b : blocks)
      if (j < b.d) take(b);
  for (int j = 0; j < ec; ++j)
    for (Block& b : blocks) take(b);

  out->data.clear();
  out->corrected = 0;
  for (Block& b : blocks) {
    int fixed = RsCorrect(b.cw.data(), b.n, ec);
    // Erasure hints come from the sampler's doubts, not from certainty: keep two
    // check codewords out of that correction so that a block of noise cannot pass.
    if (fixed < 0 && !b.era.empty()) fixed = RsCorrect(b.cw.data(), b.n, ec, b.era, kErasureSpare);
    if (fixed < 0) return false;
    out->corrected += fixed;
    out->data.insert(out->data.end(), b.cw.begin(), b.cw.begin() + b.d);
  }
  return true;
}

// Tries the grid as sampled first and its transpose only when that fails, so normal symbols do not
// pay for the copy.
bool DecodeGrid(const ModuleGrid& grid, CharsetConverter conv, SymbolResult* out) {
  if (!out || !ValidGrid(grid)) return false;
  if (DecodeOriented(grid, conv, out)) return true;
  return DecodeOriented(Transposed(grid), conv, out);
}

}  // namespace dcd
