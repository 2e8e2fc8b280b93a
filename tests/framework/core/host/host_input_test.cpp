// Input routing through the window's messages. The pointer is parked over the
// window and the modal move and size loops are swallowed by OnMessage.
#include "host_fixture.h"

namespace {

std::vector<ProbeMessage> g_swallowed;
uint32_t __stdcall SwallowModal(HWND, uint32_t message, uint32_t wParam, uint32_t lParam) {
  const uint32_t command = wParam & 0xFFF0;
  if (message == WM_NCLBUTTONDOWN || message == WM_MOUSELEAVE ||
      (message == WM_SYSCOMMAND &&
       (command == SC_SIZE || command == SC_MAXIMIZE || command == SC_RESTORE))) {
    g_swallowed.push_back(ProbeMessage{message, wParam, lParam});
    return 0;
  }
  return EX_UNHANDLED;
}

std::vector<EventCall> g_clicks;
uint32_t __stdcall OnClick(HWND w, uint32_t control, uint32_t wParam, uint32_t lParam,
                           uint32_t type) {
  g_clicks.push_back(EventCall{{reinterpret_cast<uint32_t>(w), control, wParam, lParam, type}});
  return 0;
}

int g_doubleClicks = 0;
uint32_t __stdcall OnDoubleClick(HWND, uint32_t, uint32_t, uint32_t, uint32_t) {
  ++g_doubleClicks;
  return 0;
}

class InputTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    g_swallowed.clear();
    g_clicks.clear();
    Open(400, 300, {.color = 0x336699, .style = 0, .alpha = 255, .resizable = 1});
    Ex_Host::SetOnMessage(host(), Ex_SubroutineOf(&SwallowModal));
    Ex_Host::SetOnClick(host(), Ex_SubroutineOf(&OnClick));
    Ex_Host::SetOnDoubleClick(host(), Ex_SubroutineOf(&OnDoubleClick));
    g_doubleClicks = 0;
  }
  LRESULT Mouse(UINT message, int x, int y, WPARAM wParam = 0) {
    return Send(message, wParam, MAKELPARAM(x, y));
  }
};

}  // namespace

TEST(HostInput, ResizeZones) {
  const struct {
    int x, y;
    uint32_t zone;
  } cases[] = {
      {7, 100, WMSZ_LEFT},
      {395, 295, WMSZ_BOTTOMRIGHT},
      {3, 3, WMSZ_TOPLEFT},
      {200, 2, WMSZ_TOP},
      {395, 5, WMSZ_TOPRIGHT},
      {395, 100, WMSZ_RIGHT},
      {5, 295, WMSZ_BOTTOMLEFT},
      {200, 295, WMSZ_BOTTOM},
      {200, 100, 0},
      {8, 100, 0},
      {390, 100, 0},
      {200, 290, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ex_BorderZone(c.x, c.y, 400, 300), c.zone) << c.x << "," << c.y;
  }
}

TEST_F(InputTest, ResizeBorderStartsTheSystemSizeLoop) {
  Mouse(WM_LBUTTONDOWN, 7, 100);
  ASSERT_FALSE(g_swallowed.empty());
  EXPECT_EQ(g_swallowed.back().message, static_cast<uint32_t>(WM_SYSCOMMAND));
  EXPECT_EQ(g_swallowed.back().wParam, static_cast<uint32_t>(SC_SIZE + WMSZ_LEFT));
}

TEST_F(InputTest, PressAndReleaseInsideClicks) {
  Probe a;
  a.Create(reinterpret_cast<uintptr_t>(window_), 50, 50, 100, 40);
  Pump();
  a.Clear();
  Mouse(WM_MOUSEMOVE, 60, 60);
  EXPECT_EQ(a.Count(EXM_MOUSEENTER), 1u);
  EXPECT_EQ(fields()->hovered, a.handle());
  Mouse(WM_LBUTTONDOWN, 60, 60);
  EXPECT_EQ(fields()->pressed, a.handle());
  EXPECT_EQ(fields()->capture, 1u);
  EXPECT_EQ(fields()->focused, a.handle());
  EXPECT_EQ(a.Count(EXM_FOCUSGAINED), 1u);
  Mouse(WM_LBUTTONUP, 61, 61);
  EXPECT_EQ(a.Count(EXM_CLICK), 1u);
  ASSERT_EQ(g_clicks.size(), 1u);
  EXPECT_EQ(g_clicks[0].args[1], a.handle());
  EXPECT_EQ(g_clicks[0].args[4], static_cast<uint32_t>(EXT_BUTTON));
  EXPECT_EQ(fields()->capture, 0u);
  EXPECT_EQ(fields()->pressed, 0u);
  EXPECT_TRUE(g_swallowed.empty()) << "a taken press moves no window";
}

TEST_F(InputTest, ReleaseOutsideLeavesWithoutAClickAndCaptureMarksWParam) {
  Probe a, b;
  a.Create(reinterpret_cast<uintptr_t>(window_), 50, 50, 100, 40);
  b.Create(reinterpret_cast<uintptr_t>(window_), 200, 50, 100, 40);
  Pump();
  Mouse(WM_MOUSEMOVE, 60, 60);
  Mouse(WM_LBUTTONDOWN, 60, 60);
  a.Clear();
  b.Clear();
  Mouse(WM_MOUSEMOVE, 210, 60, MK_LBUTTON);
  ASSERT_EQ(a.Count(WM_MOUSEMOVE), 1u);
  EXPECT_EQ(a.log.back().wParam, a.handle()) << "wParam is the capturing control";
  EXPECT_TRUE(b.log.empty()) << "no other control hears the mouse during a capture";
  Mouse(WM_LBUTTONUP, 210, 60);
  EXPECT_EQ(a.Count(EXM_CLICK), 0u);
  EXPECT_EQ(a.Count(EXM_MOUSELEAVE), 1u);
  EXPECT_EQ(b.Count(EXM_MOUSEENTER), 1u);
  EXPECT_TRUE(g_clicks.empty());
  EXPECT_EQ(fields()->hovered, b.handle());
}

TEST_F(InputTest, PressQueryTakesThePressWithoutTheFocus) {
  Probe bar;
  bar.Create(reinterpret_cast<uintptr_t>(window_), 50, 50, 20, 100, false, EXT_SCROLLBAR);
  bar.object->pressAnswer = 1;
  Mouse(WM_LBUTTONDOWN, 55, 60);
  EXPECT_EQ(fields()->capture, 1u);
  EXPECT_EQ(fields()->pressed, bar.handle());
  EXPECT_EQ(fields()->focused, 0u);
  Mouse(WM_LBUTTONUP, 55, 60);
}

TEST_F(InputTest, PressOnANonFocusableControlDragsTheWindow) {
  Probe label;
  label.Create(reinterpret_cast<uintptr_t>(window_), 50, 50, 100, 20, false, EXT_LABEL);
  Mouse(WM_LBUTTONDOWN, 60, 55);
  EXPECT_EQ(fields()->capture, 0u);
  ASSERT_EQ(g_swallowed.size(), 1u);
  EXPECT_EQ(g_swallowed[0].message, static_cast<uint32_t>(WM_NCLBUTTONDOWN));
  EXPECT_EQ(g_swallowed[0].wParam, static_cast<uint32_t>(HTCAPTION));
}

TEST_F(InputTest, DoubleClickArrivesAsMarkedPress) {
  Probe a;
  a.Create(reinterpret_cast<uintptr_t>(window_), 50, 50, 100, 40);
  Mouse(WM_LBUTTONDOWN, 60, 60);
  Mouse(WM_LBUTTONUP, 60, 60);
  a.Clear();
  Mouse(WM_LBUTTONDBLCLK, 60, 60);
  EXPECT_EQ(a.Count(WM_LBUTTONDBLCLK), 0u);
  ASSERT_EQ(a.Count(WM_LBUTTONDOWN), 1u);
  EXPECT_EQ(a.log.back().wParam, EX_DOUBLECLICK_MARK);
  EXPECT_EQ(g_doubleClicks, 1);
  Mouse(WM_LBUTTONUP, 60, 60);
}

TEST_F(InputTest, MouseLeaveDuringACaptureKeepsThePress) {
  Probe a;
  a.Create(reinterpret_cast<uintptr_t>(window_), 50, 50, 100, 40);
  Mouse(WM_LBUTTONDOWN, 60, 60);
  Ex_Host::SetOnMessage(host(), 0);
  Send(WM_MOUSELEAVE);
  EXPECT_EQ(fields()->pressed, a.handle());
  EXPECT_EQ(fields()->capture, 1u);
  Mouse(WM_LBUTTONUP, 60, 60);
  EXPECT_EQ(a.Count(EXM_CLICK), 1u);
  // Without a capture the leave clears hover and press.
  Mouse(WM_MOUSEMOVE, 60, 60);
  Send(WM_MOUSELEAVE);
  EXPECT_EQ(fields()->hovered, 0u);
  EXPECT_EQ(fields()->pressed, 0u);
}

TEST_F(InputTest, TabWalksTopLevelControlsSkippingHiddenOnes) {
  Probe a, hidden, b, group, inner;
  a.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 50, 20);
  hidden.Create(reinterpret_cast<uintptr_t>(window_), 70, 10, 50, 20);
  b.Create(reinterpret_cast<uintptr_t>(window_), 130, 10, 50, 20);
  group.Create(reinterpret_cast<uintptr_t>(window_), 10, 100, 200, 100, false, EXT_GROUPBOX);
  inner.Create(group.handle(), 20, 120, 50, 20);
  Ex_Control::SetVisible(hidden.handle(), Ex_Given(0));
  Pump();
  Ex_Host::SetFocus(host(), a.handle(), 0);
  Send(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(fields()->focused, b.handle());
  EXPECT_EQ(fields()->focusCue, b.handle()) << "Tab shows the focus cue";
  Send(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(fields()->focused, a.handle()) << "wraps, never into the group box";
  Ex_Host::SetFocus(host(), inner.handle(), 0);
  EXPECT_EQ(fields()->focusCue, 0u);
  Send(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(fields()->focused, a.handle()) << "from inside the group: the control after it";
  // Enter and Space click the focused control.
  a.Clear();
  Send(WM_KEYDOWN, VK_RETURN);
  Send(WM_KEYDOWN, VK_SPACE);
  EXPECT_EQ(a.Count(EXM_CLICK), 2u);
  EXPECT_EQ(g_clicks.size(), 2u);
}

TEST_F(InputTest, KeysAndWheelGoToTheFocusedControl) {
  Probe a, b;
  a.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 50, 20);
  b.Create(reinterpret_cast<uintptr_t>(window_), 70, 10, 50, 20);
  Ex_Host::SetFocus(host(), b.handle(), 0);
  a.Clear();
  b.Clear();
  const UINT routed[] = {WM_CHAR,     WM_KEYUP,   WM_MOUSEWHEEL,     WM_SYSKEYDOWN,
                         WM_SYSKEYUP, WM_COMMAND, WM_IME_COMPOSITION};
  for (UINT m : routed) Send(m, 'q', 0);
  EXPECT_TRUE(a.log.empty());
  for (UINT m : routed) EXPECT_EQ(b.Count(m), 1u) << m;
}

TEST_F(InputTest, TabWithOneFocusableControlKeepsIt) {
  Probe only, label;
  only.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 50, 20);
  label.Create(reinterpret_cast<uintptr_t>(window_), 70, 10, 50, 20, false, EXT_LABEL);
  Ex_Host::SetFocus(host(), only.handle(), 0);
  Send(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(fields()->focused, only.handle());
}

TEST_F(InputTest, HotkeysIgnoreCaseAndSkipHiddenControls) {
  Probe hidden, shown;
  hidden.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 50, 20);
  shown.Create(reinterpret_cast<uintptr_t>(window_), 70, 10, 50, 20);
  EXPECT_EQ(Send(EXM_SETHOTKEY, hidden.handle(), 'x'), 1);
  EXPECT_EQ(Send(EXM_SETHOTKEY, shown.handle(), 'x'), 1);
  Ex_Control::SetVisible(hidden.handle(), Ex_Given(0));
  Pump();
  hidden.Clear();
  shown.Clear();
  EXPECT_EQ(Send(WM_SYSCHAR, 'X'), 0);
  EXPECT_EQ(hidden.Count(EXM_CLICK), 0u);
  EXPECT_EQ(shown.Count(EXM_CLICK), 1u);
  // Removing the key: Alt+X reaches the default processing again.
  Ex_Host::SetHotkey(host(), shown.handle(), 0);
  Ex_Host::SetHotkey(host(), hidden.handle(), 0);
  EXPECT_EQ(fields()->hotkeys->count, 0u);
  Send(WM_SYSCHAR, 'X');
  EXPECT_EQ(shown.Count(EXM_CLICK), 1u);
}

namespace {
size_t CountMaximize() {
  size_t n = 0;
  for (const ProbeMessage& m : g_swallowed) {
    n += m.message == WM_SYSCOMMAND && (m.wParam & 0xFFF0) == SC_MAXIMIZE;
  }
  return n;
}
}  // namespace

TEST_F(HostTest, DoubleClickOnTheCaptionOrTheTopMaximises) {
  g_swallowed.clear();
  Open(400, 300, Ex_Given(2 | 8), Ex_Given(255));
  Ex_Host::SetOnMessage(host(), Ex_SubroutineOf(&SwallowModal));
  const Ex_RectF label =
      *Ex_ControlOf(reinterpret_cast<ControlHandle>(&fields()->captionLabel))->bounds;
  Send(WM_LBUTTONDBLCLK, 0,
       MAKELPARAM(static_cast<int>(label.x + 5), static_cast<int>(label.y + 5)));
  Pump();
  EXPECT_EQ(CountMaximize(), 1u) << "on the caption label";
  Send(WM_LBUTTONDBLCLK, 0, MAKELPARAM(200, 25));
  Pump();
  EXPECT_EQ(CountMaximize(), 2u) << "on an empty spot above y = 30";
  Send(WM_LBUTTONDBLCLK, 0, MAKELPARAM(200, 200));
  Pump();
  EXPECT_EQ(CountMaximize(), 2u) << "nothing further down";
}

TEST_F(HostTest, InvalidateCarriesACopyThatOutlivesAMove) {
  Open(300, 200, Ex_Given(0), Ex_Given(255));
  Probe probe;
  probe.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 40, 20);
  Ex_MoveControl(probe.handle(), {.x = 12});
  Pump();
  const uint32_t live = Ex_LiveAllocations();
  Ex_Control::Invalidate(probe.handle());
  Ex_Control::Move(probe.handle(), Ex_Given(100), Ex_Given(100), Ex_Given(60), Ex_Given(30),
                   EX_NONE);
  Pump();
  EXPECT_EQ(Ex_LiveAllocations(), live) << "the posted copy was claimed and freed";
}

TEST_F(InputTest, DeactivationDuringAPressReleasesIt) {
  Probe a;
  a.Create(reinterpret_cast<uintptr_t>(window_), 50, 50, 100, 40);
  Mouse(WM_MOUSEMOVE, 60, 60);
  Mouse(WM_LBUTTONDOWN, 60, 60);
  a.Clear();
  Send(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(a.Count(EXM_MOUSELEAVE), 1u);
  EXPECT_EQ(a.Count(EXM_FOCUSLOST), 1u);
  EXPECT_EQ(fields()->capture, 0u);
  EXPECT_EQ(fields()->pressed, 0u);
  EXPECT_EQ(fields()->hovered, 0u);
  // The release that follows is an ordinary one: no click.
  Mouse(WM_LBUTTONUP, 60, 60);
  EXPECT_EQ(a.Count(EXM_CLICK), 0u);
}

TEST_F(InputTest, SetFocusRefusesWhatCannotHoldTheFocus) {
  Probe hidden, disabled, unfocusable, caption, fine;
  hidden.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 20, 20);
  disabled.Create(reinterpret_cast<uintptr_t>(window_), 40, 10, 20, 20);
  unfocusable.Create(reinterpret_cast<uintptr_t>(window_), 70, 10, 20, 20, false);
  caption.Create(reinterpret_cast<uintptr_t>(window_), 100, 10, 20, 20, true, EXT_CAPTIONBUTTON);
  fine.Create(reinterpret_cast<uintptr_t>(window_), 130, 10, 20, 20);
  Ex_Control::SetVisible(hidden.handle(), Ex_Given(0));
  Ex_Control::SetDisabled(disabled.handle(), Ex_Given(1));
  Pump();
  for (Probe* p : {&hidden, &disabled, &unfocusable, &caption}) {
    EXPECT_EQ(Ex_Host::SetFocus(host(), p->handle(), 1), 0u);
    EXPECT_EQ(fields()->focused, 0u);
  }
  fine.Clear();
  EXPECT_EQ(Ex_Host::SetFocus(host(), fine.handle(), 1), 1u);
  EXPECT_EQ(fields()->focusCue, fine.handle());
  ASSERT_EQ(fine.Count(EXM_FOCUSGAINED), 1u);
  EXPECT_EQ(fine.log.back().lParam, 0u) << "nothing had the focus before";
  // EXM_FOCUSGAINED sent to the window focuses without the cue.
  Probe other;
  other.Create(reinterpret_cast<uintptr_t>(window_), 160, 10, 20, 20);
  Send(EXM_FOCUSGAINED, 0, other.handle());
  EXPECT_EQ(fields()->focused, other.handle());
  EXPECT_EQ(fields()->focusCue, 0u);
  EXPECT_EQ(fine.Count(EXM_FOCUSLOST), 1u);
}

TEST_F(InputTest, PointerOnEmptySpaceRemovesTheLastTooltip) {
  Probe tipped;
  tipped.Create(reinterpret_cast<uintptr_t>(window_), 50, 50, 100, 40);
  char* copy = Ex_Control::SetTooltip(tipped.handle(), Ex_Given("tip"), 0);
  Ex_FreeText(copy);
  Mouse(WM_MOUSEMOVE, 60, 60);
  ASSERT_EQ(SendMessageW(fields()->tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
  Mouse(WM_MOUSEMOVE, 300, 250);
  EXPECT_EQ(fields()->hovered, 0u);
  EXPECT_EQ(SendMessageW(fields()->tooltip, TTM_GETTOOLCOUNT, 0, 0), 0)
      << "no tip where the control was once the pointer left it for empty space";
  Mouse(WM_MOUSEMOVE, 60, 60);
  EXPECT_EQ(SendMessageW(fields()->tooltip, TTM_GETTOOLCOUNT, 0, 0), 1) << "back on the control";
}

// The fixture's window has no caption elements: its first control is an
// ordinary one.
TEST_F(InputTest, FirstTabWithNothingFocusedFocusesTheFirstControl) {
  Probe first, second;
  first.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 50, 20);
  second.Create(reinterpret_cast<uintptr_t>(window_), 70, 10, 50, 20);
  ASSERT_EQ(fields()->focused, 0u);
  Send(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(fields()->focused, first.handle());
  EXPECT_EQ(fields()->focusCue, first.handle());
  Send(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(fields()->focused, second.handle());
}

TEST_F(InputTest, AccessKeysNeedEveryAncestorVisibleAndEnabled) {
  struct Case {
    const char* what;
    bool hideParent, disableParent, hideGrandparent;
    size_t clicks;
  };
  const Case cases[] = {
      {"all shown and enabled", false, false, false, 1},
      {"parent hidden", true, false, false, 0},
      {"parent disabled", false, true, false, 0},
      {"grandparent hidden", false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe page, group, button;
    page.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 300, 200, false, EXT_GROUPBOX);
    group.Create(page.handle(), 20, 20, 200, 150, false, EXT_GROUPBOX);
    button.Create(group.handle(), 30, 30, 60, 20);
    EXPECT_EQ(Send(EXM_SETHOTKEY, button.handle(), 'e'), 1);
    if (c.hideParent) Ex_Control::SetVisible(group.handle(), Ex_Given(0));
    if (c.disableParent) Ex_Control::SetDisabled(group.handle(), Ex_Given(1));
    if (c.hideGrandparent) Ex_Control::SetVisible(page.handle(), Ex_Given(0));
    Pump();
    button.Clear();
    g_clicks.clear();
    Send(WM_SYSCHAR, 'e');
    EXPECT_EQ(button.Count(EXM_CLICK), c.clicks);
    EXPECT_EQ(g_clicks.size(), c.clicks);
    Ex_Host::SetHotkey(host(), button.handle(), 0);
  }
}
