// The group box: frame and caption geometry, the border's gap behind the
// caption.
#include <algorithm>
#include <cmath>

#include "controls_fixture.h"
#include "ex_groupbox.h"

namespace {

TEST(GroupBoxLayout, FrameAndCaptionGeometry) {
  struct Case {
    uint32_t align;
    float captionX;
  } cases[] = {{0, 8}, {1, 70}, {2, 130}};
  for (const Case& c : cases) {
    const Ex_GroupBoxLayout l = Ex_LayoutGroupBox(200, 100, 60, 16, c.align);
    EXPECT_EQ(l.frame.x, 1.0f);
    EXPECT_EQ(l.frame.y, 9.0f);
    EXPECT_EQ(l.frame.width, 198.0f);
    EXPECT_EQ(l.frame.height, 90.0f);
    EXPECT_EQ(l.caption.x, c.captionX) << "align " << c.align;
    EXPECT_EQ(l.caption.y, 2.0f);
    EXPECT_EQ(l.caption.width, 59.0f);
    EXPECT_EQ(l.caption.height, 16.0f);
  }
  // An empty caption: the frame starts at y 1.
  EXPECT_EQ(Ex_LayoutGroupBox(200, 100, 0, 0, 0).frame.y, 1.0f);
}

class GroupBoxTest : public HostTest {};

TEST_F(GroupBoxTest, BorderHasAGapBehindTheCaption) {
  Open(300, 200, Ex_Given(0), EX_NONE, Ex_Given(0));
  Ex_GroupBoxFields* box = nullptr;
  Ex_NewGroupBox(box);
  const ControlHandle h = Ex_AddressOf(box);
  ASSERT_NE(Ex_CreateGroupBox(h, reinterpret_cast<uintptr_t>(window_), {10, 10, 200, 100},
                              {.caption = "____", .borderColor = 0xFF000000}),
            0u);
  EXPECT_EQ(box->rounded, 0u);  // frame style 0: square
  ASSERT_GT(box->captionWidth, 0);
  const int top = static_cast<int>(std::floor(box->captionHeight / 2.0f + 0.5f)) + 1;
  // The top border line (anti-aliased over two rows) is drawn left and right
  // of the caption (low underscores, clear of the line's rows), not behind it.
  auto ink = [&](int x) {
    return std::max(Alpha(BitmapPixel(h, x, top - 1)), Alpha(BitmapPixel(h, x, top)));
  };
  EXPECT_GT(ink(4), 60);
  EXPECT_GT(ink(8 + box->captionWidth + 4), 60);
  int lineLike = 0, gap = 0;
  for (int x = 9; x < 8 + box->captionWidth - 2; ++x, ++gap) lineLike += ink(x) > 60;
  EXPECT_GT(gap, 10);
  EXPECT_EQ(lineLike, 0);
  // Setting the same caption again does not repaint.
  static int paints;
  paints = 0;
  struct Count {
    static void __stdcall On(ControlHandle, uint32_t, uint32_t, uint32_t) { ++paints; }
  };
  Ex_Control::BindEvent(h, WM_PAINT, Ex_SubroutineOf(&Count::On));
  char* same = Ex_GroupBox::SetCaption(h, Ex_Given("____"));
  Ex_FreeText(same);
  EXPECT_EQ(paints, 0);
  Ex_Control::Destroy(h);
  Ex_DeleteObject(h);
}

}  // namespace
