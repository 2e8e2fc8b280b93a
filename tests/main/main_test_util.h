// Helpers of the main program's core tests: symbols from the encoder's core in the
// encoder library's DIB layout, and small pictures.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "enc_encoder.h"
#include "qr_image.h"
#include "qr_symbol.h"

namespace maintest {

constexpr int kQuietZone = 4;
constexpr int kDibHeaderBytes = 40 + 256 * 4;

inline void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline std::unique_ptr<Enc_Encoder> EncodeText(const std::string& text, int level,
                                               int version = 0) {
  std::unique_ptr<Enc_Encoder> e(new Enc_Encoder);
  if (!Enc_EncodeData(*e, level, version, 1, -1, reinterpret_cast<const uint8_t*>(text.data()),
                      static_cast<int>(text.size())))
    return nullptr;
  return e;
}

// The encoder library's block for a symbol: 8-bit bottom-up DIB with a grey palette,
// 0 for dark and 255 for light modules, a four-module light border; `slack` zero
// bytes after the pixel rows, as a block the system rounded up.
inline std::vector<uint8_t> SymbolDibOf(const Enc_Encoder& e, size_t slack = 0) {
  const int n = e.moduleCount;
  const int w = n + 2 * kQuietZone;
  const int stride = (w * 8 + 31) / 32 * 4;
  std::vector<uint8_t> b(kDibHeaderBytes + size_t(stride) * w + slack, 0);
  Put32(&b[0], 40);
  Put32(&b[4], w);
  Put32(&b[8], w);
  b[12] = 1;
  b[14] = 8;
  Put32(&b[20], stride * w);
  Put32(&b[32], 256);
  for (int i = 0; i < 256; ++i) b[40 + 4 * i] = b[41 + 4 * i] = b[42 + 4 * i] = uint8_t(i);
  for (int r = 0; r < w; ++r) {
    uint8_t* row = &b[kDibHeaderBytes + size_t(w - 1 - r) * stride];
    for (int x = 0; x < w; ++x) {
      const int mx = x - kQuietZone, my = r - kQuietZone;
      const bool dark = mx >= 0 && my >= 0 && mx < n && my < n && Enc_Module(e, mx, my);
      row[x] = dark ? 0 : 255;
    }
  }
  return b;
}

inline std::vector<uint8_t> SymbolBmpOf(const Enc_Encoder& e) {
  const std::vector<uint8_t> dib = SymbolDibOf(e);
  return Qr_MakeSymbolBmp(dib.data(), dib.size());
}

// The cropped symbol of a text (one pixel per module, one light module round it).
inline Qr_Image CroppedSymbol(const std::string& text, int level, int version = 0) {
  const auto e = EncodeText(text, level, version);
  if (!e) return Qr_Image();
  const std::vector<uint8_t> bmp = SymbolBmpOf(*e);
  const auto pixels = Qr_LoadSymbolBmp(bmp.data(), bmp.size());
  if (!pixels) return Qr_Image();
  const auto crop = Qr_CropQuietZone(pixels->View());
  return crop ? *crop : Qr_Image();
}

inline Qr_Image RandomPicture(int width, int height, uint32_t seed) {
  std::mt19937 rng(seed);
  Qr_Image p(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.At(x, y) = rng();
  return p;
}

}  // namespace maintest
