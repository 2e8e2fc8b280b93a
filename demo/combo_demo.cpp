// Demo of the combo box: the main window's three combo boxes (error-correction
// level, save size, WiFi encryption) with their items, and an editable one.
//
//   combo_demo [--selftest] [--hold MS]
//
// --selftest opens each combo box, chooses a row by a click (the combo opened
// by a click on its arrow, or by Enter or Space on it), cancels with Esc,
// types into the editable one, and exits with the number of failed checks.
// --hold opens the level's drop-down after a moment and closes the window
// after MS milliseconds (for screenshots).
#include <windows.h>

#include <string>

#include "bmp_file.h"
#include "demo_support.h"
#include "ex_combox.h"
#include "ex_draw.h"
#include "ex_edit.h"
#include "ex_host.h"
#include "ex_label.h"
#include "ex_list.h"
#include "ex_menu.h"
#include "ex_startup.h"
#include "ex_util.h"

namespace {

Ex_HostFields* g_host = nullptr;
Ex_LabelFields* g_title = nullptr;
Ex_LabelFields* g_captions[4] = {};
Ex_LabelFields* g_status = nullptr;
Ex_ComboxFields* g_level = nullptr;
Ex_ComboxFields* g_size = nullptr;
Ex_ComboxFields* g_wifi = nullptr;
Ex_ComboxFields* g_file = nullptr;
HWND g_window = nullptr;
demo::Options g_options;

// The selection-changed events seen, and the last item each reported.
int g_selChanges = 0;
int32_t g_lastItem = 0;

ControlHandle H(void* variable) { return reinterpret_cast<ControlHandle>(variable); }

using demo::Check;

std::string TextOf(ControlHandle combo) {
  char* t = Ex_Combox::SetText(combo, EX_NONE);
  std::string s = t;
  Ex_FreeText(t);
  return s;
}

int32_t SelectionOf(ControlHandle combo) { return Ex_Combox::SetSelection(combo, EX_NONE); }

void Report(const char* what, ControlHandle combo, int32_t item) {
  ++g_selChanges;
  g_lastItem = item;
  const std::string line = std::string(what) + ": " + TextOf(combo);
  char* old = Ex_SetLabelText(H(&g_status), line.c_str());
  Ex_FreeText(old);
}

uint32_t __stdcall OnLevel(int32_t item) {
  Report("纠错等级", H(&g_level), item);
  return 0;
}
uint32_t __stdcall OnSize(int32_t item) {
  Report("保存尺寸", H(&g_size), item);
  return 0;
}
uint32_t __stdcall OnWifi(int32_t item) {
  Report("WiFi 加密", H(&g_wifi), item);
  return 0;
}
uint32_t __stdcall OnFile(int32_t item) {
  Report("文件名", H(&g_file), item);
  return 0;
}

// The open drop-down of the demo window, found by its caption.
HWND FindDropDown() {
  HWND w = nullptr;
  while ((w = FindWindowExW(nullptr, w, EX_WINDOW_CLASS_W, L"Ex_DirectUI_Combox")) != nullptr) {
    if (GetWindow(w, GW_OWNER) == g_window) return w;
  }
  return nullptr;
}

// What the next drop-down's timer does: a click on that row (1-based), Esc
// for 0, nothing for -1. The drop-down's loop runs inside the press, so its
// input comes from a thread timer.
int g_plan = 0;
bool g_seen = false;

void CALLBACK ActOnDropDown(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND w = FindDropDown();
  g_seen = w != nullptr;
  if (!w || g_plan < 0) return;
  RECT r = {};
  GetWindowRect(w, &r);
  const Ex_ListFields* l =
      Ex_ObjectOf<Ex_ListFields>(Ex_ControlFromScreenPoint(w, r.left + 10, true, r.top + 10));
  if (g_plan == 0 || !l) {
    PostMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0);
    return;
  }
  // The list sits 1 pixel inside the window, its rows 2 pixels inside it.
  const int y = 3 + l->offsetY + (g_plan - 1) * l->rowHeight + l->rowHeight / 2;
  demo::Click(w, POINT{30, y});
}

void CALLBACK EscapeDropDown(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (HWND w = FindDropDown()) PostMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0);
}

POINT ArrowOf(ControlHandle combo) {
  const Ex_RectF& b = *Ex_ControlOf(combo)->bounds;
  return POINT{static_cast<LONG>(b.x + b.width - 10), static_cast<LONG>(b.y + b.height / 2)};
}

// Opens the combo box, by a click on its arrow or (key given) by that key
// with the focus on it, with `plan` for its drop-down; returns when the
// drop-down has closed.
void OpenWith(ControlHandle combo, int plan, UINT key = 0) {
  g_plan = plan;
  g_seen = false;
  SetTimer(nullptr, 0, 300, &ActOnDropDown);
  if (key) {
    Ex_Host::SetFocus(H(&g_host), combo, 0);
    SendMessageW(g_window, WM_KEYDOWN, key, 1);
    SendMessageW(g_window, WM_KEYUP, key, 0xC0000001);
  } else {
    demo::Click(g_window, ArrowOf(combo));
  }
  Check(g_seen, "the drop-down opened");
  Check(!FindDropDown(), "the drop-down closed");
}

void CALLBACK SelfTest(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  // Choosing a row, the combo opened by a click or by Enter or Space.
  struct Choice {
    ControlHandle combo;
    UINT key;
    int row;
    const char* text;
  } choices[] = {
      {H(&g_level), 0, 2, "低 - 15%"},
      {H(&g_size), VK_RETURN, 6, "1000"},
      {H(&g_wifi), VK_SPACE, 3, "无加密"},
      {H(&g_file), 0, 2, "二维码.jpg"},
  };
  for (const Choice& c : choices) {
    const int before = g_selChanges;
    OpenWith(c.combo, c.row, c.key);
    Check(g_selChanges == before + 1 && g_lastItem == c.row, "one selection change for the row");
    Check(SelectionOf(c.combo) == c.row, "the row became the selection");
    Check(TextOf(c.combo) == c.text, "the combo shows the row's text");
  }
  // Esc closes each drop-down with no choice.
  for (const Choice& c : choices) {
    const int before = g_selChanges;
    OpenWith(c.combo, 0);
    Check(g_selChanges == before, "Esc chose nothing");
    Check(SelectionOf(c.combo) == c.row, "Esc kept the selection");
  }
  // The editable one takes typing in its inner box.
  Ex_Host::SetFocus(H(&g_host), H(&g_level), 0);
  Check(Ex_Control::HasFocus(H(&g_file)) == 0, "the focus is elsewhere");
  Ex_Host::SetFocus(H(&g_host), H(&g_file), 0);
  Check(Ex_Control::HasFocus(H(&g_file)) == 1 &&
            g_host->focused == Ex_Combox::GetEditHandle(H(&g_file)),
        "the focus went on to the inner box");
  SendMessageW(g_window, WM_KEYDOWN, VK_END, 1);
  SendMessageW(g_window, WM_CHAR, '2', 1);
  Check(TextOf(H(&g_file)) == "二维码.jpg2", "typed into the editable combo");
  demo::ClickCloseButton(g_window, g_host);
}

void CALLBACK ShowDropDown(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  SetTimer(nullptr, 0, static_cast<UINT>(g_options.hold > 2000 ? g_options.hold - 1200 : 800),
           &EscapeDropDown);
  OpenWith(H(&g_level), -1);
}

ByteArray MakeBackground(int width, int height) {
  return MakeBmp(width, height, [](int x, int y, uint8_t* p) {
    p[0] = static_cast<uint8_t>(250 - y / 10);  // blue
    p[1] = static_cast<uint8_t>(236 - x / 24);
    p[2] = static_cast<uint8_t>(222 - x / 18);
  });
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  demo::g_name = "combo_demo";
  g_options = demo::ParseOptions();
  Ex_NewHost(g_host);
  Ex_NewLabel(g_title);
  for (auto& caption : g_captions) Ex_NewLabel(caption);
  Ex_NewLabel(g_status);
  Ex_NewCombox(g_level);
  Ex_NewCombox(g_size);
  Ex_NewCombox(g_wifi);
  Ex_NewCombox(g_file);
  Ex_Startup();

  g_window = demo::OpenWindow(H(&g_host), "Tavenor 组合框", 520, 340, MakeBackground(510, 330), 0,
                              0xB4763A);
  const uintptr_t parent = reinterpret_cast<uintptr_t>(g_window);
  Ex_CreateLabel(H(&g_title), parent, {30, 44, 400, 30},
                 {.text = "组合框与下拉列表", .wrap = 0, .fontSize = 16, .fontStyle = 1});

  const char* captions[] = {"纠错等级", "保存尺寸", "WiFi 加密", "文件名 (可编辑)"};
  for (int i = 0; i < 4; ++i) {
    Ex_CreateLabel(H(&g_captions[i]), parent, {30, 92 + i * 44, 120, 24},
                   {.text = captions[i], .wrap = 0, .fontSize = 12});
  }
  // As the main window has them: opacity, size and items.
  const char* levels[] = {"最低 - 7%", "低 - 15%", "中等 - 25%", "高 - 30%"};
  Ex_CreateCombox(H(&g_level), parent, {160, 90, 110, 24}, {.items = levels, .count = 4});
  Ex_Combox::SetSelection(H(&g_level), Ex_Given(4));
  Ex_Control::SetOpacity(H(&g_level), Ex_Given(180), EX_NONE);
  Ex_Combox::SetSelChangeEvent(H(&g_level), Ex_SubroutineOf(&OnLevel));

  const char* sizes[] = {"200", "300", "500", "600", "800", "1000", "1500", "2000"};
  Ex_CreateCombox(H(&g_size), parent, {160, 133, 60, 26}, {.items = sizes, .count = 8});
  Ex_Control::SetOpacity(H(&g_size), Ex_Given(190), EX_NONE);
  Ex_Combox::SetSelChangeEvent(H(&g_size), Ex_SubroutineOf(&OnSize));

  const char* kinds[] = {"WPA/WPA2", "WEP", "无加密"};
  Ex_CreateCombox(H(&g_wifi), parent, {160, 178, 250, 24}, {.items = kinds, .count = 3});
  Ex_Control::SetOpacity(H(&g_wifi), Ex_Given(160), EX_NONE);
  Ex_Combox::SetSelChangeEvent(H(&g_wifi), Ex_SubroutineOf(&OnWifi));

  const char* files[] = {"二维码.bmp", "二维码.jpg", "tavenor.bmp"};
  Ex_CreateCombox(H(&g_file), parent, {160, 221, 250, 26},
                  {.items = files, .count = 3, .editable = 1});
  Ex_Combox::SetSelChangeEvent(H(&g_file), Ex_SubroutineOf(&OnFile));

  Ex_CreateLabel(H(&g_status), parent, {30, 280, 460, 28},
                 {.text = "点击组合框的箭头, 或按回车 / 空格打开",
                  .textColor = Ex_ArgbFromColor(0x303030, Ex_Given(230)),
                  .wrap = 0,
                  .fontSize = 12});

  if (g_options.hold > 0) SetTimer(g_window, 3, 800, &ShowDropDown);
  return demo::Run(g_window, H(&g_host), g_options, 400, &SelfTest);
}
