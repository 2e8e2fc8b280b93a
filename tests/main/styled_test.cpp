// Module rendering: the block form against the pixel-by-pixel form it replaces.
#include <gtest/gtest.h>

#include <optional>

#include "main_test_util.h"
#include "qr_styled.h"

namespace {

using maintest::CroppedSymbol;
using maintest::RandomPicture;

// Every module position from 0 to w inclusive, every pixel of its block set one by one
// at trunc(x s + kx - 1), trunc(y s + ky - 1), with s = size / w in single precision;
// pixels outside the canvas are dropped, as a failed SetPixel drops them.
Qr_Image ReferenceRender(const Qr_Image& symbol, int size, uint32_t fore, uint32_t back,
                         const Qr_Image* forePicture, const Qr_Image* backPicture) {
  Qr_Image canvas(size, size, 0);
  const int w = symbol.Width();
  const float s = static_cast<float>(size) / w;
  const int k = static_cast<int>(s);
  for (int x = 0; x <= w; ++x)
    for (int y = 0; y <= w; ++y) {
      if (x == w || y == w) continue;  // reads no pixel, draws outside
      const bool light = symbol.At(x, y) == 0xFFFFFFFFu;
      for (int kx = 1; kx <= k; ++kx)
        for (int ky = 1; ky <= k; ++ky) {
          const int px = static_cast<int>(x * s + kx - 1);
          const int py = static_cast<int>(y * s + ky - 1);
          if (px >= size || py >= size) continue;
          const Qr_Image* picture = light ? backPicture : forePicture;
          canvas.At(px, py) = picture ? picture->At(px, py) : light ? back : fore;
        }
    }
  return canvas;
}

std::optional<Qr_Image> FastRender(const Qr_Image& symbol, int size, const Qr_ModuleStyle& style) {
  Qr_Image canvas(size, size, 0x12345678u);
  if (!Qr_RenderModules(symbol.View(), style, canvas.Canvas())) return std::nullopt;
  return canvas;
}

TEST(RenderModules, EqualsThePixelByPixelForm) {
  struct Case {
    std::string text;
    int level;
    int pixelsPerModule;
    bool forePicture, backPicture;
  };
  const Case cases[] = {
      {"Tavenor", 3, 9, false, false},   // version 1 preview, 207 pixels
      {"Tavenor", 3, 87, false, false},  // version 1 rendered for a 2000 save
      {"Tavenor", 3, 1, false, false},
      {"module picture", 1, 9, true, false},
      {"background picture", 0, 9, false, true},
      {std::string(200, 'x'), 2, 4, true, true},  // a larger version
  };
  int index = 0;
  for (const Case& c : cases) {
    const Qr_Image symbol = CroppedSymbol(c.text, c.level);
    ASSERT_FALSE(symbol.Empty()) << c.text;
    const int size = symbol.Width() * c.pixelsPerModule;
    const Qr_Image fore = RandomPicture(size, size, 1 + index);
    const Qr_Image back = RandomPicture(size, size, 100 + index);
    Qr_ModuleStyle style;
    style.foreColor = 0xFE102030u + index;
    style.backColor = 0xFEF0E0D0u - index;
    if (c.forePicture) style.forePicture = fore.View();
    if (c.backPicture) style.backPicture = back.View();
    const auto fast = FastRender(symbol, size, style);
    ASSERT_TRUE(fast) << c.text;
    EXPECT_TRUE(*fast == ReferenceRender(symbol, size, style.foreColor, style.backColor,
                                         c.forePicture ? &fore : nullptr,
                                         c.backPicture ? &back : nullptr))
        << c.text << " at " << size;
    ++index;
  }
}

TEST(RenderModules, StartColoursAtAlpha254) {
  const Qr_Image symbol = CroppedSymbol("Tavenor", 3);
  const auto canvas = FastRender(symbol, 207, Qr_ModuleStyle());
  ASSERT_TRUE(canvas);
  // Module (1, 1), the finder's corner, covers pixels 9 to 17; the border is light.
  for (int d = 9; d <= 17; ++d) EXPECT_EQ(canvas->At(d, 9), 0xFE000000u) << d;
  EXPECT_EQ(canvas->At(8, 9), 0xFEFFFFFFu);
  EXPECT_EQ(canvas->At(0, 0), 0xFEFFFFFFu);
  EXPECT_EQ(canvas->At(206, 206), 0xFEFFFFFFu);
}

// Only opaque white is light: any other pixel, near-white included, is a dark module.
TEST(RenderModules, OnlyOpaqueWhiteIsLight) {
  const uint32_t pixels[] = {0xFFFFFFFFu, 0xFEFFFFFFu, 0xFFFFFFFEu, 0xFF000000u, 0x00000000u};
  Qr_Image symbol(5, 5, 0xFFFFFFFFu);
  for (int x = 0; x < 5; ++x) symbol.At(x, 2) = pixels[x];
  Qr_ModuleStyle style;
  style.foreColor = 0xFE0000FFu;
  style.backColor = 0xFEFFFF00u;
  const auto canvas = FastRender(symbol, 10, style);
  ASSERT_TRUE(canvas);
  for (int x = 0; x < 5; ++x)
    EXPECT_EQ(canvas->At(2 * x + 1, 5), x == 0 ? style.backColor : style.foreColor) << x;
}

TEST(RenderModules, PictureSmallerThanTheCanvasLeavesTheColour) {
  const Qr_Image symbol = CroppedSymbol("Tavenor", 3);
  const Qr_Image small = RandomPicture(206, 207, 7);
  Qr_ModuleStyle pictures;
  pictures.forePicture = small.View();
  pictures.backPicture = small.View();
  const auto withSmall = FastRender(symbol, 207, pictures);
  ASSERT_TRUE(withSmall);
  EXPECT_TRUE(*withSmall == *FastRender(symbol, 207, Qr_ModuleStyle()));
}

TEST(RenderModules, SizesThatAreNoWholeMultipleAreRefused) {
  const Qr_Image symbol = CroppedSymbol("Tavenor", 3);
  for (const int size : {0, 22, 200, 208}) {
    Qr_Image canvas(size, size, 0x12345678u);
    const Qr_Image before = canvas;
    EXPECT_FALSE(Qr_RenderModules(symbol.View(), Qr_ModuleStyle(), canvas.Canvas())) << size;
    EXPECT_TRUE(canvas == before) << size;
  }
  Qr_Image wide(207, 230);
  EXPECT_FALSE(Qr_RenderModules(symbol.View(), Qr_ModuleStyle(), wide.Canvas()));
}

// A canvas inside a larger buffer (as LockBits hands one out, rows further apart than
// their pixels) gets the same pixels and leaves the padding alone.
TEST(RenderModules, CanvasWithRowPadding) {
  const Qr_Image symbol = CroppedSymbol("Tavenor", 3);
  const int size = 207, pitch = 210;
  std::vector<uint32_t> buffer(size_t(pitch) * size, 0xABCDEF01u);
  const Qr_Canvas canvas{buffer.data(), size, size, pitch * 4};
  ASSERT_TRUE(Qr_RenderModules(symbol.View(), Qr_ModuleStyle(), canvas));
  const auto packed = FastRender(symbol, size, Qr_ModuleStyle());
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) ASSERT_EQ(buffer[y * pitch + x], packed->At(x, y));
    for (int x = size; x < pitch; ++x) ASSERT_EQ(buffer[y * pitch + x], 0xABCDEF01u);
  }
}

}  // namespace
