// The paint cycle (snapshot, transition timer) and the composition of the
// control tree (crossfade and slide frames, dimming, clipping), and the
// shared drawing operations.
#include <cstdlib>

#include "controls_fixture.h"
#include "ex_compose.h"
#include "ex_draw.h"

namespace {

// A control that paints itself in one colour and logs what the cycle tells it.
struct PainterFields {
  Ex_ControlFields base;
  ARGB color;
  // What PainterHandler returns for EXM_DIMQUERY: EX_UNHANDLED leaves the dimming of a disabled
  // control to the composition, 1 says the control draws that look itself.
  uint32_t dimAnswer;
  std::vector<uint32_t>* log;
};

// Marks for the two paint hooks. They go into the same vector as the message numbers, so one
// comparison checks the order of hooks and notifications.
enum : uint32_t { kBefore = 1, kAfter = 2 };

// Logs each message except WM_PAINT, so the expected logs hold just the hook marks and what the
// cycle sends around a paint.
uint32_t __stdcall PainterHandler(ControlHandle control, uint32_t message, uint32_t, uint32_t) {
  auto* p = Ex_ObjectOf<PainterFields>(control);
  if (p->log && message != WM_PAINT) p->log->push_back(message);
  if (message == EXM_DIMQUERY) return p->dimAnswer;
  if (message != WM_PAINT) return EX_UNHANDLED;
  Ex_PaintContext context = {};
  // The last argument 1 asks for a whole paint, where
  // PartialPaintNeitherClearsNorSnapshotsNorQueues passes 0. On a 0 result nothing is drawn and
  // Ex_EndControlPaint is not called.
  if (!Ex_BeginControlPaint(control, &context, nullptr, 1)) return 0;
  GdipGraphicsClear(context.graphics, p->color);
  return Ex_EndControlPaint(control, &context);
}
uint32_t __stdcall PainterBefore(ControlHandle control, Ex_PaintContext*) {
  auto* p = Ex_ObjectOf<PainterFields>(control);
  if (p->log) p->log->push_back(kBefore);
  return 0;
}
uint32_t __stdcall PainterAfter(ControlHandle control, Ex_PaintContext*) {
  auto* p = Ex_ObjectOf<PainterFields>(control);
  if (p->log) p->log->push_back(kAfter);
  return 0;
}
// Copies the base control's slots into a table of 41 and fills the last three: 38 and 39 with the
// paint hooks, 40 with the message handler. The table is static, so the returned reference stays
// valid for every painter.
const Ex_SlotTable& PainterSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ControlSlots(), 41)
                                        .Set(38, &PainterBefore)
                                        .Set(39, &PainterAfter)
                                        .Set(40, &PainterHandler);
  return table;
}

// Owns one control object and its log. The tests reach through `object` to read the transition
// state in `base`.
struct Painter {
  PainterFields* object = Ex_NewObject<PainterFields>(PainterSlots());
  std::vector<uint32_t> log;
  Painter() {
    // The member initialiser has already made the object here. Messages that arrive before this
    // line would not be logged.
    object->log = &log;
    object->dimAnswer = EX_UNHANDLED;
  }
  ~Painter() {
    // The control is destroyed before its object is deleted. The log outlives both calls, since
    // members go after the destructor body, so messages sent meanwhile can still be recorded.
    Ex_Control::Destroy(handle());
    Ex_DeleteObject(handle());
  }
  ControlHandle handle() { return Ex_AddressOf(object); }
  ControlHandle Create(uintptr_t parent, float x, float y, float w, float h, ARGB color,
                       uint32_t frames = 0, uint32_t interval = 0, uint32_t effect = 0) {
    // The colour must be set first, because creating the control already paints it. With both
    // frames and interval non-zero that first paint also starts a transition, which is why tests
    // call TickToEnd before they measure.
    object->color = color;
    const Ex_RectF r = {x, y, w, h};
    return Ex_CreateControl(handle(), parent, r, EXT_BUTTON,
                            {.interval = interval, .frames = frames, .effect = effect});
  }
  void Repaint(ARGB color) {
    object->color = color;
    Ex_Control::Redraw(handle());
  }
};

constexpr ARGB kRed = 0xFFFF0000;
constexpr ARGB kBlue = 0xFF0000FF;
constexpr ARGB kWhite = 0xFFFFFFFF;
// The order is 0xBBGGRR, unlike the ARGB constants above, so the low byte 0x99 is the red part.
constexpr uint32_t kBackBgr = 0x336699;  // the fixture's background: red 0x99, blue 0x33

class PaintCompose : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Open(300, 200, Ex_Given(0), EX_NONE);
    Pump();
  }
  uintptr_t win() { return reinterpret_cast<uintptr_t>(window_); }
  // Reads the composed canvas in window coordinates. BitmapPixel reads a control's own bitmap from
  // its top left corner, so (20, 20) in a control placed at (10, 10) is At(30, 30).
  ARGB At(int x, int y) { return CanvasPixel(host(), x, y); }
};

TEST_F(PaintCompose, TransitionRunsItsFramesAndDropsTheSnapshot) {
  Painter p;
  p.Create(win(), 10, 10, 40, 40, kRed, 5, 60);
  TickToEnd(p.handle());
  p.log.clear();
  p.Repaint(kBlue);
  EXPECT_EQ(p.log, (std::vector<uint32_t>{kBefore, kAfter, EXM_ANIMATIONSTART}));
  ASSERT_NE(p.object->base.snapshot, nullptr);
  EXPECT_EQ(Red(ImagePixel(p.object->base.snapshot, 5, 5)), 255);  // the look before
  EXPECT_EQ(p.object->base.animFrame, 0u);
  // With 5 frames, ticks 1 to 4 only advance the counter; the fifth ends the transition, drops the
  // snapshot and resets the counter to 0.
  for (uint32_t k = 1; k <= 4; ++k) {
    Tick(p.handle());
    EXPECT_EQ(p.object->base.animFrame, k);
  }
  p.log.clear();
  Tick(p.handle());
  EXPECT_EQ(p.log, (std::vector<uint32_t>{EXM_ANIMATIONEND}));
  EXPECT_EQ(p.object->base.snapshot, nullptr);
  EXPECT_EQ(p.object->base.animFrame, 0u);
}

TEST_F(PaintCompose, SecondPaintFinishesTheRunningTransition) {
  Painter p;
  p.Create(win(), 10, 10, 40, 40, kRed, 5, 60);
  TickToEnd(p.handle());
  p.Repaint(kBlue);
  // Two of five ticks leave the blue transition half way, so the next repaint has to complete it
  // before taking its own snapshot.
  Tick(p.handle());
  Tick(p.handle());
  p.Repaint(kWhite);
  // The snapshot is the finished blue look; counting starts again.
  ASSERT_NE(p.object->base.snapshot, nullptr);
  EXPECT_EQ(Blue(ImagePixel(p.object->base.snapshot, 5, 5)), 255);
  EXPECT_EQ(Red(ImagePixel(p.object->base.snapshot, 5, 5)), 0);
  EXPECT_EQ(p.object->base.animFrame, 0u);
}

TEST_F(PaintCompose, WithoutTransitionOrWhileBusyNoTimerAndNoSnapshot) {
  Painter a, b;
  // A transition needs both values: `a` has frames but no interval, `b` an interval but no frames.
  a.Create(win(), 10, 10, 20, 20, kRed, 5, 0);
  b.Create(win(), 40, 10, 20, 20, kRed, 0, 60);
  a.log.clear();
  a.Repaint(kBlue);
  b.Repaint(kBlue);
  EXPECT_EQ(a.object->base.snapshot, nullptr);
  EXPECT_EQ(b.object->base.snapshot, nullptr);
  EXPECT_EQ(a.log, (std::vector<uint32_t>{kBefore, kAfter}));
  EXPECT_EQ(Blue(At(15, 15)), 255);  // queued and composed at once

  Painter c;
  c.Create(win(), 70, 10, 20, 20, kRed, 5, 60);
  TickToEnd(c.handle());
  // The host's busy flag is set just around the repaint, which then paints without taking a
  // snapshot.
  fields()->busy = 1;
  c.Repaint(kBlue);
  fields()->busy = 0;
  EXPECT_EQ(c.object->base.snapshot, nullptr);
  TickToEnd(c.handle());

  // A hidden control repaints its bitmap but leaves the canvas alone.
  Painter d;
  d.Create(win(), 100, 10, 20, 20, kRed);
  Ex_Control::SetVisible(d.handle(), Ex_Given(0));
  Pump();
  const ARGB before = At(105, 15);
  d.Repaint(kWhite);
  EXPECT_EQ(At(105, 15), before);
  EXPECT_EQ(Green(BitmapPixel(d.handle(), 5, 5)), 255);
}

TEST_F(PaintCompose, PartialPaintNeitherClearsNorSnapshotsNorQueues) {
  Painter p;
  p.Create(win(), 10, 10, 40, 40, kRed, 5, 60);
  TickToEnd(p.handle());
  Pump();
  ASSERT_EQ(Red(At(30, 30)), 255);
  p.log.clear();
  Ex_PaintContext context = {};
  ASSERT_EQ(Ex_BeginControlPaint(p.handle(), &context, nullptr, 0), 1u);
  EXPECT_EQ(Red(BitmapPixel(p.handle(), 20, 20)), 255);  // not cleared
  EXPECT_EQ(p.object->base.snapshot, nullptr);
  GdipGraphicsClear(context.graphics, kBlue);
  Ex_EndControlPaint(p.handle(), &context);
  EXPECT_EQ(p.log, (std::vector<uint32_t>{kBefore, kAfter}));  // no transition started
  // Had the partial paint queued its rectangle, this pump would compose it and the canvas would
  // turn blue.
  Pump();
  EXPECT_EQ(Red(At(30, 30)), 255);  // the painter presents a partial paint itself
  EXPECT_EQ(Blue(BitmapPixel(p.handle(), 20, 20)), 255);
}

TEST_F(PaintCompose, CrossfadeBlendsWithTheFrameAlpha) {
  Painter p;
  p.Create(win(), 10, 10, 40, 40, kRed, 5, 60, EX_EFFECT_CROSSFADE);
  TickToEnd(p.handle());
  p.Repaint(kBlue);
  for (int k = 1; k <= 5; ++k) {
    Tick(p.handle());
    // Source alpha 51 x k: the new blue over the old red.
    const int alpha = 255 * k / 5;
    EXPECT_NEAR(Blue(At(30, 30)), alpha, 3) << "frame " << k;
    EXPECT_NEAR(Red(At(30, 30)), 255 - alpha, 3) << "frame " << k;
  }
}

TEST_F(PaintCompose, SlideDownBringsTheNewLookFromAbove) {
  Painter p;
  p.Create(win(), 10, 10, 30, 40, kRed, 4, 60, EX_EFFECT_SLIDE_DOWN);
  TickToEnd(p.handle());
  p.Repaint(kBlue);
  for (int k = 1; k <= 3; ++k) {
    Tick(p.handle());
    // 40 rows over 4 frames move 10 rows a tick. At k = 2 the edge is 30: row 29 is the last of
    // the new blue look, row 30 the first of the old red one.
    const int edge = 10 + 10 * k;  // old look pushed down by 10 k
    EXPECT_EQ(Blue(At(20, edge - 1)), 255) << "frame " << k;
    EXPECT_EQ(Red(At(20, edge)), 255) << "frame " << k;
  }
  Tick(p.handle());
  EXPECT_EQ(Blue(At(20, 49)), 255);
}

TEST_F(PaintCompose, RealTimerPlaysTheTransitionToItsEnd) {
  Painter p;
  p.Create(win(), 10, 10, 20, 20, kRed, 3, 15);
  TickToEnd(p.handle());
  p.log.clear();
  p.Repaint(kBlue);
  auto ended = [&] {
    for (uint32_t m : p.log) {
      if (m == EXM_ANIMATIONEND) return true;
    }
    return false;
  };
  // Gives up after 500 waits of at most 10 ms, so a timer that never fires fails the test instead
  // of hanging it.
  for (int i = 0; i < 500 && !ended(); ++i) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  // Counted, not just looked for, so a second end message handled in the same pump also fails.
  size_t ends = 0;
  for (uint32_t m : p.log) ends += m == EXM_ANIMATIONEND;
  EXPECT_EQ(ends, 1u);
  EXPECT_EQ(Blue(At(15, 15)), 255);
}

TEST_F(PaintCompose, DisabledControlsAreDimmedUnlessTheyDrawItThemselves) {
  Painter plain, own;
  plain.Create(win(), 10, 10, 20, 20, kWhite);
  own.Create(win(), 40, 10, 20, 20, kWhite);
  // Set before the control is disabled, so the first composition in the disabled state already
  // gets this answer.
  own.object->dimAnswer = 1;
  Ex_Control::SetDisabled(plain.handle(), Ex_Given(1));
  Ex_Control::SetDisabled(own.handle(), Ex_Given(1));
  Pump();
  // Half of white over the background's red 0x99.
  EXPECT_NEAR(Red(At(15, 15)), (255 + 0x99) / 2, 3);
  EXPECT_EQ(Red(At(45, 15)), 255);
}

TEST_F(PaintCompose, ChildrenAreClippedToTheirParentAndTouchingRectanglesDrawNothing) {
  Painter parent, child;
  parent.Create(win(), 10, 10, 40, 40, kRed);
  // Child positions are relative to the parent: this one starts at (40, 40) in the window and
  // would reach 80, but the parent ends at 50, so only 40 to 49 shows.
  child.Create(parent.handle(), 30, 30, 40, 40, kBlue);
  Pump();
  EXPECT_EQ(Blue(At(40, 40)), 255);       // inside both
  EXPECT_NEAR(Red(At(60, 60)), 0x99, 2);  // child outside its parent: background
  EXPECT_NEAR(Blue(At(60, 60)), 0x33, 2);

  // Touching edges do not overlap.
  const Ex_RectF a = {0, 0, 10, 10};
  const Ex_RectF right = {10, 0, 10, 10};
  const Ex_RectF below = {0, 10, 10, 10};
  const Ex_RectF inside = {9.5f, 9.5f, 10, 10};
  EXPECT_EQ(Ex_IntersectRect(&a, &right), 0u);
  EXPECT_EQ(Ex_IntersectRect(&a, &below), 0u);
  EXPECT_EQ(Ex_IntersectRect(&a, &inside), 1u);

  // Re-composing a rectangle that only touches a control does not draw it (a
  // disabled control asks EXM_DIMQUERY when it is drawn).
  Painter dim;
  dim.Create(win(), 100, 100, 20, 20, kWhite);
  Ex_Control::SetDisabled(dim.handle(), Ex_Given(1));
  Pump();
  // Composing the newly disabled control has already asked EXM_DIMQUERY, so the log must be
  // emptied before the two redraws below.
  dim.log.clear();
  // The control covers columns 100 to 119. A rectangle from 120 just touches it, while one from
  // 119 shares its last column and draws it once.
  const Ex_RectF touching = {120, 100, 10, 10};
  Ex_RedrawHostRect(window_, &touching, host(), Ex_GetHostGraphics(host()), 0);
  EXPECT_TRUE(dim.log.empty());
  const Ex_RectF overlapping = {119, 100, 10, 10};
  Ex_RedrawHostRect(window_, &overlapping, host(), Ex_GetHostGraphics(host()), 0);
  EXPECT_EQ(dim.log, (std::vector<uint32_t>{EXM_DIMQUERY}));
}

// --- shared drawing operations on a scratch bitmap --------------------------

struct Scratch {
  GpBitmap* bitmap = nullptr;
  GpGraphics* g = nullptr;
  Scratch(int w, int h) {
    // GDI+ allocates the pixels itself, as no buffer is passed. The tests rely on untouched pixels
    // reading 0.
    GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    GdipGetImageGraphicsContext(bitmap, &g);
    // Without smoothing, edges are not blended, so pixels can be compared with exact colours.
    GdipSetSmoothingMode(g, Gdiplus::SmoothingModeNone);
  }
  ~Scratch() {
    // The graphics object draws on the bitmap, so it goes first.
    GdipDeleteGraphics(g);
    GdipDisposeImage(bitmap);
  }
  ARGB At(int x, int y) { return ImagePixel(bitmap, x, y); }
};

// Cuts a 30 x 30 image into nine cells of 10 x 10: red top left, white in the middle, blue bottom
// right and green in the rest, so a probe tells which cell it came from.
ARGB QuadrantFill(int x, int y) {
  if (x < 10 && y < 10) return kRed;
  if (x >= 20 && y >= 20) return kBlue;
  if (x >= 10 && x < 20 && y >= 10 && y < 20) return kWhite;
  return 0xFF00FF00;
}

TEST(DrawingOperations, NineGridKeepsCornersAndStretchesTheMiddle) {
  ByteArray png = MakePng(30, 30, &QuadrantFill);
  GpImage* image = Ex_BitmapFromBytes(png, EX_NONE, nullptr, nullptr);
  ASSERT_NE(image, nullptr);
  Scratch s(100, 60);
  const Ex_RectF dest = {0, 0, 100, 60};
  // Position and size, not edges: it leaves a margin of 10 on each side of the 30 x 30 image. In
  // the 100 x 60 target the bottom right corner therefore starts at (90, 50).
  const Ex_RectF centre = {10, 10, 10, 10};
  Ex_DrawImageGrid(s.g, image, &dest, &centre, EX_NONE);
  EXPECT_EQ(s.At(0, 0), kRed);
  EXPECT_EQ(s.At(9, 9), kRed);
  EXPECT_EQ(s.At(10, 10), kWhite);
  EXPECT_EQ(s.At(50, 30), kWhite);  // the middle stretched to 80 x 40
  EXPECT_EQ(s.At(90, 50), kBlue);   // the corner keeps its 10 x 10
  EXPECT_EQ(s.At(99, 59), kBlue);
  Ex_DisposeImageStream(&image, nullptr, nullptr);
  Ex_FreeBytes(png);
}

TEST(DrawingOperations, BordersByStyle) {
  Scratch s(20, 10);
  const Ex_RectF r = {0, 0, 20, 10};
  EXPECT_EQ(Ex_DrawBorder(s.g, &r, EX_BORDER_NONE), 0u);
  EXPECT_EQ(s.At(0, 0), 0u);
  // Any other value is the pen colour: the outline (x, y, width - 1, height - 1).
  EXPECT_EQ(Ex_DrawBorder(s.g, &r, 0xFF00FF00), 1u);
  EXPECT_EQ(s.At(0, 0), 0xFF00FF00);
  EXPECT_EQ(s.At(19, 9), 0xFF00FF00);
  EXPECT_EQ(s.At(10, 9), 0xFF00FF00);
  EXPECT_EQ(s.At(5, 5), 0u);

  Scratch sunken(20, 10);
  Ex_DrawBorder(sunken.g, &r, EX_BORDER_SUNKEN);
  EXPECT_EQ(Alpha(sunken.At(5, 0)), 160);  // black top line
  EXPECT_EQ(Red(sunken.At(5, 0)), 0);
}

TEST(DrawingOperations, VerticalGradientRunsTopToBottom) {
  Scratch s(10, 50);
  const Ex_RectF r = {0, 0, 10, 50};
  Ex_FillGradientRect(s.g, &r, 0xFFFF0000, 0xFF0000FF, EX_NONE);
  EXPECT_GT(Red(s.At(5, 1)), 230);
  EXPECT_GT(Blue(s.At(5, 47)), 230);
  // Row 24 of 50 is about half way, where red has fallen from 255 to roughly 130.
  EXPECT_NEAR(Red(s.At(5, 24)), 128, 12);
}

TEST(DrawingOperations, CentredImageMeetsTheRectangleCentre) {
  ByteArray png = MakePng(20, 20, [](int, int) -> ARGB { return kRed; });
  GpImage* image = Ex_BitmapFromBytes(png, EX_NONE, nullptr, nullptr);
  Scratch s(130, 130);
  // The 20 x 20 image is larger than this rectangle. Centred on (105, 105) it covers 95 to 114
  // both ways, so it is neither shrunk nor clipped to the rectangle.
  const Ex_RectF r = {100, 100, 10, 10};
  Ex_DrawImageInRect(s.g, image, &r, 0, 1, 0);
  EXPECT_EQ(s.At(94, 94), 0u);
  EXPECT_EQ(s.At(95, 95), kRed);
  EXPECT_EQ(s.At(114, 114), kRed);
  EXPECT_EQ(s.At(115, 115), 0u);
  Ex_DisposeImageStream(&image, nullptr, nullptr);
  Ex_FreeBytes(png);
}

}  // namespace
