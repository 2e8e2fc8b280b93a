// The combo box on a shown owner window: the drop-down's size, placement and
// list, choosing by a release on a row, cancelling, the events, the
// selection kept on the item across inserts and deletes, and a quit while
// the drop-down is open.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "owner_fixture.h"
#include "ex_combox.h"
#include "ex_compose.h"
#include "ex_draw.h"
#include "ex_edit.h"
#include "ex_list.h"
#include "ex_menu.h"
#include "ex_scrollbar.h"
#include "ex_util.h"

namespace {

std::vector<std::string> g_events;

uint32_t __stdcall OnDropDown() {
  g_events.push_back("drop");
  return 0;
}
uint32_t __stdcall OnCloseUp() {
  g_events.push_back("close");
  return 0;
}
uint32_t __stdcall OnSelChange(int32_t item) {
  g_events.push_back("sel " + std::to_string(item));
  return 0;
}

HWND FindDropDown(HWND owner) {
  HWND w = nullptr;
  while ((w = FindWindowExW(nullptr, w, EX_WINDOW_CLASS_W, L"Ex_DirectUI_Combox")) != nullptr) {
    if (GetWindow(w, GW_OWNER) == owner) return w;
  }
  return nullptr;
}

class ComboxTest : public OwnerTest {
 protected:
  void SetUp() override {
    OwnerTest::SetUp();
    g_events.clear();
    Ex_NewCombox(comboVar_);
  }
  void TearDown() override {
    Ex_Control::Destroy(combo());
    Ex_DeleteObject(combo());
    OwnerTest::TearDown();
  }
  ControlHandle combo() { return Ex_AddressOf(comboVar_); }
  void Make(int count, int selected = 1, Ex_Bounds at = {40, 30, 160, 26}, uint32_t editable = 0) {
    texts_.clear();
    for (int i = 1; i <= count; ++i) texts_.push_back("Item " + std::to_string(i));
    std::vector<const char*> items;
    for (const std::string& t : texts_) items.push_back(t.c_str());
    // Item k carries the value 11 k.
    std::vector<uint32_t> values;
    for (int i = 1; i <= count; ++i) values.push_back(11u * i);
    ASSERT_EQ(Ex_CreateCombox(combo(), reinterpret_cast<uintptr_t>(window_), at,
                              {.selected = selected,
                               .items = items.data(),
                               .count = static_cast<uint32_t>(items.size()),
                               .values = values.data(),
                               .editable = editable}),
              combo());
    Ex_Combox::SetDropDownEvent(combo(), Ex_SubroutineOf(&OnDropDown));
    Ex_Combox::SetCloseUpEvent(combo(), Ex_SubroutineOf(&OnCloseUp));
    Ex_Combox::SetSelChangeEvent(combo(), Ex_SubroutineOf(&OnSelChange));
    at_ = at;
    Pump();
  }
  // Presses on the combo (or runs `press`); the steps run while its
  // drop-down is open (the first finds it) and the press returns when it has
  // closed.
  void Open(std::vector<Step> steps, const std::function<void()>& press = {}) {
    steps.insert(steps.begin(), Step{10, [this] {
                                       open_ = FindDropDown(window_);
                                       GetWindowRect(open_, &openRect_);
                                       list_ = Ex_ControlFromScreenPoint(open_, openRect_.left + 10,
                                                                         true, openRect_.top + 10);
                                     }});
    RunSteps(std::move(steps));
    if (press) {
      press();
    } else {
      ClickAt(window_, at_.x + at_.width - 10, at_.y + at_.height / 2);
    }
  }
  std::string Text() {
    char* t = Ex_Combox::SetText(combo(), EX_NONE);
    std::string s = t;
    Ex_FreeText(t);
    return s;
  }
  Ex_ListFields* List() { return Ex_ObjectOf<Ex_ListFields>(list_); }
  // The centre of row n (1-based) of the open drop-down, in its window.
  POINT RowCentre(int n) {
    const Ex_ListFields* l = List();
    return POINT{40, 1 + 2 + l->offsetY + (n - 1) * l->rowHeight + l->rowHeight / 2};
  }
  void ReleaseOn(int n) {
    const POINT p = RowCentre(n);
    MoveTo(open_, p.x, p.y);
    SendMessageW(open_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(open_, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  }

  Ex_ComboxFields* comboVar_ = nullptr;
  std::vector<std::string> texts_;
  Ex_Bounds at_;
  HWND open_ = nullptr;
  RECT openRect_ = {};
  ControlHandle list_ = 0;
};

TEST_F(ComboxTest, DropDownFitsItsRowsUnderTheCombo) {
  struct Case {
    int count;
    bool scrolls;
  } cases[] = {{5, false}, {20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Make(c.count);
    int rowHeight = 0, shownRows = 0;
    bool bar = true;
    LONG exStyle = 0;
    uintptr_t kind = 0;
    int32_t alpha = 0;
    Open({{50, [&] {
             exStyle = GetWindowLongW(open_, GWL_EXSTYLE);
             kind = reinterpret_cast<uintptr_t>(GetPropW(open_, EX_PROP_FLAGS));
             const Ex_HostFields* h = Ex_HostOf(Ex_GetWindowHost(open_));
             alpha = h ? h->alpha : 0;
             const Ex_ListFields* l = List();
             ASSERT_TRUE(l);
             rowHeight = l->rowHeight;
             bar = l->vbar && l->vbar->base.visible;
             shownRows = (openRect_.bottom - openRect_.top - 6) / rowHeight;
             PostMessageW(open_, WM_KEYDOWN, VK_ESCAPE, 0);
           }}});
    EXPECT_FALSE(IsWindow(open_));
    EXPECT_EQ(exStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    EXPECT_EQ(kind, static_cast<uintptr_t>(EXF_DROPDOWN));
    EXPECT_EQ(alpha, 111);
    RECT owner = {};
    GetWindowRect(window_, &owner);
    EXPECT_EQ(openRect_.left, owner.left + at_.x);
    EXPECT_EQ(openRect_.top, owner.top + at_.y + at_.height);
    EXPECT_EQ(openRect_.right - openRect_.left, at_.width);
    const int expected = c.scrolls ? 130 : c.count * rowHeight + 6;
    EXPECT_EQ(openRect_.bottom - openRect_.top, expected);
    EXPECT_EQ(bar, c.scrolls);
    if (!c.scrolls) {
      EXPECT_EQ(shownRows, c.count);
    }
    Ex_Control::Destroy(combo());
    Ex_DeleteObject(combo());
    Ex_NewCombox(comboVar_);
  }
}

TEST_F(ComboxTest, PlacementFlipsAtTheWorkAreaBottomAndStaysInside) {
  // x, combo top, combo height, drop-down height, area top, area height -> x, y
  struct Case {
    int top, height, drop, areaTop, areaHeight, y;
  } cases[] = {
      {100, 26, 106, 0, 1000, 126},   // room below
      {900, 26, 106, 0, 1000, 794},   // too low: above the combo
      {874, 26, 100, 0, 1000, 900},   // ends exactly on the bottom edge: below
      {874, 26, 100, 40, 1000, 900},  // an area from 40: its bottom is 1040, room below
      {950, 26, 130, 40, 960, 820},   // bottom 1000 passed: above
      {60, 26, 130, 40, 100, 40},     // above, but the top stays inside the area
  };
  for (const Case& c : cases) {
    const Ex_DropDownPlace p =
        Ex_PlaceDropDown(7, c.top, c.height, c.drop, c.areaTop, c.areaHeight);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, c.y) << c.top << " " << c.areaTop;
  }
  // On the screen: a combo near the work area's bottom opens above itself.
  Ex_WorkArea area = {};
  Ex_GetWorkArea(&area);
  SetWindowPos(window_, nullptr, 60, area.top + area.height - 100, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Make(5);
  Open({{50, [this] { PostMessageW(open_, WM_KEYDOWN, VK_ESCAPE, 0); }}});
  RECT owner = {};
  GetWindowRect(window_, &owner);
  EXPECT_EQ(openRect_.bottom, owner.top + at_.y);
}

TEST_F(ComboxTest, EventsFollowChoosingAndCancelling) {
  Make(5, 2);
  Open({{50, [this] { ReleaseOn(4); }}});
  EXPECT_EQ(g_events, (std::vector<std::string>{"drop", "close", "sel 4"}));
  EXPECT_EQ(Ex_Combox::SetSelection(combo(), EX_NONE), 4);
  char* text = Ex_Combox::SetText(combo(), EX_NONE);
  EXPECT_STREQ(text, "Item 4");
  Ex_FreeText(text);

  // The item already selected is chosen again: the events fire again.
  g_events.clear();
  Open({{50, [this] { ReleaseOn(4); }}});
  EXPECT_EQ(g_events, (std::vector<std::string>{"drop", "close", "sel 4"}));

  // Esc, another window activated and a real click on the owner away from
  // the drop-down choose nothing.
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    g_events.clear();
    std::vector<Step> steps = {{50, [this, how] {
                                  if (how == 0) {
                                    PostMessageW(open_, WM_KEYDOWN, VK_ESCAPE, 0);
                                  } else if (how == 1) {
                                    SetForegroundWindow(window_);
                                  } else {
                                    POINT away = {at_.x + at_.width + 60, at_.y + 10};
                                    ClientToScreen(window_, &away);
                                    SetCursorPos(away.x, away.y);
                                    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
                                    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
                                  }
                                }}};
    // Should the click not close it, Esc does, and the test says so.
    bool stillOpen = false;
    if (how == 2) {
      steps.push_back({1000, [this, &stillOpen] {
                         stillOpen = IsWindow(open_);
                         if (stillOpen) PostMessageW(open_, WM_KEYDOWN, VK_ESCAPE, 0);
                       }});
    }
    Open(std::move(steps));
    if (how == 2) PumpFor(1100);
    EXPECT_FALSE(stillOpen);
    EXPECT_FALSE(IsWindow(open_));
    EXPECT_EQ(g_events, (std::vector<std::string>{"drop", "close"}));
  }
  // Without items the drop-down has no rows: a release in it chooses nothing.
  Ex_Combox::ClearItems(combo());
  g_events.clear();
  Open({{50, [this] {
           MoveTo(open_, 40, 60);
           SendMessageW(open_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 60));
           SendMessageW(open_, WM_LBUTTONUP, 0, MAKELPARAM(40, 60));
         }}});
  EXPECT_FALSE(IsWindow(open_));
  EXPECT_EQ(g_events, (std::vector<std::string>{"drop", "close"}));
  EXPECT_EQ(Ex_Combox::SetSelection(combo(), EX_NONE), 4);
}

TEST_F(ComboxTest, TheCurrentItemIsSelectedAndInView) {
  Make(30, 25);
  bool selected = false, inView = false, bar = false;
  Open({{50, [&] {
           const Ex_ListFields* l = List();
           selected = Ex_List::IsRowSelected(list_, 25) != 0;
           const int top = 24 * l->rowHeight + l->offsetY, bottom = top + l->rowHeight;
           inView = top >= 0 && bottom <= static_cast<int>(l->viewport->height);
           bar = l->vbar && l->vbar->base.visible;
           PostMessageW(open_, WM_KEYDOWN, VK_ESCAPE, 0);
         }}});
  EXPECT_TRUE(selected);
  EXPECT_TRUE(inView);
  EXPECT_TRUE(bar);
  EXPECT_EQ(g_events, (std::vector<std::string>{"drop", "close"}));
}

TEST_F(ComboxTest, SelectionFollowsItsItem) {
  Make(4, 3);
  EXPECT_EQ(Ex_Combox::SetSelection(combo(), Ex_Given(9)), 3) << "invalid: unchanged";
  EXPECT_EQ(Ex_Combox::SetSelection(combo(), Ex_Given(0)), 3);
  // op: 'i' inserts "New" at n, 'd' deletes n; then the selection and its text.
  struct Case {
    char op;
    int n;
    int selected;
    const char* text;
  } cases[] = {
      {'i', 1, 4, "Item 3"},                         // before the selection: it moves along
      {'i', 5, 4, "Item 3"},                         // after it: unchanged
      {'d', 2, 3, "Item 3"},                         // before it: it moves back
      {'d', 3, 2, "Item 2"},                         // the selected item: the one before it
      {'i', 9, 2, "Item 2"},                         // out of range: nothing
      {'d', 9, 2, "Item 2"}, {'d', 1, 1, "Item 2"},  // before it, down to the first item
      {'d', 2, 1, "Item 2"},                         // after it: unchanged
      {'d', 2, 1, "Item 2"}, {'d', 1, 1, ""},        // the only item: selection 1, nothing shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.op) + std::to_string(c.n));
    if (c.op == 'i') {
      Ex_Combox::InsertItem(combo(), c.n, "New", 99);
    } else {
      Ex_Combox::DeleteItem(combo(), c.n);
    }
    const int32_t s = Ex_Combox::SetSelection(combo(), EX_NONE);
    EXPECT_EQ(s, c.selected);
    char* item = Ex_Combox::GetItemText(combo(), s);
    char* text = Ex_Combox::SetText(combo(), EX_NONE);
    EXPECT_STREQ(text, c.text);
    EXPECT_STREQ(item, c.text) << "the number names the item shown";
    EXPECT_EQ(Ex_Combox::GetItemData(combo(), s), *c.text ? 11u * (c.text[5] - '0') : 0u);
    Ex_FreeText(item);
    Ex_FreeText(text);
  }
}

TEST_F(ComboxTest, QuitWhileOpenEndsTheLoopAndReachesTheOuterLoop) {
  Make(5);
  Open({{50, [] { PostQuitMessage(7); }}});
  EXPECT_TRUE(open_ != nullptr);
  EXPECT_FALSE(IsWindow(open_));
  EXPECT_EQ(g_events, (std::vector<std::string>{"drop", "close"}));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(comboVar_->dropped, 0u);
}

}  // namespace

namespace {

// How much bluer than red the bluest pixel of the owner's canvas in the
// rectangle is: the highlighted edge and the open arrow are blue.
int Blueness(HWND window, int x0, int y0, int x1, int y1) {
  int best = -255;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = WindowPixel(window, x, y);
      best = std::max(best, static_cast<int>(p & 0xFF) - static_cast<int>((p >> 16) & 0xFF));
    }
  }
  return best;
}

TEST_F(ComboxTest, FrameAndArrowShowTheState) {
  Make(3);
  MoveTo(window_, 400, 300);  // the pointer away from the combo
  Pump();
  const int left = at_.x, top = at_.y, right = at_.x + at_.width;
  auto edge = [&] { return Blueness(window_, left, top + 8, left + 2, top + 18); };
  auto arrow = [&] { return Blueness(window_, right - 20, top + 4, right - 4, top + 22); };
  EXPECT_LT(edge(), 100) << "normal: the grey-blue edge";
  EXPECT_LT(arrow(), 100) << "closed: the dark arrow";
  MoveTo(window_, left + 20, top + 10);
  Pump();
  EXPECT_GT(edge(), 100) << "under the pointer: the blue edge";
  int openArrow = 0, openEdge = 0;
  HWND capture = window_;
  uint32_t held = 1;
  Open({{50, [&] {
           openArrow = arrow();
           openEdge = edge();
           capture = GetCapture();
           held = fields()->capture || fields()->pressed;
           PostMessageW(open_, WM_KEYDOWN, VK_ESCAPE, 0);
         }}});
  EXPECT_GT(openArrow, 100) << "open: the arrow's open cell";
  EXPECT_GT(openEdge, 100);
  EXPECT_NE(capture, window_) << "the owner keeps no capture while the drop-down is open";
  EXPECT_EQ(held, 0u) << "nor does its host route the pointer to the combo";
}

TEST_F(ComboxTest, RealPointerInputReachesTheList) {
  Make(5);
  Open({{50,
         [this] {
           const POINT p = RowCentre(3);
           SetCursorPos(openRect_.left + p.x, openRect_.top + p.y);
           mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
           mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
           mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
         }},
        {1500, [this] {
           if (IsWindow(open_)) PostMessageW(open_, WM_KEYDOWN, VK_ESCAPE, 0);
         }}});
  EXPECT_EQ(g_events, (std::vector<std::string>{"drop", "close", "sel 3"}));
}

}  // namespace

namespace {

int g_editChanges = 0;
uint32_t __stdcall OnEditChange(ControlHandle, ControlHandle) { return ++g_editChanges; }

TEST_F(ComboxTest, EnterAndSpaceOpenTheDropDown) {
  Make(5, 1);
  for (UINT key : {VK_RETURN, VK_SPACE}) {
    SCOPED_TRACE(key);
    g_events.clear();
    Ex_Host::SetFocus(host(), combo(), 0);
    Open({{50, [this, key] { ReleaseOn(key == VK_RETURN ? 2 : 5); }}},
         [this, key] { Key(window_, key); });
    EXPECT_TRUE(open_ != nullptr);
    const std::string chosen = key == VK_RETURN ? "2" : "5";
    EXPECT_EQ(g_events, (std::vector<std::string>{"drop", "close", "sel " + chosen}));
    EXPECT_EQ(Text(), "Item " + chosen);
  }
}

TEST_F(ComboxTest, EditableFormTypesIntoItsInnerBox) {
  Make(3, 2, {40, 30, 160, 26}, 1);
  const ControlHandle box = Ex_Combox::GetEditHandle(combo());
  ASSERT_NE(box, 0u);
  auto boxText = [box] {
    char* t = Ex_Edit::SetText(box, EX_NONE, 0);
    std::string s = t;
    Ex_FreeText(t);
    return s;
  };
  EXPECT_EQ(boxText(), "Item 2");
  EXPECT_EQ(Ex_Control::HasFocus(combo()), 0u);

  // A press on the arrow opens the drop-down; the focus the press gave the
  // combo is handed to the inner box, and the combo answers for it.
  Open({{50, [this] { PostMessageW(open_, WM_KEYDOWN, VK_ESCAPE, 0); }}});
  EXPECT_EQ(fields()->focused, box);
  EXPECT_EQ(Ex_Control::HasFocus(combo()), 1u);
  EXPECT_EQ(g_events, (std::vector<std::string>{"drop", "close"}));

  // Typing becomes the combo's current text.
  Key(window_, VK_END);
  for (char ch : std::string("xy")) SendMessageW(window_, WM_CHAR, static_cast<uint8_t>(ch), 1);
  EXPECT_EQ(boxText(), "Item 2xy");
  EXPECT_EQ(Text(), "Item 2xy");

  // With the pointer away, the focus given to the combo goes on to the inner
  // box and the combo stays highlighted for it.
  MoveTo(window_, 400, 300);
  Pump();
  auto edge = [this] { return Blueness(window_, at_.x, at_.y + 8, at_.x + 2, at_.y + 18); };
  EXPECT_LT(edge(), 100);
  Ex_Host::SetFocus(host(), combo(), 0);
  Pump();
  EXPECT_EQ(fields()->focused, box);
  EXPECT_GT(edge(), 100);

  // A chosen row's text goes to the inner box.
  g_events.clear();
  Open({{50, [this] { ReleaseOn(3); }}});
  EXPECT_EQ(g_events, (std::vector<std::string>{"drop", "close", "sel 3"}));
  EXPECT_EQ(boxText(), "Item 3");
  EXPECT_EQ(Text(), "Item 3");

  // A handler of its own replaces the syncing of the current text.
  g_editChanges = 0;
  EXPECT_EQ(Ex_Combox::SetEditChangeEvent(combo(), Ex_SubroutineOf(&OnEditChange)), 1u);
  Ex_Host::SetFocus(host(), box, 0);
  SendMessageW(window_, WM_CHAR, 'z', 1);
  EXPECT_EQ(g_editChanges, 1);
  EXPECT_EQ(boxText(), "Item 3z");
  EXPECT_EQ(Text(), "Item 3");

  // The text set on the combo shows in the box; a resize moves the box along.
  char* shown = Ex_Combox::SetText(combo(), Ex_Given("WPA"));
  Ex_FreeText(shown);
  EXPECT_EQ(boxText(), "WPA");
  Ex_Control::Move(combo(), EX_NONE, EX_NONE, Ex_Given(200), Ex_Given(30), EX_NONE);
  const Ex_RectF& b = *Ex_ControlOf(box)->bounds;
  EXPECT_EQ(static_cast<int>(b.x), at_.x + 2);
  EXPECT_EQ(static_cast<int>(b.y), at_.y + 4);
  EXPECT_EQ(static_cast<int>(b.width), 200 - 24);
  EXPECT_EQ(static_cast<int>(b.height), 30 - 8);
  // Colour, opacity and the disabled look pass on to the inner box.
  const ARGB red = Ex_ArgbFromColor(0x0000FF, Ex_Given(255));
  EXPECT_EQ(Ex_Combox::SetTextColor(combo(), Ex_Given(red)), red);
  EXPECT_EQ(Ex_ObjectOf<Ex_EditFields>(box)->textColor, red);
  Ex_Control::SetOpacity(combo(), Ex_Given(120), EX_NONE);
  EXPECT_EQ(Ex_GetOpacity(box), 120u);
  Ex_Control::SetDisabled(combo(), Ex_Given(1));
  PumpFor(100);
  EXPECT_EQ(Ex_ControlOf(box)->disabled, 1u);
  Ex_Control::SetDisabled(combo(), Ex_Given(0));
  // A copy owns its items and a box of its own.
  auto* copy = reinterpret_cast<Ex_ComboxFields*>(Ex_CloneObject(combo()));
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->edit != nullptr && copy->edit != comboVar_->edit);
  EXPECT_TRUE(copy->items != comboVar_->items && *copy->items == *comboVar_->items);
  Ex_DeleteObject(Ex_AddressOf(copy));
  EXPECT_EQ(boxText(), "WPA");
  // A plain combo has no inner box.
  Ex_Control::Destroy(combo());
  Ex_DeleteObject(combo());
  Ex_NewCombox(comboVar_);
  Make(3);
  EXPECT_EQ(Ex_Combox::GetEditHandle(combo()), 0u);
  EXPECT_EQ(Ex_Combox::SetEditChangeEvent(combo(), Ex_SubroutineOf(&OnEditChange)), 0u);
}

}  // namespace
