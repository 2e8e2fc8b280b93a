// DecodeGrid on symbols made by the encoder's core: every level and mask, all
// versions, damaged codewords, erasure hints, damaged format and version
// information, mirrored and malformed grids.
#include <gtest/gtest.h>

#include <random>

#include "dcd_charset_iconv.h"
#include "dcd_grid.h"
#include "dcd_test_util.h"

namespace {

using dcdtest::BitStream;
using dcdtest::SymbolFromCodewords;
using dcdtest::SymbolFromText;

std::string TextOfLength(size_t n, uint32_t seed) {
  // Mixed content: digits, capitals, lower case and UTF-8 Chinese, so that every
  // segment mode of the encoder appears.
  static const char* parts[] = {"0123456789", "HELLO WORLD ", "tavenor ",
                                "\xE4\xBA\x8C\xE7\xBB\xB4"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) s += parts[rng() % 4];
  while (s.size() > n || (s.size() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) ||
         (s.size() && static_cast<unsigned char>(s.back()) >= 0xC0))
    s.pop_back();
  return s;
}

TEST(DecodeGrid, EveryLevelAndMask) {
  for (int level = 0; level < 4; ++level)
    for (int mask = 0; mask < 8; ++mask) {
      const std::string text = "Tavenor " + std::to_string(level * 8 + mask);
      int version = 0;
      const dcd::ModuleGrid g = SymbolFromText(text, level, 7, mask, &version);
      ASSERT_EQ(version, 7);
      dcd::SymbolResult r;
      ASSERT_TRUE(dcd::DecodeGrid(g, dcd::IconvConvert, &r)) << level << "/" << mask;
      EXPECT_EQ(r.text, text);
      EXPECT_EQ(r.level, level);
      EXPECT_EQ(r.mask, mask);
      EXPECT_EQ(r.version, 7);
      EXPECT_EQ(r.saCount, 0);
    }
}

TEST(DecodeGrid, AllVersionsReadBackByteForByte) {
  for (int v = 1; v <= 40; ++v) {
    const int level = v % 4;
    const int capacity = Enc_VersionTable[v][ENC_VT_DATA + level];
    // Fill most of the symbol so the largest version is really needed.
    const std::string text = TextOfLength(static_cast<size_t>(capacity * 0.8), v);
    int used = 0;
    const dcd::ModuleGrid g = SymbolFromText(text, level, v, -1, &used);
    ASSERT_EQ(used, v);
    dcd::SymbolResult r;
    ASSERT_TRUE(dcd::DecodeGrid(g, dcd::IconvConvert, &r)) << "version " << v;
    EXPECT_EQ(r.version, v);
    EXPECT_EQ(r.text, text) << "version " << v;
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), text);
  }
}

TEST(DecodeGrid, EncoderKanjiPairsOfUtf8ReadBackAsUtf8) {
  // The encoder puts the UTF-8 pairs E8 BF, 99 E6, 98 AF, E4 B8 into a Kanji segment.
  const std::string text = "\xE8\xBF\x99\xE6\x98\xAF\xE4\xB8\x80";
  dcd::SymbolResult r;
  ASSERT_TRUE(dcd::DecodeGrid(SymbolFromText(text, 1), dcd::IconvConvert, &r));
  EXPECT_EQ(r.text, text);
}

struct Damage {
  int version, level;
  int errors;   // codewords of block 0 inverted
  bool hinted;  // mark the damaged modules as unsure
  bool readable;
};

TEST(DecodeGrid, CorrectsDamagedBlocksAndUsesErasureHints) {
  // Block 0 of each symbol; ec = check codewords per block.
  //  1-M: ec 10; 5-Q: ec 18 (two groups); 10-H: ec 28; 40-L: ec 30.
  const Damage cases[] = {
      // Hinted damage is corrected up to ec - 2: two check codewords stay spare
      // to verify a correction made from the sampler's doubts.
      {1, 1, 5, false, true},   {1, 1, 6, false, false}, {1, 1, 8, true, true},
      {1, 1, 9, true, false},   {5, 2, 9, false, true},  {5, 2, 14, true, true},
      {10, 3, 14, false, true}, {10, 3, 20, true, true}, {10, 3, 20, false, false},
      {40, 0, 15, false, true}, {40, 0, 28, true, true}, {40, 0, 29, true, false},
  };
  for (const Damage& c : cases) {
    const int32_t* row = Enc_VersionTable[c.version];
    const int blocks = row[ENC_VT_GROUP1 + 3 * c.level] + row[ENC_VT_GROUP2 + 3 * c.level];
    const int d1 = row[ENC_VT_GROUP1 + 3 * c.level + 2];
    const int dTotal = row[ENC_VT_DATA + c.level];
    BitStream bs;
    bs.Mode(4).Bits(5, c.version <= 9 ? 8 : 16);
    for (char ch : std::string("hello")) bs.Bits(static_cast<uint8_t>(ch), 8);
    const std::vector<uint8_t> data = bs.Codewords(c.version, c.level);
    // Block 0's codewords: data at j * blocks, then check codewords after the data.
    std::vector<int> corrupt;
    for (int j = 0; j < c.errors; ++j)
      corrupt.push_back(j < d1 ? j * blocks : dTotal + (j - d1) * blocks);
    dcd::ModuleGrid g = SymbolFromCodewords(c.version, c.level, 2, data, corrupt);
    if (c.hinted) {
      const dcd::ModuleGrid clean = SymbolFromCodewords(c.version, c.level, 2, data);
      g.unsure.resize(g.dark.size());
      for (size_t i = 0; i < g.dark.size(); ++i) g.unsure[i] = g.dark[i] != clean.dark[i];
    }
    dcd::SymbolResult r;
    const bool ok = dcd::DecodeGrid(g, dcd::IconvConvert, &r);
    EXPECT_EQ(ok, c.readable) << c.version << "-" << c.level << " errors " << c.errors
                              << (c.hinted ? " hinted" : "");
    if (ok && c.readable) {
      EXPECT_EQ(r.text, "hello");
    }
  }
}

TEST(DecodeGrid, ErasureHintsOnGoodModulesDoNotHurt) {
  dcd::ModuleGrid g = SymbolFromText("unsure everywhere", 0);
  g.unsure.assign(g.dark.size(), 1);
  dcd::SymbolResult r;
  ASSERT_TRUE(dcd::DecodeGrid(g, dcd::IconvConvert, &r));
  EXPECT_EQ(r.text, "unsure everywhere");
}

void Flip(dcd::ModuleGrid& g, int x, int y) { g.dark[y * g.size + x] ^= 1; }

TEST(DecodeGrid, FormatInformationWithBitErrors) {
  dcd::ModuleGrid g = SymbolFromText("format", 3, 2, 5);
  const int n = g.size;
  // Three errors in each copy.
  Flip(g, 8, 0), Flip(g, 8, 7), Flip(g, 3, 8);
  Flip(g, n - 1, 8), Flip(g, n - 5, 8), Flip(g, 8, n - 2);
  dcd::SymbolResult r;
  ASSERT_TRUE(dcd::DecodeGrid(g, dcd::IconvConvert, &r));
  EXPECT_EQ(r.level, 3);
  EXPECT_EQ(r.mask, 5);
  // The first copy destroyed altogether: the second one still serves.
  dcd::ModuleGrid h = SymbolFromText("format", 3, 2, 5);
  for (int k = 0; k <= 5; ++k) Flip(h, 8, k);
  for (int k = 0; k <= 5; ++k) Flip(h, k, 8);
  ASSERT_TRUE(dcd::DecodeGrid(h, dcd::IconvConvert, &r));
  EXPECT_EQ(r.mask, 5);
  EXPECT_EQ(r.text, "format");
}

TEST(DecodeGrid, VersionInformationWithBitErrorsAndConflicts) {
  dcd::ModuleGrid g = SymbolFromText("version seven", 1, 7, 0);
  const int n = g.size;
  ASSERT_EQ(n, 45);
  // Three errors in each block still name version 7.
  Flip(g, 0, n - 11), Flip(g, 2, n - 10), Flip(g, 5, n - 9);
  Flip(g, n - 11, 0), Flip(g, n - 10, 3), Flip(g, n - 9, 5);
  EXPECT_EQ(dcd::GridVersion(g), 7);
  dcd::SymbolResult r;
  EXPECT_TRUE(dcd::DecodeGrid(g, dcd::IconvConvert, &r));
  // Both blocks naming version 8 on a grid of version 7's size: refused.
  dcd::ModuleGrid h = SymbolFromText("version seven", 1, 7, 0);
  const uint32_t w8 = Enc_VersionWord(8);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 3; ++j) {
      const int bit = (w8 >> (3 * i + j)) & 1;
      h.dark[(n - 11 + j) * n + i] = static_cast<uint8_t>(bit);
      h.dark[i * n + (n - 11 + j)] = static_cast<uint8_t>(bit);
    }
  EXPECT_EQ(dcd::GridVersion(h), 0);
  EXPECT_FALSE(dcd::DecodeGrid(h, dcd::IconvConvert, &r));
}

TEST(DecodeGrid, MirroredSymbol) {
  const dcd::ModuleGrid g = SymbolFromText("seen from the back", 2, 9, 3);
  dcd::ModuleGrid m = g;
  for (int y = 0; y < g.size; ++y)
    for (int x = 0; x < g.size; ++x) m.dark[x * g.size + y] = g.dark[y * g.size + x];
  dcd::SymbolResult r;
  ASSERT_TRUE(dcd::DecodeGrid(m, dcd::IconvConvert, &r));
  EXPECT_EQ(r.text, "seen from the back");
  EXPECT_EQ(r.mask, 3);
}

TEST(DecodeGrid, RefusesMalformedAndRandomGrids) {
  dcd::SymbolResult r;
  dcd::ModuleGrid bad;
  EXPECT_FALSE(dcd::DecodeGrid(bad, dcd::IconvConvert, &r));
  bad.size = 22;  // not 4v + 17
  bad.dark.assign(22 * 22, 0);
  EXPECT_FALSE(dcd::DecodeGrid(bad, dcd::IconvConvert, &r));
  bad.size = 21;  // pixel count does not match the size
  EXPECT_FALSE(dcd::DecodeGrid(bad, dcd::IconvConvert, &r));
  dcd::ModuleGrid g = SymbolFromText("x", 0);
  g.unsure.assign(3, 1);  // hint array of the wrong length
  EXPECT_FALSE(dcd::DecodeGrid(g, dcd::IconvConvert, &r));
  EXPECT_FALSE(dcd::DecodeGrid(g, dcd::IconvConvert, nullptr));
  std::mt19937 rng(1);
  for (int i = 0; i < 200; ++i) {
    dcd::ModuleGrid noise;
    noise.size = 21 + 4 * static_cast<int>(rng() % 40);
    noise.dark.resize(static_cast<size_t>(noise.size) * noise.size);
    for (auto& d : noise.dark) d = rng() & 1;
    EXPECT_FALSE(dcd::DecodeGrid(noise, dcd::IconvConvert, &r)) << "noise " << i;
  }
}

}  // namespace
