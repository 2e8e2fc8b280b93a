// The scroll bar: layout, thumb arithmetic, the arrow repeat, thumb dragging,
// fading and focus, observed through its bitmap and its change event.
#include <vector>

#include "composite_fixture.h"
#include "ex_draw.h"
#include "ex_scrollbar.h"

namespace {

std::vector<int32_t> g_changes;
uint32_t __stdcall OnChange(int32_t value) {
  g_changes.push_back(value);
  return 0;
}

constexpr int kLeft = 20, kTop = 50;  // where the bars of these tests lie in the window

class ScrollBarTest : public CompositeTest {
 protected:
  void SetUp() override {
    CompositeTest::SetUp();
    g_changes.clear();
  }
  uint32_t Make(Owned<Ex_ScrollBarFields>& bar, Ex_Bounds bounds, Ex_ScrollBarArgs args) {
    const uint32_t made = Ex_CreateScrollBar(bar.handle(), win(), bounds, args);
    Ex_ScrollBar::SetChangeEvent(bar.handle(), Ex_SubroutineOf(&OnChange));
    return made;
  }
  // A horizontal bar of 200 x 10 at (kLeft, kTop).
  uint32_t MakeHorizontal(Owned<Ex_ScrollBarFields>& bar, Ex_ScrollBarArgs args = {}) {
    return Make(bar, {kLeft, kTop, 200, 10}, args);
  }
  // Mouse messages at a point of the bar (control coordinates).
  void BarMouse(UINT message, int x, int y) { Mouse(message, kLeft + x, kTop + y); }
};

void ExpectRect(const Ex_RectF* r, Ex_RectF want, const char* what) {
  ASSERT_NE(r, nullptr) << what;
  EXPECT_EQ(r->x, want.x) << what;
  EXPECT_EQ(r->y, want.y) << what;
  EXPECT_EQ(r->width, want.width) << what;
  EXPECT_EQ(r->height, want.height) << what;
}

TEST_F(ScrollBarTest, PartsAndThumbOfBothOrientations) {
  struct Probe {
    int along, across;
    int minAlpha, maxAlpha;
  };
  struct Case {
    uint32_t orientation;
    Ex_RectF decrease, increase, track;
  } cases[] = {
      {EX_SCROLL_HORIZONTAL, {0, 0, 9, 10}, {191, 0, 9, 10}, {10, 1, 180, 8}},
      {EX_SCROLL_VERTICAL, {0, 0, 10, 9}, {0, 191, 10, 9}, {1, 10, 8, 180}},
  };
  // Along the axis, with the full picture: the decrease glyph, the gap before
  // the track, the thumb (over the track), the bare track, the increase glyph.
  const Probe probes[] = {
      {4, 4, 90, 255}, {8, 4, 0, 0}, {60, 5, 120, 255}, {150, 5, 30, 50}, {195, 4, 90, 255},
  };
  for (const Case& c : cases) {
    const bool vertical = c.orientation == EX_SCROLL_VERTICAL;
    Owned<Ex_ScrollBarFields> bar(&Ex_NewScrollBar);
    ASSERT_NE(
        Make(bar, vertical ? Ex_Bounds{kLeft, kTop, 10, 200} : Ex_Bounds{kLeft, kTop, 200, 10},
             {.orientation = c.orientation, .autoFade = 0u}),
        0u);
    ExpectRect(bar.object->decrease, c.decrease, "decrease");
    ExpectRect(bar.object->increase, c.increase, "increase");
    ExpectRect(bar.object->track, c.track, "track");
    EXPECT_EQ(bar.object->thumbLength, 115) << c.orientation;  // 180 x 180 / 280
    for (const Probe& p : probes) {
      const int x = vertical ? p.across : p.along, y = vertical ? p.along : p.across;
      const int alpha = Alpha(BitmapPixel(bar.handle(), x, y));
      EXPECT_GE(alpha, p.minAlpha) << c.orientation << " at " << x << "," << y;
      EXPECT_LE(alpha, p.maxAlpha) << c.orientation << " at " << x << "," << y;
    }
    // The thumb ends 115 pixels after the track's start.
    const int inside = 10 + 115 - 3, outside = 10 + 115 + 3;
    EXPECT_GE(Alpha(BitmapPixel(bar.handle(), vertical ? 5 : inside, vertical ? inside : 5)), 120);
    EXPECT_LE(Alpha(BitmapPixel(bar.handle(), vertical ? 5 : outside, vertical ? outside : 5)), 50);
  }
}

TEST_F(ScrollBarTest, ThumbLengthAndItsAbsence) {
  struct Case {
    int32_t track, maximum, thumb;
  } cases[] = {
      {180, 100, 115}, {20, 1000, 30}, {180, 0, 0},  {180, -1, 0},
      {180, -180, 0},  {0, 50, 0},     {-10, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ex_ScrollThumbLength(c.track, c.maximum), c.thumb) << c.track << "/" << c.maximum;
  }
  // On bars: a range of 0, or one that cancels the track (track + maximum = 0),
  // gives no thumb at creation and after a resize; nothing is drawn then.
  for (int32_t maximum : {0, -180}) {
    Owned<Ex_ScrollBarFields> bar(&Ex_NewScrollBar);
    ASSERT_NE(MakeHorizontal(bar, {.maximum = maximum}), 0u);
    EXPECT_EQ(bar.object->thumbLength, 0) << maximum;
    Ex_MoveControl(bar.handle(), {.width = 300});
    EXPECT_EQ(bar.object->thumbLength, 0) << maximum;
    EXPECT_EQ(Alpha(BitmapPixel(bar.handle(), 60, 5)), 0) << maximum;
    // With no thumb the change event never fires.
    EXPECT_EQ(Ex_ScrollBar::FireChangeEvent(bar.handle()), 0u);
  }
  EXPECT_TRUE(g_changes.empty());
}

TEST_F(ScrollBarTest, ShortTrackAndEmptyRangeMapToTheBoundaries) {
  // A 40-pixel bar: a 20-pixel track under a 30-pixel thumb.
  Owned<Ex_ScrollBarFields> bar(&Ex_NewScrollBar);
  ASSERT_NE(Make(bar, {kLeft, kTop, 40, 10}, {.maximum = 1000}), 0u);
  ASSERT_EQ(bar.object->thumbLength, 30);
  Ex_ScrollBar::SetValue(bar.handle(), Ex_Given(500));
  EXPECT_EQ(Ex_ScrollBar::ValueToPosition(bar.handle()), 10);
  EXPECT_EQ(Ex_ScrollBar::PositionToValue(bar.handle(), 10), 0);
  EXPECT_EQ(Ex_ScrollBar::PositionToValue(bar.handle(), 11), 1000);
  EXPECT_EQ(Ex_ScrollBar::PositionToValue(bar.handle(), -5), 0);

  // A range with maximum = minimum maps everything to the start.
  Owned<Ex_ScrollBarFields> flat(&Ex_NewScrollBar);
  ASSERT_NE(MakeHorizontal(flat), 0u);
  Ex_ScrollBar::SetValue(flat.handle(), Ex_Given(100));
  Ex_ScrollBar::SetMinimum(flat.handle(), Ex_Given(100));
  EXPECT_EQ(Ex_ScrollBar::ValueToPosition(flat.handle()), 10);
  EXPECT_EQ(Ex_ScrollBar::PositionToValue(flat.handle(), 60), 100);
}

TEST_F(ScrollBarTest, HeldArrowsRepeatUntilTheRangeEnd) {
  struct Case {
    int32_t start, step;
    int pressX;  // on the decrease (4) or the increase (195) arrow
    std::vector<int32_t> values;
  } cases[] = {
      {95, 10, 195, {100}},
      {25, 10, 4, {15, 5, 0}},
  };
  for (const Case& c : cases) {
    g_changes.clear();
    Owned<Ex_ScrollBarFields> bar(&Ex_NewScrollBar);
    ASSERT_NE(MakeHorizontal(bar, {.lineStep = c.step}), 0u);
    Ex_ScrollBar::SetValue(bar.handle(), Ex_Given(c.start));
    BarMouse(WM_MOUSEMOVE, c.pressX, 5);
    BarMouse(WM_LBUTTONDOWN, c.pressX, 5);
    EXPECT_EQ(bar.object->value, c.start);  // nothing before the first tick
    for (int32_t want : c.values) {
      Ex_DispatchControlMessage(bar.handle(), WM_TIMER, bar.handle(), 0);
      EXPECT_EQ(bar.object->value, want) << c.start;
    }
    EXPECT_EQ(g_changes, c.values) << c.start;
    // The range end killed the timer.
    EXPECT_FALSE(KillTimer(window_, bar.handle())) << c.start;
    BarMouse(WM_LBUTTONUP, c.pressX, 5);
  }
  // A released arrow's next tick kills the timer and changes nothing.
  g_changes.clear();
  Owned<Ex_ScrollBarFields> bar(&Ex_NewScrollBar);
  ASSERT_NE(MakeHorizontal(bar), 0u);
  BarMouse(WM_MOUSEMOVE, 195, 5);
  BarMouse(WM_LBUTTONDOWN, 195, 5);
  BarMouse(WM_LBUTTONUP, 195, 5);
  Ex_DispatchControlMessage(bar.handle(), WM_TIMER, bar.handle(), 0);
  EXPECT_EQ(bar.object->value, 0);
  EXPECT_TRUE(g_changes.empty());
  EXPECT_FALSE(KillTimer(window_, bar.handle()));
}

TEST_F(ScrollBarTest, DraggingTheThumb) {
  // Past either end of the track the value is exactly the maximum or minimum.
  {
    Owned<Ex_ScrollBarFields> bar(&Ex_NewScrollBar);
    ASSERT_NE(MakeHorizontal(bar, {.maximum = 777}), 0u);  // a 33-pixel thumb
    BarMouse(WM_MOUSEMOVE, 20, 5);
    BarMouse(WM_LBUTTONDOWN, 20, 5);
    ASSERT_EQ(bar.object->pressed, EX_PART_THUMB);
    BarMouse(WM_MOUSEMOVE, 380, 5);
    EXPECT_EQ(bar.object->value, 777);
    BarMouse(WM_MOUSEMOVE, -15, 5);
    EXPECT_EQ(bar.object->value, 0);
    BarMouse(WM_LBUTTONUP, -15, 5);
    EXPECT_EQ(bar.object->pressed, EX_PART_NONE);
  }
  // Drag notification: every change, or once at the release.
  struct Case {
    uint32_t trackDrag;
    size_t duringDrag, afterRelease;
  } cases[] = {{1, 2, 2}, {0, 0, 1}};
  for (const Case& c : cases) {
    g_changes.clear();
    Owned<Ex_ScrollBarFields> bar(&Ex_NewScrollBar);
    ASSERT_NE(MakeHorizontal(bar, {.trackDrag = c.trackDrag}), 0u);
    BarMouse(WM_MOUSEMOVE, 60, 5);
    BarMouse(WM_LBUTTONDOWN, 60, 5);
    BarMouse(WM_MOUSEMOVE, 80, 5);
    const int32_t first = bar.object->value;
    BarMouse(WM_MOUSEMOVE, 80, 5);  // unchanged: no event
    BarMouse(WM_MOUSEMOVE, 100, 5);
    const int32_t second = bar.object->value;
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(g_changes.size(), c.duringDrag) << c.trackDrag;
    BarMouse(WM_LBUTTONUP, 100, 5);
    ASSERT_EQ(g_changes.size(), c.afterRelease) << c.trackDrag;
    EXPECT_EQ(g_changes.back(), second);
  }
}

TEST_F(ScrollBarTest, SettingTheCurrentValueNeitherRepaintsNorFires) {
  Owned<Ex_ScrollBarFields> bar(&Ex_NewScrollBar);
  ASSERT_NE(MakeHorizontal(bar), 0u);
  Ex_ScrollBar::SetValue(bar.handle(), Ex_Given(40));
  const ARGB mark = 0xFF123456;
  GdipBitmapSetPixel(bar.object->base.bitmap, 150, 5, mark);
  EXPECT_EQ(Ex_ScrollBar::SetValue(bar.handle(), Ex_Given(40)), 40);
  EXPECT_EQ(BitmapPixel(bar.handle(), 150, 5), mark);
  EXPECT_EQ(Ex_ScrollBar::SetValue(bar.handle(), Ex_Given(41)), 41);
  EXPECT_NE(BitmapPixel(bar.handle(), 150, 5), mark);  // repainted
  EXPECT_EQ(Ex_ScrollBar::SetValue(bar.handle(), Ex_Given(500)), 100);
  EXPECT_TRUE(g_changes.empty());
}

TEST_F(ScrollBarTest, FadedBarShowsOnlyAFaintThumbUntilHovered) {
  Owned<Ex_ScrollBarFields> bar(&Ex_NewScrollBar);
  ASSERT_NE(MakeHorizontal(bar), 0u);
  EXPECT_EQ(BitmapPixel(bar.handle(), 60, 5), Ex_ArgbFromColor(0, Ex_Given(40)));
  EXPECT_EQ(BitmapPixel(bar.handle(), 150, 5), 0u);  // no track
  EXPECT_EQ(BitmapPixel(bar.handle(), 4, 4), 0u);    // no arrow
  BarMouse(WM_MOUSEMOVE, 150, 5);
  EXPECT_GE(Alpha(BitmapPixel(bar.handle(), 60, 5)), 120);
  EXPECT_GE(Alpha(BitmapPixel(bar.handle(), 150, 5)), 30);
  EXPECT_GE(Alpha(BitmapPixel(bar.handle(), 4, 4)), 90);
  BarMouse(WM_MOUSEMOVE, 300, 200);  // leaves
  EXPECT_EQ(BitmapPixel(bar.handle(), 60, 5), Ex_ArgbFromColor(0, Ex_Given(40)));
  EXPECT_EQ(BitmapPixel(bar.handle(), 150, 5), 0u);
}

TEST_F(ScrollBarTest, PressingTheBarOfAFocusedControlKeepsTheFocus) {
  ::Probe owner;
  ASSERT_NE(owner.Create(win(), 10, 40, 300, 40), 0u);
  ASSERT_EQ(Ex_Host::SetFocus(host(), owner.handle(), 0), 1u);
  Owned<Ex_ScrollBarFields> bar(&Ex_NewScrollBar);
  ASSERT_NE(
      Ex_CreateScrollBar(bar.handle(), owner.handle(), {kLeft, kTop, 200, 10}, {.lineStep = 7}),
      0u);
  EXPECT_EQ(bar.object->base.focusable, 0u);
  BarMouse(WM_MOUSEMOVE, 195, 5);
  BarMouse(WM_LBUTTONDOWN, 195, 5);
  EXPECT_EQ(fields()->focused, owner.handle());
  EXPECT_EQ(owner.Count(EXM_FOCUSLOST), 0u);
  EXPECT_EQ(fields()->pressed, bar.handle());  // the bar took the press
  EXPECT_EQ(bar.object->pressed, EX_PART_INCREASE);
  Ex_DispatchControlMessage(bar.handle(), WM_TIMER, bar.handle(), 0);
  EXPECT_EQ(bar.object->value, 7);
  BarMouse(WM_LBUTTONUP, 195, 5);
  KillTimer(window_, bar.handle());
}

}  // namespace
