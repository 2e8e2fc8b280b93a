// Compile-time construction of the GF(256) tables and the generator polynomials, for the
// translation units that derive further read-only tables from them.
#pragma once

#include <cstdint>

#include "enc_tables.h"

enum { ENC_MAX_GENERATOR_DEGREE = 68 };

constexpr Enc_GfTables Enc_MakeGf() {
  Enc_GfTables t{};
  unsigned x = 1;
  for (int i = 0; i < 255; ++i) {
    t.exp[i] = static_cast<uint8_t>(x);
    t.log[x] = static_cast<uint8_t>(i);
    x <<= 1;
    if (x & 0x100) x ^= 0x11D;
  }
  t.exp[255] = 1;
  return t;
}

struct Enc_GeneratorTable {
  uint8_t exps[ENC_MAX_GENERATOR_DEGREE + 1][ENC_MAX_GENERATOR_DEGREE];
};

// Multiplies out (x - a^0)(x - a^1)...(x - a^(e-1)) for every e and keeps the
// coefficients below the leading one as logarithms.
constexpr Enc_GeneratorTable Enc_MakeGenerators() {
  constexpr int kMax = ENC_MAX_GENERATOR_DEGREE;
  const Enc_GfTables gf = Enc_MakeGf();
  Enc_GeneratorTable g{};
  uint8_t poly[kMax + 1] = {1};  // poly[k]: coefficient of x^(deg - k)
  int degree = 0;
  for (int e = 1; e <= kMax; ++e) {
    const int root = e - 1;  // multiply by (x + alpha^root)
    uint8_t next[kMax + 1] = {};
    for (int k = 0; k <= degree; ++k) {
      next[k] ^= poly[k];
      if (poly[k]) next[k + 1] ^= gf.exp[(gf.log[poly[k]] + root) % 255];
    }
    ++degree;
    for (int k = 0; k <= degree; ++k) poly[k] = next[k];
    for (int k = 0; k < e; ++k) g.exps[e][k] = gf.log[poly[k + 1]];
  }
  return g;
}
