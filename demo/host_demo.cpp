// The window host on its own: a 680 x 475 layered window with a background
// picture, caption and caption buttons, two buttons and a status label. It
// zooms in, answers the mouse and the keyboard, and closes with its effect.
//
//   host_demo              interactive
//   host_demo --hold MS    closes itself after MS milliseconds (screenshots)
//   host_demo --selftest   drives itself through mouse and keys, then closes;
//                          the exit code is the number of failed checks
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ex_anim.h"
#include "ex_button.h"
#include "ex_control.h"
#include "ex_draw.h"
#include "ex_host.h"
#include "ex_label.h"
#include "ex_startup.h"
#include "ex_util.h"
#include "demo_support.h"

namespace {

Ex_HostFields* g_host = nullptr;
Ex_ButtonBaseFields* g_okButton = nullptr;
Ex_ButtonBaseFields* g_closeButton = nullptr;
Ex_LabelFields* g_status = nullptr;
HWND g_window = nullptr;
int g_clicks = 0;
using demo::Check;

ControlHandle Host() { return Ex_AddressOf(g_host); }
ControlHandle OkButton() { return Ex_AddressOf(g_okButton); }
ControlHandle CloseButton() { return Ex_AddressOf(g_closeButton); }
ControlHandle Status() { return Ex_AddressOf(g_status); }

// A 24-bit BMP of a diagonal blue-to-teal gradient: the window's background picture.
ByteArray MakeBackground(int w, int h) {
  return MakeBmp(w, h, [w, h](int x, int y, uint8_t* p) {
    const int t = (x * 255 / w + y * 255 / h) / 2;
    p[0] = static_cast<uint8_t>(200 - t / 3);  // blue
    p[1] = static_cast<uint8_t>(70 + t / 2);   // green
    p[2] = static_cast<uint8_t>(30 + t / 6);   // red
  });
}

void ShowStatus(const char* text) {
  char* current = Ex_SetLabelText(Status(), text);
  Ex_FreeText(current);
}

uint32_t __stdcall OnClick(HWND, ControlHandle control, uint32_t, uint32_t, uint32_t type) {
  if (type != EXT_BUTTON) return 0;
  if (control == OkButton()) {
    ++g_clicks;
    char text[64];
    std::snprintf(text, sizeof text, "已点击 %d 次", g_clicks);
    ShowStatus(text);
  } else if (control == CloseButton()) {
    PostMessageW(g_window, WM_CLOSE, 0, 0);
  }
  return 0;
}

// Mouse and keyboard as a person would use them, then the close button of the caption.
void CALLBACK SelfTest(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  Check(g_host->busy == 0, "the window is not busy after its show");
  Check(IsWindowVisible(window) != FALSE, "the window is visible");
  Check(g_host->captionButtons->count == 3, "three caption buttons");

  demo::Click(g_window, demo::CentreOf(OkButton()));
  Check(g_clicks == 1, "a mouse click on the button");
  Check(g_host->focused == OkButton(), "the click focused the button");

  SendMessageW(window, WM_KEYDOWN, VK_TAB, 0);
  Check(g_host->focused == CloseButton(), "Tab moves to the next button");
  SendMessageW(window, WM_KEYDOWN, VK_TAB, 0);
  Check(g_host->focused == OkButton(), "Tab wraps to the first button");
  SendMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
  SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  Check(g_clicks == 3, "Enter and Space click the focused button");
  SendMessageW(window, WM_SYSCHAR, 'o', 0);
  Check(g_clicks == 4, "the access key O clicks the button");

  // The caption's close button: press and release over it.
  demo::ClickCloseButton(g_window, g_host);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const demo::Options options = demo::ParseOptions();
  demo::g_name = "host_demo";

  Ex_NewHost(g_host);
  Ex_NewButton(g_okButton);
  Ex_NewButton(g_closeButton);
  Ex_NewLabel(g_status);
  Ex_Startup();

  g_window = demo::OpenWindow(Host(), "Tavenor 窗口宿主演示", 680, 475, MakeBackground(670, 465),
                              Ex_SubroutineOf(&OnClick));

  const uintptr_t parent = reinterpret_cast<uintptr_t>(g_window);
  Ex_CreateLabel(Status(), parent, {40, 120, 600, 40},
                 {.text = "欢迎使用窗口宿主",
                  .textColor = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(240)),
                  .wrap = 0,
                  .fontSize = 20,
                  .align = 1,
                  .effect = EX_EFFECT_GLOW});
  Ex_CreateButton(OkButton(), parent, {200, 300, 120, 36}, {.caption = "确定[&O]"});
  Ex_CreateButton(CloseButton(), parent, {360, 300, 120, 36}, {.caption = "关闭[&C]"});
  return demo::Run(g_window, Host(), options, 300, &SelfTest);
}
