// The picture box: draw modes, animated GIF frames and their delays, icons,
// SetImage transitions and the frame timer's lifetime.
#include <cstring>

#include "controls_fixture.h"
#include "ex_picture.h"

namespace {

constexpr ARGB kRed = 0xFFFF0000;
constexpr ARGB kBlue = 0xFF0000FF;

class PictureTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Open(300, 200, Ex_Given(0), EX_NONE);
    Ex_NewPicture(picture_);
  }
  void TearDown() override {
    Ex_Control::Destroy(h());
    Ex_DeleteObject(h());
    HostTest::TearDown();
  }
  ControlHandle h() { return Ex_AddressOf(picture_); }
  uint32_t Create(ByteArray bytes, int w, int hgt, Ex_Opt mode, const RECT* grid = nullptr,
                  uint32_t animate = 0, uint32_t zeroFix = 0) {
    return Ex_CreatePicture(h(), reinterpret_cast<uintptr_t>(window_), {20, 20, w, hgt},
                            {.bytes = bytes,
                             .animate = animate,
                             .zeroDelayFix = zeroFix,
                             .drawMode = Ex_Arg<uint32_t>::From(mode),
                             .nineGrid = grid});
  }
  // Whether the frame timer still exists (killing it answers so).
  bool TimerAlive() { return KillTimer(window_, h()) != 0; }
  Ex_PictureFields* picture_ = nullptr;
};

ARGB CornerMark(int x, int y) { return x < 2 && y < 2 ? kBlue : kRed; }

TEST_F(PictureTest, DrawModes) {
  ByteArray png = MakePng(10, 10, &CornerMark);
  RECT grid = {2, 2, 8, 8};
  struct Case {
    Ex_Opt mode;
    const RECT* grid;
    int x, y;  // a probe point in the 40 x 30 control
    ARGB expected;
  } cases[] = {
      {EX_NONE, nullptr, 36, 26, kRed},                     // stretched (default)
      {EX_NONE, nullptr, 3, 3, kBlue},                      // the mark grows 4 x
      {Ex_Given(EX_PICTURE_OWNSIZE), nullptr, 9, 9, kRed},  // own size at the corner
      {Ex_Given(EX_PICTURE_OWNSIZE), nullptr, 10, 10, 0},
      {Ex_Given(EX_PICTURE_CENTRE), nullptr, 15, 10, kBlue},  // at (15, 10)
      {Ex_Given(EX_PICTURE_CENTRE), nullptr, 14, 10, 0},
      {Ex_Given(EX_PICTURE_NINEGRID), &grid, 1, 1, kBlue},  // the corner keeps its size
      {Ex_Given(EX_PICTURE_NINEGRID), &grid, 3, 3, kRed},
      {Ex_Given(EX_PICTURE_NINEGRID), &grid, 39, 29, kRed},
  };
  RECT empty = {0, 0, 0, 0};
  for (const Case& c : cases) {
    Ex_Control::Destroy(h());
    ASSERT_NE(Create(png, 40, 30, c.mode, c.grid), 0u);
    EXPECT_EQ(BitmapPixel(h(), c.x, c.y), c.expected)
        << "mode " << c.mode.value << " at " << c.x << "," << c.y;
  }
  // Nine-grid with an empty centre draws at its own size.
  Ex_Control::Destroy(h());
  ASSERT_NE(Create(png, 40, 30, Ex_Given(EX_PICTURE_NINEGRID), &empty), 0u);
  EXPECT_EQ(BitmapPixel(h(), 12, 12), 0u);
  EXPECT_EQ(BitmapPixel(h(), 1, 1), kBlue);
  Ex_FreeBytes(png);
}

TEST_F(PictureTest, AnimatedGifShowsEachFrameForItsOwnDelay) {
  // Red for 100 ms, green for 200 ms, blue for 300 ms.
  ByteArray gif = MakeGif({0x0000FF, 0x00FF00, 0xFF0000}, {10, 20, 30});
  ASSERT_NE(Create(gif, 8, 8, EX_NONE, nullptr, 1), 0u);
  ASSERT_EQ(picture_->frameCount, 3u);
  ASSERT_NE(picture_->delays, nullptr);
  struct Step {
    uint8_t red, green, blue;
    uint32_t interval;
  } steps[] = {{255, 0, 0, 100}, {0, 255, 0, 200}, {0, 0, 255, 300}, {255, 0, 0, 100}};
  for (size_t i = 0; i < 4; ++i) {
    if (i > 0) Ex_DispatchControlMessage(h(), WM_TIMER, h(), 0);  // the frame timer's tick
    const ARGB c = BitmapPixel(h(), 4, 4);
    EXPECT_EQ(Red(c), steps[i].red) << "step " << i;
    EXPECT_EQ(Green(c), steps[i].green) << "step " << i;
    EXPECT_EQ(Blue(c), steps[i].blue) << "step " << i;
    EXPECT_EQ(picture_->timerInterval, steps[i].interval) << "step " << i;
  }
  // Animation off: frame 1 at the next paint; the next tick stops the timer.
  Ex_Picture::SetAnimate(h(), Ex_Given(0));
  EXPECT_EQ(Red(BitmapPixel(h(), 4, 4)), 255);
  Ex_DispatchControlMessage(h(), WM_TIMER, h(), 0);
  EXPECT_FALSE(TimerAlive());
  Ex_FreeBytes(gif);
}

TEST_F(PictureTest, ZeroDelaysAndTheFrameTimerLifetime) {
  ByteArray fast = MakeGif({0x0000FF, 0x00FF00}, {0, 0});
  ASSERT_NE(Create(fast, 8, 8, EX_NONE, nullptr, 1, 1), 0u);
  EXPECT_EQ(picture_->timerInterval, 100u);  // the fix makes 0 into 10
  EXPECT_TRUE(TimerAlive());
  Ex_Control::Destroy(h());
  ASSERT_NE(Create(fast, 8, 8, EX_NONE, nullptr, 1, 0), 0u);
  EXPECT_EQ(picture_->timerInterval, 0u);
  // Destroy kills the timer.
  Ex_Control::Destroy(h());
  EXPECT_FALSE(TimerAlive());
  // A still picture replacing an animated one stops the timer.
  ASSERT_NE(Create(fast, 8, 8, EX_NONE, nullptr, 1, 1), 0u);
  ByteArray still = MakeBmp(4, 4, 0xFF0000);
  ByteArray copy = Ex_SetPictureImage(h(), still);
  EXPECT_FALSE(TimerAlive());
  Ex_FreeBytes(copy);
  Ex_FreeBytes(still);
  Ex_FreeBytes(fast);
}

TEST_F(PictureTest, SetImageCrossfadesOnceThenPaintsAtOnce) {
  ByteArray red = MakeBmp(4, 4, 0x0000FF);
  ByteArray blue = MakeBmp(4, 4, 0xFF0000);
  ASSERT_NE(Create(red, 20, 20, EX_NONE), 0u);
  ByteArray copy = Ex_SetPictureImage(h(), blue, {.effect = 0});
  Ex_FreeBytes(copy);
  EXPECT_EQ(picture_->base.animFrames, 5u);
  EXPECT_EQ(picture_->base.animInterval, 60u);
  EXPECT_EQ(picture_->pendingEffect, 0);
  ASSERT_NE(picture_->base.snapshot, nullptr);
  EXPECT_EQ(TickToEnd(h()), 5);
  EXPECT_EQ(picture_->base.animFrames, 0u);
  EXPECT_EQ(picture_->pendingEffect, -1);
  // Without an effect: at once, no transition.
  copy = Ex_SetPictureImage(h(), red);
  Ex_FreeBytes(copy);
  EXPECT_EQ(picture_->base.animFrames, 0u);
  EXPECT_EQ(Red(BitmapPixel(h(), 5, 5)), 255);
  // An effect that cannot run (hidden) leaves nothing pending.
  Ex_Control::SetVisible(h(), Ex_Given(0));
  copy = Ex_SetPictureImage(h(), blue, {.effect = 1});
  Ex_FreeBytes(copy);
  EXPECT_EQ(picture_->pendingEffect, -1);
  EXPECT_EQ(picture_->base.animFrames, 0u);
  Ex_FreeBytes(red);
  Ex_FreeBytes(blue);
}

TEST_F(PictureTest, DisabledPictureDoesNotRepaint) {
  ByteArray red = MakeBmp(4, 4, 0x0000FF);
  ByteArray blue = MakeBmp(4, 4, 0xFF0000);
  ASSERT_NE(Create(red, 20, 20, EX_NONE), 0u);
  Ex_Control::SetDisabled(h(), Ex_Given(1));
  ByteArray copy = Ex_SetPictureImage(h(), blue);
  Ex_FreeBytes(copy);
  EXPECT_EQ(Red(BitmapPixel(h(), 5, 5)), 255);
  // Nor does it start a transition: none stays pending, and enabled again the
  // box is drawn as it is, not as the first (transparent) crossfade frame.
  copy = Ex_SetPictureImage(h(), red, {.effect = 0});
  Ex_FreeBytes(copy);
  EXPECT_EQ(picture_->pendingEffect, -1);
  EXPECT_EQ(picture_->base.animFrames, 0u);
  Ex_FreeBytes(red);
  Ex_FreeBytes(blue);
}

HICON MakeIcon(bool withAlpha) {
  const int size = 16;
  BITMAPV5HEADER header = {};
  header.bV5Size = sizeof header;
  header.bV5Width = size;
  header.bV5Height = withAlpha ? size : -size;
  header.bV5Planes = 1;
  header.bV5BitCount = withAlpha ? 32 : 24;
  header.bV5Compression = BI_RGB;
  HDC screen = GetDC(nullptr);
  void* bits = nullptr;
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  // 1 bit per pixel mask: the left half transparent (1), the right half opaque.
  uint8_t maskBits[16 * 2];
  for (int y = 0; y < size; ++y) {
    maskBits[y * 2] = 0xFF;
    maskBits[y * 2 + 1] = 0x00;
  }
  HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits);
  if (withAlpha) {
    auto* p = static_cast<uint32_t*>(bits);
    // Bottom-up rows: row 0 of the memory is the icon's bottom row.
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) p[y * size + x] = (x < 8 ? 0x80000000u : 0xFF000000u) | 0xFF;
    }
  } else {
    auto* row = static_cast<uint8_t*>(bits);
    const int stride = (size * 3 + 3) & ~3;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        row[y * stride + x * 3] = 0;
        row[y * stride + x * 3 + 1] = 0;
        row[y * stride + x * 3 + 2] = 0xFF;  // red
      }
    }
  }
  ICONINFO info = {TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(color);
  DeleteObject(mask);
  return icon;
}

// A 32-bit DIB section of 3 x 2 pixels (top-down) with the given pixel words.
HBITMAP MakeDib32(const uint32_t (&words)[6], void** bits) {
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = 3;
  bmi.bmiHeader.biHeight = -2;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, bits, nullptr, 0);
  if (dib) std::memcpy(*bits, words, sizeof words);
  return dib;
}

TEST(PictureDibs, WordsAndAlphaOfADibSection) {
  struct Case {
    uint32_t words[6];
    uint32_t hasAlpha;
  };
  const Case cases[] = {
      {{0x00FFFFFF, 0x00102030, 0, 0, 0, 0x00FFFFFF}, 0},  // colour only
      {{0, 0, 0, 0, 0, 0x01000000}, 1},                    // the last pixel's alpha
      {{0x80FF0000, 0, 0, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    void* bits = nullptr;
    HBITMAP dib = MakeDib32(c.words, &bits);
    ASSERT_NE(dib, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(bits);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c.words[i], Ex_ReadDibWord(bytes + 4 * i)) << i;
    EXPECT_EQ(c.hasAlpha, Ex_BitmapHasAlpha(dib));
    DeleteObject(dib);
  }
  // Any alignment: the word across the first two pixels.
  const uint8_t run[] = {0x11, 0x22, 0x33, 0x44, 0x55};
  EXPECT_EQ(0x55443322u, Ex_ReadDibWord(run + 1));
  EXPECT_EQ(0u, Ex_ReadDibWord(nullptr));
}

TEST(PictureIcons, PerPixelAlphaStaysAndAMaskMakesTransparency) {
  HICON soft = MakeIcon(true);
  GpBitmap* a = Ex_BitmapFromIcon(soft);
  ASSERT_NE(a, nullptr);
  EXPECT_NEAR(Alpha(ImagePixel(a, 2, 8)), 128, 2);  // the soft half keeps its alpha
  EXPECT_EQ(Alpha(ImagePixel(a, 12, 8)), 255);
  EXPECT_EQ(Blue(ImagePixel(a, 12, 8)), 255);
  GdipDisposeImage(a);
  DestroyIcon(soft);

  HICON hard = MakeIcon(false);
  GpBitmap* b = Ex_BitmapFromIcon(hard);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Alpha(ImagePixel(b, 2, 8)), 0);  // masked out
  EXPECT_EQ(ImagePixel(b, 12, 8), 0xFFFF0000u);
  GdipDisposeImage(b);
  DestroyIcon(hard);
  EXPECT_EQ(Ex_BitmapFromIcon(nullptr), nullptr);
}

}  // namespace
