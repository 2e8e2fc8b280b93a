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

// One source row mixed between its columns for every canvas column: per column the
// mixed alpha and the three colours multiplied by alpha (blue, green, red), at
// weights of 8 bits. Rows are mixed in a second step, so the sums of four pixels,
// weighted by 2^16 in all, stay within 32 bits (255 x 255 x 2^16).
struct MixedRow {
  int source = -1;
  std::vector<uint32_t> values;  // alpha, blue, green, red for each canvas column
};

void MixRow(const uint32_t* row, const std::vector<Tap>& columns, MixedRow& out) {
  uint32_t* v = out.values.data();
  for (const Tap& c : columns) {
    const uint32_t p = row[c.first], q = row[c.second];
    const uint32_t wp = (kWeightOne - c.weight) * (p >> 24), wq = c.weight * (q >> 24);
    v[0] = wp + wq;
    for (int k = 0; k < 3; ++k) v[1 + k] = wp * Channel(p, 8 * k) + wq * Channel(q, 8 * k);
    v += 4;
  }
}

const MixedRow& Mixed(const Qr_Pixels& source, int row, const std::vector<Tap>& columns,
                      MixedRow cache[2]) {
  for (int i = 0; i < 2; ++i)
    if (cache[i].source == row) return cache[i];
  // Replace the row that is not the other one in use: rows are asked for in order.
  MixedRow& slot = cache[0].source < cache[1].source ? cache[0] : cache[1];
  MixRow(source.Row(row), columns, slot);
  slot.source = row;
  return slot;
}

}  // namespace

bool Qr_ResizeBilinear(const Qr_Pixels& source, const Qr_Canvas& canvas) {
  if (!source.data || source.width <= 0 || source.height <= 0 || !canvas.data ||
      canvas.width <= 0 || canvas.height <= 0)
    return false;
  const std::vector<Tap> columns = Taps(source.width, canvas.width);
  const std::vector<Tap> rows = Taps(source.height, canvas.height);
  MixedRow cache[2];
  for (MixedRow& m : cache) m.values.resize(size_t(canvas.width) * 4);
  constexpr uint32_t kOpaqueSum = kOpaqueAlpha << kResultShift;
  for (int y = 0; y < canvas.height; ++y) {
    const Tap& r = rows[y];
    // Both rows stay in the cache while this canvas row is made.
    const MixedRow& top = Mixed(source, r.first, columns, cache);
    const MixedRow& bottom = Mixed(source, r.second, columns, cache);
    const uint32_t wt = kWeightOne - r.weight, wb = r.weight;
    const uint32_t* t = top.values.data();
    const uint32_t* b = bottom.values.data();
    uint32_t* out = canvas.Row(y);
    for (int x = 0; x < canvas.width; ++x, t += 4, b += 4) {
      const uint32_t alpha = wt * t[0] + wb * b[0];
      uint32_t pixel = (alpha >> kResultShift) << 24;
      if (alpha == kOpaqueSum) {
        for (int k = 0; k < 3; ++k)
          pixel |= (wt * t[1 + k] + wb * b[1 + k]) / kOpaqueSum << (8 * k);
      } else if (alpha != 0) {  // a fully transparent pixel has no colour
        for (int k = 0; k < 3; ++k) pixel |= (wt * t[1 + k] + wb * b[1 + k]) / alpha << (8 * k);
      }
      out[x] = pixel;
    }
  }
  return true;
}
