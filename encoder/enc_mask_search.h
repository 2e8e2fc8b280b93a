// What the forms of the mask search share inside the encoder: where the format modules
// are, and the packed planes that the search in vector lanes reads.
#pragma once

#include <cstdint>

#include "enc_encoder.h"

// The 30 format modules and the dark module: bit `bit` of the format word at (x, y), a
// negative coordinate c standing for N + c. The dark module is bit 15, which no format
// word has: read it from (word | ENC_FORMAT_DARK).
struct Enc_FormatModule {
  int8_t x, y, bit;
};
enum { ENC_FORMAT_MODULES = 31, ENC_FORMAT_DARK = 0x8000 };
inline constexpr Enc_FormatModule kEncFormatModules[ENC_FORMAT_MODULES] = {
    // around the top-left finder: down column 8, then along row 8 to the left
    {8, 0, 0},
    {8, 1, 1},
    {8, 2, 2},
    {8, 3, 3},
    {8, 4, 4},
    {8, 5, 5},
    {8, 7, 6},
    {8, 8, 7},
    {7, 8, 8},
    {5, 8, 9},
    {4, 8, 10},
    {3, 8, 11},
    {2, 8, 12},
    {1, 8, 13},
    {0, 8, 14},
    // row 8 below the top-right finder, then column 8 beside the bottom-left one
    {-1, 8, 0},
    {-2, 8, 1},
    {-3, 8, 2},
    {-4, 8, 3},
    {-5, 8, 4},
    {-6, 8, 5},
    {-7, 8, 6},
    {-8, 8, 7},
    {8, -7, 8},
    {8, -6, 9},
    {8, -5, 10},
    {8, -4, 11},
    {8, -3, 12},
    {8, -2, 13},
    {8, -1, 14},
    // the dark module
    {8, -8, 15}};

// The planes of a symbol for the search in vector lanes, in 64-bit words whatever the
// machine's word: line t of a plane (a row of the row planes, a column of the column
// planes; bit i % 64 of word i / 64 is module i along it) is the three words at
// line + 3 * t, and the four lines on each side of the symbol are light and fixed. The
// base planes hold the placed data bits and the dark function modules, the free planes
// the modules a mask changes. A symbol of at most 32 modules a side comes folded: one
// word per line, column t in the low half and row t in the high half.
enum { ENC_LANE_WORDS = 3 };
struct Enc_LanePlanes {
  int n;
  int level;
  bool folded;
  const void* baseRows;  // line 0 of each plane; lines -4 to N + 3 readable
  const void* freeRows;
  const void* baseCols;  // unused when folded
  const void* freeCols;
};

// The search four masks at a time in AVX2's four 64-bit lanes: the mask of lowest
// penalty, ties keeping the lower mask. Only where Enc_HasAvx2().
int Enc_SearchMasksAvx2(const Enc_LanePlanes& planes);
bool Enc_HasAvx2();
