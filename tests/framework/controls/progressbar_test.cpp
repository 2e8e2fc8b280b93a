// The progress bar: the bar's length and where it is drawn, for both
// orientations, observed through the control's bitmap.
#include "composite_fixture.h"
#include "ex_draw.h"
#include "ex_progressbar.h"

namespace {

constexpr ARGB kRed = 0xFFFF0000;

class ProgressBarTest : public CompositeTest {
 protected:
  // A square bar in opaque red on no background, so that bar pixels are red
  // and track pixels are not.
  uint32_t Make(Owned<Ex_ProgressBarFields>& bar, Ex_Bounds at, Ex_ProgressBarArgs args) {
    args.barColor1 = kRed;
    args.barColor2 = kRed;
    args.backColor = 0u;
    args.rounded = 0u;
    return Ex_CreateProgressBar(bar.handle(), win(), at, args);
  }
  static bool IsBar(ControlHandle bar, int x, int y) {
    const ARGB c = BitmapPixel(bar, x, y);
    return Alpha(c) > 150 && Red(c) > 120 && Green(c) < 60;
  }
  // Bar pixels in the columns or rows [from, to) along the middle line.
  static int BarPixels(ControlHandle bar, bool vertical, int across, int from, int to) {
    int n = 0;
    for (int i = from; i < to; ++i) n += vertical ? IsBar(bar, across, i) : IsBar(bar, i, across);
    return n;
  }
};

TEST_F(ProgressBarTest, HorizontalLengthRoundsHalfUp) {
  Owned<Ex_ProgressBarFields> bar(&Ex_NewProgressBar);
  ASSERT_NE(Make(bar, {10, 10, 315, 24}, {.position = 50}), 0u);
  const ControlHandle h = bar.handle();
  EXPECT_EQ(bar.object->barLength, 156);  // 311 x 0.5 = 155.5
  EXPECT_TRUE(IsBar(h, 2, 12));
  EXPECT_TRUE(IsBar(h, 157, 12));
  EXPECT_FALSE(IsBar(h, 158, 12));
  EXPECT_EQ(BarPixels(h, false, 12, 0, 315), 156);

  struct Case {
    int32_t position;
    int32_t length;  // of field 39
    int drawn;       // bar pixels along the middle row
  } cases[] = {
      {0, 0, 0},
      {100, 311, 311},
      // Past the maximum: longer than the inner rectangle, up to the border.
      {200, 622, 312},
      {-10, -31, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    Ex_ProgressBar::SetPosition(h, Ex_Given(c.position));
    EXPECT_EQ(bar.object->position, c.position);
    EXPECT_EQ(bar.object->barLength, c.length);
    EXPECT_EQ(BarPixels(h, false, 12, 0, 315), c.drawn);
  }
  // The track and border stay without a bar: the bitmap is not empty.
  Ex_ProgressBar::SetPosition(h, Ex_Given(0));
  EXPECT_GT(Alpha(BitmapPixel(h, 0, 12)), 0);
  EXPECT_GT(Alpha(BitmapPixel(h, 100, 20)), 0);
}

TEST_F(ProgressBarTest, VerticalBarGrowsFromTheBottom) {
  Owned<Ex_ProgressBarFields> bar(&Ex_NewProgressBar);
  ASSERT_NE(Make(bar, {10, 10, 20, 100}, {.position = 25, .vertical = 1u}), 0u);
  const ControlHandle h = bar.handle();
  EXPECT_EQ(bar.object->barLength, 24);  // 96 x 0.25
  EXPECT_FALSE(IsBar(h, 10, 73));
  EXPECT_TRUE(IsBar(h, 10, 74));
  EXPECT_TRUE(IsBar(h, 10, 97));
  EXPECT_FALSE(IsBar(h, 10, 98));
  EXPECT_EQ(BarPixels(h, true, 10, 0, 100), 24);
}

TEST_F(ProgressBarTest, EqualMinimumAndMaximumDrawNoBar) {
  Owned<Ex_ProgressBarFields> bar(&Ex_NewProgressBar);
  ASSERT_NE(Make(bar, {10, 10, 315, 24}, {.position = 5, .minimum = 5, .maximum = 5}), 0u);
  const ControlHandle h = bar.handle();
  EXPECT_EQ(bar.object->barLength, 0);
  EXPECT_EQ(BarPixels(h, false, 12, 0, 315), 0);
  Ex_ProgressBar::SetPosition(h, Ex_Given(6));
  EXPECT_EQ(bar.object->barLength, 0);
  EXPECT_EQ(BarPixels(h, false, 12, 0, 315), 0);
  EXPECT_EQ(Ex_ProgressBarLength(311, 7, 5, 5), 0);
}

TEST_F(ProgressBarTest, SettersRepaint) {
  Owned<Ex_ProgressBarFields> bar(&Ex_NewProgressBar);
  ASSERT_NE(Make(bar, {10, 10, 200, 24}, {.position = 60}), 0u);
  const ControlHandle h = bar.handle();
  static int paints;
  paints = 0;
  struct Count {
    static void __stdcall On(ControlHandle, uint32_t, uint32_t, uint32_t) { ++paints; }
  };
  Ex_Control::BindEvent(h, WM_PAINT, Ex_SubroutineOf(&Count::On));
  // The colours with nothing given still repaint, and keep the colours.
  Ex_ProgressBar::SetBarColors(h, EX_NONE, EX_NONE);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(bar.object->barColor1, kRed);
  EXPECT_TRUE(IsBar(h, 50, 12));
  // A given colour shows at once.
  Ex_ProgressBar::SetBarColors(h, Ex_Given(0xFF0000FFu), EX_NONE);
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(bar.object->barColor1, 0xFF0000FFu);
  EXPECT_EQ(bar.object->barColor2, kRed);
  EXPECT_GT(Blue(BitmapPixel(h, 3, 12)), 120);
  // The position and background repaint only when given.
  Ex_ProgressBar::SetPosition(h, EX_NONE);
  Ex_ProgressBar::SetBackColor(h, EX_NONE);
  EXPECT_EQ(paints, 2);
  Ex_ProgressBar::SetBackColor(h, Ex_Given(0xFF00FF00u));
  EXPECT_EQ(paints, 3);
  EXPECT_GT(Green(BitmapPixel(h, 190, 12)), 120);  // the background past the bar

  // Defaults: maximum 100, the bar colours and border of the class.
  Owned<Ex_ProgressBarFields> plain(&Ex_NewProgressBar);
  ASSERT_NE(Ex_CreateProgressBar(plain.handle(), win(), {10, 50, 200, 24}), 0u);
  EXPECT_EQ(plain.object->maximum, 100);
  EXPECT_EQ(plain.object->barColor1, Ex_ArgbFromColor(0xFF8800, Ex_Given(230)));
  EXPECT_EQ(plain.object->barColor2, Ex_ArgbFromColor(0x80E000, Ex_Given(230)));
  EXPECT_EQ(plain.object->borderColor, Ex_ArgbFromColor(0, Ex_Given(80)));
  EXPECT_EQ(plain.object->backColor, Ex_ArgbFromColor(0xFFFFFF, Ex_Given(210)));
  EXPECT_EQ(plain.object->base.type, static_cast<uint32_t>(EXT_PROGRESSBAR));
  // Rounded or not follows the frame style of the window's host.
  EXPECT_EQ(plain.object->rounded, static_cast<uint32_t>(fields()->frameStyle));
}

TEST_F(ProgressBarTest, RoundedBarsLeaveTheCornersOpen) {
  struct Case {
    uint32_t rounded;
    bool cornerPainted;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rounded);
    Owned<Ex_ProgressBarFields> bar(&Ex_NewProgressBar);
    ASSERT_NE(Ex_CreateProgressBar(bar.handle(), win(), {10, 10, 200, 24},
                                   {.position = 100,
                                    .barColor1 = kRed,
                                    .barColor2 = kRed,
                                    .borderColor = 0xFF000000u,
                                    .backColor = 0xFFFFFFFFu,
                                    .rounded = c.rounded}),
              0u);
    const ControlHandle h = bar.handle();
    EXPECT_EQ(Alpha(BitmapPixel(h, 0, 0)) > 100, c.cornerPainted);
    EXPECT_EQ(Alpha(BitmapPixel(h, 199, 23)) > 100, c.cornerPainted);
    EXPECT_TRUE(IsBar(h, 100, 12));                 // the middle is bar either way
    EXPECT_GT(Alpha(BitmapPixel(h, 100, 0)), 100);  // and the border runs along the edge
  }
}

}  // namespace
