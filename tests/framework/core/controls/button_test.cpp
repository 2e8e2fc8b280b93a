// Buttons: state colours from mouse sequences, access keys, option-button
// colour sets and radio groups.
#include <algorithm>
#include <tuple>

#include "controls_fixture.h"
#include "ex_button.h"
#include "ex_option_button.h"
#include "ex_radio.h"

namespace {

class ButtonTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Open(400, 300, {.color = 0xFFFFFF, .style = 0});
    Pump();
  }
  uintptr_t win() { return reinterpret_cast<uintptr_t>(window_); }
  static uint32_t CreateButton(ControlHandle h, uintptr_t parent, int x, int y, const char* caption,
                               int w = 80, int hgt = 26) {
    return Ex_CreateButton(h, parent, {x, y, w, hgt}, {.caption = caption, .rounded = 0});
  }
  // Mouse messages as the host routes them (client coordinates).
  void Mouse(UINT message, int x, int y) {
    Send(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
  }
  // The hotkey character the host holds for the control, 0 for none.
  uint32_t HotkeyOf(ControlHandle control) {
    const Ex_HotkeyTable* table = fields()->hotkeys;
    for (uint32_t i = 0; table && i < table->count; ++i) {
      if (table->records[i].control == control) return table->records[i].character;
    }
    return 0;
  }
};

template <class Fields>
struct Owned {
  Fields* object = nullptr;
  explicit Owned(void (*make)(Fields*&)) { make(object); }
  ~Owned() {
    Ex_Control::Destroy(handle());
    Ex_DeleteObject(handle());
  }
  ControlHandle handle() { return Ex_AddressOf(object); }
};

TEST_F(ButtonTest, MouseSequencesGiveTheStateColours) {
  Owned<Ex_ButtonBaseFields> b(&Ex_NewButton);
  ASSERT_NE(CreateButton(b.handle(), win(), 20, 20, "确定"), 0u);
  const ARGB normal = BitmapPixel(b.handle(), 40, 3);

  SetCursorPos(0, 0);
  Mouse(WM_MOUSEMOVE, 30, 30);
  EXPECT_EQ(b.object->state, EX_BUTTON_HOVER);
  TickToEnd(b.handle());
  const ARGB hover = BitmapPixel(b.handle(), 40, 3);
  Mouse(WM_LBUTTONDOWN, 30, 30);
  EXPECT_EQ(b.object->state, EX_BUTTON_PRESSED);
  TickToEnd(b.handle());
  const ARGB pressed = BitmapPixel(b.handle(), 40, 3);
  Mouse(WM_LBUTTONUP, 30, 30);
  EXPECT_EQ(b.object->state, EX_BUTTON_HOVER);
  Mouse(WM_MOUSEMOVE, 300, 250);
  EXPECT_EQ(b.object->state, EX_BUTTON_NORMAL);
  TickToEnd(b.handle());
  EXPECT_EQ(BitmapPixel(b.handle(), 40, 3), normal);

  // Near the top the white gradient starts at alpha 0 (normal), 21 (hover)
  // and 153 (pressed) over the light face: pressed is the brightest.
  EXPECT_NE(normal, hover);
  EXPECT_GT(Red(pressed), Red(hover));
  EXPECT_GE(Red(hover), Red(normal));
}

TEST_F(ButtonTest, PressedIconMovesOnePixelRightAndDown) {
  Owned<Ex_ButtonBaseFields> b(&Ex_NewButton);
  ASSERT_NE(CreateButton(b.handle(), win(), 20, 20, "", 80, 30), 0u);
  ByteArray icon = MakePng(10, 10, [](int, int) -> ARGB { return 0xFFFF0000; });
  ByteArray copy = Ex_ButtonBase::SetIcon(b.handle(), Ex_Given(icon));
  Ex_FreeBytes(copy);
  // Case 0 without caption: the icon centred at (35, 10).
  Ex_CallSlot(b.handle(), EX_BUTTON_SLOT_PAINT, Ex_Given(EX_BUTTON_HOVER), EX_NONE);
  EXPECT_EQ(BitmapPixel(b.handle(), 35, 10), 0xFFFF0000u);
  EXPECT_NE(BitmapPixel(b.handle(), 45, 20), 0xFFFF0000u);
  Ex_CallSlot(b.handle(), EX_BUTTON_SLOT_PAINT, Ex_Given(EX_BUTTON_PRESSED), EX_NONE);
  EXPECT_NE(BitmapPixel(b.handle(), 35, 10), 0xFFFF0000u);
  EXPECT_EQ(BitmapPixel(b.handle(), 45, 20), 0xFFFF0000u);
  Ex_FreeBytes(icon);
}

TEST_F(ButtonTest, NonFocusableButtonIgnoresPressAndRelease) {
  Owned<Ex_ButtonBaseFields> b(&Ex_NewButton);
  ASSERT_NE(CreateButton(b.handle(), win(), 20, 20, "A"), 0u);
  Ex_Control::SetFocusable(b.handle(), Ex_Given(0));
  Ex_DispatchControlMessage(b.handle(), WM_LBUTTONDOWN, 0, 0);
  EXPECT_EQ(b.object->state, EX_BUTTON_NORMAL);
  Ex_DispatchControlMessage(b.handle(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(b.object->state, EX_BUTTON_NORMAL);
}

TEST_F(ButtonTest, AccessKeyFromTheCaption) {
  Owned<Ex_ButtonBaseFields> b(&Ex_NewButton);
  ASSERT_NE(CreateButton(b.handle(), win(), 20, 20, "保存[&S]", 100), 0u);
  EXPECT_EQ(HotkeyOf(b.handle()), static_cast<uint32_t>('S'));
  // The '&' is hidden and takes no room: the ink spans the same columns as
  // "保存[S]", and only the underline below the S differs.
  auto inkColumns = [&b]() {
    std::vector<ARGB> pixels;
    int left = 100, right = -1;
    for (int y = 3; y < 23; ++y) {
      for (int x = 3; x < 97; ++x) {
        const ARGB c = BitmapPixel(b.handle(), x, y);
        pixels.push_back(c);
        if (Red(c) < 120) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    return std::make_tuple(left, right, pixels);
  };
  const auto marked = inkColumns();
  char* caption = Ex_ButtonBase::SetCaption(b.handle(), Ex_Given("保存[S]"));
  Ex_FreeText(caption);
  const auto plain = inkColumns();
  ASSERT_GE(std::get<1>(plain), 0);
  EXPECT_NEAR(std::get<0>(marked), std::get<0>(plain), 1);
  EXPECT_NEAR(std::get<1>(marked), std::get<1>(plain), 1);
  EXPECT_NE(std::get<2>(marked), std::get<2>(plain));
  caption = Ex_ButtonBase::SetCaption(b.handle(), Ex_Given("保存"));
  EXPECT_STREQ(caption, "保存");
  Ex_FreeText(caption);
  EXPECT_EQ(HotkeyOf(b.handle()), 0u);
  // Alt+S through the host clicks it.
  caption = Ex_ButtonBase::SetCaption(b.handle(), Ex_Given("&Save"));
  Ex_FreeText(caption);
  static int clicks;
  clicks = 0;
  struct Click {
    static void __stdcall On(ControlHandle, uint32_t, uint32_t, uint32_t) { ++clicks; }
  };
  Ex_Control::BindEvent(b.handle(), EXM_CLICK, Ex_SubroutineOf(&Click::On));
  Send(WM_SYSCHAR, 's', 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, OptionButtonColourSets) {
  Owned<Ex_OptionButtonFields> o(&Ex_NewOptionButton);
  ASSERT_NE(CreateButton(o.handle(), win(), 20, 20, "", 80, 40), 0u);
  EXPECT_EQ(o.object->button.base.type, static_cast<uint32_t>(EXT_OPTIONBUTTON));
  // Unchecked and idle: transparent (set B).
  EXPECT_EQ(Alpha(BitmapPixel(o.handle(), 40, 20)), 0);
  Ex_OptionButton::SetChecked(o.handle(), Ex_Given(1));
  // The gradient fills (1, 1, 78, 38) inside the two borders: alpha along it.
  auto along = [](double top, double bottom, int y) {
    return top + (bottom - top) * (y - 1 + 0.5) / 38.0;
  };
  // Set A: white from alpha 102 at the top to 10 at the bottom.
  const ARGB top = BitmapPixel(o.handle(), 40, 3);
  EXPECT_NEAR(Alpha(top), along(102, 10, 3), 8);
  EXPECT_NEAR(Alpha(BitmapPixel(o.handle(), 40, 36)), along(102, 10, 36), 8);
  EXPECT_EQ(Red(top), 255);
  // Set C (pressed): from 10 to 120.
  Ex_CallSlot(o.handle(), EX_BUTTON_SLOT_PAINT, Ex_Given(EX_BUTTON_PRESSED), EX_NONE);
  EXPECT_NEAR(Alpha(BitmapPixel(o.handle(), 40, 3)), along(10, 120, 3), 8);
  EXPECT_NEAR(Alpha(BitmapPixel(o.handle(), 40, 36)), along(10, 120, 36), 8);
  // Focus leaves the face as it was.
  Ex_CallSlot(o.handle(), EX_BUTTON_SLOT_PAINT, Ex_Given(EX_BUTTON_NORMAL), EX_NONE);
  const int32_t before = o.object->button.state;
  EXPECT_EQ(Ex_DispatchControlMessage(o.handle(), EXM_FOCUSGAINED, 0, 0), 0u);
  EXPECT_EQ(o.object->button.state, before);
}

TEST_F(ButtonTest, RadioGroupsStayAmongSiblings) {
  Owned<Ex_ButtonBaseFields> panel(&Ex_NewButton), other(&Ex_NewButton);
  ASSERT_NE(CreateButton(panel.handle(), win(), 0, 0, "", 200, 200), 0u);
  ASSERT_NE(CreateButton(other.handle(), win(), 200, 0, "", 200, 200), 0u);
  Owned<Ex_RadioFields> a(&Ex_NewRadio), b(&Ex_NewRadio), c(&Ex_NewRadio), distant(&Ex_NewRadio);
  ASSERT_NE(CreateButton(a.handle(), panel.handle(), 10, 10, "A"), 0u);
  ASSERT_NE(CreateButton(b.handle(), panel.handle(), 10, 40, "B"), 0u);
  ASSERT_NE(CreateButton(c.handle(), panel.handle(), 10, 70, "C"), 0u);
  ASSERT_NE(CreateButton(distant.handle(), other.handle(), 210, 10, "D"), 0u);
  EXPECT_EQ(a.object->button.base.type, static_cast<uint32_t>(EXT_RADIO));
  for (auto* r : {&a, &b, &distant}) Ex_Radio::SetGroup(r->handle(), Ex_Given(1));
  Ex_Radio::SetGroup(c.handle(), Ex_Given(2));
  Ex_Radio::SetChecked(b.handle(), Ex_Given(1), EX_NONE);
  Ex_Radio::SetChecked(c.handle(), Ex_Given(1), EX_NONE);
  Ex_Radio::SetChecked(distant.handle(), Ex_Given(1), EX_NONE);

  Ex_DispatchControlMessage(a.handle(), EXM_CLICK, 0, 0);
  EXPECT_EQ(a.object->checked, 1u);
  EXPECT_EQ(b.object->checked, 0u);        // same group, same parent
  EXPECT_EQ(c.object->checked, 1u);        // another group
  EXPECT_EQ(distant.object->checked, 1u);  // another parent
  // Clicking the checked one changes nothing but shows the hot cell.
  Ex_DispatchControlMessage(a.handle(), EXM_CLICK, 0, 0);
  EXPECT_EQ(a.object->checked, 1u);
  EXPECT_EQ(a.object->clicked, 0u);  // consumed by the repaint
  // Checking with the group option 0 leaves the others checked.
  Ex_Radio::SetChecked(b.handle(), Ex_Given(1), Ex_Given(0));
  EXPECT_EQ(a.object->checked, 1u);
  EXPECT_EQ(b.object->checked, 1u);
  // Press and release do not repaint the radio's state.
  EXPECT_EQ(Ex_DispatchControlMessage(a.handle(), WM_LBUTTONDOWN, 0, 0), 1u);

  // Top-level radios (parent 0) group among the window's top-level controls.
  Owned<Ex_RadioFields> t1(&Ex_NewRadio), t2(&Ex_NewRadio);
  ASSERT_NE(CreateButton(t1.handle(), win(), 10, 250, "T1"), 0u);
  ASSERT_NE(CreateButton(t2.handle(), win(), 100, 250, "T2"), 0u);
  Ex_Control::SetParent(t2.handle(), win());
  Ex_Radio::SetChecked(t1.handle(), Ex_Given(1), EX_NONE);
  Ex_DispatchControlMessage(t2.handle(), EXM_CLICK, 0, 0);
  EXPECT_EQ(t1.object->checked, 0u);
  EXPECT_EQ(t2.object->checked, 1u);
}

TEST_F(ButtonTest, RadioFocusCueIsCutBeforeTheRightEdge) {
  Owned<Ex_RadioFields> r(&Ex_NewRadio);
  ASSERT_NE(CreateButton(r.handle(), win(), 10, 10, "很长很长的单选按钮文字", 100, 24), 0u);
  // The dashed cue ends 2 pixels before the right edge: the columns from 98 on
  // are as without it.
  const CueChange change = FocusCueChange(r.handle(), 100, 24, 98);
  EXPECT_GT(change.changed, 0);
  EXPECT_EQ(change.changedFrom, 0);
}

}  // namespace
