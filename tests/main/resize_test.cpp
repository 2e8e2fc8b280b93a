// Bilinear scaling against a floating-point form of the same sampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "main_test_util.h"
#include "qr_resize.h"

namespace {

using maintest::RandomPicture;

// Sample at (x sw / dw, y sh / dh), the edge repeated, colours weighted by alpha.
uint32_t ReferencePixel(const Qr_Image& s, int dw, int dh, int x, int y) {
  const double sx = double(x) * s.Width() / dw, sy = double(y) * s.Height() / dh;
  const int x0 = int(sx), y0 = int(sy);
  const int x1 = std::min(x0 + 1, s.Width() - 1), y1 = std::min(y0 + 1, s.Height() - 1);
  const double fx = sx - x0, fy = sy - y0;
  const uint32_t p[4] = {s.At(x0, y0), s.At(x1, y0), s.At(x0, y1), s.At(x1, y1)};
  const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
  double alpha = 0, c[3] = {0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const double a = p[i] >> 24;
    alpha += w[i] * a;
    for (int k = 0; k < 3; ++k) c[k] += w[i] * a * ((p[i] >> (8 * k)) & 0xFF);
  }
  uint32_t out = uint32_t(std::lround(alpha)) << 24;
  for (int k = 0; k < 3; ++k)
    if (alpha > 0) out |= uint32_t(std::lround(c[k] / alpha)) << (8 * k);
  return out;
}

// The largest difference of alpha and of the colour channels multiplied by alpha (what
// is seen: the colour of a nearly transparent pixel hardly counts).
int ChannelDistance(uint32_t a, uint32_t b) {
  const int alphaA = a >> 24, alphaB = b >> 24;
  int d = std::abs(alphaA - alphaB);
  for (int k = 0; k < 24; k += 8)
    d = std::max(d, std::abs(int((a >> k) & 0xFF) * alphaA - int((b >> k) & 0xFF) * alphaB) / 255);
  return d;
}

Qr_Image Opaque(Qr_Image p) {
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) p.At(x, y) |= 0xFF000000u;
  return p;
}

Qr_Image Resize(const Qr_Image& source, int width, int height) {
  Qr_Image out(width, height);
  EXPECT_TRUE(Qr_ResizeBilinear(source.View(), out.Canvas()));
  return out;
}

TEST(ResizeBilinear, CloseToTheFloatingPointForm) {
  struct Case {
    int sw, sh, dw, dh;
    bool translucent;
  };
  const Case cases[] = {
      {2001, 2001, 2000, 2000, false},  // a 2000 save of a version-1 symbol
      {207, 207, 200, 200, false},      // a 200 save
      {48, 48, 150, 150, false},        // a small picture filling the canvas
      {300, 120, 207, 207, false},      // down one way, up the other
      {1, 1, 5, 3, false},
      {64, 64, 207, 207, true},
  };
  uint32_t seed = 1;
  for (const Case& c : cases) {
    const Qr_Image random = RandomPicture(c.sw, c.sh, seed++);
    const Qr_Image source = c.translucent ? random : Opaque(random);
    const Qr_Image out = Resize(source, c.dw, c.dh);
    int worst = 0;
    // Large pictures are checked on every column of a few hundred rows.
    const int step = std::max(1, c.dh / 250);
    for (int y = 0; y < c.dh; y += step)
      for (int x = 0; x < c.dw; ++x)
        worst = std::max(worst,
                         ChannelDistance(out.At(x, y), ReferencePixel(source, c.dw, c.dh, x, y)));
    EXPECT_LE(worst, 2) << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh;
  }
}

TEST(ResizeBilinear, ExactWhereNothingIsMixed) {
  const Qr_Image source = Opaque(RandomPicture(37, 23, 9));
  EXPECT_TRUE(Resize(source, 37, 23) == source) << "the same size";
  const Qr_Image flat(10, 10, 0xFE123456u);
  EXPECT_TRUE(Resize(flat, 33, 7) == Qr_Image(33, 7, 0xFE123456u)) << "one colour";
  // Doubling keeps every source pixel at the even positions.
  const Qr_Image doubled = Resize(source, 74, 46);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) ASSERT_EQ(doubled.At(2 * x, 2 * y), source.At(x, y));
}

TEST(ResizeBilinear, TransparentPixelsLendNoColour) {
  Qr_Image source(2, 1);
  source.At(0, 0) = 0xFFFF0000u;  // opaque red
  source.At(1, 0) = 0x0000FF00u;  // transparent green
  const Qr_Image out = Resize(source, 4, 1);
  EXPECT_EQ(out.At(1, 0), 0x7FFF0000u) << "half way: alpha 127.5 truncated, all red";
  EXPECT_EQ(out.At(2, 0), 0x00000000u);
  EXPECT_EQ(out.At(3, 0), 0x00000000u) << "the repeated transparent edge";
  Qr_Image wide(4, 1);
  wide.At(0, 0) = 0xFFFF0000u;
  wide.At(1, 0) = 0x0000FF00u;
  wide.At(2, 0) = 0x0000FF00u;
  wide.At(3, 0) = 0x0000FF00u;
  EXPECT_EQ(Resize(wide, 16, 1).At(1, 0), 0xBFFF0000u) << "a quarter of the way: alpha 191.25";
}

TEST(ResizeBilinear, EmptyPicturesAreRefused) {
  Qr_Image out(3, 3, 7);
  EXPECT_FALSE(Qr_ResizeBilinear(Qr_Image().View(), out.Canvas()));
  EXPECT_TRUE(out == Qr_Image(3, 3, 7));
  Qr_Image none;
  EXPECT_FALSE(Qr_ResizeBilinear(out.View(), none.Canvas()));
}

}  // namespace
