// Whole-window repaint: backgrounds, layouts, frame styles, regions, the
// refresh pass; canvas pixels are read from the window canvas's DIB.
#include "host_fixture.h"

#include "ex_repaint.h"

namespace {

uint32_t Alpha(uint32_t argb) { return argb >> 24; }
// Un-premultiplied red, green and blue of a canvas pixel.
uint32_t Rgb(uint32_t argb) {
  const uint32_t a = Alpha(argb);
  if (a == 0) return 0;
  auto ch = [&](int shift) { return ((argb >> shift & 0xFF) * 255 + a / 2) / a; };
  return ch(16) << 16 | ch(8) << 8 | ch(0);
}
bool Near(uint32_t a, uint32_t b, int tolerance = 3) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

}  // namespace

TEST_F(HostTest, ColourBackgroundCarriesTheWindowAlpha) {
  // BGR 0x336699 is RGB 0x996633.
  Open(200, 150, Ex_Given(0), Ex_Given(210), Ex_Given(0));
  const uint32_t inside = CanvasPixel(host(), 100, 75);
  EXPECT_NEAR(static_cast<int>(Alpha(inside)), 210, 1);
  EXPECT_TRUE(Near(Rgb(inside), 0x996633)) << std::hex << inside;
  EXPECT_EQ(CanvasPixel(host(), 2, 2), 0u) << "outside the inset everything is transparent";
}

TEST_F(HostTest, PictureBackgroundCarriesTheWindowAlpha) {
  ByteArray bmp = MakeBmp(40, 30, 0x0000FF);  // red
  Open(200, 150,
       {.picture = &bmp, .color = -1, .style = 0, .alpha = 210, .layout = 1, .frameStyle = 0});
  const uint32_t inside = CanvasPixel(host(), 100, 75);
  EXPECT_NEAR(static_cast<int>(Alpha(inside)), 210, 2);
  EXPECT_TRUE(Near(Rgb(inside), 0xFF0000)) << std::hex << inside;
  EXPECT_EQ(fields()->backColor, 0x0000FFu) << "a colour of -1 keeps the picture's average";
  Ex_FreeBytes(bmp);
}

TEST_F(HostTest, PictureLayouts) {
  ByteArray bmp = MakeBmp(40, 30, 0x00FF00);  // green
  struct Case {
    int layout;
    int x, y;        // a point inside the picture
    int outX, outY;  // a point of the background outside it
  };
  const Case cases[] = {
      {0, 15, 15, 150, 120},  // own size at (5, 5)
      {1, 150, 120, -1, -1},  // stretched into the inset
      {2, 100, 75, 20, 20},   // centred
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    Open(200, 150,
         {.picture = &bmp,
          .color = 0xFF0000,
          .style = 0,
          .alpha = 255,
          .layout = c.layout,
          .frameStyle = 0,
          .softEdges = 0});
    EXPECT_TRUE(Near(Rgb(CanvasPixel(host(), c.x, c.y)), 0x00FF00));
    if (c.outX >= 0) {
      EXPECT_TRUE(Near(Rgb(CanvasPixel(host(), c.outX, c.outY)), 0x0000FF))
          << std::hex << CanvasPixel(host(), c.outX, c.outY);
    }
    Close();
    Ex_DeleteObject(host());
    Ex_NewHost(hostVar_);
  }
  Ex_FreeBytes(bmp);
}

TEST_F(HostTest, PlainFrameWithoutPictureStaysTransparent) {
  Open(120, 80, Ex_Given(0), Ex_Given(255), Ex_Given(1));
  for (int y = 0; y < 80; y += 7) {
    for (int x = 0; x < 120; x += 7) ASSERT_EQ(CanvasPixel(host(), x, y), 0u) << x << "," << y;
  }
}

TEST_F(HostTest, FrameStylesDrawBorderAndRegion) {
  // Square frame: the outer border line lies on (6, 6)-(W - 7, H - 7).
  Open(200, 150, Ex_Given(0), EX_NONE, Ex_Given(0), Ex_Given(0xFFFFFF));
  const uint32_t corner = CanvasPixel(host(), 6, 6);
  EXPECT_LT(Rgb(corner) & 0xFF, 0xF0u) << "the grey border darkens the white background";
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window_, region), ERROR);
  RECT box = {};
  GetRgnBox(region, &box);
  EXPECT_EQ(box.left, 6);
  EXPECT_EQ(box.top, 6);
  // CreateRoundRectRgn(6, 6, W - 5, H - 5) covers up to W - 6 and H - 6.
  EXPECT_EQ(box.right, 200 - 6);
  EXPECT_EQ(box.bottom, 150 - 6);
  EXPECT_TRUE(PtInRegion(region, 6, 6)) << "square corners";
  DeleteObject(region);
  Close();
  Ex_DeleteObject(host());
  Ex_NewHost(hostVar_);

  // Rounded frame (style 7): the region's corner is cut.
  Open(200, 150, Ex_Given(0), EX_NONE, Ex_Given(7), Ex_Given(0xFFFFFF));
  region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window_, region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 6, 6));
  EXPECT_TRUE(PtInRegion(region, 100, 6));
  DeleteObject(region);
}

TEST_F(HostTest, RepaintSendsOneRefreshToEachVisibleControl) {
  Open(300, 200, Ex_Given(0), Ex_Given(255));
  Probe top, child, hidden;
  top.Create(reinterpret_cast<uintptr_t>(window_), 20, 20, 100, 80);
  child.Create(top.handle(), 30, 30, 20, 20);
  hidden.Create(reinterpret_cast<uintptr_t>(window_), 150, 20, 50, 50);
  Ex_Control::SetVisible(hidden.handle(), Ex_Given(0));
  Pump();
  top.Clear();
  child.Clear();
  hidden.Clear();
  Ex_RepaintHost(host(), {.presentMode = EX_PRESENT_NONE, .keepBitmaps = 0});
  EXPECT_EQ(top.Count(EXM_REFRESH), 1u);
  EXPECT_EQ(child.Count(EXM_REFRESH), 1u);
  EXPECT_EQ(hidden.Count(EXM_REFRESH), 0u);
  top.Clear();
  Ex_RepaintHost(host(), {.presentMode = EX_PRESENT_NONE, .keepBitmaps = 1});
  EXPECT_EQ(top.Count(EXM_REFRESH), 0u) << "keep bitmaps: no refresh";
}

TEST_F(HostTest, RepaintPresentModes) {
  Open(200, 150, Ex_Given(0), Ex_Given(255));
  uint32_t presents = Ex_GetPresentCount();
  Ex_RepaintHost(host(), {.presentMode = EX_PRESENT_NONE, .keepBitmaps = 1});
  EXPECT_EQ(Ex_GetPresentCount(), presents);
  Ex_RepaintHost(host(), {.presentMode = EX_PRESENT_NOW, .keepBitmaps = 1});
  EXPECT_EQ(Ex_GetPresentCount(), presents + 1);
  Ex_RepaintHost(host(), {.presentMode = EX_PRESENT_FADE, .keepBitmaps = 1});
  EXPECT_EQ(fields()->busy, 1u) << "the fade-in keeps the window busy";
  EXPECT_NE(fields()->fadeDC, nullptr);
  EXPECT_EQ(fields()->fadeAlpha, 0);
}

// Every present mode against layered and plain windows; a missing mode
// presents at once, like 0.
TEST_F(HostTest, PresentModesOfLayeredAndPlainWindows) {
  struct Case {
    const char* what;
    Ex_Opt alpha;
    Ex_Arg<int32_t> mode;
    uint32_t presents;  // presents made by the repaint itself
    bool fading;        // a fade-in under way afterwards
  };
  const Case cases[] = {
      {"layered, none", Ex_Given(255), EX_PRESENT_NONE, 0, false},
      {"layered, now", Ex_Given(255), EX_PRESENT_NOW, 1, false},
      {"layered, missing", Ex_Given(255), {}, 1, false},
      {"layered, fade", Ex_Given(255), EX_PRESENT_FADE, 0, true},
      {"plain, none", EX_NONE, EX_PRESENT_NONE, 0, false},
      {"plain, now", EX_NONE, EX_PRESENT_NOW, 1, false},
      {"plain, missing", EX_NONE, {}, 1, false},
      {"plain, fade", EX_NONE, EX_PRESENT_FADE, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(200, 150, Ex_Given(0), c.alpha);
    const uint32_t before = Ex_GetPresentCount();
    Ex_RepaintHost(host(), {.presentMode = c.mode, .keepBitmaps = 1});
    EXPECT_EQ(Ex_GetPresentCount() - before, c.presents);
    EXPECT_EQ(fields()->busy, c.fading ? 1u : 0u) << "a fade-in keeps the window busy";
    // Only a layered window blends from a copy of its previous look.
    const bool layered = c.alpha.IsGiven();
    EXPECT_EQ(fields()->fadeDC != nullptr, c.fading && layered);
    Close();
    Ex_DeleteObject(host());
    Ex_NewHost(hostVar_);
  }
}

// Partial redraws clip controls to the control area of the frame; frame style
// 1 has none, so after a switch to it they reach the whole window again.
TEST_F(HostTest, SwitchToFrameStyleOneDropsTheControlClip) {
  Open(200, 150, Ex_Given(0), Ex_Given(255), Ex_Given(0), Ex_Given(0x00FF00));
  EXPECT_NE(fields()->clipRegion, nullptr) << "framed: controls stay inside the frame";
  Ex_Host::SetFrameStyle(host(), Ex_Given(1));
  Ex_RepaintHost(host(), {.presentMode = EX_PRESENT_NONE, .keepBitmaps = 1});
  EXPECT_EQ(fields()->clipRegion, nullptr);
  Ex_Host::SetFrameStyle(host(), Ex_Given(0));
  Ex_RepaintHost(host(), {.presentMode = EX_PRESENT_NONE, .keepBitmaps = 1});
  EXPECT_NE(fields()->clipRegion, nullptr) << "back to a frame: the clip returns";
}

TEST(HostFrame, ShadowMovesItsRectangleAndRegionsFollowTheInset) {
  Ex_RectF wide = {0, 0, 150, 40};
  Ex_DrawShadow(nullptr, &wide, 0, Ex_Given(100), Ex_Given(0), Ex_Given(0), Ex_Given(0),
                Ex_Given(0), Ex_Given(6));
  EXPECT_FLOAT_EQ(wide.x, 6);
  EXPECT_FLOAT_EQ(wide.y, 6);
  EXPECT_EQ(Ex_RectToRectF(RECT{1, 2, 11, 22}).height, 20.0f);
  HRGN region = Ex_CreateRoundRegion(0, 100, 50, 7, 3, 0);
  RECT box = {};
  GetRgnBox(region, &box);
  EXPECT_EQ(box.left, 7);
  EXPECT_EQ(box.right, 100 - 7);
  DeleteObject(region);
}

TEST(HostFrame, ShadowBandIsHalfTheSideUpToTheBandSize) {
  // Left band only, solid at the rectangle's left edge fading rightwards.
  const struct {
    float width;
    int band;
  } cases[] = {{150, 100}, {60, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(200, 20, 0, PixelFormat32bppARGB, nullptr, &bitmap),
              Gdiplus::Ok);
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(bitmap, &g);
    Ex_RectF r = {0, 0, c.width, 20};
    Ex_DrawShadow(g, &r, 0x000000, Ex_Given(100), Ex_Given(0), Ex_Given(1), Ex_Given(0),
                  Ex_Given(0), Ex_Given(6));
    GdipDeleteGraphics(g);
    ARGB first = 0, inside = 0, beyond = 0;
    GdipBitmapGetPixel(bitmap, 0, 10, &first);
    GdipBitmapGetPixel(bitmap, c.band / 2, 10, &inside);
    GdipBitmapGetPixel(bitmap, c.band + 2, 10, &beyond);
    GdipDisposeImage(bitmap);
    EXPECT_GT(first >> 24, 230u);
    EXPECT_NEAR(static_cast<int>(inside >> 24), 127, 20);
    EXPECT_EQ(beyond >> 24, 0u) << "the band ends after " << c.band << " pixels";
  }
}

TEST_F(HostTest, MaximisedWindowRegionGrowsByOnePixel) {
  Open(300, 200, Ex_Given(0), EX_NONE, Ex_Given(7), Ex_Given(0xFFFFFF));
  ShowWindow(window_, SW_MAXIMIZE);
  Pump();
  ASSERT_TRUE(IsZoomed(window_));
  const int W = fields()->size->width, H = fields()->size->height;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window_, region), ERROR);
  RECT box = {};
  GetRgnBox(region, &box);
  DeleteObject(region);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, 5);
  EXPECT_EQ(box.right, W - 5);
  EXPECT_EQ(box.bottom, H - 5);
}

TEST(HostCanvas, SharedCanvasOnlyGrows) {
  int w = 0, h = 0;
  Ex_GetSharedCanvasSize(&w, &h);
  const int baseW = w, baseH = h;
  Ex_GrowSharedCanvas(baseW + 300, baseH + 200);
  Ex_GrowSharedCanvas(baseW + 250, baseH + 400);
  Ex_GetSharedCanvasSize(&w, &h);
  EXPECT_EQ(w, baseW + 300);
  EXPECT_EQ(h, baseH + 400);
  Ex_GrowSharedCanvas(100, 100);
  Ex_GetSharedCanvasSize(&w, &h);
  EXPECT_EQ(w, baseW + 300);
  EXPECT_EQ(h, baseH + 400);
}

TEST(HostCanvas, NoBlurForPlainFramesOrWindowsWithoutAlpha) {
  EXPECT_EQ(Ex_EnableBlurBehind(GetDesktopWindow(), 6, 6, 100, 100, 6, 1, 255), 0u);
  EXPECT_EQ(Ex_EnableBlurBehind(GetDesktopWindow(), 6, 6, 100, 100, 6, 7, -1), 0u);
  if (Ex_GetOsMajorVersion() != 6) {
    EXPECT_EQ(Ex_EnableBlurBehind(GetDesktopWindow(), 6, 6, 100, 100, 6, 7, 255), 0u);
    EXPECT_EQ(GetModuleHandleW(L"dwmapi.dll"), nullptr) << "nothing loaded off Windows 6";
  }
}

TEST_F(HostTest, PlainFramePictureAtOwnSizeOrAsNineGrid) {
  ByteArray bmp = MakeBmp(30, 30, 0x0000FF);
  // Without a nine-grid rectangle: own size at (0, 0).
  Open(200, 150, {.picture = &bmp, .color = -1, .style = 0, .alpha = 255, .frameStyle = 1});
  EXPECT_TRUE(Near(Rgb(CanvasPixel(host(), 5, 5)), 0xFF0000));
  EXPECT_EQ(CanvasPixel(host(), 100, 100), 0u);
  Close();
  Ex_DeleteObject(host());
  Ex_NewHost(hostVar_);
  // With one: stretched over the whole window.
  window_ = Ex_CreateHostWindow({.width = 200, .height = 150});
  RECT grid = {10, 10, 20, 20};
  ASSERT_EQ(Ex_AttachHost(
                host(), window_,
                {.picture = &bmp, .style = 0, .alpha = 255, .frameStyle = 1, .nineGrid = &grid}),
            1u);
  EXPECT_TRUE(Near(Rgb(CanvasPixel(host(), 100, 75)), 0xFF0000));
  EXPECT_GT(Alpha(CanvasPixel(host(), 199, 149)), 200u) << "out to the far corner";
  Ex_FreeBytes(bmp);
}

TEST_F(HostTest, BorrowedPictureIsDroppedWhenItsLenderIsGone) {
  // The lender: its own host variable (a handle is the variable's address).
  Ex_HostFields* lenderVar = nullptr;
  Ex_NewHost(lenderVar);
  HWND lender = Ex_CreateHostWindow({.width = 200, .height = 150});
  ByteArray bmp = MakeBmp(40, 30, 0x0000FF);  // red
  ASSERT_EQ(
      Ex_AttachHost(Ex_AddressOf(lenderVar), lender,
                    {.picture = &bmp, .style = 0, .alpha = 255, .layout = 1, .frameStyle = 0}),
      1u);
  Ex_FreeBytes(bmp);
  window_ = Ex_CreateHostWindow({.width = 200, .height = 150});
  ASSERT_EQ(Ex_AttachHost(host(), window_,
                          {.style = 0,
                           .alpha = 255,
                           .layout = 1,
                           .frameStyle = 0,
                           .softEdges = 0,
                           .skinSource = lender}),
            1u);
  EXPECT_TRUE(Near(Rgb(CanvasPixel(host(), 100, 75)), 0xFF0000)) << "the lender's picture";
  EXPECT_EQ(fields()->backColor, 0x0000FFu);
  // The lender goes, and its picture with it: the next repaint fills the colour.
  DestroyWindow(lender);
  Ex_DeleteObject(Ex_AddressOf(lenderVar));
  fields()->backColor = 0x00FF00;  // green
  Ex_RepaintHost(host(), {.presentMode = EX_PRESENT_NONE, .keepBitmaps = 1});
  EXPECT_EQ(fields()->picture, nullptr);
  EXPECT_TRUE(Near(Rgb(CanvasPixel(host(), 100, 75)), 0x00FF00))
      << std::hex << CanvasPixel(host(), 100, 75);
}
