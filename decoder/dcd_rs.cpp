// Reed-Solomon decoder: syndromes, Berlekamp-Massey started from the erasure
// locator, Chien search and Forney's formula.
#include "dcd_rs.h"

#include <algorithm>
#include <cstring>

#include "enc_tables.h"

namespace dcd {
namespace {

constexpr int kMaxEc = 68;  // the longest generator the encoder tables hold

// GF(256) with a doubled exponent table, so that products need no modulo.
struct Gf {
  uint8_t exp[512];
  uint8_t log[256];
  // Products with alpha^j for the syndromes: one lookup per codeword and syndrome.
  uint8_t timesPower[kMaxEc][256];
  Gf() {
    const Enc_GfTables& t = Enc_Gf();
    for (int i = 0; i < 512; ++i) exp[i] = t.exp[i % 255];
    for (int i = 0; i < 256; ++i) log[i] = t.log[i];
    for (int j = 0; j < kMaxEc; ++j)
      for (int x = 0; x < 256; ++x) timesPower[j][x] = Mul(static_cast<uint8_t>(x), exp[j]);
  }
  uint8_t Mul(uint8_t a, uint8_t b) const { return a && b ? exp[log[a] + log[b]] : 0; }
  uint8_t Div(uint8_t a, uint8_t b) const {  // b != 0
    return a ? exp[log[a] + 255 - log[b]] : 0;
  }
  uint8_t Pow(int e) const { return exp[((e % 255) + 255) % 255]; }
};

const Gf& Field() {
  static const Gf gf;
  return gf;
}

// Polynomials are stored lowest degree first: p[0] + p[1] x + ...
uint8_t Eval(const Gf& gf, const uint8_t* p, int len, uint8_t x) {
  uint8_t r = 0;
  for (int i = len - 1; i >= 0; --i) r = gf.Mul(r, x) ^ p[i];
  return r;
}

// S_j = sum of block[i] * alpha^(j * (n - 1 - i)): the block as a polynomial (first
// codeword highest) at alpha^j, by Horner's rule through the table of products.
// Four syndromes at a time: each rule is a chain of dependent lookups, and four
// chains overlap.
bool Syndromes(const Gf& gf, const uint8_t* block, int n, int ec, uint8_t* s) {
  int j = 0;
  for (; j + 4 <= ec; j += 4) {
    const uint8_t *t0 = gf.timesPower[j], *t1 = gf.timesPower[j + 1], *t2 = gf.timesPower[j + 2],
                  *t3 = gf.timesPower[j + 3];
    uint8_t r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    for (int i = 0; i < n; ++i) {
      const uint8_t b = block[i];
      r0 = t0[r0] ^ b;
      r1 = t1[r1] ^ b;
      r2 = t2[r2] ^ b;
      r3 = t3[r3] ^ b;
    }
    s[j] = r0;
    s[j + 1] = r1;
    s[j + 2] = r2;
    s[j + 3] = r3;
  }
  for (; j < ec; ++j) {
    const uint8_t* t = gf.timesPower[j];
    uint8_t r = 0;
    for (int i = 0; i < n; ++i) r = t[r] ^ block[i];
    s[j] = r;
  }
  for (j = 0; j < ec; ++j)
    if (s[j]) return true;
  return false;
}

}  // namespace

int RsCorrect(uint8_t* block, int n, int ec, const std::vector<int>& erasures, int spare) {
  if (n <= 0 || ec < 0 || ec >= n || ec > kMaxEc || n > 255 || spare < 0) return -1;
  const int budget = ec - spare;  // check codewords the correction may use
  const Gf& gf = Field();
  uint8_t s[kMaxEc];
  if (!Syndromes(gf, block, n, ec, s)) return 0;

  // Distinct, valid erasure positions; more than the budget cannot be solved.
  std::vector<int> era;
  for (int p : erasures)
    if (p >= 0 && p < n && std::find(era.begin(), era.end(), p) == era.end()) era.push_back(p);
  const int f = static_cast<int>(era.size());
  if (f > budget) return -1;

  // Erasure locator: product of (1 + X_i x), X_i = alpha^(n - 1 - position).
  uint8_t lambda[kMaxEc + 2] = {1};
  for (int p : era) {
    const uint8_t x = gf.Pow(n - 1 - p);
    for (int k = f; k >= 1; --k) lambda[k] ^= gf.Mul(lambda[k - 1], x);
  }
  uint8_t b[kMaxEc + 2];
  std::memcpy(b, lambda, sizeof b);
  int len = f;  // current locator degree bound L
  int m = 1;
  uint8_t bDisc = 1;
  for (int r = f; r < ec; ++r) {
    uint8_t d = 0;
    for (int i = 0; i <= len && i <= r; ++i) d ^= gf.Mul(lambda[i], s[r - i]);
    if (d == 0) {
      ++m;
      continue;
    }
    uint8_t tmp[kMaxEc + 2];
    std::memcpy(tmp, lambda, sizeof tmp);
    const uint8_t coef = gf.Div(d, bDisc);
    for (int i = 0; i + m <= kMaxEc + 1; ++i) lambda[i + m] ^= gf.Mul(coef, b[i]);
    if (2 * len <= r + f) {
      len = r + 1 + f - len;
      std::memcpy(b, tmp, sizeof b);
      bDisc = d;
      m = 1;
    } else {
      ++m;
    }
  }
  int deg = kMaxEc + 1;
  while (deg > 0 && lambda[deg] == 0) --deg;
  // Errors count twice, erasures once: beyond the check codewords nothing is certain.
  if (deg != len || 2 * (len - f) + f > budget) return -1;

  // Chien search over the n positions of this block.
  std::vector<int> pos;
  for (int i = 0; i < n; ++i) {
    const uint8_t xinv = gf.Pow(-(n - 1 - i));
    if (Eval(gf, lambda, deg + 1, xinv) == 0) pos.push_back(i);
  }
  if (static_cast<int>(pos.size()) != deg) return -1;

  // Error evaluator omega = S(x) lambda(x) mod x^ec; Forney with first root alpha^0.
  uint8_t omega[kMaxEc] = {};
  for (int i = 0; i < ec; ++i)
    for (int k = 0; k <= deg && k <= i; ++k) omega[i] ^= gf.Mul(s[i - k], lambda[k]);
  uint8_t fixed[kMaxEc + 1];
  for (size_t k = 0; k < pos.size(); ++k) {
    const int e = n - 1 - pos[k];
    const uint8_t x = gf.Pow(e), xinv = gf.Pow(-e);
    uint8_t dl = 0;  // formal derivative: odd terms only
    for (int i = 1; i <= deg; i += 2) dl ^= gf.Mul(lambda[i], gf.Pow(-e * (i - 1)));
    if (dl == 0) return -1;
    fixed[k] = gf.Mul(x, gf.Div(Eval(gf, omega, ec, xinv), dl));
  }
  int changed = 0;
  for (size_t k = 0; k < pos.size(); ++k) {
    block[pos[k]] ^= fixed[k];
    changed += fixed[k] != 0;
  }
  if (Syndromes(gf, block, n, ec, s)) {  // not a codeword after all: undo
    for (size_t k = 0; k < pos.size(); ++k) block[pos[k]] ^= fixed[k];
    return -1;
  }
  return changed;
}

}  // namespace dcd
