// The edit box on a shown window, driven by synthetic keys, characters and
// mouse presses, observed through its text, clipboard, change events, its
// bitmap and its scroll bar.
#include <windows.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "ex_draw.h"
#include "ex_edit.h"
#include "ex_edit_ime.h"
#include "ex_edit_text.h"
#include "ex_menu.h"
#include "ex_scrollbar.h"
#include "owner_fixture.h"

// Xvfb has no input method: this test program links its own result string.
std::string g_imeResult;
std::string Ex_ReadImeResult(HWND) { return g_imeResult; }

namespace {

std::vector<ControlHandle> g_changes;
uint32_t __stdcall OnChange(ControlHandle box) {
  g_changes.push_back(box);
  return 0;
}

class EditTest : public OwnerTest {
 protected:
  void SetUp() override {
    OwnerTest::SetUp();
    g_changes.clear();
    g_imeResult.clear();
    Ex_NewEdit(boxVar_);
  }
  void TearDown() override {
    Ex_Control::Destroy(box());
    Ex_DeleteObject(box());
    SetKeys(false, false);
    OwnerTest::TearDown();
  }
  ControlHandle box() { return Ex_AddressOf(boxVar_); }
  Ex_EditFields* e() { return boxVar_; }
  void Make(Ex_EditArgs args, Ex_Bounds bounds = {20, 20, 240, 24}) {
    ASSERT_EQ(Ex_CreateEdit(box(), reinterpret_cast<uintptr_t>(window_), bounds, args), box());
    Ex_Edit::SetChangeEvent(box(), Ex_SubroutineOf(&OnChange));
    Focus();
  }
  // A click into the box's top-left corner gives it the focus.
  void Focus() {
    const Ex_RectF& b = *Ex_ControlOf(box())->bounds;
    ClickAt(window_, static_cast<int>(b.x + 3), static_cast<int>(b.y + 3));
    ASSERT_EQ(fields()->focused, box());
  }
  std::string Text() {
    char* t = Ex_Edit::SetText(box(), EX_NONE, 0);
    std::string s = t;
    Ex_FreeText(t);
    return s;
  }
  void SetText(const char* text, bool atEnd = false) {
    char* copy = Ex_Edit::SetText(box(), Ex_Given(text), atEnd ? 1 : 0);
    Ex_FreeText(copy);
  }
  static void SetKeys(bool shift, bool ctrl) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
  }
  // Plays keys and characters: "{End}", "{S-Left}" (with Shift), "{C-V}"
  // (with Ctrl); any other byte is typed as a character.
  void Play(const std::string& script) {
    static const struct {
      const char* name;
      UINT vk;
    } names[] = {{"End", VK_END},     {"Home", VK_HOME},  {"Left", VK_LEFT},
                 {"Right", VK_RIGHT}, {"Up", VK_UP},      {"Down", VK_DOWN},
                 {"Back", VK_BACK},   {"Del", VK_DELETE}, {"Enter", VK_RETURN}};
    for (size_t i = 0; i < script.size(); ++i) {
      if (script[i] != '{') {
        SendMessageW(window_, WM_CHAR, static_cast<uint8_t>(script[i]), 1);
        continue;
      }
      const size_t close = script.find('}', i);
      std::string token = script.substr(i + 1, close - i - 1);
      i = close;
      bool shift = false, ctrl = false;
      if (token.rfind("S-", 0) == 0) shift = true, token = token.substr(2);
      if (token.rfind("C-", 0) == 0) ctrl = true, token = token.substr(2);
      UINT vk = token.size() == 1 ? static_cast<UINT>(token[0]) : 0;
      for (const auto& n : names) {
        if (token == n.name) vk = n.vk;
      }
      SetKeys(shift, ctrl);
      Key(window_, vk);
      SetKeys(false, false);
    }
    Pump();
  }
  static std::string Clipboard() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      text = static_cast<const char*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }
  static void SetClipboard(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
  }
  // The window point of a column of line 1 (the caret's place there); the
  // caret moves there.
  POINT PointOf(int32_t column) {
    std::string keys = "{Home}";
    for (int32_t i = 0; i < column; ++i) keys += "{Right}";
    Play(keys);
    const Ex_RectF& b = *Ex_ControlOf(box())->bounds;
    const Ex_RectF caret = *e()->caret;
    return POINT{static_cast<LONG>(b.x + caret.x),
                 static_cast<LONG>(b.y + caret.y + caret.height / 2)};
  }
  ARGB BitmapPixelOf(int x, int y) {
    ARGB c = 0;
    GdipBitmapGetPixel(Ex_ControlOf(box())->bitmap, x, y, &c);
    return c;
  }
  static bool IsBlue(ARGB c) {
    return ((c >> 24) > 150) && (c & 0xFF) > 200 && ((c >> 16) & 0xFF) < 120;
  }

  Ex_EditFields* boxVar_ = nullptr;
};

TEST_F(EditTest, KeysFiltersAndEditing) {
  struct Case {
    const char* name;
    bool multiLine;
    uint32_t mode;
    const char* text;
    const char* script;
    const char* result;
  };
  const Case cases[] = {
      {"integer mode keeps digits and the sign", false, 3, "", "1x-2", "1-2"},
      {"decimal mode refuses a second point", false, 4, "", "1.2.", "1.2"},
      {"decimal mode takes a slash", false, 4, "", "1/2", "1/2"},
      {"read-only takes nothing", true, 1, "ab", "x{Back}{Enter}", "ab"},
      {"free text", false, 0, "", "a b~", "a b~"},
      {"backspace at column 0 joins the lines", true, 0, "ab\r\ncd", "{Down}{Back}", "abcd"},
      {"backspace at the very start does nothing", true, 0, "ab", "{Back}", "ab"},
      {"backspace takes a double-byte character whole", false, 0, "a\xC4\xE3", "{End}{Back}", "a"},
      {"delete without a selection does nothing", true, 0, "ab", "{Del}", "ab"},
      {"right at a line's end goes to the next line", true, 0, "ab\r\ncd", "{End}{Right}X",
       "ab\r\nXcd"},
      {"right at the last line's end stays", true, 0, "ab\r\ncd", "{Down}{End}{Right}X",
       "ab\r\ncdX"},
      {"up on line 1 stays on line 1", true, 0, "ab\r\ncd", "{Up}X", "Xab\r\ncd"},
      {"down keeps the column within the line", true, 0, "abcd\r\nx", "{End}{Down}Y", "abcd\r\nxY"},
      {"shift+end then delete removes the rest of the line", true, 0, "hello\r\nrest",
       "{Right}{Right}{S-End}{Del}", "he\r\nrest"},
      {"enter opens a line in a multi-line box", true, 0, "ab", "{Right}{Enter}", "a\r\nb"},
      {"enter does nothing in a single-line box", false, 0, "ab", "{Right}{Enter}", "ab"},
      {"password: shift does not extend", false, 2, "abc", "{S-End}{Del}", "abc"},
      {"select all then type replaces", true, 0, "ab\r\ncd", "{C-A}z", "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ex_EditArgs a;
    a.multiLine = c.multiLine ? 1u : 0u;
    a.mode = c.mode;
    a.text = c.text;
    Make(a, {20, 20, 240, c.multiLine ? 80 : 24});
    Play(c.script);
    EXPECT_EQ(Text(), c.result);
    Ex_Control::Destroy(box());
  }
}

TEST_F(EditTest, ChangeEventOncePerCharacterAndPasteNoneForCaretMoves) {
  Ex_EditArgs a;
  a.multiLine = 1u;
  Make(a, {20, 20, 240, 80});
  Play("abc");
  EXPECT_EQ(g_changes.size(), 3u);
  Play("{Left}{Home}{End}{S-Left}{Up}{Down}");
  EXPECT_EQ(g_changes.size(), 3u);
  SetClipboard("x\r\ny");
  Play("{C-V}");
  EXPECT_EQ(g_changes.size(), 4u);
  EXPECT_EQ(Text(), "abx\r\nyc");  // pasted at the caret, before the "c"
  EXPECT_EQ(g_changes.back(), box());
}

TEST_F(EditTest, SingleLinePasteKeepsTheRestOfTheLine) {
  Ex_EditArgs a;
  a.text = "abcd";
  Make(a);
  SetClipboard("12\r\n34");
  Play("{Right}{Right}{C-V}X");
  EXPECT_EQ(Text(), "ab12Xcd");
}

TEST_F(EditTest, ClipboardCarriesCodePageText) {
  Ex_EditArgs a;
  a.text =
      "\xC4\xE3\xBA\xC3"
      "abc";  // two Chinese characters in GBK, then ASCII
  Make(a);
  SetClipboard("unchanged");
  Play("{C-A}{C-C}");
  EXPECT_EQ(Clipboard(),
            "\xC4\xE3\xBA\xC3"
            "abc");
  Play("{End}{S-Left}{S-Left}{S-Left}{S-Left}{C-X}");
  EXPECT_EQ(Clipboard(),
            "\xBA\xC3"
            "abc");
  EXPECT_EQ(Text(), "\xC4\xE3");
  Play("{C-V}{C-V}");
  EXPECT_EQ(Text(),
            "\xC4\xE3\xBA\xC3"
            "abc\xBA\xC3"
            "abc");
}

TEST_F(EditTest, PasswordModeIgnoresCtrlKeysAndMasksAtOnce) {
  Ex_EditArgs a;
  a.text = "secret";
  a.mode = EX_EDIT_PASSWORD;
  Make(a);
  SetClipboard("before");
  Play("{C-A}{C-C}");
  EXPECT_EQ(Clipboard(), "before");
  // A box switched to password mode looks like one made in it.
  Ex_EditFields* otherVar = nullptr;
  Ex_NewEdit(otherVar);
  Ex_EditArgs b;
  b.text = "secret";
  ASSERT_TRUE(Ex_CreateEdit(Ex_AddressOf(otherVar), reinterpret_cast<uintptr_t>(window_),
                            {20, 60, 240, 24}, b));
  Ex_Edit::SetInputMode(Ex_AddressOf(otherVar), Ex_Given(EX_EDIT_PASSWORD));
  Focus();  // both without the other's focus cue differences: give the first box the focus back
  int differing = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 240; ++x) {
      ARGB p = 0, q = 0;
      GdipBitmapGetPixel(Ex_ControlOf(box())->bitmap, x, y, &p);
      GdipBitmapGetPixel(otherVar->base.bitmap, x, y, &q);
      differing += p != q;
    }
  }
  EXPECT_EQ(differing, 0);
  Ex_Control::Destroy(Ex_AddressOf(otherVar));
  Ex_DeleteObject(Ex_AddressOf(otherVar));
}

TEST_F(EditTest, DoubleClickSelectsAWordAndATripleClickTheLine) {
  Ex_EditArgs a;
  a.multiLine = 1u;
  a.text = "hello  w0rld9 x\r\nnext";
  Make(a, {20, 20, 300, 80});
  struct Case {
    const char* name;
    int32_t column;  // the press lands inside this character
    const char* word;
  };
  const Case cases[] = {{"a word of letters and digits", 9, "w0rld9"},
                        {"a space between spaces is one character", 6, " "},
                        {"at the line's start", 0, "hello"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const POINT from = PointOf(c.column), to = PointOf(c.column + 1);
    const POINT p = {(from.x + to.x) / 2 - 1, from.y};
    ClickAt(window_, p.x, p.y);
    SendMessageW(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    char* selected = Ex_Edit::GetSelectedText(box());
    EXPECT_STREQ(selected, c.word);
    Ex_FreeText(selected);
    // The third press, within 500 ms.
    SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    selected = Ex_Edit::GetSelectedText(box());
    EXPECT_STREQ(selected, "hello  w0rld9 x");
    Ex_FreeText(selected);
  }
}

TEST_F(EditTest, ClickPutsTheCaretByTheCharactersMiddle) {
  Ex_EditArgs a;
  a.text = "WWWW";
  Make(a);
  const POINT c1 = PointOf(1), c2 = PointOf(2), end = PointOf(4);
  const int w = c2.x - c1.x;
  ASSERT_GT(w, 4);
  struct Case {
    const char* name;
    int x;
    const char* result;
  };
  const Case cases[] = {
      {"left of the middle: before it", c1.x + w / 4, "W|WWW"},
      {"right of the middle: after it", c1.x + 3 * w / 4, "WW|WW"},
      {"beyond the line's end: at the end", end.x + 40, "WWWW|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText("WWWW");
    ClickAt(window_, c.x, c1.y);
    Play("|");
    EXPECT_EQ(Text(), c.result);
  }
}

TEST_F(EditTest, TypingPastTheRightEdgeScrollsAndHomeScrollsBack) {
  Ex_EditArgs a;
  Make(a, {20, 20, 80, 24});
  Play("abcdefghijklmnopqrstuvwxyz0123456789");
  EXPECT_LT(e()->offsetX, 0);
  const Ex_RectF caret = *e()->caret, view = *e()->view;
  EXPECT_LE(caret.x, view.x + view.width);
  EXPECT_GE(caret.x, view.x);
  Play("{Home}");
  EXPECT_EQ(e()->offsetX, 0);
}

TEST_F(EditTest, HighlightCoversTheSelectedPartsOfThreeLines) {
  Ex_EditArgs a;
  a.multiLine = 1u;
  a.text = "aaaaaa\r\naaaaaa\r\naaaaaa";
  Make(a, {20, 20, 240, 90});
  Play("{Right}{Right}{Right}{S-Down}{S-Down}");
  SetKeys(false, false);
  // Blue runs of each line (control coordinates), above the ink of the
  // lower-case letters and below the previous line's highlight.
  auto run = [this](int32_t line) {
    const int y = static_cast<int>(e()->view->y + e()->document->GetLineRect(line).top + 3);
    int first = -1, last = -1;
    for (int x = 0; x < 240; ++x) {
      if (IsBlue(BitmapPixelOf(x, y))) {
        if (first < 0) first = x;
        last = x;
      }
    }
    return std::make_pair(first, last);
  };
  const auto l1 = run(1), l2 = run(2), l3 = run(3);

  const int left = static_cast<int>(e()->view->x);
  ASSERT_GE(l1.first, 0);
  ASSERT_GE(l2.first, 0);
  ASSERT_GE(l3.first, 0);
  EXPECT_GT(l1.first, left + 8) << "line 1 from its fourth character";
  EXPECT_LE(l2.first, left + 2) << "line 2 whole";
  EXPECT_LE(l3.first, left + 2) << "line 3 from its start";
  EXPECT_NEAR(l2.second, l1.second, 3) << "lines 1 and 2 to their ends";
  EXPECT_LT(l3.second, l2.second - 8) << "line 3 up to its fourth character";
  EXPECT_NEAR(l3.second, l1.first, 2) << "both ends at the same column";
}

TEST_F(EditTest, CaretAtTheEndShowsALongTextsEndAndKeepsAShortOneAtTheTop) {
  Ex_EditArgs a;
  a.multiLine = 1u;
  Make(a, {20, 20, 240, 80});
  std::string longText;
  for (int i = 0; i < 30; ++i) longText += "line\r\n";
  longText += "last";
  SetText(longText.c_str(), true);
  const int32_t lowest =
      -(e()->document->GetTextHeight() - static_cast<int32_t>(e()->view->height));
  EXPECT_LT(lowest, 0);
  EXPECT_EQ(e()->offsetY, lowest);
  EXPECT_EQ(Ex_ScrollBar::SetValue(Ex_AddressOf(e()->vBar), EX_NONE), -lowest);
  Play("X");
  EXPECT_EQ(Text(), longText + "X");
  SetText("one\r\ntwo", true);
  EXPECT_EQ(e()->offsetY, 0) << "a short text stays at the top";
  // Its first line is drawn in the view's first line height.
  const int top = static_cast<int>(e()->view->y);
  int dark = 0;
  for (int y = top; y < top + e()->document->GetLineHeight(); ++y) {
    for (int x = 0; x < 60; ++x) dark += ((BitmapPixelOf(x, y) & 0xFF) < 100);
  }
  EXPECT_GT(dark, 5);
}

TEST_F(EditTest, WheelMovesTheBarWithTheText) {
  Ex_EditArgs a;
  a.multiLine = 1u;
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line\r\n";
  a.text = text.c_str();
  Make(a, {20, 20, 240, 80});
  const ControlHandle bar = Ex_AddressOf(e()->vBar);
  const int32_t step = 3 * e()->document->GetLineHeight();
  SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
               MAKELPARAM(100, 50));
  EXPECT_EQ(e()->offsetY, -step);
  EXPECT_EQ(Ex_ScrollBar::SetValue(bar, EX_NONE), step);
  SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(100, 50));
  EXPECT_EQ(e()->offsetY, 0);
  EXPECT_EQ(Ex_ScrollBar::SetValue(bar, EX_NONE), 0);
}

TEST_F(EditTest, InputMethodResultInsertedOnce) {
  Ex_EditArgs a;
  Make(a);
  struct Case {
    const char* name;
    const char* result;
    const char* text;
    bool defaultProcessing;
  };
  const Case cases[] = {
      {"mixed: inserted whole, no default processing",
       "\xC4\xE3\xBA\xC3"
       "abc",
       "\xC4\xE3\xBA\xC3"
       "abc",
       false},
      {"ASCII only: left to default processing", "abc", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText("");
    g_imeResult = c.result;
    defaultLog_.clear();
    SendMessageW(window_, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    EXPECT_EQ(Text(), c.text);
    size_t reached = 0;
    for (const ProbeMessage& m : defaultLog_) reached += m.message == WM_IME_COMPOSITION;
    EXPECT_EQ(reached, c.defaultProcessing ? 1u : 0u);
  }
}

TEST_F(EditTest, AWorkerReadsOnlyWholeTexts) {
  Ex_EditArgs a;
  Make(a);
  const std::string typed = "the quick brown fox jumps over the lazy dog";
  std::set<std::string> valid;
  for (size_t n = 0; n <= typed.size(); ++n) valid.insert(typed.substr(0, n));
  std::atomic<bool> done{false}, finished{false};
  std::vector<std::string> reads;
  const ControlHandle b = box();
  std::thread worker([&] {
    while (!done) {
      char* t = Ex_Edit::SetText(b, EX_NONE, 0);
      reads.push_back(t);
      Ex_FreeText(t);
    }
    finished = true;
  });
  for (char ch : typed) {
    SendMessageW(window_, WM_CHAR, static_cast<uint8_t>(ch), 1);
    PumpFor(5);
  }
  done = true;
  PumpUntil([&] { return finished.load(); }, 5000);
  worker.join();
  ASSERT_GT(reads.size(), 5u);
  for (const std::string& r : reads) EXPECT_TRUE(valid.count(r)) << r;
  // A box that is gone gives "".
  Ex_Control::Destroy(box());
  char* gone = Ex_Edit::SetText(box(), EX_NONE, 0);
  EXPECT_STREQ(gone, "");
  Ex_FreeText(gone);
}

TEST_F(EditTest, ContextMenuStatesAndSelectAll) {
  const ControlHandle menu = Ex_GetEditMenu();
  ASSERT_TRUE(menu);
  struct Case {
    const char* name;
    uint32_t mode;
    bool select;
    bool clipboard;
    int32_t states[5];  // cut, copy, paste, -, select all; 99: no menu
  };
  const Case cases[] = {
      {"free, nothing selected, clipboard text", 0, false, true, {-1, -1, 0, 0, 1}},
      {"free, selection, empty clipboard", 0, true, false, {0, 0, -1, 0, 1}},
      {"read-only, selection", 1, true, true, {-1, 0, -1, 0, 1}},
      {"password: no menu", 2, true, true, {99, 99, 99, 99, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ex_EditArgs a;
    a.text = "menu";
    a.mode = c.mode;
    Make(a);
    if (c.select) Play("{C-A}");
    if (c.clipboard) {
      SetClipboard("x");
    } else {
      ASSERT_TRUE(OpenClipboard(nullptr));
      EmptyClipboard();
      CloseClipboard();
    }
    HWND opened = nullptr;
    RunSteps({{40, [&, this] {
                 opened = FindMenuWindow(window_);
                 if (opened) PostMessageW(opened, WM_KEYDOWN, VK_ESCAPE, 0);
               }}});
    RightClickAt(window_, 60, 30);
    PumpFor(150);
    if (c.states[0] == 99) {
      EXPECT_FALSE(opened);
    } else {
      EXPECT_TRUE(opened);
      for (int i : {0, 1, 2, 4}) {
        EXPECT_EQ(static_cast<int32_t>(Ex_Menu::SetItemState(menu, i + 1, EX_NONE)), c.states[i])
            << "item " << i + 1;
      }
    }
    Ex_Control::Destroy(box());
  }
  // Choosing "select all" from the menu selects the whole text.
  Ex_EditArgs a;
  a.text = "all of it";
  Make(a);
  RunSteps({{40, [&, this] {
               HWND opened = FindMenuWindow(window_);
               if (opened) PostMessageW(opened, WM_KEYDOWN, 'A', 0);
             }}});
  RightClickAt(window_, 60, 30);
  PumpFor(100);
  char* selected = Ex_Edit::GetSelectedText(box());
  EXPECT_STREQ(selected, "all of it");
  Ex_FreeText(selected);
}

}  // namespace
