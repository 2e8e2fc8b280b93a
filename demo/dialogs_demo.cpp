// The shared dialogs of the updater and the uninstaller on one window: two
// check boxes, a link label, glow buttons, and the skinned message box with
// glow buttons that they open.
//
//   dialogs_demo                  interactive
//   dialogs_demo --hold MS        closes itself after MS milliseconds
//   dialogs_demo --screenshot F   opens the question box over the window, lets
//                                 its glow run and saves the screen's picture of
//                                 both as the PNG file F, then closes
//   dialogs_demo --selftest       clicks and types through the controls and a
//                                 message box, then closes; the exit code is
//                                 the number of failed checks
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ex_anim.h"
#include "ex_check_box.h"
#include "ex_control.h"
#include "ex_draw.h"
#include "ex_glow_button.h"
#include "ex_host.h"
#include "ex_label.h"
#include "ex_link_label.h"
#include "ex_msgbox.h"
#include "ex_scope.h"
#include "ex_startup.h"
#include "ex_util.h"
#include "demo_support.h"
#include "sys_files.h"

namespace {

Ex_HostFields* g_host = nullptr;
Ex_LabelFields* g_title = nullptr;
Ex_LabelFields* g_status = nullptr;
Ex_CheckBoxFields* g_restart = nullptr;
Ex_CheckBoxFields* g_visit = nullptr;
Ex_LinkLabelFields* g_link = nullptr;
Ex_GlowButtonFields* g_ask = nullptr;
Ex_GlowButtonFields* g_notice = nullptr;
HWND g_window = nullptr;
using demo::Check;

const char* const kSite = "https://tavenor.example/";

ControlHandle H(void* variable) { return reinterpret_cast<ControlHandle>(variable); }

ByteArray MakeBackground(int w, int h) {
  return MakeBmp(w, h, [w, h](int x, int y, uint8_t* p) {
    const int t = (x * 255 / w + y * 255 / h) / 2;
    p[0] = static_cast<uint8_t>(226 - t / 4);  // blue
    p[1] = static_cast<uint8_t>(150 - t / 5);  // green
    p[2] = static_cast<uint8_t>(40 + t / 8);   // red
  });
}

void ShowStatus(const char* text) {
  char* current = Ex_SetLabelText(H(&g_status), text);
  Ex_FreeText(current);
}

// What the self-test and the screenshot do while a box is open.
SubroutinePtr g_boxProbe = 0;

uint32_t AskQuestion() {
  return Ex_ShowMsgBox(g_window, "更新尚未完成，确认退出更新?",
                       {.buttonSet = EX_MSGBOX_YESNOCANCEL,
                        .iconStyle = EX_MSGBOX_ICON_QUESTION,
                        .onCreate = g_boxProbe,
                        .beep = 0u,
                        .centreOnOwner = 1u,
                        .glow = 1u});
}

uint32_t __stdcall OnClick(HWND, ControlHandle control, uint32_t, uint32_t, uint32_t type) {
  if (type != EXT_GLOWBUTTON) return 0;
  char text[96];
  if (control == H(&g_ask)) {
    std::snprintf(text, sizeof text, "询问框的结果: %u", AskQuestion());
    ShowStatus(text);
  } else if (control == H(&g_notice)) {
    const uint32_t result = Ex_ShowMsgBox(g_window, "卸载信息文件丢失!",
                                          {.title = "卸载失败:",
                                           .iconStyle = EX_MSGBOX_ICON_STOP,
                                           .onCreate = g_boxProbe,
                                           .beep = 0u,
                                           .explicitSkin = 1u,
                                           .backColor = 0x8794BC,
                                           .alpha = 210,
                                           .frameStyle = 0,
                                           .showEffect = EX_ANIM_CENTRE,
                                           .closeEffect = EX_ANIM_CENTRE,
                                           .glow = 1u});
    std::snprintf(text, sizeof text, "提示框的结果: %u", result);
    ShowStatus(text);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Screenshot: the screen's pixels of the window and the box over it.

std::string g_screenshot;

bool SaveScreenPng(const RECT& r, const std::string& path) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  Ex_MemoryDC dc(screen);
  Ex_GdiOwned<HBITMAP> bits(CreateCompatibleBitmap(screen, w, h));
  HGDIOBJ old = SelectObject(dc.Get(), bits.Get());
  BitBlt(dc.Get(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(dc.Get(), old);
  ReleaseDC(nullptr, screen);
  Ex_GdipOwned<GpBitmap> picture;
  if (GdipCreateBitmapFromHBITMAP(bits.Get(), nullptr, picture.Out()) != Gdiplus::Ok) return false;
  const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
  ByteArray wide = Ex_TextToWide(path.c_str());
  const bool saved =
      GdipSaveImageToFile(picture.Get(), Ex_WideChars(wide), &png, nullptr) == Gdiplus::Ok;
  Ex_FreeBytes(wide);
  return saved;
}

void CALLBACK TakeScreenshot(HWND box, UINT, UINT_PTR id, DWORD) {
  KillTimer(box, id);
  RECT r = {};
  GetWindowRect(g_window, &r);
  const bool saved = SaveScreenPng(r, g_screenshot);
  std::printf("dialogs_demo: %s %s\n", saved ? "saved" : "could not save", g_screenshot.c_str());
  PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1);
}

uint32_t __stdcall ScreenshotProbe(HWND box, int32_t, int32_t) {
  SetTimer(box, 1, 900, &TakeScreenshot);
  return 0;
}

void CALLBACK OpenForScreenshot(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  g_boxProbe = Ex_SubroutineOf(&ScreenshotProbe);
  AskQuestion();
  PostMessageW(g_window, WM_CLOSE, 0, 0);
}

// ---------------------------------------------------------------------------
// Self-test

std::vector<std::string> g_opened;
HINSTANCE WINAPI RecordShell(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) {
  g_opened.push_back(file ? file : "");
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

// Inside the question box: its buttons are glow buttons, the focused one's
// glow runs round it; Alt+N answers no.
float g_glowStart = -1;
ControlHandle g_boxFocus = 0;

void CALLBACK AnswerNo(HWND box, UINT, UINT_PTR id, DWORD) {
  KillTimer(box, id);
  const Ex_GlowButtonFields* b = Ex_ObjectOf<Ex_GlowButtonFields>(g_boxFocus);
  Check(b && b->glowOn && b->position && b->position->x > g_glowStart,
        "the focused glow button's glow moves");
  PostMessageW(box, WM_SYSKEYDOWN, 'N', 0x20000001);
  PostMessageW(box, WM_SYSKEYUP, 'N', 0xE0000001);
}

uint32_t __stdcall SelfTestProbe(HWND box, int32_t, int32_t) {
  int glow = 0;
  for (ControlHandle k = Ex_FindChildControl(box, {.type = EXT_GLOWBUTTON}); k;
       k = Ex_FindChildControl(box, {.previous = k, .type = EXT_GLOWBUTTON})) {
    ++glow;
  }
  Check(glow == 3, "the question box has three glow buttons");
  g_boxFocus = Ex_HostOf(Ex_GetWindowHost(box))->focused;
  const Ex_GlowButtonFields* b = Ex_ObjectOf<Ex_GlowButtonFields>(g_boxFocus);
  g_glowStart = b && b->position ? b->position->x : 1000;
  SetTimer(box, 1, 600, &AnswerNo);
  return 0;
}

// Inside the uninstaller's notice: its own skin, one button; Esc closes it.
uint32_t __stdcall NoticeProbe(HWND box, int32_t, int32_t) {
  const Ex_HostFields* h = Ex_HostOf(Ex_GetWindowHost(box));
  Check(h->alpha == 210 && h->frameStyle == 0 && h->backColor == 0x8794BC,
        "the notice has its explicit skin");
  const ControlHandle ok = Ex_FindChildControl(box, {.type = EXT_GLOWBUTTON});
  Check(ok != 0 && Ex_FindChildControl(box, {.previous = ok, .type = EXT_GLOWBUTTON}) == 0,
        "the notice has one button");
  PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1);
  return 0;
}

void CALLBACK SelfTest(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  Check(g_host->busy == 0, "the window is not busy after its show");

  demo::Click(g_window, demo::CentreOf(H(&g_restart)));
  Check(g_restart->checked == 1, "a click checks the first box");
  demo::Click(g_window, demo::CentreOf(H(&g_restart)));
  Check(g_restart->checked == 0, "a second click clears it");
  demo::Click(g_window, demo::CentreOf(H(&g_visit)));
  Check(g_visit->checked == 0, "a click clears the second box, checked at the start");
  SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  Check(g_visit->checked == 1, "Space toggles the focused box");
  Check(g_restart->checked == 0, "the other box stays as it was");

  Sys_ShellExecuteFunction = &RecordShell;
  demo::Click(g_window, demo::CentreOf(H(&g_link)));
  Check((Ex_Label::SetFontStyle(H(&g_link), EX_NONE) & EX_FONT_UNDERLINE) != 0,
        "the link is underlined under the pointer");
  Check(g_opened.size() == 1 && g_opened[0] == kSite, "the click opened the site");
  Check(g_link->visited == 1, "the link is visited");

  g_boxProbe = Ex_SubroutineOf(&SelfTestProbe);
  demo::Click(g_window, demo::CentreOf(H(&g_ask)));
  char* status = Ex_WideToText(g_status->text);
  Check(std::strcmp(status, "询问框的结果: 6") == 0, "Alt+N answered the box with no");
  Ex_FreeText(status);
  Check(IsWindow(g_window) != FALSE, "the window outlived its box");

  g_boxProbe = Ex_SubroutineOf(&NoticeProbe);
  demo::Click(g_window, demo::CentreOf(H(&g_notice)));
  status = Ex_WideToText(g_status->text);
  Check(std::strcmp(status, "提示框的结果: 1") == 0, "Esc closed the notice with 1");
  Ex_FreeText(status);

  demo::ClickCloseButton(g_window, g_host);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const demo::Options options = demo::ParseOptions();
  demo::g_name = "dialogs_demo";
  for (int i = 1; i + 1 < __argc; ++i) {
    if (std::strcmp(__argv[i], "--screenshot") == 0) g_screenshot = __argv[i + 1];
  }

  Ex_NewHost(g_host);
  Ex_NewLabel(g_title);
  Ex_NewLabel(g_status);
  Ex_NewCheckBox(g_restart);
  Ex_NewCheckBox(g_visit);
  Ex_NewLinkLabel(g_link);
  Ex_NewGlowButton(g_ask);
  Ex_NewGlowButton(g_notice);
  Ex_Startup();

  g_window = demo::OpenWindow(H(&g_host), "Tavenor 对话框演示", 520, 330, MakeBackground(510, 320),
                              Ex_SubroutineOf(&OnClick));
  const uintptr_t parent = reinterpret_cast<uintptr_t>(g_window);
  Ex_CreateLabel(H(&g_title), parent, {30, 50, 400, 36},
                 {.text = "更新完成",
                  .textColor = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(255)),
                  .fontSize = 20,
                  .fontStyle = 1,
                  .effect = EX_EFFECT_GLOW,
                  .effectColor = Ex_ArgbFromColor(0x6A3A0A, Ex_Given(240))});
  Ex_CreateCheckBox(
      H(&g_restart), parent, {30, 100, 200, 25},
      {.caption = "立即重启程序", .textColor = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(255))});
  Ex_CreateCheckBox(
      H(&g_visit), parent, {30, 132, 200, 25},
      {.caption = "访问官方网站", .textColor = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(255))});
  Ex_CheckBox::SetChecked(H(&g_visit), Ex_Given(1));
  Ex_CreateLinkLabel(H(&g_link), parent, {34, 170, 90, 22},
                     {.text = "官方网站", .textColor = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(255))});
  char* address = Ex_LinkLabel::SetAddress(H(&g_link), Ex_Given(kSite));
  Ex_FreeText(address);
  Ex_LinkLabel::SetHoverColor(H(&g_link), Ex_Given(Ex_ArgbFromColor(0x60F0FF, Ex_Given(255))));
  Ex_LinkLabel::SetVisitedColor(H(&g_link), Ex_Given(Ex_ArgbFromColor(0xD0D0FF, Ex_Given(255))));
  Ex_Control::SetCursor(H(&g_link), Ex_Given(32649), 0);  // the system hand
  Ex_CreateGlowButton(H(&g_notice), parent, {300, 270, 90, 28}, {.caption = "提示框"});
  Ex_CreateGlowButton(H(&g_ask), parent, {400, 270, 90, 28}, {.caption = "询问框"});
  Ex_CreateLabel(H(&g_status), parent, {30, 220, 300, 28},
                 {.text = "点击按钮打开消息框",
                  .textColor = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(230)),
                  .fontSize = 14});
  Ex_Host::SetFocus(H(&g_host), H(&g_ask), 0);

  if (!g_screenshot.empty()) SetTimer(g_window, 3, 700, &OpenForScreenshot);
  return demo::Run(g_window, H(&g_host), options, 400, &SelfTest);
}
