// The shared dialogs' controls and skin on real host windows: the glow
// button's face and running glow, the check box, the link label, and the
// skin painter with the message box icon.
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "composite_fixture.h"
#include "ex_builtin_pictures.h"
#include "ex_button.h"
#include "ex_caption_button.h"
#include "ex_child_controls.h"
#include "ex_check_box.h"
#include "ex_draw.h"
#include "ex_glow_button.h"
#include "ex_label.h"
#include "ex_link_label.h"
#include "ex_skin_frame.h"
#include "sys_files.h"

namespace {

int Distance(ARGB a, ARGB b) {
  return std::abs(Alpha(a) - Alpha(b)) + std::abs(Red(a) - Red(b)) + std::abs(Green(a) - Green(b)) +
         std::abs(Blue(a) - Blue(b));
}

// Which of the candidate cells (x offsets in the sheet) the area of the
// control shows: the one whose pixels differ least.
float NearestCell(ControlHandle control, int x0, int y0, GpBitmap* sheet,
                  const std::vector<float>& cells, int sx, int sy, int w, int h) {
  float best = -1;
  long bestScore = -1;
  for (float cell : cells) {
    long score = 0;
    for (int dy = 0; dy < h; ++dy) {
      for (int dx = 0; dx < w; ++dx) {
        score += Distance(BitmapPixel(control, x0 + dx, y0 + dy),
                          ImagePixel(sheet, static_cast<int>(cell) + sx + dx, sy + dy));
      }
    }
    if (bestScore < 0 || score < bestScore) {
      bestScore = score;
      best = cell;
    }
  }
  return best;
}

class DialogControlsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Open(400, 300, {.color = 0x806040, .style = 0});
    Pump();
  }
  uintptr_t win() { return reinterpret_cast<uintptr_t>(window_); }
  void Mouse(UINT message, int x, int y) {
    Send(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
  }
  void Click(int x, int y) {
    SetCursorPos(0, 0);
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_LBUTTONDOWN, x, y);
    Mouse(WM_LBUTTONUP, x, y);
  }
  void PumpFor(int ms) {
    const DWORD start = GetTickCount();
    while (static_cast<int>(GetTickCount() - start) < ms) {
      Pump();
      Sleep(5);
    }
  }
};

// ---------------------------------------------------------------------------
// Glow button

Ex_PointF GlowAt(const Owned<Ex_GlowButtonFields>& b) { return *b.object->position; }

TEST_F(DialogControlsTest, TheGlowRunsRoundA70By26Button) {
  Owned<Ex_GlowButtonFields> b(&Ex_NewGlowButton);
  ASSERT_NE(Ex_CreateGlowButton(b.handle(), win(), {20, 20, 70, 26}, {.caption = "确认"}), 0u);
  EXPECT_EQ(b.object->button.base.type, static_cast<uint32_t>(EXT_GLOWBUTTON));
  Ex_Host::SetFocus(host(), b.handle(), 0);
  KillTimer(window_, b.handle());  // the steps below are taken by hand
  // The track: right along the top to width - 2, down to height - 4, back
  // to 0, up to 0, in steps of 6 and clamped at each corner.
  std::vector<Ex_PointF> expected;
  for (float x = 6; x < 68; x += 6) expected.push_back({x, 0});
  expected.push_back({68, 0});
  for (float y = 6; y < 22; y += 6) expected.push_back({68, y});
  expected.push_back({68, 22});
  for (float x = 62; x > 0; x -= 6) expected.push_back({x, 22});
  expected.push_back({0, 22});
  for (float y = 16; y > 0; y -= 6) expected.push_back({0, y});
  expected.push_back({0, 0});
  expected.push_back({6, 0});
  ASSERT_EQ(GlowAt(b).x, 6);
  ASSERT_EQ(GlowAt(b).y, 0);
  for (size_t i = 1; i < expected.size(); ++i) {
    Ex_GlowButtonHooks::StepGlow(b.handle());
    EXPECT_EQ(GlowAt(b).x, expected[i].x) << "step " << i;
    EXPECT_EQ(GlowAt(b).y, expected[i].y) << "step " << i;
  }
}

TEST_F(DialogControlsTest, TheGlowFollowsTheFocus) {
  Owned<Ex_GlowButtonFields> a(&Ex_NewGlowButton), b(&Ex_NewGlowButton), plain(&Ex_NewGlowButton);
  ASSERT_NE(Ex_CreateGlowButton(a.handle(), win(), {20, 20, 70, 26}, {.caption = "是"}), 0u);
  ASSERT_NE(Ex_CreateGlowButton(b.handle(), win(), {120, 20, 70, 26}, {.caption = "否"}), 0u);
  ASSERT_NE(Ex_CreateGlowButton(plain.handle(), win(), {220, 20, 70, 26}, {.caption = "是"}), 0u);
  Ex_Host::SetFocus(host(), a.handle(), 1);
  // The window timer moves it along the top edge.
  PumpFor(450);
  EXPECT_GT(GlowAt(a).x, 6);
  EXPECT_EQ(GlowAt(a).y, 0);
  EXPECT_EQ(std::fmod(GlowAt(a).x, 6.0f), 0.0f);
  // The ring shows on the face: the focused look differs from an unfocused twin.
  int differing = 0;
  for (int y = 0; y < 26; ++y) {
    for (int x = 0; x < 70; ++x)
      differing += BitmapPixel(a.handle(), x, y) != BitmapPixel(plain.handle(), x, y);
  }
  EXPECT_GT(differing, 0);

  Ex_Host::SetFocus(host(), b.handle(), 1);
  EXPECT_EQ(a.object->glowOn, 0u);
  EXPECT_EQ(b.object->glowOn, 1u);
  EXPECT_EQ(GlowAt(b).x, 6);
  EXPECT_EQ(GlowAt(b).y, 0);
  // The first one's ring went at once and its glow stands still.
  for (int y = 0; y < 26; ++y) {
    for (int x = 0; x < 70; ++x) {
      ASSERT_EQ(BitmapPixel(a.handle(), x, y), BitmapPixel(plain.handle(), x, y)) << x << "," << y;
    }
  }
  const Ex_PointF stopped = GlowAt(a);
  PumpFor(350);
  EXPECT_EQ(GlowAt(a).x, stopped.x);
  EXPECT_GT(GlowAt(b).x, 6);
  EXPECT_FALSE(KillTimer(window_, a.handle()));
}

TEST_F(DialogControlsTest, AHoverFadePausesTheGlowAndEachFrameStepsIt) {
  Owned<Ex_GlowButtonFields> b(&Ex_NewGlowButton);
  ASSERT_NE(Ex_CreateGlowButton(b.handle(), win(), {20, 20, 70, 26}, {.caption = "确认"}), 0u);
  Ex_Host::SetFocus(host(), b.handle(), 0);
  SetCursorPos(0, 0);
  Mouse(WM_MOUSEMOVE, 50, 30);  // the pointer enters: a fade to the hover face
  ASSERT_EQ(b.object->button.state, EX_BUTTON_HOVER);
  ASSERT_NE(b.object->button.base.animFrames, 0u);
  // No glow timer while the fade runs.
  EXPECT_FALSE(KillTimer(window_, b.handle()));
  const float before = GlowAt(b).x;
  KillTimer(window_, b.handle() + 1);  // the frames are ticked by hand
  const int ticks = TickToEnd(b.handle());
  ASSERT_GE(ticks, 2);
  const float moved = GlowAt(b).x - before;
  EXPECT_GE(moved, 6.0f * (ticks - 1));
  EXPECT_LE(moved, 6.0f * ticks);
  // At its end the timer runs again.
  const float after = GlowAt(b).x;
  PumpFor(350);
  EXPECT_GT(GlowAt(b).x, after);
}

TEST_F(DialogControlsTest, EachStateShowsItsFaceCell) {
  Owned<Ex_GlowButtonFields> b(&Ex_NewGlowButton);
  ASSERT_NE(Ex_CreateGlowButton(b.handle(), win(), {20, 20, 70, 26}, {}), 0u);
  GpBitmap* face = Ex_GetGlowFace();
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(Ex_GetImageWidth(face), 55u);
  EXPECT_EQ(Ex_GetImageHeight(face), 28u);
  const struct {
    int32_t state;
    float cell;
  } cases[] = {{EX_BUTTON_NORMAL, 0},
               {EX_BUTTON_HOVER, 14},
               {EX_BUTTON_PRESSED, 28},
               {EX_BUTTON_FOCUSED, 14}};
  for (const auto& c : cases) {
    Ex_ButtonHooks::Paint(b.handle(), Ex_Given(c.state), EX_NONE);
    // The middle of the face is the cell's stretched centre: column 6, rows 10 to 18.
    EXPECT_EQ(NearestCell(b.handle(), 35, 10, face, {0, 14, 28}, 6, 12, 1, 4), c.cell)
        << "state " << c.state;
  }
}

TEST_F(DialogControlsTest, PlacementCasesNudgeIconAndCaption) {
  Owned<Ex_GlowButtonFields> b(&Ex_NewGlowButton);
  ASSERT_NE(Ex_CreateGlowButton(b.handle(), win(), {20, 20, 70, 26}, {.caption = "A"}), 0u);
  const struct {
    uint32_t align;
    float iconX, iconY, textX, textY;
  } cases[] = {{0, -2, -2, -2, -2}, {4, 4, -2, 4, -2}, {2, 0, -4, -1, -2},
               {6, 0, 2, -1, 4},    {1, 0, 0, 0, 0},   {3, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    Ex_ButtonBase::SetIconAlign(b.handle(), Ex_Given(c.align));
    Ex_PaintContext context = {};
    ASSERT_EQ(Ex_InitPaintContext(b.handle(), &context, nullptr), 1u);
    Ex_RectF text = {10, 10, 40, 12}, icon = {30, 5, 8, 8};
    EXPECT_EQ(Ex_ButtonHooks::PaintContent(b.handle(), &context, EX_BUTTON_NORMAL, &text, &icon),
              1u);
    EXPECT_EQ(icon.x - 30, c.iconX) << "case " << c.align;
    EXPECT_EQ(icon.y - 5, c.iconY) << "case " << c.align;
    EXPECT_EQ(text.x - 10, c.textX) << "case " << c.align;
    EXPECT_EQ(text.y - 10, c.textY) << "case " << c.align;
  }
}

// ---------------------------------------------------------------------------
// Check box

// The glyph cell the box shows (its glyph box (4, 4, 20, 17) at height 25).
float ShownCheckCell(ControlHandle box) {
  return NearestCell(box, 6, 4, Ex_GetCheckGlyphs(), {0, 17, 34, 51}, 0, 0, 17, 17);
}

TEST_F(DialogControlsTest, ACheckBoxTogglesOnClicksAndSpace) {
  Owned<Ex_CheckBoxFields> box(&Ex_NewCheckBox);
  ASSERT_NE(Ex_CreateCheckBox(box.handle(), win(), {20, 20, 160, 25}, {.caption = "立即重启程序"}),
            0u);
  EXPECT_EQ(box.object->button.base.type, static_cast<uint32_t>(EXT_CHECKBOX));
  ASSERT_NE(Ex_GetCheckGlyphs(), nullptr);
  EXPECT_EQ(ShownCheckCell(box.handle()), 0);
  Click(30, 32);
  EXPECT_EQ(box.object->checked, 1u);
  EXPECT_EQ(ShownCheckCell(box.handle()), 51);  // checked, and the pointer is on it
  Click(30, 32);
  EXPECT_EQ(box.object->checked, 0u);
  Mouse(WM_MOUSEMOVE, 300, 250);
  EXPECT_EQ(ShownCheckCell(box.handle()), 0);

  Ex_Host::SetFocus(host(), box.handle(), 1);
  Send(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(box.object->checked, 1u);
  EXPECT_EQ(Ex_CheckBox::SetChecked(box.handle(), EX_NONE), 1u);
  Send(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(box.object->checked, 0u);
  // SetChecked stores and repaints; the glyph follows.
  EXPECT_EQ(Ex_CheckBox::SetChecked(box.handle(), Ex_Given(1)), 1u);
  EXPECT_EQ(ShownCheckCell(box.handle()), 34);
}

TEST_F(DialogControlsTest, TheHotCellShowsOnHoverAndPress) {
  Owned<Ex_CheckBoxFields> box(&Ex_NewCheckBox);
  ASSERT_NE(Ex_CreateCheckBox(box.handle(), win(), {20, 20, 160, 25}, {.caption = "访问官方网站"}),
            0u);
  SetCursorPos(0, 0);
  Mouse(WM_MOUSEMOVE, 30, 32);
  TickToEnd(box.handle());
  EXPECT_EQ(ShownCheckCell(box.handle()), 17);
  Mouse(WM_LBUTTONDOWN, 30, 32);
  TickToEnd(box.handle());
  EXPECT_EQ(box.object->button.state, EX_BUTTON_PRESSED);
  EXPECT_EQ(ShownCheckCell(box.handle()), 17);
  Mouse(WM_LBUTTONUP, 30, 32);  // the click checks it; the pointer stays on it
  TickToEnd(box.handle());
  EXPECT_EQ(ShownCheckCell(box.handle()), 51);
  Mouse(WM_MOUSEMOVE, 300, 250);
  TickToEnd(box.handle());
  EXPECT_EQ(ShownCheckCell(box.handle()), 34);
}

TEST_F(DialogControlsTest, APressedCheckBoxKeepsItsCaptionInPlace) {
  Owned<Ex_CheckBoxFields> box(&Ex_NewCheckBox);
  ASSERT_NE(Ex_CreateCheckBox(box.handle(), win(), {20, 20, 160, 25}, {.caption = "立即重启程序"}),
            0u);
  // Hover and pressed both show the hot cell; the caption must not move.
  Ex_ButtonHooks::Paint(box.handle(), Ex_Given(EX_BUTTON_HOVER), EX_NONE);
  std::vector<ARGB> hover;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 160; ++x) hover.push_back(BitmapPixel(box.handle(), x, y));
  }
  Ex_ButtonHooks::Paint(box.handle(), Ex_Given(EX_BUTTON_PRESSED), EX_NONE);
  int moved = 0;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 160; ++x) moved += BitmapPixel(box.handle(), x, y) != hover[y * 160 + x];
  }
  EXPECT_EQ(moved, 0);
}

TEST_F(DialogControlsTest, ALongCaptionsFocusCueEndsBeforeTheRightEdge) {
  Owned<Ex_CheckBoxFields> box(&Ex_NewCheckBox);
  ASSERT_NE(Ex_CreateCheckBox(box.handle(), win(), {10, 10, 100, 24},
                              {.caption = "很长很长的复选框文字说明"}),
            0u);
  // The columns from 98 on are as without the dashed cue.
  const CueChange change = FocusCueChange(box.handle(), 100, 24, 98);
  EXPECT_GT(change.changed, 0);
  EXPECT_EQ(change.changedFrom, 0);
}

// ---------------------------------------------------------------------------
// Link label

std::vector<std::string> g_opened;
HINSTANCE WINAPI RecordShell(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) {
  g_opened.push_back(file ? file : "");
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

class LinkLabelTest : public DialogControlsTest {
 protected:
  void SetUp() override {
    DialogControlsTest::SetUp();
    g_opened.clear();
    previous_ = Sys_ShellExecuteFunction;
    Sys_ShellExecuteFunction = &RecordShell;
    ASSERT_NE(Ex_CreateLinkLabel(link.handle(), win(), {20, 20, 120, 22}, {.text = "官方网站"}),
              0u);
  }
  void TearDown() override {
    Sys_ShellExecuteFunction = previous_;
    DialogControlsTest::TearDown();
  }
  ARGB Color() { return link.object->label.textColor; }
  bool Underlined() { return (Ex_Label::SetFontStyle(link.handle(), EX_NONE) & 4) != 0; }
  // The mean colour of the text's ink in the label's bitmap.
  void Ink(int* r, int* g, int* b) {
    long sum[3] = {}, n = 0;
    for (int y = 0; y < 22; ++y) {
      for (int x = 0; x < 120; ++x) {
        const ARGB c = BitmapPixel(link.handle(), x, y);
        if (Alpha(c) < 128) continue;
        sum[0] += Red(c);
        sum[1] += Green(c);
        sum[2] += Blue(c);
        ++n;
      }
    }
    ASSERT_GT(n, 0);
    *r = static_cast<int>(sum[0] / n);
    *g = static_cast<int>(sum[1] / n);
    *b = static_cast<int>(sum[2] / n);
  }
  void Enter() {
    SetCursorPos(0, 0);
    Mouse(WM_MOUSEMOVE, 40, 30);
  }
  void Leave() { Mouse(WM_MOUSEMOVE, 300, 250); }

  Owned<Ex_LinkLabelFields> link{&Ex_NewLinkLabel};
  Sys_ShellExecuteFn previous_ = nullptr;
};

TEST_F(LinkLabelTest, StartsWithTheLinkDefaults) {
  EXPECT_EQ(link.object->label.base.type, static_cast<uint32_t>(EXT_LINKLABEL));
  EXPECT_EQ(link.object->label.base.focusable, 1u);
  EXPECT_EQ(link.object->isUrl, 1u);
  EXPECT_EQ(link.object->normalColor, Ex_ArgbFromColor(0, Ex_Given(210)));
  EXPECT_EQ(link.object->hoverColor, Ex_ArgbFromColor(0xC06000, Ex_Given(210)));
  EXPECT_EQ(link.object->visitedColor, Ex_ArgbFromColor(128, Ex_Given(210)));
  EXPECT_EQ(link.object->label.wrap, 0u);
}

TEST_F(LinkLabelTest, HoverUnderlinesAndColours) {
  EXPECT_FALSE(Underlined());
  Enter();
  EXPECT_TRUE(Underlined());
  EXPECT_EQ(Color(), link.object->hoverColor);
  int r, g, b;
  Ink(&r, &g, &b);
  EXPECT_GT(b, r + 40);  // the blue hover colour
  Leave();
  EXPECT_FALSE(Underlined());
  EXPECT_EQ(Color(), link.object->normalColor);
}

TEST_F(LinkLabelTest, AnAddressNeverSetOpensNothingButMarksTheLinkVisited) {
  Click(40, 30);
  EXPECT_EQ(link.object->visited, 1u);
  EXPECT_TRUE(g_opened.empty());
  Leave();
  EXPECT_EQ(Color(), link.object->visitedColor);
  int r, g, b;
  Ink(&r, &g, &b);
  EXPECT_GT(r, b + 40);  // the dark red visited colour
}

TEST_F(LinkLabelTest, AClickOpensTheAddressAsAWebOrMailAddress) {
  const struct {
    uint32_t isUrl;
    const char* address;
    const char* opened;
  } cases[] = {{1, "https://tavenor.example/", "https://tavenor.example/"},
               {0, "help@tavenor.example", "mailto:help@tavenor.example"}};
  for (const auto& c : cases) {
    g_opened.clear();
    char* copy = Ex_LinkLabel::SetAddress(link.handle(), Ex_Given(c.address));
    EXPECT_STREQ(copy, c.address);
    Ex_FreeText(copy);
    Ex_LinkLabel::SetIsUrl(link.handle(), Ex_Given(c.isUrl));
    Click(40, 30);
    ASSERT_EQ(g_opened.size(), 1u) << c.address;
    EXPECT_EQ(g_opened[0], c.opened);
    EXPECT_EQ(Color(), link.object->visitedColor);
    Leave();
  }
}

TEST_F(LinkLabelTest, OnlyOneCountsAsAWebAddress) {
  const struct { uint32_t value, stored; } cases[] = {{2, 0}, {1, 1}, {0, 0}, {0xFFFFFFFF, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Ex_LinkLabel::SetIsUrl(link.handle(), Ex_Given(c.value)), c.stored) << c.value;
  }
  EXPECT_EQ(Ex_LinkLabel::SetIsUrl(link.handle(), EX_NONE), 0u);
}

TEST_F(LinkLabelTest, ANewNormalColourShowsAtOnceUnderThePointer) {
  Enter();
  const ARGB green = Ex_ArgbFromColor(0x00A000, Ex_Given(230));
  EXPECT_EQ(Ex_LinkLabel::SetNormalColor(link.handle(), Ex_Given(green)), green);
  EXPECT_EQ(Color(), green);
  int r, g, b;
  Ink(&r, &g, &b);
  EXPECT_GT(g, r + 40);
  EXPECT_GT(g, b + 40);
  Leave();
  EXPECT_EQ(Color(), green);
  Enter();
  EXPECT_EQ(Color(), link.object->hoverColor);
  // The hover colour changes without a repaint; the visited colour shows
  // only once the link was visited.
  const ARGB hover = Ex_ArgbFromColor(0x0000FF, Ex_Given(200));
  Ex_LinkLabel::SetHoverColor(link.handle(), Ex_Given(hover));
  EXPECT_EQ(Color(), Ex_ArgbFromColor(0xC06000, Ex_Given(210)));
  Ex_LinkLabel::SetVisitedColor(link.handle(), Ex_Given(hover));
  EXPECT_EQ(Color(), Ex_ArgbFromColor(0xC06000, Ex_Given(210)));
}

// ---------------------------------------------------------------------------
// Helpers over a window's controls

TEST_F(DialogControlsTest, FindChildControlWalksSiblingsByType) {
  Owned<Ex_ButtonBaseFields> panel(&Ex_NewButton), plain(&Ex_NewButton);
  Owned<Ex_CheckBoxFields> first(&Ex_NewCheckBox), second(&Ex_NewCheckBox), inner(&Ex_NewCheckBox);
  ASSERT_NE(Ex_CreateButton(panel.handle(), win(), {0, 0, 200, 200}, {}), 0u);
  ASSERT_NE(Ex_CreateCheckBox(first.handle(), win(), {210, 10, 80, 25}, {}), 0u);
  ASSERT_NE(Ex_CreateButton(plain.handle(), win(), {210, 40, 80, 25}, {}), 0u);
  ASSERT_NE(Ex_CreateCheckBox(second.handle(), win(), {210, 70, 80, 25}, {}), 0u);
  ASSERT_NE(Ex_CreateCheckBox(inner.handle(), panel.handle(), {10, 10, 80, 25}, {}), 0u);
  // Top level, in creation order; the one inside the panel is not among them.
  EXPECT_EQ(Ex_FindChildControl(window_, {.type = EXT_CHECKBOX}), first.handle());
  EXPECT_EQ(Ex_FindChildControl(window_, {.previous = first.handle(), .type = EXT_CHECKBOX}),
            second.handle());
  EXPECT_EQ(Ex_FindChildControl(window_, {.previous = second.handle(), .type = EXT_CHECKBOX}), 0u);
  // Without the match flag: simply the next one.
  EXPECT_EQ(Ex_FindChildControl(window_, {.previous = first.handle(), .matchType = 0}),
            plain.handle());
  EXPECT_EQ(Ex_FindChildControl(window_, {.matchType = 0}), panel.handle());
  // Under a parent: its children.
  EXPECT_EQ(Ex_FindChildControl(window_, {.parent = panel.handle(), .type = EXT_CHECKBOX}),
            inner.handle());
  EXPECT_EQ(Ex_FindChildControl(window_, {.parent = panel.handle(), .type = EXT_LINKLABEL}), 0u);
}

TEST_F(DialogControlsTest, AWrapperActsOnTheControlUntilDetached) {
  Owned<Ex_CheckBoxFields> box(&Ex_NewCheckBox);
  ASSERT_NE(Ex_CreateCheckBox(box.handle(), win(), {20, 20, 120, 25}, {.caption = "A"}), 0u);
  Ex_ButtonBaseFields* wrapper = nullptr;
  Ex_NewButton(wrapper);
  Ex_ButtonBaseFields* own = wrapper;
  const ControlHandle temp = Ex_AddressOf(wrapper);
  EXPECT_EQ(Ex_AttachControlWrapper(box.handle(), temp), 1u);
  EXPECT_EQ(reinterpret_cast<void*>(wrapper), reinterpret_cast<void*>(box.object));
  EXPECT_EQ(box.object->button.base.spare, reinterpret_cast<uintptr_t>(own));
  // A slot called through the wrapper reaches the check box's own fields.
  const ARGB red = Ex_ArgbFromColor(0x0000FF, Ex_Given(255));
  Ex_ButtonBase::SetTextColor(temp, Ex_Given(red));
  EXPECT_EQ(box.object->button.textColor, red);
  EXPECT_EQ(Ex_CallSlot(temp, EX_CHECKBOX_SLOT_SETCHECKED, Ex_Given(1)), 1u);
  EXPECT_EQ(box.object->checked, 1u);
  EXPECT_EQ(Ex_DetachControlWrapper(box.handle(), temp), 1u);
  EXPECT_EQ(wrapper, own);
  EXPECT_EQ(Ex_AttachControlWrapper(0, temp), 0u);
  EXPECT_EQ(Ex_AttachControlWrapper(box.handle(), 0), 0u);
  uintptr_t cell = 5;
  EXPECT_EQ(Ex_SwapPointer(9, &cell), 5u);
  EXPECT_EQ(cell, 9u);
  Ex_DeleteObject(temp);
}

class CaptionButtonSwitchTest : public HostTest {};

TEST_F(CaptionButtonSwitchTest, DisablingTheCloseButtonKeepsTheWindowOpen) {
  Open(400, 300, Ex_Given(EX_HOST_CAPTION | EX_HOST_CLOSE | EX_HOST_MINIMIZE), Ex_Given(255));
  const ControlHandle close = Ex_FindChildControl(window_, {.type = EXT_CAPTIONBUTTON});
  ASSERT_NE(close, 0u);
  ASSERT_EQ(Ex_CaptionButton::GetKind(close), EX_CAPTION_CLOSE);
  const ControlHandle minimise =
      Ex_FindChildControl(window_, {.previous = close, .type = EXT_CAPTIONBUTTON});
  ASSERT_NE(minimise, 0u);
  Ex_DisableCaptionButton(window_, EX_CAPTION_CLOSE, 1);
  EXPECT_EQ(Ex_ControlOf(close)->disabled, 1u);
  EXPECT_EQ(Ex_ControlOf(minimise)->disabled, 0u);
  // A kind the window does not have changes nothing.
  Ex_DisableCaptionButton(window_, EX_CAPTION_MAXIMIZE, 1);
  EXPECT_EQ(Ex_ControlOf(minimise)->disabled, 0u);
  const Ex_RectF b = *Ex_ControlOf(close)->bounds;
  const LPARAM at = MAKELPARAM(static_cast<int>(b.x + 5), static_cast<int>(b.y + 5));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
  Send(WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_TRUE(IsWindow(window_));
  Ex_DisableCaptionButton(window_, EX_CAPTION_CLOSE, 0);
  EXPECT_EQ(Ex_ControlOf(close)->disabled, 0u);
  Pump();
  Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
  Send(WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_FALSE(IsWindow(window_));
}

// ---------------------------------------------------------------------------
// Skin frame

class SkinFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_TRUE(window_);
    ByteArray bytes = Ex_NewBytes(Ex_Picture_skin_bands, Ex_Picture_skin_bands_size);
    bands_ = static_cast<GpBitmap*>(Ex_BitmapFromBytes(bytes, Ex_Given(0), nullptr, nullptr));
    Ex_FreeBytes(bytes);
    bytes = Ex_NewBytes(Ex_Picture_msgbox_icons, Ex_Picture_msgbox_icons_size);
    icons_ = static_cast<GpBitmap*>(Ex_BitmapFromBytes(bytes, Ex_Given(0), nullptr, nullptr));
    Ex_FreeBytes(bytes);
    ASSERT_TRUE(bands_ && icons_);
  }
  void TearDown() override {
    if (bitmap_) GdipDisposeImage(bitmap_);
    GdipDisposeImage(bands_);
    GdipDisposeImage(icons_);
    DestroyWindow(window_);
  }
  // Paints the skin of a width x height window into a transparent bitmap.
  void Paint(int width, int height) {
    if (bitmap_) GdipDisposeImage(bitmap_);
    bitmap_ = nullptr;
    GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap_);
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(bitmap_, &g);
    GdipGraphicsClear(g, 0);
    EXPECT_EQ(Ex_MsgBoxPaintThunk(window_, g, width, height), 0u);
    GdipDeleteGraphics(g);
  }
  void MarkAsMsgBox(uint32_t style) {
    SetPropW(window_, EX_PROP_FLAGS, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(EXF_MSGBOX)));
    SetPropW(window_, EX_PROP_MSGBOX, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(style)));
  }
  ARGB At(int x, int y) { return ImagePixel(bitmap_, x, y); }
  ARGB Band(int row) { return ImagePixel(bands_, 0, row); }

  HWND window_ = nullptr;
  GpBitmap* bitmap_ = nullptr;
  GpBitmap* bands_ = nullptr;
  GpBitmap* icons_ = nullptr;
};

// A resampler may leave out the first row or column of a stretched band
// (Wine's does): the checks look from the second one on.
TEST_F(SkinFrameTest, TheThreeBandsFillTheFrameInside) {
  const int W = 320, H = 300;
  Paint(W, H);
  // Top band: rows 0 to 95 one to one from y 7, across x 7 to W - 8.
  for (int row : {0, 10, 29, 60, 95}) {
    for (int x : {8, W / 2, W - 8}) {
      EXPECT_LE(Distance(At(x, 7 + row), Band(row)), 4) << "row " << row << " x " << x;
    }
  }
  // Nothing outside the 7-pixel frame.
  for (int y : {3, 50, 150, H - 20}) {
    EXPECT_EQ(Alpha(At(6, y)), 0) << y;
    EXPECT_EQ(Alpha(At(W - 7, y)), 0) << y;
  }
  EXPECT_EQ(Alpha(At(W / 2, 6)), 0);
  EXPECT_EQ(Alpha(At(W / 2, H - 7)), 0);
  // The middle band (103 to H - 43) is read from row 97 upward: its top
  // shows the rows near 97, its bottom the rows near 76.
  const ARGB top = At(W / 2, 104), bottom = At(W / 2, H - 43);
  EXPECT_LE(Distance(top, Band(96)), 4);
  EXPECT_LE(Distance(bottom, Band(76)), 4);
  EXPECT_LT(Distance(top, Band(96)), Distance(top, Band(76)));
  EXPECT_LT(Distance(bottom, Band(76)), Distance(bottom, Band(96)));
  // The bottom band: rows 129 to 159 stretched into 35 rows from H - 42.
  EXPECT_LE(Distance(At(W / 2, H - 42 + 17), Band(129 + 17 * 31 / 35)), 6);
  EXPECT_LE(Distance(At(W / 2, H - 9), Band(158)), 6);
  // Without the message box flag no icon is drawn.
  EXPECT_LE(Distance(At(50, 60), Band(53)), 4);
}

TEST_F(SkinFrameTest, TheIconStylePicksItsCell) {
  const struct {
    uint32_t style;
    int cell;
  } cases[] = {{16, 0}, {48, 40}, {32, 80}, {64, 120}, {128, 160}, {7, 0}};
  for (const auto& c : cases) {
    MarkAsMsgBox(c.style);
    Paint(320, 150);
    // The cell whose opaque pixels the painted icon matches best.
    int best = -1;
    double bestScore = -1;
    for (int cell = 0; cell < 200; cell += 40) {
      long sum = 0, n = 0;
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
          const ARGB own = ImagePixel(icons_, cell + x, y);
          if (Alpha(own) < 250) continue;
          sum += Distance(At(30 + x, 40 + y), own);
          ++n;
        }
      }
      const double score = n ? static_cast<double>(sum) / n : 1e9;
      if (bestScore < 0 || score < bestScore) {
        bestScore = score;
        best = cell;
      }
    }
    EXPECT_EQ(best, c.cell) << "style " << c.style;
    // The icon's opaque middle is drawn as it is.
    EXPECT_LE(Distance(At(50, 60), ImagePixel(icons_, c.cell + 20, 20)), 8) << c.style;
  }
  MarkAsMsgBox(0);
  Paint(320, 150);
  EXPECT_LE(Distance(At(50, 60), Band(53)), 4);
}

}  // namespace
