// The SymbolBmp of an encoder block, its pixels, the quiet-zone crop and the
// rendering sizes.
#include <gtest/gtest.h>

#include "main_test_util.h"
#include "qr_symbol.h"

namespace {

using maintest::EncodeText;
using maintest::SymbolDibOf;

// Takes a short text through the steps that lead to a rendering and checks the result after each:
// encode, wrap the encoder's block in a BMP, read that into an image, crop the border, choose a
// pixel size. The encoded symbol itself is the yardstick, since decoded and cropped pixels are
// compared with Enc_Module at shifted coordinates. Each test builds its own input and shares no
// state with the others.
constexpr uint32_t kDark = 0xFF000000u;
constexpr uint32_t kLight = 0xFFFFFFFFu;

// The top byte is cast before its shift because 0x80 or more moved up by 24 would not fit an int.
// Four bytes must exist from at onwards.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(SymbolBmp, FileHeaderBeforeTheUnchangedBlock) {
  const auto e = EncodeText("Tavenor", 3);
  ASSERT_TRUE(e);
  ASSERT_EQ(e->version, 1);
  for (const size_t slack : {size_t(0), size_t(8)}) {
    const std::vector<uint8_t> dib = SymbolDibOf(*e, slack);
    const std::vector<uint8_t> bmp = Qr_MakeSymbolBmp(dib.data(), dib.size());
    ASSERT_EQ(bmp.size(), dib.size() + 14);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Get32(bmp, 2), bmp.size());  // bfSize
    EXPECT_EQ(Get32(bmp, 6), 0u);          // both reserved words
    // 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes: 14 + 40 +
    // 1024 = 1078.
    EXPECT_EQ(Get32(bmp, 10), 1078u);      // bfOffBits
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), bmp.begin() + 14));
  }
  EXPECT_TRUE(Qr_MakeSymbolBmp(nullptr, 10).empty());
}

TEST(SymbolBmp, PixelsAreTheModulesInTheirBorder) {
  for (const int version : {1, 7, 40}) {
    const auto e = EncodeText("pixels " + std::to_string(version), 1, version);
    ASSERT_TRUE(e);
    const std::vector<uint8_t> bmp = maintest::SymbolBmpOf(*e);
    const auto img = Qr_LoadSymbolBmp(bmp.data(), bmp.size());
    ASSERT_TRUE(img);
    const int n = e->moduleCount, w = n + 8;
    ASSERT_EQ(img->Width(), w);
    ASSERT_EQ(img->Height(), w);
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inside = x >= 4 && y >= 4 && x < n + 4 && y < n + 4;
        // Testing inside first keeps Enc_Module from being asked for a module outside 0 to n - 1.
        // Version 1 has n = 21, so its picture is 29 wide and module (0, 0) sits at pixel (4, 4).
        const bool dark = inside && Enc_Module(*e, x - 4, y - 4);
        ASSERT_EQ(img->At(x, y), dark ? kDark : kLight) << version << ": " << x << "," << y;
      }
  }
}

TEST(SymbolBmp, TopDownRowsAndMalformedPictures) {
  const auto e = EncodeText("Tavenor", 3);
  const std::vector<uint8_t> bmp = maintest::SymbolBmpOf(*e);
  const auto bottomUp = Qr_LoadSymbolBmp(bmp.data(), bmp.size());
  ASSERT_TRUE(bottomUp);

  // The same rows stored from the top, with a negative height.
  std::vector<uint8_t> topDown = bmp;
  const int w = 29, stride = 32;
  maintest::Put32(&topDown[14 + 8], uint32_t(-w));
  // BMP rows are padded to a multiple of 4 bytes, so 29 pixels take 32. Row 0 comes from stored
  // row 28, at 1078 + 28 * 32 = 1974.
  for (int r = 0; r < w; ++r)
    std::copy_n(bmp.begin() + 1078 + (w - 1 - r) * stride, stride,
                topDown.begin() + 1078 + r * stride);
  const auto fromTop = Qr_LoadSymbolBmp(topDown.data(), topDown.size());
  ASSERT_TRUE(fromTop);
  EXPECT_EQ(*fromTop, *bottomUp);

  struct Broken {
    const char* what;
    size_t at;
    uint8_t value;
  };
  // Each case patches one byte. The last turns the offset 1078 (0x0436) into 0x04FF = 1279, and
  // 1279 + 29 * 32 = 2207 exceeds the 2006 bytes there are.
  const Broken broken[] = {
      {"signature", 1, 'X'},
      {"24 bits per pixel", 14 + 14, 24},
      {"compressed", 14 + 16, 1},
      {"two planes", 14 + 12, 2},
      {"zero width", 14 + 4, 0},
      {"palette of 257 entries", 14 + 32, 1},
      {"pixels past the end", 10, 0xFF},
  };
  for (const Broken& b : broken) {
    std::vector<uint8_t> bad = bmp;
    bad[b.at] = b.value;
    EXPECT_FALSE(Qr_LoadSymbolBmp(bad.data(), bad.size())) << b.what;
  }
  // The last four bytes are three of padding and one pixel, so a real pixel is lost.
  EXPECT_FALSE(Qr_LoadSymbolBmp(bmp.data(), bmp.size() - 4)) << "truncated rows";
  EXPECT_FALSE(Qr_LoadSymbolBmp(bmp.data(), 40)) << "no header";
}

TEST(CropQuietZone, OneLightModuleRoundEverySymbol) {
  for (int version = 1; version <= 40; ++version) {
    // The modulus runs through levels 0 to 3, trying each on ten versions.
    const auto e = EncodeText("crop", version % 4, version);
    ASSERT_TRUE(e) << version;
    const std::vector<uint8_t> bmp = maintest::SymbolBmpOf(*e);
    const auto img = Qr_LoadSymbolBmp(bmp.data(), bmp.size());
    ASSERT_TRUE(img);
    const auto crop = Qr_CropQuietZone(img->View());
    ASSERT_TRUE(crop) << version;
    const int n = e->moduleCount, w = n + 2;
    ASSERT_EQ(crop->Width(), w) << version;
    ASSERT_EQ(crop->Height(), w);
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inside = x >= 1 && y >= 1 && x <= n && y <= n;
        const bool dark = inside && Enc_Module(*e, x - 1, y - 1);
        ASSERT_EQ(crop->At(x, y), dark ? kDark : kLight) << version << ": " << x << "," << y;
      }
  }
  const Qr_Image v1 = maintest::CroppedSymbol("Tavenor", 3);
  ASSERT_EQ(v1.Width(), 23);
  EXPECT_EQ(v1.At(1, 1), kDark);
}

TEST(CropQuietZone, PicturesWithoutASymbol) {
  Qr_Image light(29, 29, kLight);
  EXPECT_FALSE(Qr_CropQuietZone(light.View())) << "no dark pixel";
  // Near-black is not dark: only opaque black counts.
  Qr_Image grey(29, 29, kLight);
  for (int d = 0; d < 29; ++d) grey.At(d, d) = 0xFF010101u;
  EXPECT_FALSE(Qr_CropQuietZone(grey.View()));
  Qr_Image corner(29, 29, kLight);
  corner.At(0, 0) = kDark;
  EXPECT_FALSE(Qr_CropQuietZone(corner.View())) << "no border before the first dark pixel";
  Qr_Image wide(30, 29, kDark);
  EXPECT_FALSE(Qr_CropQuietZone(wide.View())) << "not square";
  EXPECT_FALSE(Qr_CropQuietZone(Qr_Image().View()));
}

TEST(RenderSize, FirstMultipleAbove) {
  struct Case {
    int width, above, size;
  };
  // The multiple must lie strictly above the limit: 8 * 25 is 200 itself, so 225 is expected.
  // Width 1 ends at 100, so the result can fall short of the limit; widths of 0 or less give 0.
  const Case cases[] = {
      {23, 200, 207},  {179, 200, 358},   {23, 2000, 2001}, {25, 200, 225}, {200, 200, 400},
      {201, 200, 201}, {179, 2000, 2148}, {1, 200, 100},    {0, 200, 0},    {-3, 200, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Qr_RenderSize(c.width, c.above), c.size) << c.width << " above " << c.above;
  EXPECT_EQ(Qr_PreviewSize(23), 207);
  EXPECT_EQ(Qr_PreviewSize(179), 358);
}

}  // namespace
