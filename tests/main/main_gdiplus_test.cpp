// The main program's cores beside what the window does with GDI+: the encoder
// library's block as a SymbolBmp that GDI+ loads to the same pixels, the crop on a
// LockBits buffer, and the bilinear scaling beside GDI+'s default scaling.
#include <windows.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "main_test_util.h"
#include "qr_resize.h"
#include "qr_styled.h"
#include "qr_symbol.h"

namespace {

using EncodeFn = HGLOBAL(__stdcall*)(int, int, int, int, const char*, int);
using FreeFn = int(__stdcall*)(HGLOBAL);

// GDI+ runs from before the first test of this suite until after its last. Gdiplus objects have to
// be destroyed inside a test body, since their destructors call into GDI+ and must not run after
// the shutdown.
class MainGdiplus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Gdiplus::GdiplusStartupInput in;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &in, nullptr), Gdiplus::Ok);
  }
  static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(token_); }
  static ULONG_PTR token_;
};
ULONG_PTR MainGdiplus::token_ = 0;

// The encoder library's result for a text, copied behind the file header.
std::vector<uint8_t> SymbolBmpFromLibrary(const char* text, int level) {
  // The bare name leaves the folder to the system's DLL search order. A DLL that isn't found gives
  // an empty vector, which the calling test reports.
  HMODULE dll = LoadLibraryA("TavenorEcd.dll");
  if (!dll) return {};
  auto encode =
      reinterpret_cast<EncodeFn>(reinterpret_cast<void*>(GetProcAddress(dll, "TavenorEcd")));
  auto release =
      reinterpret_cast<FreeFn>(reinterpret_cast<void*>(GetProcAddress(dll, "TavenorFreeBin")));
  std::vector<uint8_t> bmp;
  if (encode && release) {
    if (HGLOBAL block = encode(level, 0, 1, -1, text, -1)) {
      const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(block));
      // The vector holds its own bytes, so the block can be unlocked and given back to the
      // library's own release function straight afterwards.
      bmp = Qr_MakeSymbolBmp(p, GlobalSize(block));
      GlobalUnlock(block);
      release(block);
    }
  }
  // Comes last because encode and release point into the DLL's code.
  FreeLibrary(dll);
  return bmp;
}

// Returns null when the bytes are no picture GDI+ can read.
std::unique_ptr<Gdiplus::Bitmap> BitmapFromBytes(const std::vector<uint8_t>& bytes) {
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(GlobalLock(g)));
  GlobalUnlock(g);
  IStream* stream = nullptr;
  // TRUE hands the memory block to the stream, which frees it at its last release, so there is no
  // GlobalFree here.
  if (CreateStreamOnHGlobal(g, TRUE, &stream) != S_OK) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> b(Gdiplus::Bitmap::FromStream(stream));
  // Drops only our reference; the bitmap keeps its own, because GDI+ may read from the stream as
  // long as the bitmap lives.
  stream->Release();
  // FromStream can return an object even when loading failed, so the status decides as well as the
  // pointer.
  if (b && b->GetLastStatus() != Gdiplus::Ok) b.reset();
  return b;
}

// A bitmap's pixels as the window reads them: LockBits in 32-bit ARGB.
Qr_Image Pixels(Gdiplus::Bitmap& b) {
  const int w = b.GetWidth(), h = b.GetHeight();
  Gdiplus::Rect r(0, 0, w, h);
  Gdiplus::BitmapData data;
  if (b.LockBits(&r, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
    return Qr_Image();
  // The view points into the locked buffer and ends with UnlockBits, hence the pixel-by-pixel copy
  // into out.
  const Qr_Pixels view{static_cast<const uint32_t*>(data.Scan0), w, h, data.Stride};
  Qr_Image out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.At(x, y) = view.At(x, y);
  b.UnlockBits(&data);
  return out;
}

// The reverse of Pixels. Rows are copied one at a time, because Stride counts bytes and sets where
// each row begins.
std::unique_ptr<Gdiplus::Bitmap> BitmapOf(const Qr_Image& image) {
  auto b = std::make_unique<Gdiplus::Bitmap>(image.Width(), image.Height(), PixelFormat32bppARGB);
  Gdiplus::Rect r(0, 0, image.Width(), image.Height());
  Gdiplus::BitmapData data;
  b->LockBits(&r, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data);
  for (int y = 0; y < image.Height(); ++y)
    std::copy_n(&image.Pixels()[size_t(y) * image.Width()], image.Width(),
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + y * data.Stride));
  b->UnlockBits(&data);
  return b;
}

TEST_F(MainGdiplus, LibrarySymbolLoadsToThePaletteColours) {
  const std::vector<uint8_t> bmp = SymbolBmpFromLibrary("Tavenor", 3);
  ASSERT_FALSE(bmp.empty()) << "TavenorEcd.dll not on the search path";
  const auto ours = Qr_LoadSymbolBmp(bmp.data(), bmp.size());
  ASSERT_TRUE(ours);
  // Version 1 has 21 modules at one pixel each, and a quiet zone of 4 on both sides makes 21 + 8 =
  // 29. The crop below keeps one light module per side: 21 + 2 = 23.
  ASSERT_EQ(ours->Width(), 29);
  auto bitmap = BitmapFromBytes(bmp);
  ASSERT_TRUE(bitmap) << "GDI+ does not load the SymbolBmp";
  const Qr_Image gdiplus = Pixels(*bitmap);
  EXPECT_TRUE(gdiplus == *ours) << "GDI+ reads other colours than opaque black and white";

  // The crop works on the LockBits buffer in place.
  Gdiplus::Rect r(0, 0, 29, 29);
  Gdiplus::BitmapData data;
  ASSERT_EQ(bitmap->LockBits(&r, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data),
            Gdiplus::Ok);
  const auto crop =
      Qr_CropQuietZone({static_cast<const uint32_t*>(data.Scan0), 29, 29, data.Stride});
  bitmap->UnlockBits(&data);
  ASSERT_TRUE(crop);
  EXPECT_EQ(crop->Width(), 23);
  // With the one-module border, (1, 1) is the dark outer corner of the top left finder pattern and
  // (0, 0) is still border.
  EXPECT_EQ(crop->At(1, 1), 0xFF000000u);
  EXPECT_EQ(crop->At(0, 0), 0xFFFFFFFFu);
}

// The largest difference in any of the four channels, alpha included: 0xFF102030 against
// 0xFF12202F differs by 2, 0 and 1, which gives 2. The casts to int keep a negative difference
// from wrapping.
int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int k = 0; k < 32; k += 8)
    d = std::max(d, std::abs(int((a >> k) & 0xFF) - int((b >> k) & 0xFF)));
  return d;
}

// GDI+ at its defaults (bilinear, no pixel offset) beside our scaling. GDI+ mixes
// transparency into what lies past its last source column and row; those destination
// pixels are left out.
TEST_F(MainGdiplus, BilinearScalingStaysCloseToGdiplus) {
  struct Case {
    const char* what;
    int sw, dw;
  };
  // Sides of square pictures, source then destination. 2001 and 207 are multiples of the 23-pixel
  // cropped symbol (87 and 9 times); 48 and 640 are not.
  const Case cases[] = {
      {"a 2000 save of a version-1 symbol", 2001, 2000},
      {"a 200 save of a version-1 symbol", 207, 200},
      {"a small picture filling a preview", 48, 207},
      {"a large picture shrunk to a preview", 640, 207},
  };
  uint32_t seed = 3;
  for (const Case& c : cases) {
    // A rendered symbol over a smooth background picture: hard edges and gradients.
    const Qr_Image symbol = maintest::CroppedSymbol("Tavenor", 3);
    Qr_Image source(c.sw, c.sw);
    Qr_Image backdrop(c.sw, c.sw);
    for (int y = 0; y < c.sw; ++y)
      for (int x = 0; x < c.sw; ++x)
        backdrop.At(x, y) = 0xFF000000u | uint32_t(x * 255 / c.sw) << 16 | uint32_t(y * 255 / c.sw);
    // The largest multiple of the symbol's width that fits: 48 gives 46 and 640 gives 621. The
    // strip left over at the right and bottom shows the bare backdrop.
    const int size = c.sw - c.sw % symbol.Width();
    Qr_Image rendered(size, size);
    Qr_ModuleStyle style;
    style.foreColor = 0xFF203040u + seed++;
    style.backPicture = backdrop.View();
    ASSERT_TRUE(size == 0 || Qr_RenderModules(symbol.View(), style, rendered.Canvas()));
    for (int y = 0; y < c.sw; ++y)
      for (int x = 0; x < c.sw; ++x)
        source.At(x, y) = x < size && y < size ? rendered.At(x, y) : backdrop.At(x, y);

    auto gdiSource = BitmapOf(source);
    Gdiplus::Bitmap gdiTarget(c.dw, c.dw, PixelFormat32bppARGB);
    {
      // The inner block ends the Graphics object, so drawing is finished before Pixels locks the
      // target.
      Gdiplus::Graphics g(&gdiTarget);
      ASSERT_EQ(g.DrawImage(gdiSource.get(), Gdiplus::Rect(0, 0, c.dw, c.dw)), Gdiplus::Ok);
    }
    const Qr_Image theirs = Pixels(gdiTarget);
    Qr_Image ours(c.dw, c.dw);
    ASSERT_TRUE(Qr_ResizeBilinear(source.View(), ours.Canvas()));
    // Destination pixels whose sample lies past the last source pixel.
    const int edge = c.dw > c.sw ? (c.dw + c.sw - 1) / c.sw : 0;
    int worst = 0;
    for (int y = 0; y < c.dw - edge; ++y)
      for (int x = 0; x < c.dw - edge; ++x)
        worst = std::max(worst, Distance(ours.At(x, y), theirs.At(x, y)));
    double mean = 0;
    for (int y = 0; y < c.dw - edge; ++y)
      for (int x = 0; x < c.dw - edge; ++x) mean += Distance(ours.At(x, y), theirs.At(x, y));
    mean /= double(c.dw - edge) * (c.dw - edge);
    EXPECT_LE(worst, 2) << c.what;
    // The mean catches what the worst case lets through: a difference of 1 at every pixel passes
    // the limit of 2 but fails here.
    EXPECT_LT(mean, 0.5) << c.what;
  }
}

}  // namespace
