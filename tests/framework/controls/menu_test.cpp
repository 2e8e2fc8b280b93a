// The popup menu on real windows: size and placement, delivery of the
// chosen command, closing by Esc, deactivation and WM_QUIT, submenu timing,
// check marks, disabled rows and access keys.
#include <windows.h>

#include "owner_fixture.h"
#include "ex_draw.h"
#include "ex_menu.h"
#include "ex_menu_window.h"
#include "ex_util.h"

namespace {

class MenuTest : public OwnerTest {
 protected:
  void SetUp() override {
    OwnerTest::SetUp();
    Ex_NewMenu(menuVar_);
  }
  void TearDown() override {
    Ex_DeleteObject(menu());
    Ex_DeleteObject(Ex_AddressOf(subVar_));
    OwnerTest::TearDown();
  }
  ControlHandle menu() { return Ex_AddressOf(menuVar_); }
  ControlHandle sub() {
    if (!subVar_) Ex_NewMenu(subVar_);
    return Ex_AddressOf(subVar_);
  }
  void AddCommand(const char* text, uintptr_t id, int32_t state = 0) {
    Ex_MenuItemArgs a;
    a.id = id;
    a.state = state;
    Ex_AddMenuItem(menu(), text, a);
  }
  void AddSeparator(ControlHandle m) {
    Ex_MenuItemArgs a;
    a.kind = EX_MENU_KIND_SEPARATOR;
    a.delivery = 0u;
    Ex_AddMenuItem(m, "", a);
  }
  void AddSubmenu(const char* text) {
    Ex_MenuItemArgs a;
    a.kind = EX_MENU_KIND_SUBMENU;
    a.id = sub();
    Ex_AddMenuItem(menu(), text, a);
  }
  // Pops the menu up at the cursor; the steps run while it is open.
  RECT PopupAtCursor(int x, int y, std::vector<Step> steps) {
    SetCursorPos(x, y);
    RECT rect = {};
    steps.insert(steps.begin(), Step{10, [this, &rect] {
                                       open_ = FindMenuWindow(window_);
                                       GetWindowRect(open_, &rect);
                                     }});
    RunSteps(std::move(steps));
    Ex_Menu::PopupAt(menu(), Ex_Given(window_));
    return rect;
  }
  static int Width(const wchar_t* text) {
    HDC screen = GetDC(nullptr);
    SIZE s = {};
    GetTextExtentPoint32W(screen, text, static_cast<int>(wcslen(text)), &s);
    ReleaseDC(nullptr, screen);
    return s.cx;
  }
  // The centre of a menu window's row n (0-based; rows of 22, from y 8).
  static POINT RowCentre(HWND menuWindow, int n) {
    RECT r = {};
    GetWindowRect(menuWindow, &r);
    return POINT{(r.right - r.left) / 2, 8 + 22 * n + 11};
  }
  void Esc() { PostMessageW(open_, WM_KEYDOWN, VK_ESCAPE, 0); }

  Ex_MenuFields* menuVar_ = nullptr;
  Ex_MenuFields* subVar_ = nullptr;
  HWND open_ = nullptr;
};

TEST_F(MenuTest, SizeFollowsItemsAndWidth) {
  const wchar_t* longest = L"Select everything";
  struct Case {
    const char* name;
    int32_t width;
    bool submenu;
    int expectedWidth;
  };
  const Case cases[] = {
      {"measured", 0, false, Width(longest) + 50},
      {"measured with a submenu", 0, true, Width(longest) + 50 + 15},
      {"width 20 raised to 50", 20, false, 50},
      {"width 20 raised, with a submenu", 20, true, 65},
      {"width 130 kept", 130, false, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ex_Menu::ClearItems(menu());
    AddCommand("Cut", 1);
    AddCommand("Copy", 2);
    AddCommand("Paste", 3);
    AddSeparator(menu());
    if (c.submenu) {
      AddSubmenu("Select everything");
    } else {
      AddCommand("Select everything", 4);
    }
    Ex_Menu::SetWidth(menu(), c.width);
    const RECT r = PopupAtCursor(100, 100, {{30, [this] { Esc(); }}});
    EXPECT_EQ(r.bottom - r.top, 4 * 22 + 3 + 16);
    EXPECT_EQ(r.right - r.left, c.expectedWidth);
    EXPECT_FALSE(IsWindow(open_)) << "Esc closed the menu";
  }
}

TEST_F(MenuTest, FlipsAtTheWorkAreasEdges) {
  AddCommand("One", 1);
  AddCommand("Two", 2);
  Ex_Menu::SetWidth(menu(), 120);
  Ex_WorkArea area = {};
  Ex_GetWorkArea(&area);
  const int right = area.left + area.width, bottom = area.top + area.height;
  const int H = 2 * 22 + 16;
  struct Case {
    const char* name;
    POINT cursor;
    POINT expected;
  };
  const Case cases[] = {
      {"at the cursor", {200, 150}, {200, 150}},
      {"left of the cursor at the right edge", {right - 40, 150}, {right - 40 - 120, 150}},
      {"above the cursor at the bottom edge", {200, bottom - 20}, {200, bottom - 20 - H + 5}},
      {"both", {right - 40, bottom - 20}, {right - 160, bottom - 20 - H + 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RECT r = PopupAtCursor(c.cursor.x, c.cursor.y, {{30, [this] { Esc(); }}});
    EXPECT_EQ(r.left, c.expected.x);
    EXPECT_EQ(r.top, c.expected.y);
  }
}

TEST_F(MenuTest, ChosenCommandReachesTheRightClickedControlOnce) {
  Probe target;
  ASSERT_TRUE(target.Create(reinterpret_cast<uintptr_t>(window_), 20, 20, 100, 40));
  AddCommand("First", 101);
  AddCommand("Second", 102);
  POINT at = {70, 40};
  ClientToScreen(window_, &at);
  ControlHandle focusedWhileOpen = 0;
  PopupAtCursor(at.x, at.y, {{30, [&, this] {
                                focusedWhileOpen = fields()->focused;
                                const POINT p = RowCentre(open_, 1);
                                ClickAt(open_, p.x, p.y);
                              }}});
  EXPECT_FALSE(IsWindow(open_));
  ASSERT_EQ(ownerLog_.size(), 1u);
  EXPECT_EQ(ownerLog_[0].wParam, 102u);
  EXPECT_EQ(ownerLog_[0].lParam, target.handle());
  EXPECT_EQ(focusedWhileOpen, target.handle()) << "the right-clicked control took the focus";
  EXPECT_EQ(target.Count(WM_COMMAND), 1u) << "the host hands the command to its focused control";
}

int g_called = 0;
uint32_t __stdcall CountCall() { return ++g_called; }

TEST_F(MenuTest, DeliveryZeroCallsTheSubroutineOnly) {
  g_called = 0;
  Ex_MenuItemArgs a;
  a.delivery = 0u;
  a.id = Ex_SubroutineOf(&CountCall);
  Ex_AddMenuItem(menu(), "Call", a);
  PopupAtCursor(200, 200, {{30, [this] {
                              const POINT p = RowCentre(open_, 0);
                              ClickAt(open_, p.x, p.y);
                            }}});
  EXPECT_EQ(g_called, 1);
  EXPECT_TRUE(ownerLog_.empty());
}

TEST_F(MenuTest, AccessKeyWithoutAltAndDisabledRows) {
  AddCommand("&Open", 1);
  AddCommand("&Save", 2, EX_MENU_STATE_DISABLED);
  // The disabled row takes neither its key nor a click; the enabled one takes its key.
  PopupAtCursor(200, 200,
                {{30,
                  [this] {
                    PostMessageW(open_, WM_KEYDOWN, 'S', 0);
                    const POINT p = RowCentre(open_, 1);
                    ClickAt(open_, p.x, p.y);
                  }},
                 {100, [this] {
                    EXPECT_TRUE(IsWindow(open_)) << "a disabled row chooses nothing";
                    PostMessageW(open_, WM_KEYDOWN, 'O', 0);
                  }}});
  EXPECT_FALSE(IsWindow(open_));
  ASSERT_EQ(ownerLog_.size(), 1u);
  EXPECT_EQ(ownerLog_[0].wParam, 1u);
}

TEST_F(MenuTest, DeactivationClosesTheChain) {
  AddCommand("One", 1);
  PopupAtCursor(200, 200, {{50, [this] { SetForegroundWindow(window_); }}});
  EXPECT_FALSE(IsWindow(open_));
  EXPECT_TRUE(ownerLog_.empty());
}

TEST_F(MenuTest, QuitWhileOpenEndsTheLoopAndReachesTheOuterLoop) {
  AddCommand("One", 1);
  AddSubmenu("More");
  Ex_MenuItemArgs a;
  a.id = 5u;
  Ex_AddMenuItem(sub(), "Inner", a);
  HWND submenu = nullptr;
  PopupAtCursor(200, 200,
                {{30,
                  [this] {
                    const POINT p = RowCentre(open_, 1);
                    ClickAt(open_, p.x, p.y);  // opens the submenu at once
                  }},
                 {150, [&submenu, this] {
                    submenu = FindMenuWindow(open_);
                    PostQuitMessage(7);
                  }}});
  EXPECT_TRUE(submenu != nullptr);
  EXPECT_FALSE(IsWindow(submenu));
  EXPECT_FALSE(IsWindow(open_));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "one quit, not two";
  EXPECT_TRUE(IsWindow(window_));
}

TEST_F(MenuTest, SubmenuOpensAfterTheHoverDelayAndClosesForASibling) {
  AddSubmenu("More");
  AddCommand("Other", 2);
  Ex_MenuItemArgs a;
  a.id = 9u;
  Ex_AddMenuItem(sub(), "Inner", a);
  DWORD hovered = 0, opened = 0, left = 0, closed = 0;
  bool earlyOpen = true;
  HWND submenu = nullptr;
  PopupAtCursor(300, 200,
                {{30,
                  [&, this] {
                    const POINT p = RowCentre(open_, 0);
                    MoveTo(open_, p.x, p.y);
                    hovered = GetTickCount();
                  }},
                 {250, [&, this] { earlyOpen = FindMenuWindow(open_) != nullptr; }},
                 {20,
                  [&] {
                    opened = GetTickCount();
                    // The pointer into the submenu: its row stays highlighted.
                    RECT r = {};
                    GetWindowRect(submenu, &r);
                    SetCursorPos(r.left + 40, r.top + 19);
                  },
                  [&, this] { return (submenu = FindMenuWindow(open_)) != nullptr; }},
                 {50,
                  [&, this] {
                    const POINT p = RowCentre(open_, 1);
                    MoveTo(open_, p.x, p.y);
                    left = GetTickCount();
                  }},
                 {20, [&] { closed = GetTickCount(); }, [&] { return !IsWindow(submenu); }},
                 {30, [this] { Esc(); }}});
  EXPECT_FALSE(earlyOpen);
  ASSERT_TRUE(submenu != nullptr);
  EXPECT_GE(opened - hovered, 480u) << "not before the 500 ms hover delay";
  EXPECT_FALSE(IsWindow(submenu));
  EXPECT_GE(closed - left, 480u) << "a sibling closes it after its own hover delay";
  EXPECT_TRUE(ownerLog_.empty());
}

TEST_F(MenuTest, RowsShowHighlightAndCheckMark) {
  AddCommand("Plain", 1);
  AddCommand("Checked", 2, EX_MENU_STATE_CHECKED);
  Ex_Menu::SetWidth(menu(), 200);
  uint32_t checkDark = 0, plainIcon = 0, hover = 0, normal = 0;
  PopupAtCursor(200, 200,
                {{30,
                  [&, this] {
                    // The tick crosses (2 + 9, 1 + 12) of the checked row's icon place.
                    int dark = 0;
                    for (int y = 8 + 22 + 1; y < 8 + 22 + 21; ++y) {
                      for (int x = 8 + 2; x < 8 + 22; ++x) {
                        const uint32_t p = WindowPixel(open_, x, y);
                        if ((p >> 24) > 128 && (p & 0xFF) < 90) ++dark;
                      }
                    }
                    checkDark = dark;
                    normal = WindowPixel(open_, 100, 8 + 11);
                    int plain = 0;
                    for (int y = 9; y < 29; ++y) {
                      for (int x = 10; x < 30; ++x) {
                        const uint32_t p = WindowPixel(open_, x, y);
                        if ((p >> 24) > 128 && (p & 0xFF) < 90) ++plain;
                      }
                    }
                    plainIcon = plain;
                    MoveTo(open_, 100, 8 + 11);
                  }},
                 {30, [&, this] {
                    hover = WindowPixel(open_, 100, 8 + 4);
                    Esc();
                  }}});
  EXPECT_GT(checkDark, 10u);
  EXPECT_EQ(plainIcon, 0u);
  // The hovered row is filled with the owner's colour (red 0x66, green 0x33, blue 0x99).
  const uint32_t r = (hover >> 16) & 0xFF, g = (hover >> 8) & 0xFF, b = hover & 0xFF;
  EXPECT_GT(b, g + 60) << std::hex << hover;
  EXPECT_GT(r, g + 20) << std::hex << hover;
  EXPECT_NE(hover, normal);
}

}  // namespace
