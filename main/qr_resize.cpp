#include "qr_resize.h"

#include <cstdint>
#include <vector>

namespace {

// Source positions in 16.16 fixed point; weights in 8 bits, so that four products of a
// channel (at most 255 x 256 x 256) stay within 32 bits. Mixed values are truncated,
// as GDI+ truncates them.
constexpr int kPositionShift = 16;
constexpr int kWeightBits = 8;
constexpr uint32_t kWeightOne = 1u << kWeightBits;
constexpr int kResultShift = 2 * kWeightBits;
constexpr uint32_t kOpaqueAlpha = 255;

struct Tap {
  int first, second;  // the two source columns (or rows), the second clamped to the edge
  uint32_t weight;    // of the second, 0 to 255
};

std::vector<Tap> Taps(int sourceLength, int targetLength) {
  std::vector<Tap> taps(static_cast<size_t>(targetLength));
  for (int i = 0; i < targetLength; ++i) {
    const int64_t pos = (int64_t(i) * sourceLength << kPositionShift) / targetLength;
    const int first = static_cast<int>(pos >> kPositionShift);
    const uint32_t weight =
        static_cast<uint32_t>(pos >> (kPositionShift - kWeightBits)) & (kWeightOne - 1);
    taps[i] = {first, first + 1 < sourceLength ? first + 1 : first, weight};
  }
  return taps;
}

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// Mixes four pixels with weights that sum to 2^16.
uint32_t Mix(const uint32_t p[4], const uint32_t w[4]) {
  uint32_t alpha = 0;
  bool opaque = true;
  for (int i = 0; i < 4; ++i) {
    const uint32_t a = p[i] >> 24;
    alpha += w[i] * a;
    opaque = opaque && (a == kOpaqueAlpha || w[i] == 0);
  }
  uint32_t out = (alpha >> kResultShift) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t c;
    if (opaque) {
      uint32_t sum = 0;
      for (int i = 0; i < 4; ++i) sum += w[i] * Channel(p[i], shift);
      c = sum >> kResultShift;
    } else {
      if (alpha == 0) continue;  // fully transparent: no colour
      uint64_t sum = 0;
      for (int i = 0; i < 4; ++i) sum += uint64_t(w[i]) * (p[i] >> 24) * Channel(p[i], shift);
      c = static_cast<uint32_t>((sum + alpha / 2) / alpha);
    }
    out |= c << shift;
  }
  return out;
}

}  // namespace

bool Qr_ResizeBilinear(const Qr_Pixels& source, const Qr_Canvas& canvas) {
  if (!source.data || source.width <= 0 || source.height <= 0 || !canvas.data ||
      canvas.width <= 0 || canvas.height <= 0)
    return false;
  const std::vector<Tap> columns = Taps(source.width, canvas.width);
  const std::vector<Tap> rows = Taps(source.height, canvas.height);
  for (int y = 0; y < canvas.height; ++y) {
    const Tap& r = rows[y];
    const uint32_t* top = source.Row(r.first);
    const uint32_t* bottom = source.Row(r.second);
    uint32_t* out = canvas.Row(y);
    for (int x = 0; x < canvas.width; ++x) {
      const Tap& c = columns[x];
      const uint32_t p[4] = {top[c.first], top[c.second], bottom[c.first], bottom[c.second]};
      const uint32_t w[4] = {(kWeightOne - c.weight) * (kWeightOne - r.weight),
                             c.weight * (kWeightOne - r.weight), (kWeightOne - c.weight) * r.weight,
                             c.weight * r.weight};
      out[x] = Mix(p, w);
    }
  }
  return true;
}
