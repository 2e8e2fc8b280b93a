// The message box as its callers meet it: a real box window on the Xvfb
// display, driven by posted keys and clicks. The creation handler is the
// probe: it reads the box's controls with Ex_FindChildControl, then posts the
// input under test; the box's own loop delivers it.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "owner_fixture.h"
#include "ex_button_base.h"
#include "ex_caption_button.h"
#include "ex_host.h"
#include "ex_msgbox.h"
#include "ex_startup.h"
#include "ex_text.h"

namespace {

struct ButtonSeen {
  ControlHandle handle;
  uint32_t type;
  Ex_RectF bounds;
  std::string caption;
};

// What the creation handler saw of the box.
struct BoxSeen {
  HWND box = nullptr;
  int32_t width = 0, height = 0;  // the handler's arguments
  RECT window = {};
  Ex_RectF text = {};
  std::vector<ButtonSeen> buttons;  // in the host's order: creation order
  ControlHandle focused = 0;
  ControlHandle closeButton = 0;
  // The box host's skin.
  int32_t alpha = 0, frameStyle = 0;
  uint32_t backColor = 0;
  std::string title;
  HWND skinSource = nullptr;
};

BoxSeen g_seen;
// The input the handler posts once it has looked.
std::function<void(const BoxSeen&)> g_act;

uint32_t __stdcall ProbeBox(HWND box, int32_t width, int32_t height) {
  g_seen = BoxSeen{};
  g_seen.box = box;
  g_seen.width = width;
  g_seen.height = height;
  GetWindowRect(box, &g_seen.window);
  // The text label is the last label: the host's caption label comes first.
  for (ControlHandle k = Ex_FindChildControl(box, {.type = EXT_LABEL}); k;
       k = Ex_FindChildControl(box, {.previous = k, .type = EXT_LABEL})) {
    g_seen.text = *Ex_ControlOf(k)->bounds;
  }
  for (ControlHandle k = Ex_FindChildControl(box, {.matchType = 0}); k;
       k = Ex_FindChildControl(box, {.previous = k, .matchType = 0})) {
    const Ex_ControlFields* c = Ex_ControlOf(k);
    if (c->type != EXT_BUTTON && c->type != EXT_GLOWBUTTON) continue;
    char* caption = Ex_ButtonBase::SetCaption(k, EX_NONE);
    g_seen.buttons.push_back({k, c->type, *c->bounds, caption});
    Ex_FreeText(caption);
  }
  const Ex_HostFields* h = Ex_HostOf(Ex_GetWindowHost(box));
  g_seen.focused = h->focused;
  g_seen.alpha = h->alpha;
  g_seen.frameStyle = h->frameStyle;
  g_seen.backColor = h->backColor;
  char* title = Ex_GetWindowText(box);
  g_seen.title = title;
  Ex_FreeText(title);
  g_seen.skinSource = h->skinSource;
  g_seen.closeButton = Ex_FindChildControl(box, {.type = EXT_CAPTIONBUTTON});
  if (g_act) g_act(g_seen);
  return 0;
}

// Timers the probe sets on the box: Esc after a while, or a quit.
void CALLBACK EscapeLater(HWND box, UINT, UINT_PTR id, DWORD) {
  KillTimer(box, id);
  PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1);
}
void CALLBACK QuitLater(HWND box, UINT, UINT_PTR id, DWORD) {
  KillTimer(box, id);
  PostQuitMessage(42);
}

// Once the box shows: a click on the owner window and a request to repaint it.
HWND g_owner = nullptr;
void CALLBACK ClickOwner(HWND box, UINT, UINT_PTR id, DWORD) {
  KillTimer(box, id);
  PostMessageW(g_owner, WM_MOUSEMOVE, 0, MAKELPARAM(50, 30));
  PostMessageW(g_owner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 30));
  PostMessageW(g_owner, WM_LBUTTONUP, 0, MAKELPARAM(50, 30));
  InvalidateRect(g_owner, nullptr, FALSE);
}

POINT Centre(const Ex_RectF& r) {
  return POINT{static_cast<LONG>(r.x + r.width / 2), static_cast<LONG>(r.y + r.height / 2)};
}

// A click on a control of the box as the mouse makes it: posted, so that the
// box's loop delivers it once the box shows.
void PostClick(HWND box, const Ex_RectF& where) {
  const POINT p = Centre(where);
  const LPARAM at = MAKELPARAM(p.x, p.y);
  PostMessageW(box, WM_MOUSEMOVE, 0, at);
  PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(box, WM_LBUTTONUP, 0, at);
}
void PostKey(HWND box, UINT vk) {
  PostMessageW(box, WM_KEYDOWN, vk, 1);
  PostMessageW(box, WM_KEYUP, vk, 0xC0000001);
}
// Alt + the key: the loop's TranslateMessage makes the WM_SYSCHAR.
void PostAltKey(HWND box, UINT vk) {
  PostMessageW(box, WM_SYSKEYDOWN, vk, 0x20000001);
  PostMessageW(box, WM_SYSKEYUP, vk, 0xE0000001);
}

class MsgBoxTest : public OwnerTest {
 protected:
  void TearDown() override {
    g_act = nullptr;
    OwnerTest::TearDown();
  }
  // Shows a box whose creation handler runs `act`; returns its result.
  static uint32_t Show(HWND owner, const char* text, std::function<void(const BoxSeen&)> act,
                       Ex_MsgBoxArgs args = {}) {
    g_act = std::move(act);
    args.onCreate = Ex_SubroutineOf(&ProbeBox);
    args.beep = 0u;
    return Ex_ShowMsgBox(owner, text, args);
  }
  // The text's size as the framework measures it with its default font.
  Ex_RectF Measure(const char* text) {
    ByteArray wide = Ex_TextToWide(text);
    Ex_RectF measured = {}, unbounded = {};
    Ex_MeasureString(static_cast<GpGraphics*>(fields()->canvasGraphics), wide, Ex_GetDefaultFont(),
                     nullptr, &unbounded, &measured);
    Ex_FreeBytes(wide);
    return measured;
  }
  static Ex_WorkArea WorkArea() {
    Ex_WorkArea a = {};
    Ex_GetWorkArea(&a);
    return a;
  }
};

TEST_F(MsgBoxTest, OneShortLineKeepsTheBoxSize) {
  const uint32_t result =
      Show(nullptr, "操作完成", [](const BoxSeen& s) { PostKey(s.box, VK_RETURN); });
  EXPECT_EQ(result, EX_MSGBOX_RESULT_OK);
  EXPECT_EQ(g_seen.title, "提示：");
  EXPECT_EQ(g_seen.width, 320);
  EXPECT_EQ(g_seen.height, 150);
  EXPECT_EQ(g_seen.window.right - g_seen.window.left, 320);
  EXPECT_EQ(g_seen.window.bottom - g_seen.window.top, 150);
  const Ex_WorkArea area = WorkArea();
  EXPECT_EQ(g_seen.window.left, area.left + (area.width - 320) / 2);
  EXPECT_EQ(g_seen.window.top, area.top + (area.height - 150) / 2);
  // Without an icon the text starts at (30, 43), 4 pixels lower for one line.
  EXPECT_EQ(g_seen.text.x, 30);
  EXPECT_EQ(g_seen.text.y, 47);
  EXPECT_EQ(g_seen.text.width, 260);
  ASSERT_EQ(g_seen.buttons.size(), 1u);
  EXPECT_EQ(g_seen.buttons[0].caption, "确认");
  EXPECT_EQ(g_seen.buttons[0].bounds.x, 237);
  EXPECT_EQ(g_seen.buttons[0].bounds.y, 115);
  EXPECT_EQ(g_seen.buttons[0].bounds.width, 70);
  EXPECT_EQ(g_seen.buttons[0].bounds.height, 26);
  EXPECT_EQ(g_seen.buttons[0].type, static_cast<uint32_t>(EXT_BUTTON));
  EXPECT_FALSE(IsWindow(g_seen.box));
}

TEST_F(MsgBoxTest, AnIconMovesTheText) {
  Show(nullptr, "文件已保存", [](const BoxSeen& s) { PostKey(s.box, VK_ESCAPE); },
       {.iconStyle = EX_MSGBOX_ICON_INFORMATION});
  EXPECT_EQ(g_seen.text.x, 85);
  EXPECT_EQ(g_seen.text.width, 200);
}

TEST_F(MsgBoxTest, AWideTextGrowsTheBoxAndCentresIt) {
  const char* text = "这是一段很长的提示文字，它比消息框原来的文字区域宽得多，消息框要跟着变宽";
  const Ex_RectF measured = Measure(text);
  ASSERT_GT(measured.width, 300);
  Show(nullptr, text, [](const BoxSeen& s) { PostKey(s.box, VK_ESCAPE); });
  const int32_t expected = static_cast<int32_t>(measured.width + 60);
  EXPECT_NEAR(g_seen.width, expected, 1);
  const int32_t w = g_seen.window.right - g_seen.window.left;
  EXPECT_EQ(w, g_seen.width);
  EXPECT_EQ(g_seen.window.bottom - g_seen.window.top, 150);
  const Ex_WorkArea area = WorkArea();
  EXPECT_EQ(g_seen.window.left, area.left + (area.width - w) / 2);
  // The text rectangle: the measured width + 10; the buttons follow the width.
  EXPECT_NEAR(g_seen.text.width, measured.width + 10, 1);
  ASSERT_EQ(g_seen.buttons.size(), 1u);
  EXPECT_EQ(g_seen.buttons[0].bounds.x, w - 75 - 8);
}

TEST_F(MsgBoxTest, ATallTextGrowsTheBoxDownwards) {
  const char* text = "第一行\n第二行\n第三行\n第四行\n第五行";
  const Ex_RectF measured = Measure(text);
  ASSERT_GT(measured.height, 50);
  Show(nullptr, text, [](const BoxSeen& s) { PostKey(s.box, VK_ESCAPE); });
  const int32_t h = g_seen.window.bottom - g_seen.window.top;
  EXPECT_NEAR(h, static_cast<int32_t>(measured.height + 100), 1);
  EXPECT_EQ(g_seen.height, h);
  EXPECT_EQ(g_seen.window.right - g_seen.window.left, 320);
  const Ex_WorkArea area = WorkArea();
  EXPECT_EQ(g_seen.window.top, area.top + (area.height - h) / 2);
  // Several lines: no 4-pixel shift; the rectangle is the text's height + 5.
  EXPECT_EQ(g_seen.text.y, 43);
  EXPECT_NEAR(g_seen.text.height, measured.height + 5, 1);
  ASSERT_EQ(g_seen.buttons.size(), 1u);
  EXPECT_EQ(g_seen.buttons[0].bounds.y, h - 35);
}

// The owner's look, an explicit skin (the uninstaller's notice), or the
// default skin when the owner has no host.
TEST_F(MsgBoxTest, TheSkinComesFromTheOwnerAnExplicitSkinOrTheDefault) {
  Show(window_, "主人的外观", [](const BoxSeen& s) { PostKey(s.box, VK_ESCAPE); });
  EXPECT_EQ(g_seen.skinSource, window_);
  EXPECT_EQ(g_seen.alpha, fields()->alpha);
  EXPECT_EQ(g_seen.frameStyle, 7);  // the owner's plain frame becomes rounded
  EXPECT_EQ(g_seen.backColor, kOwnerColor);

  Show(nullptr, "卸载信息文件丢失!", [](const BoxSeen& s) { PostKey(s.box, VK_ESCAPE); },
       {.title = "卸载失败:",
        .iconStyle = EX_MSGBOX_ICON_STOP,
        .explicitSkin = 1u,
        .backColor = 0x8794BC,
        .alpha = 210,
        .frameStyle = 0,
        .showEffect = 7u,
        .closeEffect = 7u});
  EXPECT_EQ(g_seen.skinSource, nullptr);
  EXPECT_EQ(g_seen.alpha, 210);
  EXPECT_EQ(g_seen.frameStyle, 0);
  EXPECT_EQ(g_seen.backColor, 0x8794BCu);
  EXPECT_EQ(g_seen.title, "卸载失败:");

  HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  Show(plain, "默认的外观", [](const BoxSeen& s) { PostKey(s.box, VK_ESCAPE); });
  DestroyWindow(plain);
  EXPECT_EQ(g_seen.skinSource, nullptr);
  EXPECT_EQ(g_seen.alpha, 210);
  EXPECT_EQ(g_seen.backColor, 0xFF8800u);
}

TEST_F(MsgBoxTest, CentredOnTheOwnerWhenAsked) {
  RECT owner = {};
  GetWindowRect(window_, &owner);
  Show(
      window_, "确认退出更新?", [](const BoxSeen& s) { PostKey(s.box, VK_ESCAPE); },
      {.buttonSet = EX_MSGBOX_OKCANCEL, .iconStyle = EX_MSGBOX_ICON_QUESTION, .centreOnOwner = 1u});
  EXPECT_EQ(g_seen.window.left, owner.left + (owner.right - owner.left - 320) / 2);
  EXPECT_EQ(g_seen.window.top, owner.top + (owner.bottom - owner.top - 150) / 2);
  // The updater's question: "取消" is focused.
  ASSERT_EQ(g_seen.buttons.size(), 2u);
  EXPECT_EQ(g_seen.focused, g_seen.buttons[0].handle);
  EXPECT_EQ(g_seen.buttons[0].caption, "取消");
}

TEST_F(MsgBoxTest, SetThreePlacesItsButtonsFromTheRightAndAltNSaysNo) {
  const uint32_t result =
      Show(nullptr, "是否保存?", [](const BoxSeen& s) { PostAltKey(s.box, 'N'); },
           {.buttonSet = EX_MSGBOX_YESNOCANCEL});
  EXPECT_EQ(result, EX_MSGBOX_RESULT_NO);
  ASSERT_EQ(g_seen.buttons.size(), 3u);
  const struct {
    const char* caption;
    float x;
  } expected[] = {{"取消", 237}, {"否(&N)", 162}, {"是(&Y)", 87}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g_seen.buttons[i].caption, expected[i].caption) << i;
    EXPECT_EQ(g_seen.buttons[i].bounds.x, expected[i].x) << i;
    EXPECT_EQ(g_seen.buttons[i].bounds.y, 115) << i;
  }
}

// Esc and the close caption button give 1 whatever the set; an unknown set
// is set 0.
TEST_F(MsgBoxTest, ClosingWithoutAButtonGivesCancelForEverySet) {
  const uint32_t counts[] = {1, 2, 3, 3, 2, 2};
  for (uint32_t set = 0; set <= 6; ++set) {
    for (bool caption : {false, true}) {
      const uint32_t result = Show(nullptr, "关闭",
                                   [caption](const BoxSeen& s) {
                                     if (caption) {
                                       PostClick(s.box, *Ex_ControlOf(s.closeButton)->bounds);
                                     } else {
                                       PostKey(s.box, VK_ESCAPE);
                                     }
                                   },
                                   {.buttonSet = set});
      EXPECT_EQ(result, EX_MSGBOX_RESULT_CANCEL) << "set " << set << " caption " << caption;
      EXPECT_EQ(g_seen.buttons.size(), set < 6 ? counts[set] : 1u) << "set " << set;
      EXPECT_NE(g_seen.closeButton, 0u);
    }
  }
}

TEST_F(MsgBoxTest, ACallersCaptionsKeepTheSetsResults) {
  struct Case {
    uint32_t button;  // 0-based, in creation order
    uint32_t result;
  };
  for (const Case c : {Case{0, EX_MSGBOX_RESULT_CANCEL}, Case{1, EX_MSGBOX_RESULT_OK}}) {
    Ex_MsgBoxCaptions captions = {"继续", "停止"};
    const uint32_t result =
        Show(nullptr, "要停止吗?",
             [c](const BoxSeen& s) { PostClick(s.box, s.buttons.at(c.button).bounds); },
             {.buttonSet = EX_MSGBOX_OKCANCEL, .captions = &captions, .glow = 1u});
    EXPECT_EQ(result, c.result) << c.button;
    ASSERT_EQ(g_seen.buttons.size(), 2u);
    EXPECT_EQ(g_seen.buttons[c.button].caption, captions[c.button]);
    EXPECT_EQ(g_seen.buttons[c.button].type, static_cast<uint32_t>(EXT_GLOWBUTTON));
  }
}

TEST_F(MsgBoxTest, TheSetLimitsTheButtonsAndAStrayFocusIndexFocusesTheFirst) {
  Ex_MsgBoxCaptions captions = {"一", "二", "三"};
  const uint32_t result =
      Show(nullptr, "三个标题", [](const BoxSeen& s) { PostKey(s.box, VK_RETURN); },
           {.buttonSet = EX_MSGBOX_OKCANCEL, .captions = &captions, .focusIndex = 5u});
  ASSERT_EQ(g_seen.buttons.size(), 2u);
  EXPECT_EQ(g_seen.focused, g_seen.buttons[0].handle);
  // Enter presses the focused first button: the set's first result.
  EXPECT_EQ(result, EX_MSGBOX_RESULT_CANCEL);
}

TEST_F(MsgBoxTest, WithoutCaptionsTheCallersListReceivesTheSets) {
  Ex_MsgBoxCaptions captions = {"旧的"};
  Ex_MsgBoxArgs args = {.buttonSet = EX_MSGBOX_RETRYCANCEL};
  args.captions.opt = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&captions)), 0};
  Show(
      nullptr, "重试?", [](const BoxSeen& s) { PostKey(s.box, VK_ESCAPE); }, args);
  EXPECT_EQ(captions, (Ex_MsgBoxCaptions{"取消", "重试"}));
}

// A button's tag names where its result goes; only the box's own result
// variable may be written through it.
TEST_F(MsgBoxTest, ATagNamingAnotherAddressWritesNothing) {
  static uint32_t elsewhere;
  elsewhere = 77;
  const uint32_t result = Show(nullptr, "改过的标签", [](const BoxSeen& s) {
    const std::string tag = Ex_MakeMsgBoxTag(reinterpret_cast<uintptr_t>(&elsewhere), 5, 1);
    char* copy = Ex_Control::SetTag(s.buttons.at(0).handle, Ex_Given(tag.c_str()));
    Ex_FreeText(copy);
    PostClick(s.box, s.buttons.at(0).bounds);
  });
  EXPECT_EQ(elsewhere, 77u);
  EXPECT_EQ(result, EX_MSGBOX_RESULT_CANCEL);  // the click still closed the box
  EXPECT_FALSE(IsWindow(g_seen.box));
}

TEST(MsgBoxTagTest, OnlyThreeNumbersMakeATag) {
  Ex_MsgBoxTag tag = {};
  ASSERT_TRUE(Ex_ParseMsgBoxTag(Ex_MakeMsgBoxTag(4096, 6, 2).c_str(), &tag));
  EXPECT_EQ(tag.resultAddress, 4096u);
  EXPECT_EQ(tag.result, 6u);
  EXPECT_EQ(tag.index, 2u);
  for (const char* bad : {"", "1|2", "1|2|3|4", "1||3", "a|2|3", "1|2|3x", "|2|3"}) {
    EXPECT_FALSE(Ex_ParseMsgBoxTag(bad, &tag)) << bad;
  }
  EXPECT_FALSE(Ex_ParseMsgBoxTag(nullptr, &tag));
}

// While the box is open the owner takes no input but keeps painting and
// running its timers.
TEST_F(MsgBoxTest, TheLoopDropsInputToOtherWindowsButKeepsThemRunning) {
  Probe probe;
  ASSERT_NE(probe.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 100, 40), 0u);
  static int ticks;
  ticks = 0;
  struct Timer {
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { ++ticks; }
  };
  SetTimer(window_, 77, 20, &Timer::Tick);
  defaultLog_.clear();
  // The click reaches the owner's queue while the box is open; the box
  // closes well after it.
  g_owner = window_;
  const uint32_t result = Show(window_, "等待", [](const BoxSeen& s) {
    SetTimer(s.box, 2, 60, &ClickOwner);
    SetTimer(s.box, 1, 300, &EscapeLater);
  });
  KillTimer(window_, 77);
  EXPECT_EQ(result, EX_MSGBOX_RESULT_CANCEL);
  EXPECT_EQ(probe.Count(WM_LBUTTONDOWN), 0u);
  EXPECT_EQ(probe.Count(WM_LBUTTONUP), 0u);
  EXPECT_GE(ticks, 5);
  size_t paints = 0;
  for (const ProbeMessage& m : defaultLog_) paints += m.message == WM_PAINT;
  EXPECT_GE(paints, 1u);
  // Once the box is gone the owner takes clicks again.
  ClickAt(window_, 50, 30);
  EXPECT_EQ(probe.Count(WM_LBUTTONDOWN), 1u);
}

// A quit while the box is open closes it and reaches the caller's own loop.
TEST_F(MsgBoxTest, AQuitClosesTheBoxAndReachesTheCallersLoop) {
  const uint32_t result =
      Show(window_, "退出", [](const BoxSeen& s) { SetTimer(s.box, 1, 50, &QuitLater); },
           {.buttonSet = EX_MSGBOX_YESNO});
  EXPECT_EQ(result, EX_MSGBOX_RESULT_CANCEL);
  EXPECT_FALSE(IsWindow(g_seen.box));
  MSG msg = {};
  bool quit = false;
  for (int i = 0; i < 50 && !quit; ++i) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        break;
      }
      DispatchMessageW(&msg);
    }
    if (!quit) Sleep(10);
  }
  ASSERT_TRUE(quit);
  EXPECT_EQ(msg.wParam, 42u);
}

}  // namespace
