// From a sampled module grid to the data codewords: format and version
// information, the function-pattern map, unmasking, the zig-zag read-out,
// de-interleaving and Reed-Solomon correction of every block.
#pragma once
#include <cstdint>
#include <vector>

#include "dcd_core.h"

namespace dcd {

// Nearest valid 15-bit format word (mask 0x5412 applied) to raw: returns the
// 5 data bits (level bits << 3 | mask) and the Hamming distance in *distance.
int NearestFormat(uint32_t raw, int* distance);
// Nearest valid 18-bit version word (versions 7..40): the version, distance in *distance.
int NearestVersion(uint32_t raw, int* distance);
// Level 0 L, 1 M, 2 Q, 3 H from the two level bits of the format information.
inline int LevelFromFormatBits(int bits) { return bits ^ 1; }

// The two raw 15-bit format words of a grid (bit 0 the least significant).
void ReadFormatWords(const ModuleGrid& grid, uint32_t* first, uint32_t* second);
// The two raw 18-bit version words (meaningful for sizes of 45 and more).
void ReadVersionWords(const ModuleGrid& grid, uint32_t* first, uint32_t* second);
// The version the grid's version information gives when it agrees with its size:
// the version from the size when both blocks are unreadable, 0 when the grid size is
// impossible or a readable block names another version.
int GridVersion(const ModuleGrid& grid);

// 1 for every function module (finders, separators, timing, alignment, format
// and version areas, dark module) of a symbol of this version, row-major.
std::vector<uint8_t> FunctionMap(int version);

// The data codewords of one symbol after correction, in stream order.
struct Codewords {
  std::vector<uint8_t> data;
  int corrected = 0;  // codewords changed by the error correction
};
// Unmasks, reads and corrects the grid for one version, level and mask. Erasure
// hints from grid.unsure are used for a block only when it fails without them.
bool ReadCodewords(const ModuleGrid& grid, int version, int level, int mask, Codewords* out);

}  // namespace dcd
