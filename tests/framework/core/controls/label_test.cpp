// The label: font ownership, text storage, vertical alignment, automatic
// contrast and text transitions.
#include "controls_fixture.h"
#include "ex_control_text.h"
#include "ex_draw.h"
#include "ex_label.h"
#include "ex_startup.h"
#include "ex_text.h"

namespace {

class LabelTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Ex_NewLabel(label_);
  }
  void TearDown() override {
    Ex_Control::Destroy(h());
    Ex_DeleteObject(h());
    HostTest::TearDown();
  }
  ControlHandle h() { return Ex_AddressOf(label_); }
  uint32_t Create(const char* text, Ex_Opt fontSize = EX_NONE, Ex_Opt autoContrast = EX_NONE,
                  int height = 30, Ex_Opt textColor = EX_NONE) {
    return Ex_CreateLabel(h(), reinterpret_cast<uintptr_t>(window_), {10, 10, 200, height},
                          {.text = text,
                           .textColor = Ex_Arg<ARGB>::From(textColor),
                           .autoContrast = Ex_Arg<uint32_t>::From(autoContrast),
                           .fontSize = Ex_Arg<int32_t>::From(fontSize)});
  }
  // The topmost row of the label's bitmap that holds text pixels, -1 for none.
  int FirstInkRow() {
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (Alpha(BitmapPixel(h(), x, y)) > 60) return y;
      }
    }
    return -1;
  }
  Ex_LabelFields* label_ = nullptr;
};

TEST_F(LabelTest, DefaultFontIsSharedAndAnOwnFontIsMadeOnChange) {
  Open(300, 200, Ex_Given(0), EX_NONE);
  ASSERT_NE(Create("标签"), 0u);
  EXPECT_EQ(label_->font, Ex_GetDefaultFont());
  Ex_Label::SetFontSize(h(), Ex_Given(14));
  ASSERT_NE(label_->font, Ex_GetDefaultFont());
  EXPECT_FLOAT_EQ(Ex_GetFontSize(label_->font), 14.0f);
  // Setting the handle it already holds keeps the font alive and usable.
  GpFont* own = label_->font;
  Ex_Label::SetFont(h(), Ex_Given(own));
  EXPECT_EQ(label_->font, own);
  EXPECT_FLOAT_EQ(Ex_GetFontSize(label_->font), 14.0f);
  GpStringFormat* format = label_->format;
  Ex_Label::SetFormatHandle(h(), Ex_Given(format));
  UINT flags = 0;
  EXPECT_EQ(GdipGetStringFormatFlags(label_->format, reinterpret_cast<INT*>(&flags)), Gdiplus::Ok);
  // Destroy releases the own font, never the default one.
  Ex_Control::Destroy(h());
  EXPECT_EQ(label_->font, nullptr);
  EXPECT_NE(Ex_GetFontSize(Ex_GetDefaultFont()), 0.0f);
}

TEST_F(LabelTest, TextIsStoredWithItsTerminatorAndCountedDirectly) {
  Open(300, 200, Ex_Given(0), EX_NONE);
  ASSERT_NE(Create("保存"), 0u);
  EXPECT_EQ(Ex_WideUnits(label_->text), 2);
  EXPECT_EQ(Ex_BytesLength(label_->text), 6u);  // two units and the NUL
  // UTF-16 bytes without a terminator are stored with one.
  const wchar_t units[3] = {L'a', L'b', L'c'};
  ByteArray bare = Ex_NewBytes(units, sizeof units);
  ByteArray copy = Ex_SetLabelTextBytes(h(), bare);
  EXPECT_EQ(Ex_BytesLength(label_->text), 8u);
  EXPECT_STREQ(Ex_WideChars(label_->text), L"abc");
  EXPECT_EQ(Ex_WideUnits(nullptr), 0);
  Ex_FreeBytes(copy);
  Ex_FreeBytes(bare);
  char* empty = Ex_SetLabelText(h(), nullptr);
  EXPECT_STREQ(empty, "");
  Ex_FreeText(empty);
}

TEST_F(LabelTest, VerticalAlignmentPlacesTheTextRectangle) {
  Open(300, 200, Ex_Given(0), EX_NONE);
  ASSERT_NE(Create("Hg"), 0u);
  ASSERT_GT(label_->textHeight, 0);
  Ex_Label::SetVAlign(h(), Ex_Given(0));
  const int top = FirstInkRow();
  Ex_Label::SetVAlign(h(), Ex_Given(2));
  const int bottom = FirstInkRow();
  Ex_Label::SetVAlign(h(), Ex_Given(1));
  const int centre = FirstInkRow();
  ASSERT_GE(top, 0);
  // T is 26 high from y 2: top starts at 4, bottom at 2 + 26 - height - 2.
  const int h = label_->textHeight;
  EXPECT_EQ(bottom - top, (2 + 26 - h - 2) - 4);
  EXPECT_NEAR(centre - top, (2 + (26 - h) / 2) - 4, 1);
}

TEST_F(LabelTest, FormatAccessorsRepaintWithTheNewFormat) {
  Open(300, 200, Ex_Given(0), EX_NONE);
  ASSERT_NE(Create("abc"), 0u);
  auto leftmostInk = [this]() {
    for (int x = 0; x < 200; ++x) {
      for (int y = 0; y < 30; ++y) {
        if (Alpha(BitmapPixel(h(), x, y)) > 60) return x;
      }
    }
    return -1;
  };
  const int nearX = leftmostInk();
  ASSERT_GE(nearX, 0);
  EXPECT_EQ(Ex_Label::SetAlign(h(), Ex_Given(2)), 2u);  // far: the text moves to the right at once
  EXPECT_GT(leftmostInk(), nearX + 100);

  static int paints;
  paints = 0;
  struct Count {
    static void __stdcall OnPaint(ControlHandle, uint32_t, uint32_t, uint32_t) { ++paints; }
  };
  Ex_Control::BindEvent(h(), WM_PAINT, Ex_SubroutineOf(&Count::OnPaint));
  Ex_Label::SetTrimming(h(), Ex_Given(3));
  EXPECT_EQ(paints, 1);
  Ex_Label::SetFormatFlags(h(), Ex_Given(EX_SF_NOWRAP));
  EXPECT_EQ(paints, 2);
  Ex_Label::SetAlign(h(), EX_NONE);  // not given: only read
  EXPECT_EQ(paints, 2);
}

TEST_F(LabelTest, AutoContrastFollowsWhatLiesBehind) {
  Open(300, 200, {.color = 0x202020, .style = 0});  // dark
  ASSERT_NE(
      Create("██", EX_NONE, Ex_Given(1), 30, Ex_Given(Ex_ArgbFromColor(0x0000FF, Ex_Given(200)))),
      0u);
  ARGB ink = 0;
  for (int x = 0; x < 200 && !ink; ++x) {
    const ARGB c = BitmapPixel(h(), x, 15);
    if (Alpha(c) >= 150) ink = c;
  }
  ASSERT_NE(ink, 0u);
  EXPECT_GT(Red(ink), 200);  // white, not the red text colour's blue-less tint
  EXPECT_GT(Blue(ink), 200);
}

TEST_F(LabelTest, AutoContrastReadsTheBackgroundAsDrawnNotThePictureFile) {
  // A 10 x 10 dark picture stretched over the window: at the label's place
  // (far outside the picture's own pixels) the window is dark.
  ByteArray dark = MakeBmp(10, 10, 0x101010);
  Open(300, 200, {.picture = &dark, .color = 0xFFFFFF, .style = 0, .layout = 1});
  Ex_FreeBytes(dark);
  ASSERT_NE(Ex_CreateLabel(
                h(), reinterpret_cast<uintptr_t>(window_), {120, 120, 150, 30},
                {.text = "██", .textColor = Ex_ArgbFromColor(0, Ex_Given(220)), .autoContrast = 1}),
            0u);
  ARGB ink = 0;
  for (int x = 0; x < 150 && !ink; ++x) {
    const ARGB c = BitmapPixel(h(), x, 15);
    if (Alpha(c) >= 150) ink = c;
  }
  ASSERT_NE(ink, 0u);
  EXPECT_GT(Green(ink), 200);  // white on the dark window, not the black text colour
}

TEST_F(LabelTest, SameTextRepaintsNothingAndAnEffectRunsAOneShotTransition) {
  Open(300, 200, Ex_Given(0), EX_NONE);
  ASSERT_NE(Create("abc"), 0u);
  static int paints;
  paints = 0;
  struct Count {
    static void __stdcall OnPaint(ControlHandle, uint32_t, uint32_t, uint32_t) { ++paints; }
  };
  Ex_Control::BindEvent(h(), WM_PAINT, Ex_SubroutineOf(&Count::OnPaint));
  char* t = Ex_SetLabelText(h(), "abc");
  Ex_FreeText(t);
  EXPECT_EQ(paints, 0);

  t = Ex_SetLabelText(h(), "abc", {.effect = EX_EFFECT_SLIDE_LEFT});
  Ex_FreeText(t);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(label_->base.animFrames, 5u);
  EXPECT_EQ(label_->base.animInterval, 60u);
  EXPECT_EQ(label_->base.animEffect, static_cast<uint32_t>(EX_EFFECT_SLIDE_LEFT));
  EXPECT_EQ(TickToEnd(h()), 5);
  EXPECT_EQ(label_->pendingTransition, 0u);
  EXPECT_EQ(label_->base.animFrames, 0u);

  // A transition asked for on a hidden label cannot run: it does not stay pending.
  Ex_Control::SetVisible(h(), Ex_Given(0));
  t = Ex_SetLabelText(h(), "xyz", {.effect = 0});
  Ex_FreeText(t);
  EXPECT_EQ(label_->pendingTransition, 0u);
  EXPECT_EQ(label_->base.animFrames, 0u);
}

}  // namespace
