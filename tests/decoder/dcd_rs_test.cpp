// Reed-Solomon correction and the BCH-coded format and version words.
#include <gtest/gtest.h>

#include <random>

#include "dcd_grid.h"
#include "dcd_rs.h"
#include "enc_encoder.h"

namespace {

std::vector<uint8_t> RandomCodeword(std::mt19937& rng, int n, int ec) {
  std::vector<uint8_t> work(ENC_MAX_BLOCK, 0);
  for (int i = 0; i < n - ec; ++i) work[i] = static_cast<uint8_t>(rng());
  std::vector<uint8_t> block(work.begin(), work.begin() + (n - ec));
  Enc_ComputeEcc(work.data(), n - ec, ec);
  block.insert(block.end(), work.begin(), work.begin() + ec);
  return block;
}

// Distinct random positions of a block.
std::vector<int> Positions(std::mt19937& rng, int n, int count) {
  std::vector<int> all(n);
  for (int i = 0; i < n; ++i) all[i] = i;
  std::shuffle(all.begin(), all.end(), rng);
  all.resize(count);
  return all;
}

struct Shape {
  int n, ec;
};
// Block shapes of the version table: shortest, longest, odd and even check counts.
const Shape kShapes[] = {{26, 7}, {26, 17}, {44, 28}, {100, 20}, {153, 30}, {36, 22}, {146, 30}};

TEST(ReedSolomon, CorrectsErrorsAndErasuresWithinCapacity) {
  std::mt19937 rng(7);
  for (const Shape& s : kShapes) {
    for (int trial = 0; trial < 40; ++trial) {
      const std::vector<uint8_t> good = RandomCodeword(rng, s.n, s.ec);
      const int erasures = trial % (s.ec + 1);   // 0 .. ec erasures
      const int errors = (s.ec - erasures) / 2;  // with as many errors as fit
      std::vector<int> pos = Positions(rng, s.n, erasures + errors);
      std::vector<uint8_t> bad = good;
      for (int p : pos) bad[p] ^= static_cast<uint8_t>(1 + rng() % 255);
      const std::vector<int> era(pos.begin(), pos.begin() + erasures);
      const int fixed = dcd::RsCorrect(bad.data(), s.n, s.ec, era);
      EXPECT_EQ(fixed, erasures + errors) << s.n << "/" << s.ec << " trial " << trial;
      EXPECT_EQ(bad, good) << s.n << "/" << s.ec << " trial " << trial;
    }
  }
}

TEST(ReedSolomon, RefusesBeyondCapacityWithoutChangingTheBlock) {
  std::mt19937 rng(11);
  for (const Shape& s : kShapes) {
    // More erasures than check codewords can never be solved.
    std::vector<uint8_t> block = RandomCodeword(rng, s.n, s.ec);
    std::vector<int> era = Positions(rng, s.n, s.ec + 1);
    for (int p : era) block[p] ^= 0x5A;
    const std::vector<uint8_t> before = block;
    EXPECT_EQ(dcd::RsCorrect(block.data(), s.n, s.ec, era), -1);
    EXPECT_EQ(block, before);
    // Too many errors: either refused and untouched, or turned into some other
    // valid codeword (then it must pass a second check unchanged).
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<uint8_t> b = RandomCodeword(rng, s.n, s.ec);
      for (int p : Positions(rng, s.n, s.ec / 2 + 1 + trial % 3)) b[p] ^= 0xA5;
      const std::vector<uint8_t> damaged = b;
      const int r = dcd::RsCorrect(b.data(), s.n, s.ec);
      if (r < 0) {
        EXPECT_EQ(b, damaged);
      } else {
        EXPECT_EQ(dcd::RsCorrect(b.data(), s.n, s.ec), 0);
      }
    }
  }
}

TEST(ReedSolomon, SpareCheckCodewordsStopNoiseFromPassing) {
  std::mt19937 rng(19);
  for (const Shape& s : kShapes) {
    // Noise with every check codeword spent on erasures "corrects" to some
    // codeword; kept spare codewords refuse it and leave it untouched.
    std::vector<uint8_t> noise(s.n);
    for (uint8_t& c : noise) c = static_cast<uint8_t>(rng());
    const std::vector<int> all = Positions(rng, s.n, s.ec);
    std::vector<uint8_t> spent = noise;
    EXPECT_GE(dcd::RsCorrect(spent.data(), s.n, s.ec, all), 0);
    std::vector<uint8_t> kept = noise;
    EXPECT_EQ(dcd::RsCorrect(kept.data(), s.n, s.ec, all, 2), -1);
    EXPECT_EQ(kept, noise);
    // Within the reduced budget erasures and errors are still corrected.
    const std::vector<uint8_t> good = RandomCodeword(rng, s.n, s.ec);
    const int erasures = s.ec - 2 - 2 * ((s.ec - 2) / 4);
    const int errors = (s.ec - 2 - erasures) / 2;
    std::vector<int> pos = Positions(rng, s.n, erasures + errors);
    std::vector<uint8_t> bad = good;
    for (int p : pos) bad[p] ^= static_cast<uint8_t>(1 + rng() % 255);
    EXPECT_EQ(dcd::RsCorrect(bad.data(), s.n, s.ec,
                             std::vector<int>(pos.begin(), pos.begin() + erasures), 2),
              erasures + errors);
    EXPECT_EQ(bad, good);
  }
}

TEST(ReedSolomon, IgnoresDuplicateAndOutOfRangeErasures) {
  std::mt19937 rng(3);
  const std::vector<uint8_t> good = RandomCodeword(rng, 26, 10);
  std::vector<uint8_t> bad = good;
  bad[4] ^= 1;
  bad[25] ^= 0x80;
  EXPECT_EQ(dcd::RsCorrect(bad.data(), 26, 10, {4, 4, 25, -1, 26, 1000}), 2);
  EXPECT_EQ(bad, good);
}

TEST(FormatAndVersionWords, NearestWordUpToThreeBitErrors) {
  std::mt19937 rng(5);
  for (int data = 0; data < 32; ++data) {
    const uint32_t word = Enc_FormatWord(dcd::LevelFromFormatBits(data >> 3), data & 7);
    for (int flips = 0; flips <= 3; ++flips) {
      uint32_t raw = word;
      for (int p : Positions(rng, 15, flips)) raw ^= 1u << p;
      int dist = -1;
      EXPECT_EQ(dcd::NearestFormat(raw, &dist), data) << data << " flips " << flips;
      EXPECT_EQ(dist, flips);
    }
  }
  for (int v = 7; v <= 40; ++v) {
    for (int flips = 0; flips <= 3; ++flips) {
      uint32_t raw = Enc_VersionWord(v);
      for (int p : Positions(rng, 18, flips)) raw ^= 1u << p;
      int dist = -1;
      EXPECT_EQ(dcd::NearestVersion(raw, &dist), v) << v << " flips " << flips;
      EXPECT_EQ(dist, flips);
    }
  }
}

TEST(FormatAndVersionWords, LevelBitsMapToLevels) {
  // Format bits M 00, L 01, H 10, Q 11 against levels 0 L, 1 M, 2 Q, 3 H.
  EXPECT_EQ(dcd::LevelFromFormatBits(0), 1);
  EXPECT_EQ(dcd::LevelFromFormatBits(1), 0);
  EXPECT_EQ(dcd::LevelFromFormatBits(2), 3);
  EXPECT_EQ(dcd::LevelFromFormatBits(3), 2);
}

}  // namespace
