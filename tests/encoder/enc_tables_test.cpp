// Self-checks of the version table, the GF(256) tables and the generator polynomials.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "enc_tables.h"

namespace {

// Modules that carry no function pattern, counted on a grid of our own.
int DataModuleCount(int version) {
  const int n = 4 * version + 17;
  std::vector<bool> f(n * n, false);
  auto mark = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < n && y < n) f[y * n + x] = true;
  };
  auto rect = [&](int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) mark(x, y);
  };
  rect(0, 0, 9, 9);  // finder, separator, format area
  rect(n - 8, 0, 8, 9);
  rect(0, n - 8, 9, 8);  // includes the dark module at (8, n - 8)
  rect(6, 0, 1, n);      // timing
  rect(0, 6, n, 1);
  if (version >= 7) {
    rect(n - 11, 0, 3, 6);
    rect(0, n - 11, 6, 3);
  }
  const int32_t* row = Enc_VersionTable[version];
  std::vector<int> pos{6};
  for (int i = 0; i < row[ENC_VT_ALIGN_COUNT]; ++i) pos.push_back(row[ENC_VT_ALIGN + i]);
  if (version >= 2)
    for (int cx : pos)
      for (int cy : pos) {
        bool onFinder =
            (cx == 6 && cy == 6) || (cx == 6 && cy == n - 7) || (cx == n - 7 && cy == 6);
        if (!onFinder) rect(cx - 2, cy - 2, 5, 5);
      }
  int count = 0;
  for (bool b : f) count += !b;
  return count;
}

int RemainderBits(int v) {
  if (v == 1) return 0;
  if (v <= 6) return 7;
  if (v <= 13) return 0;
  if (v <= 20) return 3;
  if (v <= 27) return 4;
  if (v <= 34) return 3;
  return 0;
}

}  // namespace

TEST(EncTables, RowZeroIsEmpty) {
  for (int i = 0; i < 37; ++i) EXPECT_EQ(Enc_VersionTable[0][i], 0);
}

TEST(EncTables, BlocksAddUpAndCodewordsFillTheSymbol) {
  for (int v = 1; v <= 40; ++v) {
    SCOPED_TRACE(v);
    const int32_t* row = Enc_VersionTable[v];
    EXPECT_EQ(row[ENC_VT_VERSION], v);
    const int total = row[ENC_VT_TOTAL];
    EXPECT_EQ(total * 8 + RemainderBits(v), DataModuleCount(v));
    for (int level = 0; level < 4; ++level) {
      SCOPED_TRACE(level);
      const int32_t* g1 = row + ENC_VT_GROUP1 + 3 * level;
      const int32_t* g2 = row + ENC_VT_GROUP2 + 3 * level;
      ASSERT_GT(g1[0], 0);
      EXPECT_EQ(g1[0] * g1[1] + g2[0] * g2[1], total);
      EXPECT_EQ(g1[0] * g1[2] + g2[0] * g2[2], row[ENC_VT_DATA + level]);
      EXPECT_LE(g1[1], 153);
      if (g2[0] > 0) {
        EXPECT_EQ(g2[1], g1[1] + 1);
        EXPECT_EQ(g2[2], g1[2] + 1);
      } else {
        EXPECT_EQ(g2[1], 0);
        EXPECT_EQ(g2[2], 0);
      }
      if (level > 0) {  // stronger levels hold fewer data codewords
        EXPECT_LT(row[ENC_VT_DATA + level], row[ENC_VT_DATA + level - 1]);
      }
    }
  }
}

TEST(EncTables, KnownRows) {
  const int32_t v1[] = {1, 26, 19, 16, 13, 9};
  const int32_t v40[] = {40, 3706, 2956, 2334, 1666, 1276};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Enc_VersionTable[1][i], v1[i]);
    EXPECT_EQ(Enc_VersionTable[40][i], v40[i]);
  }
  const int32_t* l40 = Enc_VersionTable[40];
  EXPECT_EQ(l40[13], 19);
  EXPECT_EQ(l40[14], 148);
  EXPECT_EQ(l40[15], 118);
  EXPECT_EQ(l40[25], 6);
  EXPECT_EQ(l40[26], 149);
  EXPECT_EQ(l40[27], 119);
  // 5-Q: two blocks of (33, 15) and two of (34, 16)
  const int32_t* q5 = Enc_VersionTable[5];
  EXPECT_EQ(q5[19], 2);
  EXPECT_EQ(q5[20], 33);
  EXPECT_EQ(q5[21], 15);
  EXPECT_EQ(q5[31], 2);
  EXPECT_EQ(q5[32], 34);
  EXPECT_EQ(q5[33], 16);
}

TEST(EncTables, AlignmentCoordinates) {
  for (int v = 1; v <= 40; ++v) {
    SCOPED_TRACE(v);
    const int32_t* row = Enc_VersionTable[v];
    const int count = row[ENC_VT_ALIGN_COUNT];
    EXPECT_EQ(count, v == 1 ? 0 : v / 7 + 1);
    for (int i = count; i < 6; ++i) EXPECT_EQ(row[ENC_VT_ALIGN + i], 0);
    if (count == 0) continue;
    EXPECT_EQ(row[ENC_VT_ALIGN + count - 1], 4 * v + 17 - 7);  // last centre is N - 7
    EXPECT_GT(row[ENC_VT_ALIGN], 6 + 10);                      // no overlap with the finder
    // evenly spaced by an even step, except the first gap from 6
    for (int i = 1; i < count; ++i) {
      int step = row[ENC_VT_ALIGN + i] - row[ENC_VT_ALIGN + i - 1];
      EXPECT_EQ(step % 2, 0);
      EXPECT_EQ(step, row[ENC_VT_ALIGN + count - 1] - row[ENC_VT_ALIGN + count - 2]);
    }
  }
  EXPECT_EQ(Enc_VersionTable[7][7], 22);
  EXPECT_EQ(Enc_VersionTable[7][8], 38);
  const int32_t v32[] = {34, 60, 86, 112, 138};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Enc_VersionTable[32][7 + i], v32[i]);
}

TEST(EncTables, GaloisField) {
  const Enc_GfTables& gf = Enc_Gf();
  EXPECT_EQ(gf.exp[0], 1);
  EXPECT_EQ(gf.exp[8], 0x1D);
  EXPECT_EQ(gf.exp[255], 1);
  bool seen[256] = {};
  for (int i = 0; i < 255; ++i) {
    ASSERT_FALSE(seen[gf.exp[i]]) << i;
    seen[gf.exp[i]] = true;
    EXPECT_EQ(gf.log[gf.exp[i]], i);
    // alpha^(i+1) = 2 * alpha^i reduced by 0x11D
    int next = gf.exp[i] << 1;
    if (next & 0x100) next ^= 0x11D;
    EXPECT_EQ(gf.exp[(i + 1) % 255], next);
  }
  EXPECT_FALSE(seen[0]);
}

TEST(EncTables, GeneratorPolynomials) {
  const Enc_GfTables& gf = Enc_Gf();
  EXPECT_EQ(Enc_GeneratorExponents(0), nullptr);
  EXPECT_EQ(Enc_GeneratorExponents(69), nullptr);
  const uint8_t e7[] = {87, 229, 146, 149, 238, 102, 21};
  EXPECT_EQ(std::memcmp(Enc_GeneratorExponents(7), e7, 7), 0);
  EXPECT_EQ(Enc_GeneratorExponents(10)[0], 251);
  auto mul = [&](int a, int b) { return (a && b) ? gf.exp[(gf.log[a] + gf.log[b]) % 255] : 0; };
  for (int e = 1; e <= 68; ++e) {
    SCOPED_TRACE(e);
    const uint8_t* g = Enc_GeneratorExponents(e);
    // alpha^0 .. alpha^(e-1) are roots, alpha^e is not
    for (int r = 0; r <= e; ++r) {
      int x = gf.exp[r % 255];
      int acc = 1;
      for (int k = 0; k < e; ++k) acc = mul(acc, x) ^ gf.exp[g[k]];
      if (r < e)
        EXPECT_EQ(acc, 0) << "root " << r;
      else
        EXPECT_NE(acc, 0);
    }
  }
}
