// Read-only tables of the QR Code encoder: the version table of ISO/IEC 18004
// (error-correction characteristics and alignment-pattern positions), the GF(256)
// arithmetic tables and the Reed-Solomon generator polynomials.
// Platform-free; shared with the decoder.
#pragma once

#include <cstdint>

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
