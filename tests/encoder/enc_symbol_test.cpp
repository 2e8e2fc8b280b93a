// Symbol construction: format and version information, function patterns, penalty rules
// and the mask choice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "enc_tables.h"
#include "enc_test_util.h"

namespace {

// Number of bit positions in which the two words differ.
int Distance(uint32_t a, uint32_t b) { return __builtin_popcount(a ^ b); }

// A record holding the given matrix ('#' dark), for the penalty scorers.
std::unique_ptr<Enc_Encoder> FromRows(const std::vector<std::string>& rows) {
  auto e = NewEncoder();
  // Clears the whole array, so modules outside the small matrix are 0 as well.
  std::memset(e->matrix, 0, sizeof e->matrix);
  e->moduleCount = static_cast<int>(rows.size());
  for (int y = 0; y < e->moduleCount; ++y)
    for (int x = 0; x < e->moduleCount; ++x) Enc_Module(*e, x, y) = rows[y][x] == '#';
  return e;
}

// Scores through the packed form: the modules are first copied into bit rows, then counted there.
// It must agree with Enc_ScorePenalty on any matrix.
int PackedScore(const Enc_Encoder& e) {
  auto p = std::make_unique<Enc_PackedMatrix>();
  Enc_PackMatrix(e, *p);
  return Enc_ScorePacked(*p, e.moduleCount);
}

// A background that costs nothing: no two neighbours are equal, so there are no runs or blocks,
// and dark and light are balanced. What a test changes in it accounts for the whole score.
std::vector<std::string> Checkerboard(int n) {
  std::vector<std::string> rows(n, std::string(n, '.'));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if ((x + y) % 2 == 0) rows[y][x] = '#';
  return rows;
}

// Puts one row under test on top of the checkerboard. Row 1 still alternates, so no 2x2 block can
// form, and vertical runs grow to two modules at most. The new row must have n characters.
std::vector<std::string> WithRow0(int n, const std::string& row0) {
  auto rows = Checkerboard(n);
  rows[0] = row0;
  return rows;
}

// Works for square matrices only, as the copy keeps the original shape while rows and columns
// trade places.
std::vector<std::string> Transposed(const std::vector<std::string>& rows) {
  std::vector<std::string> t = rows;
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows.size(); ++x) t[x][y] = rows[y][x];
  return t;
}

// Per-mask penalty by the module-by-module reference scorer, on a copy of the record
// right after codeword placement.
std::vector<int> ReferencePenalties(const Enc_Encoder& placed) {
  std::vector<int> scores;
  auto copy = NewEncoder();
  for (int m = 0; m < 8; ++m) {
    *copy = placed;
    // Masking changes the matrix in place, so each mask starts from a fresh copy. The format
    // modules depend on the mask and count towards the penalty, so they are written before
    // scoring.
    Enc_ApplyMask(*copy, m);
    Enc_PlaceFormatInfo(*copy, m);
    scores.push_back(Enc_ScorePenalty(*copy));
  }
  return scores;
}

// The record of an encoding stopped right after codeword placement.
std::unique_ptr<Enc_Encoder> Placed(const std::string& text, int level, int version = 0) {
  auto e = Encode(text, level, version, 0);  // any mask: only the codewords are reused
  if (!e) return nullptr;
  // The finished matrix is thrown away and rebuilt from the stored codewords. Function patterns
  // must come first, because codeword placement steps around the modules they flag.
  std::memset(e->matrix, 0, sizeof e->matrix);
  Enc_PlaceFunctionPatterns(*e);
  Enc_PlaceCodewords(*e);
  return e;
}

// Leaves the stack below the caller full of random bytes (other ones on every call), so
// that a search that reads a word it never wrote (its planes live on the stack) sees
// garbage rather than a lucky 0.
[[gnu::noinline]] void DirtyStack() {
  // Seeding from a counter gives other bytes on each call yet the same ones in every run of the
  // test.
  static unsigned calls = 0;
  std::mt19937 rng(++calls);
  // volatile keeps the compiler from dropping writes nobody reads, and noinline gives the array a
  // frame of its own, in the stack area the next call will use.
  volatile uint8_t junk[96 * 1024];
  for (size_t i = 0; i < sizeof junk; ++i) junk[i] = static_cast<uint8_t>(rng());
}

}  // namespace

TEST(EncSymbol, FormatWords) {
  EXPECT_EQ(Enc_FormatWord(0, 0), 0x77C4u);
  // Level M has the indicator bits 00, so with mask 0 the word is just the fixed pattern 0x5412
  // that is XORed onto every format word. That pattern cancels out in the distances below.
  EXPECT_EQ(Enc_FormatWord(1, 0), 0x5412u);
  EXPECT_EQ(Enc_FormatWord(2, 0), 0x355Fu);
  EXPECT_EQ(Enc_FormatWord(3, 0), 0x1689u);
  // Five bits cover every combination: the upper two are the level, the lower three the mask.
  for (int a = 0; a < 32; ++a)
    for (int b = a + 1; b < 32; ++b)  // the (15, 5) BCH code has distance 7
      EXPECT_GE(Distance(Enc_FormatWord(a >> 3, a & 7), Enc_FormatWord(b >> 3, b & 7)), 7);
}

TEST(EncSymbol, FormatModulesOfLevelMMask0) {
  auto e = Encode("01234567", 1, 1, 0);
  ASSERT_TRUE(e);
  // Column and row for each bit, starting with the lowest. The path skips row 6 and column 6,
  // which belong to the timing patterns.
  const int firstCopy[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                                {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
  int dark = 0;
  for (int k = 0; k < 15; ++k) {
    const bool expect = (0x5412 >> k) & 1;
    EXPECT_EQ(Enc_Module(*e, firstCopy[k][0], firstCopy[k][1]), expect) << k;
    dark += Enc_Module(*e, firstCopy[k][0], firstCopy[k][1]);
  }
  // 0x5412 has bits 1, 4, 10, 12 and 14 set.
  EXPECT_EQ(dark, 5);
  for (int k = 0; k < 15; ++k) {  // second copy
    // Bits 0 to 7 run leftwards along row 8 from column 20; bits 8 to 14 run down column 8 from
    // row 14. Row 13 above them holds the dark module.
    const int x = k < 8 ? 20 - k : 8, y = k < 8 ? 8 : 21 - 15 + k;
    EXPECT_EQ(Enc_Module(*e, x, y), (0x5412 >> k) & 1) << k;
  }
}

TEST(EncSymbol, VersionInformation) {
  EXPECT_EQ(Enc_VersionWord(7), 0x07C94u);
  EXPECT_EQ(Enc_VersionWord(40), 0x28C69u);
  for (int a = 7; a <= 40; ++a)
    for (int b = a + 1; b <= 40; ++b)  // the extended Golay (18, 6) code has distance 8
      EXPECT_GE(Distance(Enc_VersionWord(a), Enc_VersionWord(b)), 8);
  auto e = Encode("abc", 0, 7, 0, 0);
  ASSERT_TRUE(e);
  const int n = 45;
  // The 18 bits fill a 6 by 3 area, three to a step, and the second copy is its mirror image
  // across the diagonal. Bit 17 lies at i = 5, j = 2.
  for (int k = 0; k < 18; ++k) {
    const int i = k / 3, j = k % 3;
    EXPECT_EQ(Enc_Module(*e, i, n - 11 + j), (0x07C94 >> k) & 1) << k;
    EXPECT_EQ(Enc_Module(*e, n - 11 + j, i), (0x07C94 >> k) & 1) << k;
  }
  // version 6 has none: the area carries data
  auto v6 = Encode("abc", 0, 6, 0, 0);
  ASSERT_TRUE(v6);
  // A finished symbol holds only 0 and 1, so the function patterns are drawn again on a cleared
  // copy, where the function flag can still be seen.
  auto f = NewEncoder();
  *f = *v6;
  std::memset(f->matrix, 0, sizeof f->matrix);
  Enc_PlaceFunctionPatterns(*f);
  EXPECT_EQ(Enc_Module(*f, 0, 41 - 11) & ENC_FUNCTION, 0);
}

TEST(EncSymbol, AlignmentPatterns) {
  auto isAlignmentAt = [](const Enc_Encoder& e, int cx, int cy) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        // Distance from the centre in square rings: 0 is the dark centre, 1 the light ring, 2 the
        // dark edge.
        const int ring = std::max(std::abs(dx), std::abs(dy));
        if (Enc_Module(e, cx + dx, cy + dy) != (ring != 1)) return false;
      }
    return true;
  };
  // Draws only the function patterns of a version on an empty matrix and counts the flagged
  // modules. Version and module count are set by hand, since nothing is encoded here.
  auto functionCount = [](int version) {
    auto e = NewEncoder();
    e->version = version;
    e->moduleCount = 4 * version + 17;
    std::memset(e->matrix, 0, sizeof e->matrix);
    Enc_PlaceFunctionPatterns(*e);
    int count = 0;
    for (int x = 0; x < e->moduleCount; ++x)
      for (int y = 0; y < e->moduleCount; ++y) count += (Enc_Module(*e, x, y) & ENC_FUNCTION) != 0;
    return count;
  };
  auto v2 = Encode("abc", 0, 2, 0, 0);
  ASSERT_TRUE(v2);
  EXPECT_TRUE(isAlignmentAt(*v2, 18, 18));
  auto v7 = Encode("abc", 0, 7, 0, 0);
  ASSERT_TRUE(v7);
  // Centres lie at 6, 22 and 38 in both directions; three of the nine combinations would fall on
  // the finders and are left out.
  const int centres[6][2] = {{6, 22}, {22, 6}, {22, 22}, {22, 38}, {38, 22}, {38, 38}};
  for (const auto& c : centres) EXPECT_TRUE(isAlignmentAt(*v7, c[0], c[1])) << c[0] << "," << c[1];
  // finder, separator, format area, timing: 3 * 64 + 2 * 15 + 1 + 2 * (N - 16)
  EXPECT_EQ(functionCount(1), 192 + 31 + 2 * 5);
  // 192 + 31 + 18 + 25 = 266 of 625 modules, which leaves 359 for data.
  EXPECT_EQ(functionCount(2), 192 + 31 + 2 * 9 + 25);
  // six patterns, two of them overlapping the timing pattern by 5 modules, 36 version modules
  EXPECT_EQ(functionCount(7), 192 + 31 + 2 * 29 + 6 * 25 - 2 * 5 + 36);
}

TEST(EncSymbol, DarkModuleTimingAndFinders) {
  for (int v = 1; v <= 40; ++v) {
    SCOPED_TRACE(v);
    auto e = Encode("abc", v % 4, v, -1, 0);
    ASSERT_TRUE(e);
    const int n = 4 * v + 17;
    ASSERT_EQ(e->moduleCount, n);
    // The module that is dark in every symbol, whatever the data and mask.
    EXPECT_EQ(Enc_Module(*e, 8, n - 8), 1);
    // The stretch between the separators; even positions are dark.
    for (int i = 8; i <= n - 9; ++i) {
      EXPECT_EQ(Enc_Module(*e, 6, i), i % 2 == 0);
      EXPECT_EQ(Enc_Module(*e, i, 6), i % 2 == 0);
    }
    const int corners[3][2] = {{0, 0}, {n - 7, 0}, {0, n - 7}};
    for (const auto& c : corners)
      for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 7; ++k) {
          const int ring = std::max(std::abs(r - 3), std::abs(k - 3));
          ASSERT_EQ(Enc_Module(*e, c[0] + k, c[1] + r), ring != 2);
        }
    // The working flags must be gone once encoding is complete, leaving plain 0 or 1.
    for (int x = 0; x < n; ++x)
      for (int y = 0; y < n; ++y) ASSERT_LE(Enc_Module(*e, x, y), 1);
  }
}

TEST(EncSymbol, GivenMaskIsWrittenIntoTheFormat) {
  for (int level = 0; level < 4; ++level)
    for (int m = 0; m < 8; ++m) {
      auto e = Encode("HELLO 123", level, 0, m);
      ASSERT_TRUE(e);
      EXPECT_EQ(e->mask, m);
      uint32_t word = 0;
      // Reads the second copy of the format bits back into a word: the low eight from the right
      // end of row 8, the rest down column 8.
      for (int k = 0; k < 8; ++k) word |= uint32_t(Enc_Module(*e, e->moduleCount - 1 - k, 8)) << k;
      for (int k = 8; k < 15; ++k)
        word |= uint32_t(Enc_Module(*e, 8, e->moduleCount - 15 + k)) << k;
      EXPECT_EQ(word, Enc_FormatWord(level, m));
    }
}

TEST(EncSymbol, PenaltyRulesOnHandMadeMatrices) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int score;
  };
  const Case cases[] = {
      {"checkerboard: nothing", Checkerboard(10), 0},
      {"all light: runs 12 x 4, blocks 25 x 3, balance 100",
       std::vector<std::string>(6, std::string(6, '.')), 48 + 75 + 100},
      {"all dark", std::vector<std::string>(6, std::string(6, '#')), 48 + 75 + 100},
      {"run of 10 (8) and 55 dark (balance 10)", WithRow0(10, "##########"), 8 + 10},
      {"run of 5 counts 3, run of 4 nothing", WithRow0(10, "#####.####"), 3},
      {"one 2x2 block",
       [] {
         // Together with the diagonal modules that are already dark, these two complete the block
         // in the corner. 52 dark modules in 100 are still too close to half for a balance
         // penalty.
         auto r = Checkerboard(10);
         r[0][1] = '#';
         r[1][0] = '#';
         return r;
       }(),
       3},
      {"finder-like at the edge", WithRow0(10, "#.###.#..."), 40},
      {"finder-like, four light before it", WithRow0(13, "....#.###.#.."), 40},
      {"finder-like, four light after it", WithRow0(17, "..#..#.###.#....#"), 40},
      {"finder-like, light on neither side", WithRow0(13, "..#.#.###.#.#"), 0},
      // four light modules after it, but the module before is dark: no penalty here
      {"dark module before it", WithRow0(13, "###.###.#...."), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // FromRows and Transposed both assume a square matrix.
    ASSERT_EQ(c.rows.size(), c.rows[0].size());
    auto e = FromRows(c.rows);
    EXPECT_EQ(Enc_ScorePenalty(*e), c.score);
    EXPECT_EQ(PackedScore(*e), c.score);
    auto t = FromRows(Transposed(c.rows));  // the same along columns
    EXPECT_EQ(Enc_ScorePenalty(*t), c.score);
    EXPECT_EQ(PackedScore(*t), c.score);
  }
}

TEST(EncSymbol, PackedScorerEqualsTheReferenceOnRandomMatrices) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 60; ++round) {
    // Module counts from 21 to 177, those of versions 1 to 40.
    const int n = 21 + 4 * static_cast<int>(rng() % 40);
    const unsigned density = 20 + rng() % 60;  // percent dark: runs and finder-like rows
    std::vector<std::string> rows(n, std::string(n, '.'));
    for (auto& r : rows)
      for (char& c : r) c = rng() % 100 < density ? '#' : '.';
    // plant finder-like runs with light margins
    for (int k = 0; k < 4; ++k) {
      // p stops where all seven modules of the pattern still fit. The margins of four may hang
      // over the edge and are clipped, so patterns touching the border come up as well.
      const int y = rng() % n, p = rng() % (n - 6);
      for (int i = -4; i < 11; ++i)
        if (p + i >= 0 && p + i < n)
          rows[y][p + i] = (i >= 0 && i < 7 && "#.###.#"[i] == '#') ? '#' : '.';
    }
    auto e = FromRows(rows);
    ASSERT_EQ(PackedScore(*e), Enc_ScorePenalty(*e)) << "n " << n << " round " << round;
  }
}

TEST(EncSymbol, MaskChoiceIsTheLowestPenaltyAndTiesKeepTheLowerMask) {
  std::mt19937 rng(99);
  int ties = 0;
  // small symbols, then the versions whose rows take two and three 64-bit words (12, 13
  // and 28 with modules on the first bit of a word)
  const int larger[] = {5, 10, 11, 12, 13, 15, 16, 20, 27, 28, 31, 36, 40};
  const int kForms[] = {ENC_MASK_SEARCH_PORTABLE, ENC_MASK_SEARCH_POPCOUNT, ENC_MASK_SEARCH_AVX2};
  // Says in the log which forms were skipped, since the loop below passes over them without a
  // word.
  for (int form : kForms)
    if (!Enc_HasMaskSearch(form)) std::printf("mask search form %d: not on this processor\n", form);
  const int rounds = 150 + static_cast<int>(sizeof larger / sizeof *larger);
  for (int round = 0; round < rounds; ++round) {
    const int version = round < 150 ? 0 : larger[round - 150];
    std::string text;
    const int len = 1 + rng() % (version ? 10 * version : 40);
    for (int i = 0; i < len; ++i) text += static_cast<char>(' ' + rng() % 95);
    const int level = round % 4;
    SCOPED_TRACE(testing::Message() << "version " << version << " level " << level);
    auto placed = Placed(text, level, version);
    ASSERT_TRUE(placed);
    const std::vector<int> scores = ReferencePenalties(*placed);
    int best = 0;
    // The strict comparison keeps the lower mask on a tie, which is the rule the searches are held
    // to.
    for (int m = 1; m < 8; ++m)
      if (scores[m] < scores[best]) best = m;
    // The ties lie above best, because a lower mask with the same score would have been chosen
    // instead.
    for (int m = best + 1; m < 8; ++m) ties += scores[m] == scores[best];
    // Repeated before each search, as the call in between has written over that part of the stack.
    DirtyStack();
    EXPECT_EQ(Enc_ChooseMask(*placed), best) << text;
    DirtyStack();
    EXPECT_EQ(Enc_ChooseMaskPortable(*placed), best) << text;
    for (int form : kForms) {
      if (!Enc_HasMaskSearch(form)) continue;
      DirtyStack();
      EXPECT_EQ(Enc_ChooseMaskWith(*placed, form), best) << "form " << form << ": " << text;
    }
    DirtyStack();
    auto automatic = Encode(text, level, version);
    ASSERT_TRUE(automatic);
    EXPECT_EQ(automatic->mask, best);
  }
  // Otherwise the tie rule in the test's name would go unchecked.
  EXPECT_GT(ties, 0) << "no tie was exercised";
}

TEST(EncSymbol, CodewordBitsFollowTheTwoColumnWalk) {
  // The walk stepped module by module: x alternates right/left, y moves on every second
  // step, and at the top or bottom edge the walk turns and goes two columns to the left
  // (over the vertical timing column).
  std::mt19937 rng(31);
  for (int v = 1; v <= 40; ++v) {
    SCOPED_TRACE(v);
    auto e = NewEncoder();
    e->version = v;
    const int n = e->moduleCount = 4 * v + 17;
    e->codewordCount = Enc_VersionTable[v][ENC_VT_TOTAL];
    for (int i = 0; i < e->codewordCount; ++i) e->finalCodewords[i] = static_cast<uint8_t>(rng());
    std::memset(e->matrix, 0, sizeof e->matrix);
    Enc_PlaceFunctionPatterns(*e);
    Enc_PlaceCodewords(*e);
    std::vector<bool> reached(ENC_MAX_MODULES * ENC_MAX_MODULES, false);
    // Starts outside the symbol so that the first step makes the first turn: x becomes n + 1 and y
    // becomes n, which is past the bottom; y returns to n - 1, the direction changes to upwards,
    // and x drops by 2 to n - 1. The first module is thus the bottom right corner.
    int x = n, y = n - 1, xStep = 1, yStep = 1;
    for (int k = 0; k < 8 * e->codewordCount; ++k) {
      do {
        x += xStep;
        xStep = -xStep;
        if (xStep < 0) {
          y += yStep;
          if (y < 0 || y == n) {
            y = y < 0 ? 0 : n - 1;
            yStep = -yStep;
            x -= 2;
            // From here on the pairs are columns 5 and 4, 3 and 2, 1 and 0.
            if (x == 6) x = 5;
          }
        }
        // Running off the left side would mean more codeword bits than free modules.
        ASSERT_GE(x, 0) << "bit " << k;
      } while (Enc_Module(*e, x, y) & ENC_FUNCTION);
      if (k < 3) {
        const int first[3][2] = {{n - 1, n - 1}, {n - 2, n - 1}, {n - 1, n - 2}};
        EXPECT_EQ(x, first[k][0]);
        EXPECT_EQ(y, first[k][1]);
      }
      // Highest bit of each codeword first.
      const int bit = (e->finalCodewords[k / 8] >> (7 - k % 8)) & 1;
      // Data modules are not masked yet and carry a flag value of their own instead of 1.
      ASSERT_EQ(Enc_Module(*e, x, y), bit ? ENC_DATA_BIT : 0)
          << "bit " << k << " at " << x << "," << y;
      // Marks what the walk visited, so that the rest can be checked. Version 2 has 359 free
      // modules for 44 * 8 = 352 bits, leaving 7.
      reached[x * ENC_MAX_MODULES + y] = true;
    }
    for (int cx = 0; cx < n; ++cx)  // remainder modules stay 0
      for (int cy = 0; cy < n; ++cy)
        if (!reached[cx * ENC_MAX_MODULES + cy] && !(Enc_Module(*e, cx, cy) & ENC_FUNCTION)) {
          ASSERT_EQ(Enc_Module(*e, cx, cy), 0) << cx << "," << cy;
        }
  }
}

TEST(EncSymbol, LastPassEqualsTheReferenceMaskInBothForms) {
  // sizes leaving every remainder the passes meet: after 16-module steps and after words
  const int versions[] = {1, 2, 3, 5, 7, 10, 13, 27, 40};
  for (int version : versions) {
    auto placed = Placed("the last pass", 2, version);
    ASSERT_TRUE(placed) << version;
    const int n = placed->moduleCount;
    auto reference = NewEncoder();
    auto fast = NewEncoder();
    auto masked = NewEncoder();
    for (int mask = 0; mask < 8; ++mask) {
      *reference = *placed;
      // Enc_FinishSymbol takes no mask argument and finds it in the record, so it must be set
      // before the last pass.
      reference->mask = mask;
      Enc_PlaceFormatInfo(*reference, mask);
      for (bool sse2 : {false, true}) {
        if (sse2 && !Enc_HasSse2()) continue;
        SCOPED_TRACE(testing::Message()
                     << "version " << version << " mask " << mask << " sse2 " << sse2);
        *fast = *reference;
        // Does the masking and the reduction to 0 and 1 in one go, which is why the reference side
        // applies the mask separately and then asks Enc_IsDark for each module.
        Enc_FinishSymbol(*fast, sse2);
        *masked = *reference;
        Enc_ApplyMask(*masked, mask);
        int wrong = 0;
        for (int x = 0; x < n; ++x)
          for (int y = 0; y < n; ++y)
            wrong += Enc_Module(*fast, x, y) != (Enc_IsDark(Enc_Module(*masked, x, y)) ? 1 : 0);
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}
