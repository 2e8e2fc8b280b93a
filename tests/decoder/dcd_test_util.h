// Test-only builders of decoder input: bit streams with any segment (ECI, FNC1,
// structured append included), and module grids made by the encoder's core from
// such a stream or from a text, with chosen codewords corrupted.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dcd_core.h"
#include "enc_encoder.h"
#include "enc_tables.h"

namespace dcdtest {

class BitStream {
 public:
  BitStream& Bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits_.push_back((value >> i) & 1);
    return *this;
  }
  BitStream& Mode(int m) { return Bits(m, 4); }
  BitStream& Eci(uint32_t v) {
    Mode(7);
    if (v < 128) return Bits(v, 8);
    if (v < 16384) return Bits(0x8000 | v, 16);
    return Bits(0xC00000 | v, 24);
  }
  BitStream& Structured(int position, int count, int parity) {
    return Mode(3).Bits(position, 4).Bits(count - 1, 4).Bits(parity, 8);
  }
  // A byte segment with the count width of versions 1-9.
  BitStream& Bytes(const std::string& s) {
    Mode(4).Bits(static_cast<uint32_t>(s.size()), 8);
    for (unsigned char c : s) Bits(c, 8);
    return *this;
  }
  size_t size() const { return bits_.size(); }
  // Data codewords of a symbol: terminator, zero bits to the byte, 0xEC 0x11 pads.
  std::vector<uint8_t> Codewords(int version, int level) const {
    const int d = Enc_VersionTable[version][ENC_VT_DATA + level];
    std::vector<uint8_t> b = bits_;
    for (int i = 0; i < 4 && b.size() < static_cast<size_t>(8 * d); ++i) b.push_back(0);
    while (b.size() % 8) b.push_back(0);
    std::vector<uint8_t> out;
    for (size_t i = 0; i < b.size(); i += 8) {
      uint8_t v = 0;
      for (int k = 0; k < 8; ++k) v = static_cast<uint8_t>((v << 1) | b[i + k]);
      out.push_back(v);
    }
    for (int pad = 0; out.size() < static_cast<size_t>(d); pad ^= 1)
      out.push_back(pad ? 0x11 : 0xEC);
    out.resize(d);  // a stream longer than the symbol is cut (malformed on purpose)
    return out;
  }

 private:
  std::vector<uint8_t> bits_;
};

inline dcd::ModuleGrid GridOf(const Enc_Encoder& e) {
  dcd::ModuleGrid g;
  g.size = e.moduleCount;
  g.dark.resize(static_cast<size_t>(g.size) * g.size);
  for (int y = 0; y < g.size; ++y)
    for (int x = 0; x < g.size; ++x) g.dark[y * g.size + x] = Enc_Module(e, x, y) ? 1 : 0;
  return g;
}

// A symbol from data codewords: error correction and interleaving as the standard
// lays them out, then the encoder's placement and the given mask. Every final
// codeword position in `corrupt` has all 8 bits inverted.
inline dcd::ModuleGrid SymbolFromCodewords(int version, int level, int mask,
                                           const std::vector<uint8_t>& data,
                                           const std::vector<int>& corrupt = {}) {
  auto e = std::make_unique<Enc_Encoder>();
  const int32_t* row = Enc_VersionTable[version];
  e->level = level;
  e->version = version;
  e->mask = mask;
  e->moduleCount = 4 * version + 17;
  e->codewordCount = row[ENC_VT_TOTAL];
  const int b1 = row[ENC_VT_GROUP1 + 3 * level], n1 = row[ENC_VT_GROUP1 + 3 * level + 1],
            d1 = row[ENC_VT_GROUP1 + 3 * level + 2], b2 = row[ENC_VT_GROUP2 + 3 * level];
  const int blocks = b1 + b2, ec = n1 - d1, dTotal = row[ENC_VT_DATA + level];
  int at = 0;
  for (int k = 0; k < blocks; ++k) {
    const int d = k < b1 ? d1 : d1 + 1;
    uint8_t work[ENC_MAX_BLOCK] = {};
    for (int j = 0; j < d; ++j) {
      work[j] = data[at + j];
      e->finalCodewords[j < d1 ? j * blocks + k : d1 * blocks + (k - b1)] = data[at + j];
    }
    at += d;
    Enc_ComputeEcc(work, d, ec);
    for (int j = 0; j < ec; ++j) e->finalCodewords[dTotal + j * blocks + k] = work[j];
  }
  for (int p : corrupt) e->finalCodewords[p] ^= 0xFF;
  Enc_BuildSymbol(*e);
  return GridOf(*e);
}

// A symbol of a text made by the encoder (version 0 = smallest, mask -1 = best).
inline dcd::ModuleGrid SymbolFromText(const std::string& text, int level, int version = 0,
                                      int mask = -1, int* usedVersion = nullptr,
                                      int* usedMask = nullptr) {
  auto e = std::make_unique<Enc_Encoder>();
  if (!Enc_EncodeData(*e, level, version, 1, mask, reinterpret_cast<const uint8_t*>(text.data()),
                      static_cast<int>(text.size())))
    return {};
  if (usedVersion) *usedVersion = e->version;
  if (usedMask) *usedMask = e->mask;
  return GridOf(*e);
}

}  // namespace dcdtest
