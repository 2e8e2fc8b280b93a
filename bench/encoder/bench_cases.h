// The texts every encoder benchmark encodes, native and under Wine alike: the same bytes
// on both sides (std::mt19937 is specified exactly, so the prose is too).
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

struct BenchCase {
  const char* name;
  std::string text;
  int level;  // 0 L, 1 M, 2 Q, 3 H
};

inline std::string BenchProse(size_t bytes, unsigned seed) {
  static const char* words[] = {"the",     "quick", "brown", "fox",  "jumps", "over",
                                "lazy",    "dog,",  "and",   "runs", "far",   "away.",
                                "tavenor", "makes", "codes", "for",  "you"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < bytes) {
    if (!s.empty()) s += ' ';
    s += words[rng() % (sizeof words / sizeof *words)];
  }
  s.resize(bytes);
  return s;
}

inline std::vector<BenchCase> BenchCases() {
  return {
      {"url30_M", "https://www.example.com/q?id=4", 1},
      {"text300_M", BenchProse(300, 1), 1},
      {"text1200_Q", BenchProse(1200, 2), 2},
      {"text2900_L", BenchProse(2900, 3), 0},
  };
}
