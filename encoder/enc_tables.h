// The QR Code tables that the encoder and the decoder share (library qr_tables): the
// version table of ISO/IEC 18004 (error-correction characteristics and alignment-pattern
// positions), format and version information words, character-count widths, the
// alphanumeric set, the mask conditions, the GF(256) arithmetic tables and the
// Reed-Solomon generator polynomials. Read-only and platform-free; neither core includes
// the other.
#pragma once

#include <cstdint>

enum {
  ENC_MAX_VERSION = 40,
  ENC_MAX_MODULES = 177,  // module count of version 40
};

enum Enc_Mode {
  ENC_MODE_NUMERIC = 0,
  ENC_MODE_ALPHANUMERIC = 1,
  ENC_MODE_BYTE = 2,
  ENC_MODE_KANJI = 3
};

// Row v (1 to 40) for version v, row 0 all zeros:
//   [0]       v
//   [1]       total codewords
//   [2..5]    data codewords for L, M, Q, H
//   [6]       number of alignment-pattern centre coordinates other than 6 (0 to 6)
//   [7..12]   those coordinates in ascending order, unused places 0
//   [13..24]  first block group for L, M, Q, H: block count, codewords per block,
//             data codewords per block
//   [25..36]  second block group in the same form (block count 0 when absent)
extern const int32_t Enc_VersionTable[41][37];

enum {
  ENC_VT_VERSION = 0,
  ENC_VT_TOTAL = 1,
  ENC_VT_DATA = 2,
  ENC_VT_ALIGN_COUNT = 6,
  ENC_VT_ALIGN = 7,
  ENC_VT_GROUP1 = 13,
  ENC_VT_GROUP2 = 25,
};

// GF(256) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1 (0x11D), alpha = 2.
// exp[i] = alpha^i for i = 0..255 (exp[255] = 1); log[x] for x = 1..255 (log[0] unused).
struct Enc_GfTables {
  uint8_t exp[256];
  uint8_t log[256];
};
const Enc_GfTables& Enc_Gf();

// Generator polynomial of degree e (roots alpha^0 .. alpha^(e-1)): the e coefficients
// after the leading 1, highest degree first, as exponents of alpha. Valid for 1 <= e <= 68;
// NULL otherwise.
const uint8_t* Enc_GeneratorExponents(int e);

// Version group of the character-count widths: 0 for versions 1-9, 1 for 10-26, 2 for 27-40.
inline int Enc_VersionGroup(int version) { return version >= 27 ? 2 : version >= 10 ? 1 : 0; }
// Width of the character-count field of a mode (Enc_Mode) in a version group.
extern const uint8_t Enc_CountWidths[4][3];  // [mode][version group]
inline int Enc_CountWidth(int mode, int group) { return Enc_CountWidths[mode & 3][group]; }

// The 45 characters of alphanumeric mode in the order of their values.
extern const char Enc_AlphanumericChars[46];
// The value 0 to 44 of an alphanumeric character, -1 for any other byte.
struct Enc_AlphanumericTable {
  int8_t value[256];
};
extern const Enc_AlphanumericTable Enc_Alphanumeric;
inline int Enc_AlphanumericValue(uint8_t c) { return Enc_Alphanumeric.value[c]; }

// Format information of a level (0 L, 1 M, 2 Q, 3 H) and mask: 15 bits, XOR 0x5412 applied.
uint32_t Enc_FormatWord(int level, int mask);
// Version information of versions 7 to 40: 18 bits.
uint32_t Enc_VersionWord(int version);

// The condition of mask 0 to 7 (any other number: mask 7) at a row i and column j
// (both 0 or more); every condition repeats every ENC_MASK_PERIOD rows and columns.
enum { ENC_MASK_PERIOD = 12 };
constexpr bool Enc_MaskCondition(int mask, int i, int j) {
  switch (mask) {
    case 0:
      return (i + j) % 2 == 0;
    case 1:
      return i % 2 == 0;
    case 2:
      return j % 3 == 0;
    case 3:
      return (i + j) % 3 == 0;
    case 4:
      return (i / 2 + j / 3) % 2 == 0;
    case 5:
      return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
      return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
      return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
  }
}
